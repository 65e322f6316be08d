// The game's authored data: the 21 treasures and their models, the tool levels,
// the shop prices, the tails and the inventory masks of the scene.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "engine/json.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/tools.h"

namespace treasuretest {
namespace {

using namespace Treasures;
namespace fs = std::filesystem;

// Reads the authored scene, template and asset files and checks the rules that tie them together,
// without running the game. Scene and template files are searched as plain JSON trees with a walk
// over nested children and lookups by component type, while treasure and tool assets are loaded
// through a world so that their real types are tested. The tests mostly gather ids, prices and
// counts during the walk and compare them afterwards, since the two halves of a rule can sit in
// different parts of the scene.
engine::Json ReadJson(const std::string& relative) {
    std::ifstream in(engine::ContentPath(relative));
    return engine::Json::parse(in);
}

// Every object of a tree (templates followed by path), with its parent chain's active flags.
void Walk(const engine::Json& o, bool active, const std::function<void(const engine::Json&, bool)>& f) {
    // A missing flag counts as active, and one inactive ancestor makes the whole branch below it
    // inactive. Only children written inside the object are visited.
    const bool on = active && o.value("active", true);
    f(o, on);
    if (o.contains("children"))
        for (const engine::Json& c : o["children"]) Walk(c, on, f);
}

// Looks at the object's own components, not at those of its children.
bool Has(const engine::Json& o, const std::string& type) {
    if (!o.contains("components")) return false;
    for (const engine::Json& c : o["components"])
        if (c.value("type", "") == type) return true;
    return false;
}

// The result points into the given object, which must outlive it. Null means either that the
// component is absent or that it has no "fields" entry, so callers that need the fields have to
// test for it.
const engine::Json* Fields(const engine::Json& o, const std::string& type) {
    if (!o.contains("components")) return nullptr;
    for (const engine::Json& c : o["components"])
        if (c.value("type", "") == type && c.contains("fields")) return &c["fields"];
    return nullptr;
}

TEST(TreasureContent, TwentyOneTreasuresWithModelsAndCrusts) {
    engine::World world;
    // In place before the assets load, so that the last check of the test also covers warnings and
    // errors logged by loading.
    engine::LogCapture log;
    const engine::Json scene = ReadJson("scenes/Treasure.json");
    std::set<TreasureType> kinds;
    std::map<Rarity, int> stonesByRarity;
    int templates = 0;
    for (const engine::Json& o : scene["objects"]) {
        if (o.value("name", "") != "TreasureCatalogue") continue;
        // The flag must be written as false in the scene, because a missing one reads as true.
        EXPECT_FALSE(o.value("active", true)) << "the templates are not shown";
        for (const engine::Json& entry : o["children"]) {
            ++templates;
            const engine::Json tpl = ReadJson(entry["template"].get<std::string>());
            const engine::Json* f = Fields(tpl, "Treasures.Treasure");
            ASSERT_NE(f, nullptr) << entry;
            auto so = world.LoadAsset<TreasureSO>((*f)["treasureSO"].get<std::string>());
            ASSERT_TRUE(so) << entry;
            SCOPED_TRACE(NameOf(so->treasureType));
            // insert reports false when the kind is already in the set, so two templates cannot
            // share one.
            EXPECT_TRUE(kinds.insert(so->treasureType).second) << "kind used twice";
            // Sizes are in bytes: a common Chinese character takes three in UTF-8, so 6 means at
            // least two characters.
            EXPECT_GE(so->displayName.size(), 6u) << "a Chinese name";
            // Every byte of a non-ASCII UTF-8 character is above 0x7F. The cast matters because a
            // plain char may be signed, and such a byte would then compare as negative.
            EXPECT_GT(static_cast<unsigned char>(so->displayName[0]), 0x7F);
            EXPECT_GT(so->weight, 0.0f);
            EXPECT_GT(so->viewPrice, 0);
            EXPECT_GT(so->sellPrice, so->viewPrice);
            EXPECT_GT(so->needDigValue, 0.0f);
            EXPECT_GT(so->stoneHealth, 0.0f);
            EXPECT_LE(static_cast<int>(so->rarity), 4);
            // The "@" form refers to an object by id; the walk below checks that exactly one
            // object of the template has that id.
            EXPECT_EQ((*f)["handPoint"], "@handPoint");
            int stones = 0, hands = 0, boxes = 0;
            Walk(tpl, true, [&](const engine::Json& n, bool) {
                // The bool results add 0 or 1. Inactive objects are counted too, since the walk's
                // flag is ignored here.
                stones += Has(n, "Treasures.TreasureStone");
                hands += n.value("id", "") == "handPoint";
                boxes += Has(n, "Generals.BoxPointObject");
            });
            EXPECT_GE(stones, 6);
            EXPECT_LE(stones, 16);
            EXPECT_EQ(hands, 1);
            EXPECT_EQ(boxes, 1);
            // Only the keys matter: the number of different rarities is checked after the loop.
            stonesByRarity[so->rarity] = stones;
        }
    }
    EXPECT_EQ(templates, 21);
    // Together with the count of 21 and the check for repeats, this proves that kinds 1 to 21 each
    // appear exactly once.
    for (int k = 1; k <= 21; ++k) EXPECT_TRUE(kinds.count(static_cast<TreasureType>(k))) << k;
    EXPECT_TRUE(kinds.count(TreasureType::YellowDuck)) << "the tutorial digs the duck";
    EXPECT_EQ(stonesByRarity.size(), 5u) << "every rarity is used";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning) + log.CountLevel(engine::LogLevel::Error), 0);
}

// Each tool's levels run from 0 without a gap, the shop has one price per level,
// prices rise and so does every attribute.
TEST(TreasureContent, ToolLevelsAreContiguousAndMatchTheirShops) {
    engine::World world;
    const engine::Json scene = ReadJson("scenes/Treasure.json");
    std::map<std::string, std::vector<std::int64_t>> prices;  // tool object id -> prices
    std::vector<std::string> assets;
    for (const engine::Json& o : scene["objects"])
        Walk(o, true, [&](const engine::Json& n, bool) {
            // The key is the reference as written in the scene, with its "@", which is why the
            // table of tools below spells the ids the same way.
            if (const engine::Json* f = Fields(n, "Treasures.ShopRegion"))
                prices[(*f)["treasureTool"].get<std::string>()] = (*f)["prices"].get<std::vector<std::int64_t>>();
            if (const engine::Json* f = Fields(n, "Treasures.ToolFactory"))
                assets = (*f)["toolList"].get<std::vector<std::string>>();
        });
    // Both maps are sorted, so the first and last entries of the inner one are the lowest and
    // highest level.
    std::map<ToolType, std::map<int, std::shared_ptr<TreasureToolSO>>> levels;
    for (const std::string& a : assets) {
        auto so = world.LoadAsset<TreasureToolSO>(a);
        ASSERT_TRUE(so) << a;
        EXPECT_FALSE(so->toolModel.Empty()) << a;
        // emplace refuses a level that is already there, so two assets of one tool cannot claim
        // the same level.
        EXPECT_TRUE(levels[so->toolType].emplace(so->level, so).second) << a;
    }
    const std::pair<ToolType, const char*> tools[] = {
        {ToolType::Shovel, "@tool_shovel"}, {ToolType::Detector, "@tool_detector"}, {ToolType::SprayBottle, "@tool_spray"}};
    for (auto [type, id] : tools) {
        SCOPED_TRACE(NameOf(type));
        const auto& lv = levels[type];
        ASSERT_FALSE(lv.empty());
        EXPECT_EQ(lv.begin()->first, 0);
        // Levels are unique keys, so starting at 0 and ending at size - 1 leaves no room for a
        // gap: levels 0, 1, 3 would end at 3 where 2 is expected.
        EXPECT_EQ(lv.rbegin()->first, static_cast<int>(lv.size()) - 1) << "no gap";
        // A tool without a shop gets an empty price list from the lookup and fails here, before
        // any price is indexed.
        ASSERT_EQ(prices[id].size(), lv.size()) << "one price per level";
        EXPECT_EQ(prices[id][0], 0) << "the first level is owned";
        for (std::size_t i = 1; i < lv.size(); ++i) {
            EXPECT_GT(prices[id][i], prices[id][i - 1]);
            // Attributes are compared by position, so each level of a tool must list them in the
            // same order as the level before.
            const auto& now = lv.at(static_cast<int>(i))->attributes;
            const auto& before = lv.at(static_cast<int>(i) - 1)->attributes;
            ASSERT_EQ(now.size(), before.size());
            for (std::size_t k = 0; k < now.size(); ++k) EXPECT_GT(now[k].value, before[k].value) << i;
        }
    }
    // The detector's luck starts at 0 and its radius is never 0.
    EXPECT_FLOAT_EQ(levels[ToolType::Detector][0]->attributes[1].value, 0.0f);
    // Also read by position: the radius comes first in the detector's asset and the luck second.
    EXPECT_GT(levels[ToolType::Detector][0]->attributes[0].value, 0.0f);
}

// Masks start visible (a hidden one would count as opened at the first save),
// with increasing ids; every tail pays more than x1 and each type has a card.
TEST(TreasureContent, MasksStartVisibleAndTailsPayMore) {
    const engine::Json scene = ReadJson("scenes/Treasure.json");
    std::vector<int> maskIds;
    std::set<int> tailModels, tailCards;
    // Points into the scene above, which lives until the end of the test.
    const engine::Json* rig = nullptr;
    for (const engine::Json& o : scene["objects"]) {
        if (o.value("id", "") == "rig") rig = &o;
        Walk(o, true, [&](const engine::Json& n, bool active) {
            if (const engine::Json* f = Fields(n, "Treasures.InventoryMask")) {
                // This flag includes the parents, so a mask under a hidden object fails as well.
                EXPECT_TRUE(active) << n.value("name", "");
                maskIds.push_back((*f)["id"].get<int>());
            }
            if (const engine::Json* f = Fields(n, "Treasures.TTailSet")) {
                tailCards.insert((*f)["tailType"].get<int>());
                EXPECT_GT((*f)["price"].get<int>(), 0);
            }
        });
    }
    // Ids are collected in the order of the walk and compared as a list, so a repeated, missing or
    // reordered mask fails.
    EXPECT_EQ(maskIds, (std::vector<int>{0, 1, 2}));
    ASSERT_NE(rig, nullptr);
    // The tail models are not among the rig's own children in the scene; they are added through
    // the children of its overrides, so the walk above does not reach them.
    for (const engine::Json& ov : (*rig)["overrides"])
        if (ov.contains("children"))
            for (const engine::Json& c : ov["children"])
                Walk(c, true, [&](const engine::Json& n, bool) {
                    if (const engine::Json* f = Fields(n, "Treasures.TreasureTail")) {
                        tailModels.insert((*f)["tailType"].get<int>());
                        EXPECT_GT((*f)["tailValue"].get<float>(), 1.0f);
                        // Tests the model's own flag, not the one combined with its parents: each
                        // tail has to be switched off by itself.
                        EXPECT_FALSE(n.value("active", true)) << "no tail is worn before one is bought";
                    }
                });
    EXPECT_EQ(tailModels, (std::set<int>{1, 2, 3, 4, 5, 6}));
    // A type sold on a card but not modelled, or modelled but not sold, makes the two sets differ.
    EXPECT_EQ(tailCards, tailModels);
}

TEST(TreasureContent, MuseumSlotsAndLockedAreasAreUniqueAndWired) {
    const engine::Json scene = ReadJson("scenes/Treasure.json");
    std::set<int> slotIndexes, regionIds;
    int slots = 0, regions = 0, luckWindows = 0;
    std::vector<std::string> listed;
    for (const engine::Json& o : scene["objects"])
        Walk(o, true, [&](const engine::Json& n, bool active) {
            if (const engine::Json* f = Fields(n, "Treasures.ExhibitSlot")) {
                ++slots;
                EXPECT_TRUE(active) << "slots are gathered when switched on";
                EXPECT_TRUE(slotIndexes.insert((*f)["slotIndex"].get<int>()).second) << "unique slotIndex";
                // Both components must sit on the slot object itself, as children are not
                // searched.
                EXPECT_TRUE(Has(n, "Treasures.ExhibitSlotTrigger") && Has(n, "Treasures.ExhibitSlotEffect"));
                const engine::Json* box = Fields(n, "BoxCollider");
                // A collider that is missing, has no fields or leaves out isTrigger fails here.
                EXPECT_TRUE(box && box->value("isTrigger", false));
            }
            if (const engine::Json* f = Fields(n, "Treasures.UnlockExhibitRegion")) {
                ++regions;
                EXPECT_TRUE(regionIds.insert((*f)["id"].get<int>()).second) << "unique region id";
            }
            if (const engine::Json* f = Fields(n, "Treasures.UnlockExhibitManager"))
                for (const auto& r : (*f)["unlockExhibitRegions"]) listed.push_back(r.get<std::string>());
            // The luck offer hears the load's event only when it exists before the load.
            if (Has(n, "Treasures.MoreLuckyWindow")) {
                ++luckWindows;
                EXPECT_TRUE(active);
            }
        });
    EXPECT_GE(slots, 4);
    EXPECT_GE(regions, 1);
    // A new region in the scene also needs an entry in the manager's list, or the two counts
    // differ.
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(regions)) << "every locked area is saved";
    EXPECT_EQ(luckWindows, 1);
}

}  // namespace
}  // namespace treasuretest
