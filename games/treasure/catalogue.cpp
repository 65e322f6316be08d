/*
 * Holds the treasure catalogue, picks which treasure a dig yields, and supplies the look of each
 * rarity. At creation the factory and the rarity manager each index their list by type or rarity,
 * where the first entry wins and repeats are logged. A lucky draw reads the current luck, ranks
 * the treasures by how close their own luck is, turns ranks into weights and picks one at random.
 * Treasure itself mostly forwards to its TreasureSO asset, with neutral defaults when none is set.
 */
#include "games/treasure/catalogue.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/treasure/money.h"
#include "games/treasure/tools.h"
#include "games/treasure/treasure_random.h"
#include "shell/generals/box_point_object.h"

namespace Treasures {

// ---- Treasure ----------------------------------------------------------------------

void Treasure::OnCreate() { ApplyStoneHealth(); }

// Copies the asset's stone health into each stone, as both maximum and current value. Calling it
// again therefore refills stones that were already damaged, and a later change to the asset
// reaches them only through another call.
void Treasure::ApplyStoneHealth() {
    TreasureStoneParent* parent = stoneParent.Get();
    if (!parent || !treasureSO || !parent->GetEntity()) return;
    for (TreasureStone* s : parent->GetEntity()->GetComponentsInChildren<TreasureStone>(true)) {
        s->maxHP = treasureSO->stoneHealth;
        s->currentHP = treasureSO->stoneHealth;
    }
}

// These getters read the asset on each call and fall back to None, an empty string, 0 or Common
// without one, so callers need no null check of their own.
TreasureType Treasure::treasureType() const { return treasureSO ? treasureSO->treasureType : TreasureType::None; }
std::string Treasure::displayName() const { return treasureSO ? treasureSO->displayName : std::string(); }
float Treasure::luck() const { return treasureSO ? treasureSO->luck : 0.0f; }
float Treasure::weight() const { return treasureSO ? treasureSO->weight : 0.0f; }
float Treasure::needDigValue() const { return treasureSO ? treasureSO->needDigValue : 0.0f; }
Rarity Treasure::rarity() const { return treasureSO ? treasureSO->rarity : Rarity::Common; }
std::int64_t Treasure::viewPrice() const { return treasureSO ? treasureSO->viewPrice : 0; }
std::int64_t Treasure::sellPrice() const { return treasureSO ? treasureSO->sellPrice : 0; }

// The washed state is not stored: a treasure counts as washed once its stone parent is gone. One
// that never had a stone parent counts as washed from the start.
bool Treasure::isWashed() const {
    TreasureStoneParent* parent = stoneParent.Get();
    return !parent || !parent->GetEntity();
}

namespace {
// Looks the box up on each call and returns null when there is none, which lowerPoint and
// upperPoint pass on to their callers.
Generals::BoxPointObject* BoxPoints(const Treasure& t) {
    engine::Entity* e = t.GetEntity();
    return e ? e->GetComponentInChildren<Generals::BoxPointObject>(true) : nullptr;
}
}  // namespace

engine::Entity* Treasure::lowerPoint() const {
    Generals::BoxPointObject* box = BoxPoints(*this);
    // The direction decides the point: down here, up in upperPoint.
    return box ? box->GetPointWithMaxDot(glm::vec3(0, -1, 0)) : nullptr;
}

engine::Entity* Treasure::upperPoint() const {
    Generals::BoxPointObject* box = BoxPoints(*this);
    return box ? box->GetPointWithMaxDot(glm::vec3(0, 1, 0)) : nullptr;
}

// ---- LuckySortToWeight -------------------------------------------------------------

float LuckySortToWeight::GetWeightByShort(int rank) const {
    // Ranks count from 0. With three weights in the list, ranks 0 to 2 use them and rank 3 onwards
    // gets minWeight, so a catalogue longer than the table can still be drawn in full if minWeight
    // is above 0.
    if (rank >= 0 && rank < static_cast<int>(weightList.size())) return weightList[static_cast<std::size_t>(rank)];
    return minWeight;
}

// ---- TreasureFactory ---------------------------------------------------------------

void TreasureFactory::OnCreate() {
    SingletonMono::OnCreate();
    // A duplicate instance stops before building, so its dictionary stays empty and no warnings
    // are repeated.
    if (IsDuplicate()) return;
    BuildDictionary();
}

void TreasureFactory::BuildDictionary() {
    // Cleared first, so the method can be called again after treasureList changes.
    treasureDict.clear();
    for (const auto& ref : treasureList) {
        Treasure* t = ref.Get();
        if (!t) continue;
        // emplace leaves an existing entry in place, so the first treasure of a type is the one
        // GetTreasure returns. A repeat stays in treasureList and can still come up in a lucky
        // draw. Treasures without an asset all report type None and so collide with each other
        // here.
        auto [it, added] = treasureDict.emplace(t->treasureType(), ref);
        if (!added) {
            Treasure* kept = it->second.Get();
            engine::LogWarningF("Duplicate treasure type found: {}. Existing treasure: {}, New treasure: {}",
                                NameOf(t->treasureType()), kept && kept->GetEntity() ? kept->GetEntity()->Name() : "",
                                t->GetEntity() ? t->GetEntity()->Name() : "");
        }
    }
}

Treasure* TreasureFactory::GetTreasure(TreasureType type) const {
    auto it = treasureDict.find(type);
    // Null means either an unknown type or a treasure that has since been destroyed.
    return it == treasureDict.end() ? nullptr : it->second.Get();
}

// Adds the detector's luck attribute to the bonus from DoubleManager. Each part counts as 0 when
// its manager or tool is absent, so the result is always usable.
float TreasureFactory::CurrentLuck() {
    float luck = 0.0f;
    if (TreasureToolManager* tools = TreasureToolManager::Instance())
        if (TreasureTool* detector = tools->GetTool(ToolType::Detector))
            luck = detector->GetAttributeValue(AttributeName::Luck);
    if (DoubleManager* d = DoubleManager::Instance()) luck += static_cast<float>(d->additionalLuckyValue);
    return luck;
}

Treasure* TreasureFactory::GetLuckTreasure() {
    // The callback is optional and is tested before it is called. While it returns true, luck is
    // ignored and the result is fixed; it is null if the catalogue lacks that type.
    if (tutorialPending && tutorialPending()) return GetTreasure(TreasureType::YellowDuck);
    return GetLuckTreasure(CurrentLuck());
}

// Suppose luck is 10 and the treasures have luck 2, 9 and 14. The distances are 8, 1 and 4, so the
// order becomes 9, 14, 2. With rank weights 5, 3 and 2 the sum is 10; a random value of 0.6 gives
// t = 6, the running total goes 5, then 8, and the treasure with luck 14 is returned.
// Treasure::weight() plays no part in this.
Treasure* TreasureFactory::GetLuckTreasure(float luck) const {
    std::vector<Treasure*> sorted;
    // Destroyed entries are dropped before ranking, so they take up no rank and the comparison
    // never meets a null.
    for (const auto& ref : treasureList)
        if (Treasure* t = ref.Get()) sorted.push_back(t);
    if (sorted.empty()) return nullptr;
    // Equal distances keep the catalogue's order.
    std::stable_sort(sorted.begin(), sorted.end(), [luck](const Treasure* a, const Treasure* b) {
        // The distance is absolute: a treasure 3 above the current luck ranks the same as one 3
        // below. More luck shifts which treasures are favoured and does not simply favour the
        // highest.
        return std::fabs(luck - a->luck()) < std::fabs(luck - b->luck());
    });
    // Without a weight table in the scene every weight is 0 (none is made on demand).
    const engine::World* world = GetWorld() ? GetWorld() : engine::World::Current();
    // Searched for on each draw, so a table that appears or changes later takes effect at once.
    const LuckySortToWeight* weights = world ? world->FindObjectOfType<LuckySortToWeight>() : nullptr;
    std::vector<float> w(sorted.size(), 0.0f);
    float sum = 0.0f;
    for (std::size_t r = 0; r < sorted.size(); ++r) {
        w[r] = weights ? weights->GetWeightByShort(static_cast<int>(r)) : 0.0f;
        sum += w[r];
    }
    // A total of 0, from a missing table or one holding only zeros, cannot steer the draw; the
    // code then picks by index alone.
    if (sum > 0.0f) {
        const float t = sum * TreasureRandom::Value();
        float running = 0.0f;
        for (std::size_t r = 0; r < sorted.size(); ++r) {
            running += w[r];
            if (t <= running) return sorted[r];
        }
        // Reached only if t lies above the final running total; the farthest rank is then the
        // answer.
        return sorted.back();
    }
    return sorted[static_cast<std::size_t>(TreasureRandom::Range(0, static_cast<int>(sorted.size())))];
}

// ---- RarityDataManager -------------------------------------------------------------

namespace {
std::string Rgba(const glm::vec4& c) { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a); }
}  // namespace

void RarityDataManager::OnCreate() {
    SingletonMono::OnCreate();
    if (IsDuplicate()) return;
    BuildDictionary();
}

void RarityDataManager::BuildDictionary() {
    rarityColorDictionary.clear();
    for (const RarityData& d : rarityDataList) {
        // The dictionary holds its own copy of each entry, so edits to rarityDataList show up only
        // after another BuildDictionary.
        auto [it, added] = rarityColorDictionary.emplace(d.rarity, d);
        if (!added)
            engine::LogWarningF("Duplicate rarity found: {}. Existing color: {}, New color: {}", NameOf(d.rarity),
                                Rgba(it->second.color), Rgba(d.color));
    }
}

glm::vec4 RarityDataManager::GetColorByRarity(Rarity rarity) const {
    auto it = rarityColorDictionary.find(rarity);
    // A rarity without an entry gets opaque white; the two getters below likewise answer with a
    // scale of 0.5 and the name "Unknown" instead of failing.
    return it == rarityColorDictionary.end() ? glm::vec4(1.0f) : it->second.color;
}

float RarityDataManager::GetScaleByRarity(Rarity rarity) const {
    auto it = rarityColorDictionary.find(rarity);
    return it == rarityColorDictionary.end() ? 0.5f : it->second.scale;
}

std::string RarityDataManager::GetRarityName(Rarity rarity) const {
    auto it = rarityColorDictionary.find(rarity);
    return it == rarityColorDictionary.end() ? std::string("Unknown") : it->second.rarityName;
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::TreasureSO, "Treasures.TreasureSO") {
    using S = Treasures::TreasureSO;
    type.Base<engine::Asset>()
        .Field("displayName", &S::displayName)
        .Field("treasureType", &S::treasureType)
        .Field("rarity", &S::rarity)
        .Field("rarityNumber", &S::rarityNumber)
        .Field("luck", &S::luck)
        .Field("weight", &S::weight)
        .Field("viewPrice", &S::viewPrice)
        .Field("needDigValue", &S::needDigValue)
        .Field("stoneHealth", &S::stoneHealth)
        .Field("sellPrice", &S::sellPrice);
}

ENGINE_TYPE(Treasures::TreasureStone, "Treasures.TreasureStone") {
    using S = Treasures::TreasureStone;
    type.Base<engine::Component>()
        .Field("maxHP", &S::maxHP)
        .Field("currentHP", &S::currentHP)
        .Field("destroyedMaterial", &S::destroyedMaterial)
        .Field("destroyFadeDuration", &S::destroyFadeDuration)
        .Field("destroyMoveDistance", &S::destroyMoveDistance);
}

ENGINE_TYPE(Treasures::TreasureStoneParent, "Treasures.TreasureStoneParent") { type.Base<engine::Component>(); }

ENGINE_TYPE(Treasures::Treasure, "Treasures.Treasure") {
    type.Base<engine::Component>()
        .Field("treasureSO", &Treasures::Treasure::treasureSO)
        .Field("handPoint", &Treasures::Treasure::handPoint)
        .Field("stoneParent", &Treasures::Treasure::stoneParent);
}

ENGINE_TYPE(Treasures::LuckySortToWeight, "Treasures.LuckySortToWeight") {
    type.Base<engine::Component>()
        .Field("weightList", &Treasures::LuckySortToWeight::weightList)
        .Field("minWeight", &Treasures::LuckySortToWeight::minWeight);
}

ENGINE_TYPE(Treasures::TreasureFactory, "Treasures.TreasureFactory") {
    // Only the list is registered. The dictionary is derived from it in OnCreate, and
    // tutorialPending is a callback to be set by code.
    type.Base<engine::Component>().Field("treasureList", &Treasures::TreasureFactory::treasureList);
}

ENGINE_TYPE(Treasures::RarityDataManager::RarityData, "Treasures.RarityData") {
    using R = Treasures::RarityDataManager::RarityData;
    type.Field("rarity", &R::rarity).Field("color", &R::color).Field("scale", &R::scale).Field("rarityName", &R::rarityName);
}

ENGINE_TYPE(Treasures::RarityDataManager, "Treasures.RarityDataManager") {
    // As with the factory, the lookup dictionary is left out because OnCreate rebuilds it from
    // this list.
    type.Base<engine::Component>().Field("rarityDataList", &Treasures::RarityDataManager::rarityDataList);
}
