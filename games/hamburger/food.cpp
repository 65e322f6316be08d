/*
 * Holds the food items' measurements, prices and cooking times, the choice of the next food, and
 * the money and double-bonus state. A picked-up item moves ProbabilityController's index, which
 * rewrites the weights and rarity changes in HFactory's records; the weighted draw then reads
 * those weights. HFactory::OnCreate has to run before records can be looked up by type, since it
 * builds the lookup tables. The managers share one save pattern: Save fills a manager's own fields
 * in the data passed through it, Load restores them and brings dependents up to date, and
 * WriteHamburgerSave triggers the write.
 */
#include "games/hamburger/food.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <random>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "bridge/ad_manager.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/hamburger/gacha.h"

namespace Hamburgers {

// ---- names and random numbers -----------------------------------------------------------

std::string ItemTypeName(HamburgerItemType type) {
    // Indexed by the enum's integer value, so the order here must follow the enum; a new type goes
    // in at its own value.
    static const char* const names[] = {"None",        "WhiteBread", "Butter",         "Egg",       "WholeWheat",
                                        "Onion",       "PumpkinBread", "Sourdough",    "HamburgerPatty", "Waffle",
                                        "Tomato",      "LegendBacon", "Steak",         "Ham",       "Cheese",
                                        "Brioche",     "BlackBread", "BananaBread"};
    int i = static_cast<int>(type);
    // The table covers 0 to 17: value 3 gives "Egg", while 18 falls through and comes back as the
    // text "18".
    if (i >= 0 && i < static_cast<int>(std::size(names))) return names[i];
    return std::to_string(i);
}

namespace {

// The default random source, used until SetRandomSource puts another in its place.
class TwisterSource : public RandomSource {
  public:
    TwisterSource() : engine_(std::random_device{}()) {}
    float Range(float min, float max) override {
        // Written as a negation so that a NaN bound also returns min, as an empty or reversed
        // range does.
        if (!(max > min)) return min;
        // [min, max] with both ends reachable.
        std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
        // A float holds every integer up to 2^24 exactly, so the quotient runs from exactly 0 to
        // exactly 1. Callers must therefore expect max itself as a result.
        return min + (max - min) * (static_cast<float>(d(engine_)) / static_cast<float>(1u << 24));
    }
    int Range(int min, int maxExclusive) override {
        if (maxExclusive <= min) return min;
        // The distribution includes both of its ends, hence the -1: Range(0, 3) gives 0, 1 or 2.
        std::uniform_int_distribution<int> d(min, maxExclusive - 1);
        return d(engine_);
    }

  private:
    std::mt19937 engine_;
};

// Created on first use, so it does not depend on the order in which statics are initialised. It
// returns the pointer by reference so that SetRandomSource can replace it.
std::shared_ptr<RandomSource>& CurrentSource() {
    static std::shared_ptr<RandomSource> source = std::make_shared<TwisterSource>();
    return source;
}

}  // namespace

// Fetch this anew for each draw: a kept reference can dangle once SetRandomSource replaces the
// source.
RandomSource& Random() { return *CurrentSource(); }

void SetRandomSource(std::shared_ptr<RandomSource> source) {
    // Passing null goes back to a newly seeded default source, so Random() has an object to
    // return.
    CurrentSource() = source ? std::move(source) : std::make_shared<TwisterSource>();
}

void WriteHamburgerSave(const char* who) {
    try {
        // A failure is logged and goes no further, so the caller's change in memory stands even
        // when nothing was written. Only exceptions derived from std::exception are caught.
        LoadSaveSystem::SaveSystem::Save<HSaveData>(kHamburgerSaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

// ---- rarity -----------------------------------------------------------------------------------

Rarity ChangedRarity(Rarity r, RarityChange change) {
    int v = static_cast<int>(r);
    // Clamped at both ends of the scale: Common downgraded stays Common, and Mythic upgraded stays
    // Mythic.
    if (change == RarityChange::Downgraded) v = std::max(v - 1, static_cast<int>(Rarity::Common));
    if (change == RarityChange::Upgraded) v = std::min(v + 1, static_cast<int>(Rarity::Mythic));
    return static_cast<Rarity>(v);
}

std::int64_t ApplyRarityChange(std::int64_t b, Rarity r, RarityChange change) {
    if (r == Rarity::Common && change == RarityChange::Downgraded) return b;
    if (r == Rarity::Mythic && change == RarityChange::Upgraded) return b;
    // Integer division drops the fraction, so 25 becomes 12 and 1 becomes 0.
    if (change == RarityChange::Downgraded) return b / 2;
    if (change == RarityChange::Upgraded) return b * 2;
    return b;
}

std::string RarityText(Rarity r) {
    switch (r) {
        case Rarity::Common: return "普通";
        case Rarity::Rare: return "稀有";
        case Rarity::Epic: return "史诗";
        case Rarity::Legendary: return "传说";
        case Rarity::Mythic: return "神话";
    }
    // Reached only for a value outside the enum, which is shown with the same text as Common.
    return "普通";
}

// ---- HamburgerItem ---------------------------------------------------------------------------

Rarity HamburgerItem::rarity() const {
    // An item without its data asset counts as Common, with price, income and cooking time 0, so
    // callers need no check of their own.
    if (!itemSO) return Rarity::Common;
    return ChangedRarity(itemSO->itemRarity, rarityChange);
}

std::int64_t HamburgerItem::Price() const {
    if (!itemSO) return 0;
    return ApplyRarityChange(itemSO->itemPrice, rarity(), rarityChange);
}

std::int64_t HamburgerItem::MoneyPerSecond() const {
    if (!itemSO) return 0;
    return ApplyRarityChange(itemSO->addMoneySpeed, rarity(), rarityChange);
}

float HamburgerItem::CookingTime() const {
    if (!itemSO) return 0.0f;
    DoubleManager* d = DoubleManager::Instance();
    // The bonus is read at each call, so a base time of 8 gives 4 while double speed is on.
    // Without a manager the full time applies.
    return d && d->IsDoubleSpeed() ? itemSO->cookingTime * 0.5f : itemSO->cookingTime;
}

void HamburgerItem::OnCreate() { MakePoints(); }

namespace {

glm::vec3 SafeNormalize(glm::vec3 v) {
    float len = glm::length(v);
    // A vector too short to have a direction becomes zero instead of being divided by a length
    // near 0.
    return len > 0.00001f ? v / len : glm::vec3(0.0f);
}

// The two ends of the collider along a world direction: the box's own faces
// for a box collider (what a ray from outside meets first), else the bounds
// estimate laid off along the direction in the collider's space.
void EndsAlong(engine::Collider& col, glm::vec3 dir, glm::vec3& pos, glm::vec3& neg) {
    engine::Transform& ct = col.GetTransform();
    // Box sizes are given in the collider's own space, so the direction is brought there before it
    // is compared with the axes.
    glm::vec3 localDir = SafeNormalize(ct.InverseTransformDirection(dir));
    if (auto* box = dynamic_cast<engine::BoxCollider*>(&col)) {
        int best = 0;
        // Picks the local axis closest to the direction, the one with the largest absolute
        // component; on a tie the lower axis stays.
        for (int i = 1; i < 3; ++i)
            if (std::abs(localDir[i]) > std::abs(localDir[best])) best = i;
        glm::vec3 off(0.0f);
        // The sign keeps pos on the side that dir points to. With size (2, 4, 6) and a local
        // direction of (0, -1, 0), off is (0, -2, 0), so pos lies on the face at negative y and
        // neg on the opposite one.
        off[best] = box->size[best] * 0.5f * (localDir[best] >= 0.0f ? 1.0f : -1.0f);
        pos = ct.TransformPoint(box->center + off);
        neg = ct.TransformPoint(box->center - off);
        return;
    }
    engine::Bounds b = col.GetBounds();
    glm::vec3 localCenter = ct.InverseTransformPoint(b.center);
    // The w of 0 leaves out the translation, since a size is not a position. A rotation can make
    // components negative, hence the abs.
    glm::vec3 localSize = glm::abs(glm::vec3(ct.WorldToLocal() * glm::vec4(b.Size(), 0.0f)));
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(localDir[i]) > std::abs(localDir[best])) best = i;
    float half = localSize[best] * 0.5f;
    // Unlike the box case, the offset follows the direction itself and not the chosen axis; the
    // axis only supplies the half length.
    pos = ct.TransformPoint(localCenter + localDir * half);
    neg = ct.TransformPoint(localCenter - localDir * half);
}

}  // namespace

// Measures the item along its three world-space axes and marks both ends of each with a child
// entity, then names the pairs long, mid and short by length. It can run again on the same item,
// as the old list is cleared and the points are reused.
void HamburgerItem::MakePoints() {
    engine::Entity* self = GetEntity();
    if (!self) return;
    engine::Collider* found = nullptr;
    for (engine::Collider* c : self->GetComponentsInChildren<engine::Collider>(false))
        if (c->Enabled() && !c->isTrigger) {
            // The first enabled collider that is not a trigger decides the measurements; further
            // ones are ignored.
            found = c;
            break;
        }
    // Set even when nothing was found, so col becomes empty while the point references keep their
    // earlier values.
    col = engine::Ref<engine::Collider>(found);
    if (!found) return;
    engine::World* world = GetWorld();
    if (!world) return;

    engine::Transform& t = GetTransform();
    // Taken from the item's transform, not the collider's, so a collider on a turned child is
    // still measured along the item's own axes.
    const glm::vec3 axes[3] = {SafeNormalize(t.Right()), SafeNormalize(t.Up()), SafeNormalize(t.Forward())};
    static const char* const names[3][2] = {
        {"axis_x_pos", "axis_x_neg"}, {"axis_y_pos", "axis_y_neg"}, {"axis_z_pos", "axis_z_neg"}};
    struct AxisEnds {
        int axis;
        engine::Entity* pos;
        engine::Entity* neg;
        float length;
    };
    std::vector<AxisEnds> ends;
    pointAxisDict.clear();
    const glm::vec3 origin = t.Position();
    for (int a = 0; a < 3; ++a) {
        glm::vec3 p, n;
        EndsAlong(*found, axes[a], p, n);
        engine::Entity* pe[2] = {nullptr, nullptr};
        const glm::vec3 where[2] = {p, n};
        for (int s = 0; s < 2; ++s) {
            // A copy of a model brings its points along: they are reused.
            engine::Entity* e = self->FindChild(names[a][s]);
            if (!e) e = world->CreateEntity(names[a][s], self);
            // Reused points are placed again too, because the positions a copy brings along need
            // not fit its present pose or size.
            e->GetTransform().SetPosition(where[s]);
            pe[s] = e;
            // The stored number is the signed distance from the item's origin along the axis. For
            // an item 2 high with its origin at the base, the y ends get 2 and 0.
            pointAxisDict.push_back({static_cast<Axis>(a), glm::dot(axes[a], where[s] - origin),
                                     engine::Ref<engine::Entity>(e)});
        }
        ends.push_back({a, pe[0], pe[1], glm::distance(p, n)});
    }
    // Longest first. The sort is stable, so equal lengths keep the x, y, z order: a cube gets x as
    // long, y as mid and z as short.
    std::stable_sort(ends.begin(), ends.end(), [](const AxisEnds& x, const AxisEnds& y) { return x.length > y.length; });
    longPoint1 = engine::Ref<engine::Entity>(ends[0].pos);
    longPoint2 = engine::Ref<engine::Entity>(ends[0].neg);
    midPoint1 = engine::Ref<engine::Entity>(ends[1].pos);
    midPoint2 = engine::Ref<engine::Entity>(ends[1].neg);
    shortPoint1 = engine::Ref<engine::Entity>(ends[2].pos);
    shortPoint2 = engine::Ref<engine::Entity>(ends[2].neg);
}

// The result points into pointAxisDict, so it is valid only until MakePoints rebuilds that list.
const HamburgerItem::PointMessage* HamburgerItem::Message(const engine::Entity* point) const {
    for (const PointMessage& m : pointAxisDict)
        if (m.pointTransform.Get() == point) return &m;
    return nullptr;
}

// Turns the item in two steps: the long axis is swung onto longAxisForward, then the item rolls
// about that direction until the short axis comes as near as it can to shortAxisFoward. The
// positions of the points give the present axes, so MakePoints must have run.
void HamburgerItem::SetRotation(glm::vec3 longAxisForward, glm::vec3 shortAxisFoward) {
    engine::Entity *l1 = longPoint1.Get(), *l2 = longPoint2.Get(), *s1 = shortPoint1.Get(), *s2 = shortPoint2.Get();
    if (!l1 || !l2 || !s1 || !s2) return;
    glm::vec3 ld = l2->GetTransform().Position() - l1->GetTransform().Position();
    glm::vec3 sd = s2->GetTransform().Position() - s1->GetTransform().Position();
    auto sq = [](glm::vec3 v) { return glm::dot(v, v); };
    // Without a usable length in these three directions there is nothing to align, and the
    // rotation stays as it is.
    if (sq(ld) < 1e-8f || sq(sd) < 1e-8f || sq(longAxisForward) < 1e-8f) return;
    // Directions run from point 1 to point 2, so afterwards longPoint2 lies ahead of longPoint1
    // along the requested direction.
    glm::vec3 L = SafeNormalize(ld), S = SafeNormalize(sd), T = SafeNormalize(longAxisForward);
    glm::quat q = glm::rotation(L, T);
    engine::Transform& t = GetTransform();
    glm::quat current = t.Rotation();
    // A zero short direction means the roll does not matter; only the long axis is aligned.
    if (sq(shortAxisFoward) < 1e-8f) {
        t.SetRotation(glm::normalize(q * current));
        return;
    }
    // The short axis as it lies after the first turn; the roll has to be measured from there, not
    // from the old pose.
    glm::vec3 a = q * S;
    glm::vec3 b = SafeNormalize(shortAxisFoward);
    // Removing the part along T leaves both vectors in the plane across the long axis, so the roll
    // cannot disturb the alignment already made.
    a -= T * glm::dot(a, T);
    b -= T * glm::dot(b, T);
    // If either vector was parallel to T, nothing is left in that plane and no roll angle exists,
    // so the first turn alone is applied.
    if (sq(a) < 1e-8f || sq(b) < 1e-8f) {
        t.SetRotation(glm::normalize(q * current));
        return;
    }
    float la = glm::length(a), lb = glm::length(b);
    a /= la;
    b /= lb;
    float angle = 0.0f;
    // Rounding can push the dot product of unit vectors just past 1, where acos would give NaN;
    // the clamp prevents that.
    if (la * lb >= 1e-15f) angle = glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    // acos gives no sign, so the cross product supplies the sense of the turn about T. With T =
    // (0, 0, 1) and a = (1, 0, 0), b = (0, 1, 0) gives 90 degrees and b = (0, -1, 0) gives -90.
    if (glm::dot(T, glm::cross(a, b)) < 0.0f) angle = -angle;
    glm::quat turn = glm::angleAxis(glm::radians(angle), T);
    // Read from right to left: the present rotation, the swing of the long axis, then the roll
    // about T. Another order would roll about the wrong axis.
    t.SetRotation(glm::normalize(turn * q * current));
}

// ---- HFactory -------------------------------------------------------------------------------------

void HFactory::OnCreate() {
    SingletonMono::OnCreate();
    // A second factory stops here and leaves its lookup tables unbuilt.
    if (IsDuplicate()) return;
    factoryDataDic.clear();
    for (std::size_t i = 0; i < factoryDatas.size(); ++i) {
        FactoryData& d = factoryDatas[i];
        HamburgerItem* item = d.hamburgerItem.Get();
        if (!item) {
            engine::LogWarning("HFactory: FactoryData has null hambergerItem, skipping.");
            continue;
        }
        HamburgerItemType kind = item->ItemType();
        if (factoryDataDic.count(kind))
            engine::LogWarningF("HFactory: Duplicate HamburgerItemType {} found. Overwriting existing entry.",
                                ItemTypeName(kind));
        // The position in the list overwrites any index set in the data. RefreshFactory compares
        // these numbers, so the order of factoryDatas is the order of progress.
        d.index = static_cast<int>(i);
        // For a repeated type the later record wins the lookup, yet both stay in factoryDatas and
        // both can be drawn.
        factoryDataDic[kind] = static_cast<int>(i);
    }
    fryingDic.clear();
    for (const engine::Ref<HamburgerItem>& ref : FryingList) {
        HamburgerItem* item = ref.Get();
        if (!item) {
            engine::LogWarning("HFactory: FryingList contains null HamburgerItem, skipping.");
            continue;
        }
        HamburgerItemType kind = item->ItemType();
        if (fryingDic.count(kind))
            engine::LogWarningF("HFactory: Duplicate HamburgerItemType {} found in FryingList. Overwriting existing entry.",
                                ItemTypeName(kind));
        // Holds the models for the cooking side; a type missing here falls back to its factory
        // record in FindFrying.
        fryingDic[kind] = ref;
    }
}

HFactory::FactoryData* HFactory::Record(HamburgerItemType itemType) {
    auto it = factoryDataDic.find(itemType);
    // The table stores positions, so a list that has become shorter since OnCreate gives null here
    // and not a read past its end.
    if (it == factoryDataDic.end() || it->second < 0 || it->second >= static_cast<int>(factoryDatas.size()))
        return nullptr;
    return &factoryDatas[static_cast<std::size_t>(it->second)];
}

const HFactory::FactoryData* HFactory::Record(HamburgerItemType itemType) const {
    // The lookup itself modifies nothing, so the const overload can share it; the result is const
    // again for the caller.
    return const_cast<HFactory*>(this)->Record(itemType);
}

// Draws a live item with a chance proportional to its weight. Null comes back only if no record
// has a live item, or if the chosen item has no data asset.
engine::AssetRef<HamburgerItemSO> HFactory::GetRandomHamburgerItem() {
    // A forced type skips the draw, but only if it has a record with a live item; otherwise the
    // normal draw goes on.
    if (forcedItemType) {
        HamburgerItemType forced = forcedItemType();
        if (forced != HamburgerItemType::None)
            if (FactoryData* d = Record(forced))
                if (HamburgerItem* item = d->hamburgerItem.Get()) return item->itemSO;
    }
    if (factoryDatas.empty()) return nullptr;
    float total = 0.0f;
    // Dead items are left out and negative weights count as 0, exactly as in the loop below; the
    // two must agree or the odds shift.
    for (const FactoryData& d : factoryDatas)
        if (d.hamburgerItem.Get()) total += std::max(d.weight, 0.0f);
    // With no positive weight there is nothing to draw by, so the first live item is returned.
    if (total <= 0.0f) {
        for (const FactoryData& d : factoryDatas)
            if (HamburgerItem* item = d.hamburgerItem.Get()) return item->itemSO;
        return nullptr;
    }
    float r = Random().Range(0.0f, total);
    float sum = 0.0f;
    for (const FactoryData& d : factoryDatas) {
        HamburgerItem* item = d.hamburgerItem.Get();
        if (!item) continue;
        sum += std::max(d.weight, 0.0f);
        // Walks the running sum until it passes r. With weights 1, 0.3 and 0.1 the total is 1.4,
        // and r = 1.2 passes 1 but not 1.3, so the second item is taken. The strict comparison
        // keeps an item of weight 0 from being chosen when r is 0.
        if (r < sum) return item->itemSO;
    }
    // Range can return the total itself, and then no sum exceeds r. The last live item is taken in
    // that case, whatever its weight.
    for (auto it = factoryDatas.rbegin(); it != factoryDatas.rend(); ++it)
        if (HamburgerItem* item = it->hamburgerItem.Get()) return item->itemSO;
    return nullptr;
}

// Gives each remaining record the same chance and ignores the weights. It returns null when the
// exclusion leaves no live item, which callers must expect.
engine::AssetRef<HamburgerItemSO> HFactory::UniformPick(HamburgerItemType excluded, bool exclude) {
    std::vector<HamburgerItem*> pool;
    for (const FactoryData& d : factoryDatas)
        if (HamburgerItem* item = d.hamburgerItem.Get())
            if (!exclude || item->ItemType() != excluded) pool.push_back(item);
    if (pool.empty()) return nullptr;
    int k = Random().Range(0, static_cast<int>(pool.size()));
    // A source set through SetRandomSource may not keep to the range, so the index is forced back
    // into the pool.
    k = std::clamp(k, 0, static_cast<int>(pool.size()) - 1);
    return pool[static_cast<std::size_t>(k)]->itemSO;
}

engine::AssetRef<HamburgerItemSO> HFactory::GetRandomHamburgerItemUniform() {
    return UniformPick(HamburgerItemType::None, false);
}

engine::AssetRef<HamburgerItemSO> HFactory::GetRandomHamburgerItemDifferentType(HamburgerItemType excludedType) {
    return UniformPick(excludedType, true);
}

RarityChange HFactory::GetRarityChange(HamburgerItemType itemType) const {
    const FactoryData* d = Record(itemType);
    return d ? d->rarityChange : RarityChange::None;
}

HamburgerItem* HFactory::FindFrying(HamburgerItemType itemType) const {
    auto it = fryingDic.find(itemType);
    // An entry whose item is gone is passed over, and the factory record is tried next.
    if (it != fryingDic.end())
        if (HamburgerItem* item = it->second.Get()) return item;
    const FactoryData* d = Record(itemType);
    return d ? d->hamburgerItem.Get() : nullptr;
}

HamburgerItem* HFactory::GetFrying(HamburgerItemType itemType) const {
    HamburgerItem* item = FindFrying(itemType);
    // FindFrying is the silent form. This one logs the miss but still returns null, so callers
    // have to check.
    if (!item) engine::LogErrorF("HFactory: no factory record for HamburgerItemType {}", ItemTypeName(itemType));
    return item;
}

// ---- ProbabilityController ---------------------------------------------------------------------

void ProbabilityController::OnCreate() {
    // The factory must sit on the same entity. Without it the weight methods below return without
    // doing anything.
    if (GetEntity()) hFactory = engine::Ref<HFactory>(GetEntity()->GetComponent<HFactory>());
    if (HItemSlot* slot = itemSlot.Get()) slot->OnItemPickedUp.Add(this, &ProbabilityController::OnItemPickedUp);
    InitFactory();
}

void ProbabilityController::OnDestroy() {
    // Undoes the subscription from OnCreate, so the slot does not call a destroyed controller.
    if (HItemSlot* slot = itemSlot.Get()) slot->OnItemPickedUp.Remove(this, &ProbabilityController::OnItemPickedUp);
}

void ProbabilityController::InitFactory() {
    HFactory* f = hFactory.Get();
    if (!f) return;
    // An index of -1 means that no pickup has been recorded. All weights go to 0 first, so only
    // the first two records can be drawn at the start.
    if (maxFactroyIndex == -1)
        for (auto& d : f->factoryDatas) d.weight = 0.0f;
    for (std::size_t i = 0; i < f->factoryDatas.size() && i < 2; ++i) f->factoryDatas[i].weight = 1.0f;
}

void ProbabilityController::OnItemPickedUp(HamburgerItemType type) {
    HFactory* f = hFactory.Get();
    if (!f) return;
    const HFactory::FactoryData* d = f->Record(type);
    if (!d) {
        engine::LogErrorF("ProbabilityController: no factory record for HamburgerItemType {}", ItemTypeName(type));
        return;
    }
    // The index follows the latest pickup, even if that item stands lower in the list than the one
    // before.
    maxFactroyIndex = d->index;
    RefreshFactory();
}

void ProbabilityController::RefreshFactory() {
    if (maxFactroyIndex == -1) {
        InitFactory();
        return;
    }
    HFactory* f = hFactory.Get();
    if (!f) return;
    const int m = maxFactroyIndex;
    for (auto& d : f->factoryDatas) {
        const int i = d.index;
        // Three bands around m. For m = 5, records 0 to 2 become rare but upgraded, 3 to 7 keep
        // full weight and no change, and 8 onward are rarer still and downgraded. For m = 0 there
        // is no lower band.
        if (i <= m - 3) {
            d.weight = 0.3f;
            d.rarityChange = RarityChange::Upgraded;
        } else if (i > m + 2) {
            d.weight = 0.1f;
            d.rarityChange = RarityChange::Downgraded;
        } else {
            d.weight = 1.0f;
            d.rarityChange = RarityChange::None;
        }
    }
}

HSaveData ProbabilityController::Save(HSaveData data) {
    // The data comes in by value and goes out with just this field replaced, so what other
    // managers have filled in is kept.
    data.maxFactoryIndex = maxFactroyIndex;
    return data;
}

void ProbabilityController::Load(const HSaveData& data) {
    maxFactroyIndex = data.maxFactoryIndex;
    // Weights and rarity changes are worked out again from the index; a loaded -1 leads back to
    // the starting weights.
    RefreshFactory();
}

// ---- MoneyManager ---------------------------------------------------------------------------------

void MoneyManager::AddMoney_Save(std::int64_t amount) {
    money += amount;
    OnScoreChanged(money);
    WriteHamburgerSave("MoneyManager");
    // Raised after the save call, so whatever its listeners change is not part of that write.
    OnAddScore(amount);
}

// Raises the same events but stays in memory until some later save, which spares a write for each
// small amount.
void MoneyManager::AddMoney_NoSave(std::int64_t amount) {
    money += amount;
    OnScoreChanged(money);
    OnAddScore(amount);
}

void MoneyManager::RemoveMoney_Save(std::int64_t amount) {
    // The balance stops at 0: taking 80 from 50 leaves 0. Nothing reports the shortfall, so a
    // caller that needs the full price must compare first.
    money = std::max<std::int64_t>(money - amount, 0);
    OnScoreChanged(money);
    WriteHamburgerSave("MoneyManager");
}

HSaveData MoneyManager::Save(HSaveData data) {
    data.money = money;
    return data;
}

void MoneyManager::Load(const HSaveData& data) {
    money = data.money;
    // Only the balance event is raised, so a loaded amount is not announced as income through
    // OnAddScore.
    OnScoreChanged(money);
}

// ---- DoubleManager ---------------------------------------------------------------------------------

void DoubleManager::SetDoubleMoney(bool value) {
    // Set before the event, so a listener that reads the flag back sees the new value.
    isDoubleMoney = value;
    OnDoubleMoneyChanged(value);
}

void DoubleManager::SetDoubleSpeed(bool value) {
    isDoubleSpeed = value;
    OnDoubleSpeedChanged(value);
}

void DoubleManager::DoubleMoneyAD() {
    // The callback may run after this manager is gone, so it holds a Ref and checks it, not a bare
    // this.
    engine::Ref<DoubleManager> self(this);
    AdManager::Instance()->ShowVideo([self] {
        DoubleManager* d = self.Get();
        if (!d) return;
        d->SetDoubleMoney(true);
        // SetDoubleMoney only changes the flag and raises the event; the write has to be asked for
        // here.
        WriteHamburgerSave("DoubleManager");
    });
}

void DoubleManager::DoubleSpeedAD() {
    engine::Ref<DoubleManager> self(this);
    AdManager::Instance()->ShowVideo([self] {
        DoubleManager* d = self.Get();
        if (!d) return;
        // From here on CookingTime returns half the base time.
        d->SetDoubleSpeed(true);
        WriteHamburgerSave("DoubleManager");
    });
}

HSaveData DoubleManager::Save(HSaveData data) {
    data.doubleMoney = isDoubleMoney;
    data.doubleCook = isDoubleSpeed;
    return data;
}

void DoubleManager::Load(const HSaveData& data) {
    // Both flags are restored before either event goes out, so a listener never sees one new and
    // one old value.
    isDoubleMoney = data.doubleMoney;
    isDoubleSpeed = data.doubleCook;
    OnDoubleMoneyChanged(isDoubleMoney);
    OnDoubleSpeedChanged(isDoubleSpeed);
}

}  // namespace Hamburgers

// ---- registration -------------------------------------------------------------------------------------

ENGINE_TYPE(Hamburgers::MoneyPerSecondData, "Hamburgers.MoneyPerSecondData") {
    using D = Hamburgers::MoneyPerSecondData;
    type.Field("moneyPerSecond", &D::moneyPerSecond).Field("hamburgerItemType", &D::hamburgerItemType);
}

ENGINE_TYPE(Hamburgers::CookSLData, "Hamburgers.CookSLData") {
    using D = Hamburgers::CookSLData;
    type.Field("index", &D::index)
        .Field("itemType", &D::itemType)
        .Field("rarityChange", &D::rarityChange)
        .Field("remainingCookingTime", &D::remainingCookingTime);
}

ENGINE_TYPE(Hamburgers::HSaveData, "Hamburgers.HSaveData") {
    using D = Hamburgers::HSaveData;
    // Of these fields, the managers above fill money, maxFactoryIndex, doubleMoney and doubleCook.
    type.Field("needTutorial", &D::needTutorial)
        .Field("money", &D::money)
        .Field("accumulatedMoney", &D::accumulatedMoney)
        .Field("moneyPerSecondDataList", &D::moneyPerSecondDataList)
        .Field("unlockValueSaveDatas", &D::unlockValueSaveDatas)
        .Field("maxFactoryIndex", &D::maxFactoryIndex)
        .Field("breadMakerDataList", &D::breadMakerDataList)
        .Field("fryingPanDataList", &D::fryingPanDataList)
        .Field("activeGetMoneyButtonIndex", &D::activeGetMoneyButtonIndex)
        .Field("doubleMoney", &D::doubleMoney)
        .Field("doubleCook", &D::doubleCook);
}

ENGINE_TYPE(Hamburgers::HSaveManager, "Hamburgers.HSaveManager") {
    // The manager adds no fields of its own here; registration is left to the shared template for
    // this data type.
    LoadSaveSystem::SaveManager<Hamburgers::HSaveData>::RegisterFields(type);
}

ENGINE_TYPE(Hamburgers::HamburgerItemSO, "Hamburgers.HamburgerItemSO") {
    using S = Hamburgers::HamburgerItemSO;
    // Price, income and cooking time are base values; rarity changes and double speed are applied
    // when HamburgerItem reads them, and the asset stays unchanged.
    type.Base<engine::Asset>()
        .Field("itemType", &S::itemType)
        .Field("displayName", &S::displayName)
        .Field("cookingMethod", &S::cookingMethod)
        .Field("itemRarity", &S::itemRarity)
        .Field("itemPrice", &S::itemPrice)
        .Field("addMoneySpeed", &S::addMoneySpeed)
        .Field("cookingTime", &S::cookingTime);
}

ENGINE_TYPE(Hamburgers::HamburgerItem, "Hamburgers.HamburgerItem") {
    using H = Hamburgers::HamburgerItem;
    // pointAxisDict is not registered, as MakePoints builds it anew at run time.
    type.Base<engine::Component>()
        .Field("longPoint1", &H::longPoint1)
        .Field("longPoint2", &H::longPoint2)
        .Field("midPoint1", &H::midPoint1)
        .Field("midPoint2", &H::midPoint2)
        .Field("shortPoint1", &H::shortPoint1)
        .Field("shortPoint2", &H::shortPoint2)
        .Field("col", &H::col)
        .Field("itemSO", &H::itemSO)
        .Field("rarityChange", &H::rarityChange);
}

ENGINE_TYPE(Hamburgers::HFactory::FactoryData, "Hamburgers.HFactory.FactoryData") {
    using D = Hamburgers::HFactory::FactoryData;
    type.Field("hamburgerItem", &D::hamburgerItem)
        .Field("index", &D::index)
        .Field("rarityChange", &D::rarityChange)
        .Field("weight", &D::weight);
}

ENGINE_TYPE(Hamburgers::HFactory, "Hamburgers.HFactory") {
    using F = Hamburgers::HFactory;
    // Only the two lists are registered; the lookup tables are derived from them in OnCreate.
    type.Base<engine::Component>().Field("factoryDatas", &F::factoryDatas).Field("FryingList", &F::FryingList);
}

ENGINE_TYPE(Hamburgers::ProbabilityController, "Hamburgers.ProbabilityController") {
    using P = Hamburgers::ProbabilityController;
    // hFactory is left out because OnCreate finds it on the entity.
    type.Base<engine::Component>()
        .Field("itemSlot", &P::itemSlot)
        .Field("maxFactroyIndex", &P::maxFactroyIndex);
}

ENGINE_TYPE(Hamburgers::MoneyManager, "Hamburgers.MoneyManager") {
    using M = Hamburgers::MoneyManager;
    type.Base<engine::Component>()
        .Field("money", &M::money)
        .Method("AddMoney_Save", &M::AddMoney_Save)
        .Method("RemoveMoney_Save", &M::RemoveMoney_Save);
}

ENGINE_TYPE(Hamburgers::DoubleManager, "Hamburgers.DoubleManager") {
    using D = Hamburgers::DoubleManager;
    // The registered methods are the ones that go through a video; the plain setters can be
    // reached from code only.
    type.Base<engine::Component>()
        .Field("isDoubleMoney", &D::isDoubleMoney)
        .Field("isDoubleSpeed", &D::isDoubleSpeed)
        .Method("DoubleMoneyAD", &D::DoubleMoneyAD)
        .Method("DoubleSpeedAD", &D::DoubleSpeedAD);
}
