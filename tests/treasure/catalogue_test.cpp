// The catalogue: the luck-weighted pick, the rank weights, the rarity table and
// the treasure component.

#include <gtest/gtest.h>

#include "engine/log.h"
#include "games/treasure/tools.h"
#include "treasure/treasure_fixture.h"

namespace treasuretest {
namespace {

// Checks the treasure catalogue against worlds built in memory through the fixture's builders. The
// pick tests replace the random sources, so a draw leads to one known template, and compare the
// result by pointer with the templates they built. The other tests look at the tables behind the
// pick, where the first of two equal keys wins and leaves one warning, and at one treasure from
// its data to the loss of its crust.
class Catalogue : public TreasureFixture {};

// One pick: templates with these lucks (kinds 1, 2, 3... in this order), the
// rank weights, the player's luck and the draw; which template comes out.
struct PickCase {
    const char* what;
    std::vector<float> lucks;
    // Indexed by rank, not by template: entry 0 belongs to the template whose luck is nearest the
    // player's. Ranks past the end of this list take minWeight.
    std::vector<float> weights;
    float minWeight;
    float luck;
    float draw;      // the uniform float in [0, 1]
    int rangePick;   // the uniform integer, for the all-zero case
    int expected;    // index into `lucks`
};

TEST_F(Catalogue, LuckPickRanksByClosenessAndWalksTheWeights) {
    const PickCase cases[] = {
        {"only the nearest has weight", {0, 5, 10}, {1, 0, 0}, 0.1f, 0, 0.7f, 0, 0},
        {"only the nearest, a draw of 1", {0, 5, 10}, {1, 0, 0}, 0.1f, 0, 1.0f, 0, 0},
        {"more luck moves the nearest", {0, 5, 10}, {1, 0, 0}, 0.1f, 9, 0.3f, 0, 2},
        {"luck in between: the nearer side", {0, 5, 10}, {1, 0, 0}, 0.1f, 6, 0.3f, 0, 1},
        {"empty list: equal 0.1 each, low draw", {0, 5, 10}, {}, 0.1f, 0, 0.0f, 0, 0},
        {"empty list: equal 0.1 each, middle draw", {0, 5, 10}, {}, 0.1f, 0, 0.5f, 0, 1},
        {"empty list: equal 0.1 each, high draw", {0, 5, 10}, {}, 0.1f, 0, 0.9f, 0, 2},
        {"zeros: rank 2 gets minWeight", {0, 5, 10}, {0, 0}, 0.1f, 0, 0.5f, 0, 2},
        {"zeros: a draw of 0 stops at rank 0", {0, 5, 10}, {0, 0}, 0.1f, 0, 0.0f, 0, 0},
        {"all zero: uniform position", {0, 5, 10}, {0, 0}, 0.0f, 0, 0.5f, 1, 1},
        {"a draw of 1 stops where the total reaches the sum", {0, 5, 10}, {1, 1, 0}, 0.0f, 0, 1.0f, 0, 1},
        {"negative weights count as none at all", {0, 5}, {-1, -1}, 0.0f, 0, 0.5f, 1, 1},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, so that templates and weights of the case before cannot
        // take part in the pick.
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Treasure");
        std::vector<Treasure*> list;
        for (std::size_t i = 0; i < c.lucks.size(); ++i)
            list.push_back(Template(static_cast<TreasureType>(i + 1), c.lucks[i]));
        TreasureFactory* f = Factory(list);
        Weights(c.weights, c.minWeight);
        const float draw = c.draw;
        const int pick = c.rangePick;
        // The lambdas hold copies of the two numbers, so the installed sources do not depend on
        // the loop's variables.
        TreasureRandom::SetSources([draw] { return draw; }, [pick](int, int) { return pick; });
        EXPECT_EQ(f->GetLuckTreasure(c.luck), list[static_cast<std::size_t>(c.expected)]);
    }
}

TEST_F(Catalogue, PickWithoutWeightsOrTemplates) {
    TreasureFactory* empty = Factory({});
    EXPECT_EQ(empty->GetLuckTreasure(3.0f), nullptr);
    EXPECT_EQ(empty->GetLuckTreasure(), nullptr);

    // No weight component at all: every weight is 0 and the pick is uniform.
    world = std::make_unique<engine::World>();
    world->CreateEmptyScene("Treasure");
    Treasure* a = Template(TreasureType::Crab, 0);
    Treasure* b = Template(TreasureType::Cat, 50);
    TreasureFactory* f = Factory({a, nullptr, b});
    // The upper bound is exclusive, so hi - 1 is the last position. The cat at luck 50 is also the
    // farthest from luck 0, which shows that distance plays no part once the weights are all 0.
    TreasureRandom::SetSources([] { return 0.0f; }, [](int lo, int hi) { return hi - 1; });
    EXPECT_EQ(f->GetLuckTreasure(0.0f), b) << "the empty entry is skipped";
}

// Without an argument the pick works out the luck itself: detector luck plus the additional value.
// Luck 9 lies 9, 1 and 11 away from the duck, crab and cat, so the crab wins; 9 + 11 = 20 hits the
// cat exactly. A pending tutorial overrides even that.
TEST_F(Catalogue, CrackPickUsesTutorialDetectorLuckAndVideoBonus) {
    Treasure* duck = Template(TreasureType::YellowDuck, 0);
    Treasure* crab = Template(TreasureType::Crab, 10);
    Treasure* cat = Template(TreasureType::Cat, 20);
    TreasureFactory* f = Factory({duck, crab, cat});
    // Only rank 0 has weight, so the nearest template wins whatever the draw.
    Weights({1, 0, 0}, 0.0f);
    DoubleManager* doubles = nullptr;
    Make("Doubles", [&](engine::Entity& e) { doubles = e.AddComponent<DoubleManager>(); });
    // A detector whose level asset gives luck 9.
    auto detector = std::make_shared<TreasureToolSO>();
    detector->toolType = ToolType::Detector;
    // The second attribute is there to be ignored: the expected luck is 9, not 13.
    detector->attributes = {{AttributeName::Luck, 9.0f}, {AttributeName::Detector_Rage, 4.0f}};
    Make("Tools", [&](engine::Entity& e) {
        e.AddComponent<TreasureToolManager>();
        Make("Detector", [&](engine::Entity& d) { d.AddComponent<TreasureTool>()->currentTool = detector; }, &e);
    });
    // The weights sum to 1, so the uniform integer pick is not reached and needs no source here.
    TreasureRandom::SetSources([] { return 0.5f; }, {});

    EXPECT_FLOAT_EQ(TreasureFactory::CurrentLuck(), 9.0f);
    EXPECT_EQ(f->GetLuckTreasure(), crab) << "luck 9 is nearest the crab's 10";
    doubles->SetAdditionalLuckyValue(11);
    EXPECT_FLOAT_EQ(TreasureFactory::CurrentLuck(), 20.0f);
    EXPECT_EQ(f->GetLuckTreasure(), cat);
    f->tutorialPending = [] { return true; };
    EXPECT_EQ(f->GetLuckTreasure(), duck) << "the tutorial always gets the duck";
}

TEST_F(Catalogue, DuplicateKindsKeepTheFirstWithOneWarning) {
    // Capturing starts before the factory exists, so the warning is counted whether it comes while
    // building or at the first lookup.
    engine::LogCapture log;
    Treasure* first = Template(TreasureType::Anchor, 1);
    Treasure* second = Template(TreasureType::Anchor, 2);
    TreasureFactory* f = Factory({first, second});
    EXPECT_EQ(f->GetTreasure(TreasureType::Anchor), first);
    EXPECT_EQ(f->GetTreasure(TreasureType::Dragon), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "Duplicate treasure type found: Anchor. Existing treasure: T_Anchor, New treasure: T_Anchor"),
              1);
}

TEST_F(Catalogue, RankWeightsBeyondTheListAreTheMinimum) {
    LuckySortToWeight* w = Weights({5, 3}, 0.25f);
    // A negative rank is treated like one past the end: both give the minimum instead of reading
    // outside the list.
    const std::pair<int, float> cases[] = {{0, 5}, {1, 3}, {2, 0.25f}, {-1, 0.25f}, {100, 0.25f}};
    for (auto [rank, weight] : cases) EXPECT_FLOAT_EQ(w->GetWeightByShort(rank), weight) << rank;
}

TEST_F(Catalogue, RarityTableWithDefaultsAndDuplicates) {
    engine::LogCapture log;
    RarityDataManager* r = nullptr;
    Make("Rarity", [&](engine::Entity& e) {
        r = e.AddComponent<RarityDataManager>();
        // The list is filled after the component was added, so the lookup table has to be built
        // later than that. The third entry repeats Rare with other values, which must not replace
        // the first.
        r->rarityDataList = {{Rarity::Rare, {0.3f, 0.6f, 1.0f, 1.0f}, 0.6f, "稀有"},
                             {Rarity::Mythic, {1.0f, 0.3f, 0.3f, 1.0f}, 1.0f, "神话"},
                             {Rarity::Rare, {0, 0, 0, 1}, 9.0f, "重复"}};
    });
    struct Case {
        Rarity rarity;
        glm::vec4 color;
        float scale;
        const char* name;
    };
    // Epic is missing from the list and shows the defaults: white, scale 0.5 and the name
    // "Unknown".
    const Case cases[] = {{Rarity::Rare, {0.3f, 0.6f, 1.0f, 1.0f}, 0.6f, "稀有"},
                          {Rarity::Mythic, {1.0f, 0.3f, 0.3f, 1.0f}, 1.0f, "神话"},
                          {Rarity::Epic, {1, 1, 1, 1}, 0.5f, "Unknown"}};
    for (const Case& c : cases) {
        EXPECT_EQ(r->GetColorByRarity(c.rarity), c.color) << NameOf(c.rarity);
        EXPECT_FLOAT_EQ(r->GetScaleByRarity(c.rarity), c.scale) << NameOf(c.rarity);
        EXPECT_EQ(r->GetRarityName(c.rarity), c.name) << NameOf(c.rarity);
    }
    // Nine lookups have run by now, yet the duplicate is reported once. Colours are printed with
    // three decimals, so the text must match exactly.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Duplicate rarity found: Rare. Existing color: RGBA(0.300, 0.600, "
                                                   "1.000, 1.000), New color: RGBA(0.000, 0.000, 0.000, 1.000)"),
              1);
}

TEST_F(Catalogue, TreasureReadsItsDataAndSetsItsCrust) {
    Treasure* t = Template(TreasureType::Helmet, 15, 3.8f, "潜水头盔", 6);
    EXPECT_FALSE(t->isWashed());
    t->GetEntity()->SetActive(true);  // its creation step sets the crust's health
    for (TreasureStone* s : t->GetEntity()->GetComponentsInChildren<TreasureStone>(true)) {
        EXPECT_FLOAT_EQ(s->maxHP, 7.0f);
        EXPECT_FLOAT_EQ(s->currentHP, 7.0f);
    }
    EXPECT_EQ(t->treasureType(), TreasureType::Helmet);
    EXPECT_EQ(t->displayName(), "潜水头盔");
    EXPECT_FLOAT_EQ(t->weight(), 3.8f);
    EXPECT_EQ(t->lowerPoint(), nullptr) << "no box points";
    // The crust counts as present while its parent object exists. The frame after the destroy
    // comes before the check, which then sees the treasure as washed.
    world->Destroy(t->stoneParent->GetEntity());
    Frame();
    EXPECT_TRUE(t->isWashed());
}

}  // namespace
}  // namespace treasuretest
