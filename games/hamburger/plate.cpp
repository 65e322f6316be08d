/*
 * Turns cooked food into a visible stack and into money. Plate copies the factory's model, sets it
 * on the stack and raises OnItemAdded; MoneyPerSecond records the food's income, sums its list and
 * raises a change event that the income texts draw. Once a second MoneyGetter adds that sum,
 * doubled while DoubleManager says so, to a pot that is paid into MoneyManager when the player
 * enters the trigger. Multicast subscriptions are made in OnCreate and removed in OnDestroy, so
 * the sender has to exist when the listener is created. MoneyPerSecond ignores added food until
 * its Load has run.
 */
#include "games/hamburger/plate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bridge/ad_manager.h"
#include "core/tools/number_type.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/types.h"
#include "engine/world.h"
#include "ui/binding/click.h"

namespace Hamburgers {

namespace {

// A vector shorter than 0.00001 gives zero instead of a division by almost nothing. Callers rely
// on that exact zero to recognise "no direction".
glm::vec3 SafeNormalize(glm::vec3 v) {
    float len = glm::length(v);
    return len > 0.00001f ? v / len : glm::vec3(0.0f);
}

// An empty reference counts as the world origin, so a pair of points that are both missing has
// distance 0.
glm::vec3 PosOf(const engine::Ref<engine::Entity>& e) {
    engine::Entity* p = e.Get();
    return p ? p->GetTransform().Position() : glm::vec3(0.0f);
}

// The size of localDiff without its sign, or 0 when the item holds no message for this point, so a
// missing measurement shifts nothing.
float AbsDiff(const HamburgerItem& item, const engine::Ref<engine::Entity>& point) {
    const HamburgerItem::PointMessage* m = item.Message(point.Get());
    return m ? std::abs(m->localDiff) : 0.0f;
}

// Switches only the renderers. The entity stays active, so a hidden food still has its transform
// and its place in the stack.
void SetRenderers(HamburgerItem* item, bool on) {
    if (!item || !item->GetEntity()) return;
    for (engine::Renderer* r : item->GetEntity()->GetComponentsInChildren<engine::Renderer>(false)) r->SetEnabled(on);
}

constexpr glm::vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1}, kBack{0, 0, -1};

}  // namespace

// ---- Plate ------------------------------------------------------------------------------------------

int Plate::GetSignal(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
    // Tells whether the step from one point to the other runs along the axis (1) or against it
    // (-1). From (0,0,0) to (-2,0,0) along kRight gives -1. Coinciding points normalize to zero,
    // and the dot product 0 counts as 1, so the result can be used directly as a factor.
    return glm::dot(SafeNormalize(to - from), axis) >= 0.0f ? 1 : -1;
}

// Builds the food and its anchor but leaves objectStack alone. The callers push the result
// afterwards, because CreateNextPoint sums the thickness of the foods already in the list and must
// not count the new one.
HamburgerItem* Plate::Make(HamburgerItemType itemType) {
    HFactory* f = HFactory::Instance();
    HamburgerItem* source = f ? f->FindFrying(itemType) : nullptr;
    engine::World* w = GetWorld();
    if (!source || !source->GetEntity() || !w) {
        engine::LogWarningF("Plate: no model for HamburgerItemType {}; the food is not shown.", ItemTypeName(itemType));
        return nullptr;
    }
    // The factory's entity serves as a template: the plate gets a copy as its child and the source
    // stays unchanged.
    engine::Entity* copy = w->Instantiate(*source->GetEntity(), GetEntity());
    if (!copy) return nullptr;
    copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    copy->SetActive(true);
    HamburgerItem* food = copy->GetComponent<HamburgerItem>();
    if (!food) return nullptr;
    // The rotation has to be set before CreateNextPoint, which measures the world positions of the
    // food's points and compares them with the world axes.
    food->SetRotation(kRight, kUp);
    engine::Entity* anchor = CreateNextPoint(food);
    if (anchor) copy->GetTransform().SetPosition(anchor->GetTransform().Position());
    return food;
}

HamburgerItem* Plate::AddItem(HamburgerItemType itemType) {
    HamburgerItem* food = Make(itemType);
    if (!food) return nullptr;
    // Pushed before the event, so a listener already finds the new food at the end of objectStack.
    objectStack.emplace_back(food);
    OnItemAdded(food);
    return food;
}

// Adds the food like AddItem but keeps it invisible until RenderOne reaches it. Its height in the
// stack and its income count at once, since OnItemAdded is raised here and not when the food is
// shown.
HamburgerItem* Plate::AddItemNoRender(HamburgerItemType itemType, RarityChange rarityChange) {
    HamburgerItem* food = Make(itemType);
    if (!food) return nullptr;
    objectStack.emplace_back(food);
    objectStackNoRender.emplace_back(food);
    SetRenderers(food, false);
    // Set before the event so that listeners can read it from the food.
    food->rarityChange = rarityChange;
    OnItemAdded(food);
    return food;
}

// Shows hidden foods in the order they were added, one per call. An entry whose food is gone still
// uses up its call, because it is removed before SetRenderers checks for null.
void Plate::RenderOne() {
    if (objectStackNoRender.empty()) return;
    HamburgerItem* food = objectStackNoRender.front().Get();
    objectStackNoRender.erase(objectStackNoRender.begin());
    SetRenderers(food, true);
}

engine::Entity* Plate::GetTopTransform() const {
    for (auto it = objectStack.rbegin(); it != objectStack.rend(); ++it) {
        // The anchor of the food added last: anchors are made in adding order.
        std::size_t index = static_cast<std::size_t>(std::distance(it, objectStack.rend()) - 1);
        // Anchors and foods are paired by index: with three foods the last one sits at index 2 and
        // so does its anchor. Only this last pair is looked at; without a live anchor the plate's
        // own entity is returned.
        if (index < nextPoints.size())
            if (engine::Entity* p = nextPoints[index].Get()) return p;
        break;
    }
    return GetEntity();
}

// The position is written in both cases: the food's world position on success, zero on failure. A
// negative index, one past the end and a food that no longer exists all give false.
bool Plate::TryGetObjectPosition(int index, glm::vec3& position) const {
    if (index >= 0 && index < static_cast<int>(objectStack.size()))
        if (HamburgerItem* food = objectStack[static_cast<std::size_t>(index)].Get()) {
            position = food->GetTransform().Position();
            return true;
        }
    position = glm::vec3(0.0f);
    return false;
}

// Takes its kind from the factory's uniform draw and then follows the ordinary AddItem path, with
// the event and the income entry. Without a factory or a drawn kind nothing is added.
void Plate::GetRadom() {
    HFactory* f = HFactory::Instance();
    if (!f) return;
    if (auto so = f->GetRandomHamburgerItemUniform()) AddItem(so->itemType);
}

// Works out where the new food's origin must be so that the food is centred over the plate and
// rests on the stack, and leaves an entity there. Expects the food to be rotated already and not
// yet in objectStack.
engine::Entity* Plate::CreateNextPoint(HamburgerItem* newObj) {
    engine::World* w = GetWorld();
    if (!w || !newObj) return nullptr;
    const HamburgerItem& n = *newObj;
    float longMax = std::max(AbsDiff(n, n.longPoint1), AbsDiff(n, n.longPoint2));
    // Half the length between the two end points less the larger localDiff is how far the origin
    // lies from the middle. With ends 2.0 apart and differences 1.0 and 0.8 this is 1.0 - 1.0 = 0,
    // a centred origin; with 1.2 and 0.8 it is -0.2. The sign turns it to the direction in which
    // the points run along x.
    float longOffset = (glm::distance(PosOf(n.longPoint1), PosOf(n.longPoint2)) * 0.5f - longMax) *
                       static_cast<float>(GetSignal(PosOf(n.longPoint1), PosOf(n.longPoint2), kRight));
    float midMax = std::max(AbsDiff(n, n.midPoint1), AbsDiff(n, n.midPoint2));
    // The same calculation for the depth, measured along z.
    float midOffset = (glm::distance(PosOf(n.midPoint1), PosOf(n.midPoint2)) * 0.5f - midMax) *
                      static_cast<float>(GetSignal(PosOf(n.midPoint1), PosOf(n.midPoint2), kForward));
    float stackHeight = 0.0f;
    // The height already used is the sum of the foods' thicknesses, each the distance between its
    // two short points. Foods that no longer exist add nothing.
    for (const auto& ref : objectStack)
        if (HamburgerItem* f = ref.Get()) stackHeight += glm::distance(PosOf(f->shortPoint1), PosOf(f->shortPoint2));
    // The model may lie either way up. A sign of 1 means shortPoint2 is not below shortPoint1, so
    // shortPoint1 is the underside; otherwise shortPoint2 is. Only the underside's difference
    // lifts the origin.
    int shortSign = GetSignal(PosOf(n.shortPoint1), PosOf(n.shortPoint2), kUp);
    float lowerHalf = shortSign > 0 ? AbsDiff(n, n.shortPoint1) : AbsDiff(n, n.shortPoint2);

    engine::Entity* point = w->CreateEntity("nextPoint_" + std::to_string(nextPoints.size()), GetEntity());
    glm::vec3 plate = GetTransform().Position();
    point->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    // For example, foods 0.1 and 0.2 thick and a lower half of 0.05 put the new origin 0.35 above
    // the plate. The side offsets are subtracted to bring the food's middle, not its origin, over
    // the plate.
    point->GetTransform().SetPosition({plate.x - longOffset, plate.y + stackHeight + lowerHalf, plate.z - midOffset});
    nextPoints.emplace_back(point);
    return point;
}

// ---- MoneyPerSecond ----------------------------------------------------------------------------------

void MoneyPerSecond::OnCreate() {
    // The base class runs first, then the duplicate check. A second instance must not subscribe,
    // or one food would be recorded by both.
    SingletonMono::OnCreate();
    if (IsDuplicate()) return;
    if (Plate* p = Plate::Instance()) p->OnItemAdded.Add(this, &MoneyPerSecond::OnItemAdded);
}

void MoneyPerSecond::OnDestroy() {
    if (IsDuplicate()) return;
    if (engine::World* w = GetWorld())
        if (Plate* p = w->FindObjectOfType<Plate>(true)) p->OnItemAdded.Remove(this, &MoneyPerSecond::OnItemAdded);
}

// Load refills the plate through AddItem, which raises this event too. During the first load
// isLoaded is still false, so this returns early and the entries that Load appends itself are not
// recorded twice.
void MoneyPerSecond::OnItemAdded(HamburgerItem* item) {
    if (!isLoaded || !item) return;
    moneyPerSecondDataList.push_back({item->MoneyPerSecond(), item->ItemType()});
    RefreshMoneyPerSecond();
    WriteHamburgerSave("MoneyPerSecond");
}

// Sums the whole list anew instead of adjusting the old total, so the total follows any change of
// the list. The sum is undoubled; MoneyGetter applies the doubling when it pays.
void MoneyPerSecond::RefreshMoneyPerSecond() {
    std::int64_t total = 0;
    for (const MoneyPerSecondData& d : moneyPerSecondDataList) total += d.moneyPerSecond;
    // Stored before the event, so a listener that reads the field sees the new total.
    moneyPerSecond = total;
    OnMoneyPerSecondChanged(total);
}

HSaveData MoneyPerSecond::Save(HSaveData data) {
    data.moneyPerSecondDataList = moneyPerSecondDataList;
    return data;
}

void MoneyPerSecond::Load(const HSaveData& data) {
    moneyPerSecondDataList.clear();
    Plate* plate = Plate::Instance();
    for (const MoneyPerSecondData& entry : data.moneyPerSecondDataList) {
        // A kind without a model (a damaged save, a kind taken out of the data)
        // shows nothing; its income stays.
        if (plate) plate->AddItem(entry.hamburgerItemType);
        // The income is taken from the save, not asked of the rebuilt food, so a loaded entry
        // keeps the amount it was recorded with.
        moneyPerSecondDataList.push_back(entry);
    }
    RefreshMoneyPerSecond();
    // Set last: from here on OnItemAdded records new foods and writes the save.
    isLoaded = true;
}

// ---- MoneyGetter -------------------------------------------------------------------------------------------

std::int64_t MoneyGetter::moneyPerSecond() const {
    // Without a register the income is 0 and the tick adds nothing.
    MoneyPerSecond* m = MoneyPerSecond::Instance();
    return m ? m->moneyPerSecond : 0;
}

void MoneyGetter::OnEnable() {
    // The handle guards against a second loop, which would pay twice every second.
    if (!routine_) routine_ = StartRoutine(Accumulate());
}

void MoneyGetter::OnDisable() {
    // Clearing the handle lets the next OnEnable start a loop again. The pot and the tick count
    // keep their values while disabled.
    if (routine_) StopRoutine(routine_);
    routine_ = {};
}

engine::Routine MoneyGetter::Accumulate() {
    while (true) {
        // The wait comes first, so enabling the component pays nothing until a full second has
        // passed.
        co_await engine::WaitSeconds(1.0f);
        DoubleManager* d = DoubleManager::Instance();
        // The state is asked for on every tick, so a doubling counts from the next payment on. A
        // shift of 1 doubles: 150 per second adds 300.
        const int shift = d && d->IsDoubleMoney() ? 1 : 0;
        accumulatedMoney += moneyPerSecond() << shift;
        OnMoneyChanged(accumulatedMoney);
        // Saving on every tick would write once a second; with the default of 20 it happens on
        // every twentieth tick. The counter then restarts from 0.
        if (++accumulateTime >= maxAccumulateTime) {
            accumulateTime = 0;
            WriteHamburgerSave("MoneyGetter");
        }
    }
}

void MoneyGetter::OnTriggerEnter(engine::Collider& other) {
    // Other colliders pass through without effect; only an entity tagged Player collects.
    if (!other.GetEntity() || !other.GetEntity()->CompareTag("Player")) return;
    const std::int64_t amount = accumulatedMoney;
    if (amount < 1) return;
    // The amount is copied and the pot emptied before the payment, so code that runs during
    // OnMoneyChanged or AddMoney_Save finds the pot at 0 and cannot collect the same money again.
    accumulatedMoney = 0;
    OnMoneyChanged(0);
    if (MoneyManager* m = MoneyManager::Instance()) m->AddMoney_Save(amount);
    // A single coin is paid without the animation.
    if (amount >= 2)
        if (auto* c = coinAnimation.Get()) c->PlayAnimation();
}

HSaveData MoneyGetter::Save(HSaveData data) {
    data.accumulatedMoney = accumulatedMoney;
    return data;
}

void MoneyGetter::Load(const HSaveData& data) {
    accumulatedMoney = data.accumulatedMoney;
    // Raised so that the texts show the loaded amount without waiting for the next tick.
    OnMoneyChanged(accumulatedMoney);
}

// ---- ring, numbers -----------------------------------------------------------------------------------------

glm::vec3 PlateRing::RaycastCylinderAtHeight(float y, glm::vec3 dir) const {
    // No ray is cast: the horizontal part of dir is scaled to the radius and added to the centre,
    // and dir.y is ignored. With radius 0.5, dir (3, 7, 4) has h = 5 and gives the offset (0.3,
    // 0.4) in x and z. A vertical dir has no side to point to and returns the zero vector.
    float h = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    if (h < 0.000001f) return glm::vec3(0.0f);
    glm::vec3 c = GetTransform().Position();
    return {c.x + dir.x / h * radius, y, c.z + dir.z / h * radius};
}

void FoodNumber::ShowNumber(int number, glm::vec3 position, glm::vec3 direction) {
    engine::ui::WorldText* t = label.Get();
    if (!t || !GetEntity()) return;
    // A number still in flight is cut off and this object starts over with the new one. Show sets
    // the alpha back to 1, so a half-faded label does not carry over.
    if (routine_) StopRoutine(routine_);
    routine_ = {};
    GetEntity()->SetActive(true);
    GetTransform().SetPosition(position);
    // Without a usable direction the number rises straight up instead of standing still.
    if (glm::dot(direction, direction) < 0.000001f) direction = kUp;
    direction = SafeNormalize(direction);
    t->SetText("$" + std::to_string(number));
    routine_ = StartRoutine(Show(position, position + direction * moveDistance));
}

engine::Routine FoodNumber::Show(glm::vec3 start, glm::vec3 end) {
    float elapsed = 0.0f;
    if (auto* t = label.Get()) t->color.a = 1.0f;
    while (elapsed < duration) {
        // Time is added before moving, so the first step already leaves the start. With a duration
        // of 1 second, k is 0.5 after half a second: the label is halfway along and half
        // transparent. A duration of 0 or less skips the loop and ends at once.
        elapsed += engine::Time().deltaTime;
        float k = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
        GetTransform().SetPosition(start + (end - start) * k);
        if (auto* t = label.Get()) t->color.a = 1.0f - k;
        co_await engine::NextFrame();
    }
    GetTransform().SetPosition(start);
    if (auto* t = label.Get()) t->color.a = 1.0f;
    // Cleared before the entity is switched off, so a later ShowNumber does not try to stop a
    // routine that has already finished.
    routine_ = {};
    if (GetEntity()) GetEntity()->SetActive(false);
}

// Makes all the number objects in advance, under the ring if there is one and otherwise under this
// entity. Without a world or a prefab the pool stays empty, and ShowPass then stops with a warning
// as soon as there is income to show.
void PlateNumberAnime::OnCreate() {
    foodNumberPool.clear();
    engine::World* w = GetWorld();
    FoodNumber* prefab = foodNumberPrefab.Get();
    engine::Entity* ring = plateRing.Get() ? plateRing.Get()->GetEntity() : GetEntity();
    if (!w || !prefab || !prefab->GetEntity()) return;
    for (int i = 0; i < poolSize; ++i) {
        engine::Entity* copy = w->Instantiate(*prefab->GetEntity(), ring);
        if (!copy) continue;
        copy->SetActive(false);
        foodNumberPool.emplace_back(copy->GetComponent<FoodNumber>());
    }
}

void PlateNumberAnime::OnEnable() {
    // As in MoneyGetter, the handle keeps a second enable from starting a second loop.
    if (!loop_) loop_ = StartRoutine(ShowLoop());
}

void PlateNumberAnime::OnDisable() {
    if (loop_) StopRoutine(loop_);
    loop_ = {};
}

engine::Routine PlateNumberAnime::ShowLoop() {
    while (true) {
        // The pass is started, not awaited, so the interval runs from start to start. With the
        // defaults of 5 and 0.2 seconds, a pass over 25 foods fills the interval, and a longer one
        // is still running when the next begins.
        StartRoutine(ShowPass());
        co_await engine::WaitSeconds(showInterval);
    }
}

// Walks up the stack and lets one pooled number after another appear. foodNumberIndex is both the
// pool slot and the index in the plate's stack.
engine::Routine PlateNumberAnime::ShowPass() {
    MoneyPerSecond* mps = MoneyPerSecond::Instance();
    Plate* p = plate.Get();
    PlateRing* ring = plateRing.Get();
    if (!mps || !p || !ring || mps->moneyPerSecondDataList.empty()) co_return;
    int foodNumberIndex = 0;
    for (std::size_t i = 0; i < mps->moneyPerSecondDataList.size(); ++i) {
        if (foodNumberIndex >= static_cast<int>(foodNumberPool.size())) {
            engine::LogWarning("PlateNumberAnime: Not enough FoodNumber instances in the pool.");
            co_return;
        }
        glm::vec3 pos;
        if (p->TryGetObjectPosition(foodNumberIndex, pos)) {
            // The food supplies only the height; x and z come from the ring, on its -z side. For a
            // food at y 1.2 and a radius of 0.5, the number starts at y 1.3 and 0.5 in front of
            // the ring's centre.
            if (FoodNumber* n = foodNumberPool[static_cast<std::size_t>(foodNumberIndex)].Get())
                n->ShowNumber(static_cast<int>(mps->moneyPerSecondDataList[i].moneyPerSecond),
                              ring->RaycastCylinderAtHeight(pos.y + 0.1f, kBack), kUp);
            ++foodNumberIndex;
            // The size and the entries are read again after each wait, so no reference into the
            // list may be held across it.
            co_await engine::WaitSeconds(numberInterval);
            // The list may have changed during the wait.
            if (!MoneyPerSecond::Instance()) co_return;
        }
        if (foodNumberIndex >= static_cast<int>(mps->moneyPerSecondDataList.size())) co_return;
    }
}

// ---- texts ----------------------------------------------------------------------------------------------------

std::string IncomeText(std::int64_t perSecond, bool doubled) {
    // The x2 is only a label: 150 with doubling reads "$150/s x2", and the number itself is not
    // multiplied.
    return "$" + std::to_string(perSecond) + (doubled ? "/s x2" : "/s");
}

void MPSInScene::OnCreate() {
    // Taken before OnFixedUpdate first moves the text. Only its height is used later; x and z
    // follow the ring.
    originalPosition = GetTransform().Position();
    if (GetEntity()) text = engine::Ref<engine::ui::WorldText>(GetEntity()->GetComponent<engine::ui::WorldText>());
    // Subscribing draws nothing. The text is filled by the next event, such as the one at the end
    // of MoneyPerSecond::Load.
    if (MoneyPerSecond* m = MoneyPerSecond::Instance()) m->OnMoneyPerSecondChanged.Add(this, &MPSInScene::OnMoneyPerSecondChanged);
    if (DoubleManager* d = DoubleManager::Instance()) d->OnDoubleMoneyChanged.Add(this, &MPSInScene::OnDoubleMoneyChanged);
}

void MPSInScene::OnDestroy() {
    engine::World* w = GetWorld();
    if (!w) return;
    if (auto* m = w->FindObjectOfType<MoneyPerSecond>(true)) m->OnMoneyPerSecondChanged.Remove(this, &MPSInScene::OnMoneyPerSecondChanged);
    if (auto* d = w->FindObjectOfType<DoubleManager>(true)) d->OnDoubleMoneyChanged.Remove(this, &MPSInScene::OnDoubleMoneyChanged);
}

void MPSInScene::OnFixedUpdate() {
    PlateRing* ring = plateRing.Get();
    if (!ring) return;
    glm::vec3 p = ring->RaycastCylinderAtHeight(originalPosition.y, kBack);
    GetTransform().SetPosition(p);
    if (engine::Entity* cam = cameraPoint.Get()) {
        glm::vec3 d = p - cam->GetTransform().Position();
        // Dropping the height keeps the text upright while its forward axis points away from the
        // camera. When the camera is straight above or below, the direction becomes zero and the
        // last orientation stays.
        d.y = 0.0f;
        d = SafeNormalize(d);
        if (glm::dot(d, d) > 0.0f) GetTransform().SetForward(d);
    }
}

void MPSInScene::OnMoneyPerSecondChanged(std::int64_t value) {
    DoubleManager* d = DoubleManager::Instance();
    if (auto* t = text.Get()) t->SetText(IncomeText(value, d && d->IsDoubleMoney()));
}

void MPSInScene::OnDoubleMoneyChanged(bool value) {
    // Income events add the x2 themselves, so a redraw is needed here only when doubling starts
    // between two of them.
    if (!value) return;
    MoneyPerSecond* m = MoneyPerSecond::Instance();
    OnMoneyPerSecondChanged(m ? m->moneyPerSecond : 0);
}

void MoneyGetterText::OnCreate() {
    if (GetEntity()) text = engine::Ref<engine::ui::WorldText>(GetEntity()->GetComponent<engine::ui::WorldText>());
    // The sender is a reference set on this component, so OnDestroy can unsubscribe through it
    // without searching the world.
    if (MoneyGetter* g = moneyGetter.Get()) g->OnMoneyChanged.Add(this, &MoneyGetterText::UpdateText);
}

void MoneyGetterText::OnDestroy() {
    if (MoneyGetter* g = moneyGetter.Get()) g->OnMoneyChanged.Remove(this, &MoneyGetterText::UpdateText);
}

void MoneyGetterText::UpdateText(std::int64_t money) {
    if (auto* t = text.Get()) t->SetText("$" + Tools::NumberType::FormatLong(money));
}

void MoneyDisplay::OnCreate() {
    if (GetEntity()) text = engine::Ref<engine::ui::Text>(GetEntity()->GetComponent<engine::ui::Text>());
    if (MoneyManager* m = MoneyManager::Instance()) m->OnScoreChanged.Add(this, &MoneyDisplay::UpdateMoneyDisplay);
}

void MoneyDisplay::OnDestroy() {
    if (engine::World* w = GetWorld())
        if (auto* m = w->FindObjectOfType<MoneyManager>(true)) m->OnScoreChanged.Remove(this, &MoneyDisplay::UpdateMoneyDisplay);
}

void MoneyDisplay::UpdateMoneyDisplay(std::int64_t money) {
    // The label in front of the amount means "held".
    if (auto* t = text.Get()) t->SetText("持有：$" + Tools::NumberType::FormatLong(money));
}

void MoneyPerSecondDisplay::OnCreate() {
    if (GetEntity()) text = engine::Ref<engine::ui::Text>(GetEntity()->GetComponent<engine::ui::Text>());
    if (MoneyPerSecond* m = MoneyPerSecond::Instance())
        m->OnMoneyPerSecondChanged.Add(this, &MoneyPerSecondDisplay::OnMoneyPerSecondChanged);
    if (DoubleManager* d = DoubleManager::Instance())
        d->OnDoubleMoneyChanged.Add(this, &MoneyPerSecondDisplay::OnDoubleMoneyChanged);
}

void MoneyPerSecondDisplay::OnDestroy() {
    engine::World* w = GetWorld();
    if (!w) return;
    if (auto* m = w->FindObjectOfType<MoneyPerSecond>(true))
        m->OnMoneyPerSecondChanged.Remove(this, &MoneyPerSecondDisplay::OnMoneyPerSecondChanged);
    if (auto* d = w->FindObjectOfType<DoubleManager>(true))
        d->OnDoubleMoneyChanged.Remove(this, &MoneyPerSecondDisplay::OnDoubleMoneyChanged);
}

void MoneyPerSecondDisplay::OnMoneyPerSecondChanged(std::int64_t value) {
    DoubleManager* d = DoubleManager::Instance();
    if (auto* t = text.Get()) t->SetText(IncomeText(value, d && d->IsDoubleMoney()));
}

void MoneyPerSecondDisplay::OnDoubleMoneyChanged(bool value) {
    // The same rule as in MPSInScene: only the start of doubling redraws, with the current
    // undoubled income.
    if (!value) return;
    MoneyPerSecond* m = MoneyPerSecond::Instance();
    OnMoneyPerSecondChanged(m ? m->moneyPerSecond : 0);
}

// ---- gifts and doublings ----------------------------------------------------------------------------------------

void GetMoneyButton::OnCreate() {
    // A button that was set beforehand is kept; otherwise the one on the same entity is used.
    if (!button.Get() && GetEntity()) button = engine::Ref<engine::ui::Button>(GetEntity()->GetComponent<engine::ui::Button>());
    if (auto* t = moneyText.Get()) t->SetText("获得$" + Tools::NumberType::FormatLong(moneyAmount));
    if (auto* b = button.Get()) {
        UI::BindClick(b, this, &GetMoneyButton::OnClickGetMoney);
    }
}

void GetMoneyButton::OnClickGetMoney() {
    // The callback may run long after the click, when this component could be gone. It therefore
    // holds a reference that is checked on arrival, not the bare this pointer.
    engine::Ref<GetMoneyButton> self(this);
    AdManager::Instance()->ShowVideo([self] {
        if (GetMoneyButton* g = self.Get()) g->GetMoney();
    });
}

void GetMoneyButton::GetMoney() {
    // The event comes before the payment, so GetMoneySet has already moved its index on when
    // AddMoney_Save runs.
    OnGetMoney(this);
    if (MoneyManager* m = MoneyManager::Instance()) m->AddMoney_Save(moneyAmount);
}

void GetMoneySet::OnCreate() {
    for (auto& ref : getMoneyButtons)
        if (GetMoneyButton* b = ref.Get()) b->OnGetMoney.Add(this, &GetMoneySet::OnGetMoney);
}

void GetMoneySet::OnDestroy() {
    for (auto& ref : getMoneyButtons)
        if (GetMoneyButton* b = ref.Get()) b->OnGetMoney.Remove(this, &GetMoneySet::OnGetMoney);
}

void GetMoneySet::OnGetMoney(GetMoneyButton* button) {
    int index = -1;
    for (std::size_t i = 0; i < getMoneyButtons.size(); ++i)
        if (getMoneyButtons[i].Get() == button) index = static_cast<int>(i);
    // Reveals the button after the one just used: index 0 gives 1, and buttons 0 and 1 are shown.
    // After the last button the index equals the list's size and all stay visible. A button not in
    // the list leaves -1, which becomes 0 and shows only the first.
    currentActiveIndex = index + 1;
    Refresh();
    if (auto* c = coinAnimation.Get()) c->PlayAnimation();
}

void GetMoneySet::Refresh() {
    for (std::size_t k = 0; k < getMoneyButtons.size(); ++k) {
        GetMoneyButton* g = getMoneyButtons[k].Get();
        if (!g) continue;
        engine::ui::Button* b = g->button.Get();
        // The clickable button may sit on another entity than its GetMoneyButton; in that case the
        // button's entity is the one switched.
        engine::Entity* e = b ? b->GetEntity() : g->GetEntity();
        if (e) e->SetActive(static_cast<int>(k) <= currentActiveIndex);
    }
}

HSaveData GetMoneySet::Save(HSaveData data) {
    data.activeGetMoneyButtonIndex = currentActiveIndex;
    return data;
}

void GetMoneySet::Load(const HSaveData& data) {
    currentActiveIndex = data.activeGetMoneyButtonIndex;
    // Applies the loaded index to the scene, because OnCreate does not set the visibility.
    Refresh();
}

void DoubleButton::OnCreate() {
    if (auto* b = doubleMoneyButton.Get())
        UI::BindClick(b, this, &DoubleButton::OnDoubleMoneyButtonClick);
    if (auto* b = doubleSpeedButton.Get())
        UI::BindClick(b, this, &DoubleButton::OnDoubleSpeedButtonClick);
    // A click only asks the manager for the ad. The buttons change when the manager reports the
    // doubling as on, not at the click.
    if (DoubleManager* d = DoubleManager::Instance()) {
        d->OnDoubleMoneyChanged.Add(this, &DoubleButton::OnDoubleMoneyChanged);
        d->OnDoubleSpeedChanged.Add(this, &DoubleButton::OnDoubleSpeedChanged);
    }
}

void DoubleButton::OnDestroy() {
    if (engine::World* w = GetWorld())
        if (auto* d = w->FindObjectOfType<DoubleManager>(true)) {
            d->OnDoubleMoneyChanged.Remove(this, &DoubleButton::OnDoubleMoneyChanged);
            d->OnDoubleSpeedChanged.Remove(this, &DoubleButton::OnDoubleSpeedChanged);
        }
}

void DoubleButton::OnDoubleMoneyButtonClick() {
    if (DoubleManager* d = DoubleManager::Instance()) d->DoubleMoneyAD();
}

void DoubleButton::OnDoubleSpeedButtonClick() {
    if (DoubleManager* d = DoubleManager::Instance()) d->DoubleSpeedAD();
}

void DoubleButton::OnDoubleMoneyChanged(bool value) {
    if (!value) return;
    // Once the doubling is on, the button takes no more clicks and its video icon goes; nothing
    // here turns them back on.
    if (auto* b = doubleMoneyButton.Get()) b->interactable = false;
    if (auto* i = doubleMoneyVideoImage.Get())
        if (i->GetEntity()) i->GetEntity()->SetActive(false);
}

void DoubleButton::OnDoubleSpeedChanged(bool value) {
    if (!value) return;
    if (auto* b = doubleSpeedButton.Get()) b->interactable = false;
    if (auto* i = doubleSpeedVideoImage.Get())
        if (i->GetEntity()) i->GetEntity()->SetActive(false);
}

}  // namespace Hamburgers

// ---- registration -------------------------------------------------------------------------------------------------

ENGINE_TYPE(Hamburgers::Plate, "Hamburgers.Plate") {
    using P = Hamburgers::Plate;
    // The strings are separate from the C++ names: renaming a method leaves the registered name as
    // it is, and the two must be kept in step by hand.
    type.Base<engine::Component>().Method("GetRadom", &P::GetRadom).Method("RenderOne", &P::RenderOne);
}

ENGINE_TYPE(Hamburgers::MoneyPerSecond, "Hamburgers.MoneyPerSecond") {
    type.Base<engine::Component>();
}

ENGINE_TYPE(Hamburgers::MoneyGetter, "Hamburgers.MoneyGetter") {
    using M = Hamburgers::MoneyGetter;
    // The pot is not registered here; it is carried by Save and Load.
    type.Base<engine::Component>()
        .Field("maxAccumulateTime", &M::maxAccumulateTime)
        .Field("coinAnimation", &M::coinAnimation);
}

ENGINE_TYPE(Hamburgers::PlateRing, "Hamburgers.PlateRing") {
    type.Base<engine::Component>().Field("radius", &Hamburgers::PlateRing::radius);
}

ENGINE_TYPE(Hamburgers::FoodNumber, "Hamburgers.FoodNumber") {
    using F = Hamburgers::FoodNumber;
    type.Base<engine::Component>()
        .Field("duration", &F::duration)
        .Field("moveDistance", &F::moveDistance)
        .Field("label", &F::label);
}

ENGINE_TYPE(Hamburgers::PlateNumberAnime, "Hamburgers.PlateNumberAnime") {
    using P = Hamburgers::PlateNumberAnime;
    // foodNumberPool is left out because OnCreate empties and rebuilds it.
    type.Base<engine::Component>()
        .Field("plate", &P::plate)
        .Field("plateRing", &P::plateRing)
        .Field("foodNumberPrefab", &P::foodNumberPrefab)
        .Field("poolSize", &P::poolSize)
        .Field("player", &P::player)
        .Field("cameraPoint", &P::cameraPoint)
        .Field("showInterval", &P::showInterval)
        .Field("numberInterval", &P::numberInterval);
}

ENGINE_TYPE(Hamburgers::MPSInScene, "Hamburgers.MPSInScene") {
    using M = Hamburgers::MPSInScene;
    // text and originalPosition are left out because OnCreate fills them from the entity.
    type.Base<engine::Component>()
        .Field("plateRing", &M::plateRing)
        .Field("cameraPoint", &M::cameraPoint)
        .Field("plate", &M::plate);
}

ENGINE_TYPE(Hamburgers::MoneyGetterText, "Hamburgers.MoneyGetterText") {
    type.Base<engine::Component>().Field("moneyGetter", &Hamburgers::MoneyGetterText::moneyGetter);
}

ENGINE_TYPE(Hamburgers::MoneyDisplay, "Hamburgers.MoneyDisplay") {
    type.Base<engine::Component>();
}

ENGINE_TYPE(Hamburgers::MoneyPerSecondDisplay, "Hamburgers.MoneyPerSecondDisplay") {
    type.Base<engine::Component>();
}

ENGINE_TYPE(Hamburgers::GetMoneyButton, "Hamburgers.GetMoneyButton") {
    using G = Hamburgers::GetMoneyButton;
    type.Base<engine::Component>()
        .Field("button", &G::button)
        .Field("moneyText", &G::moneyText)
        .Field("moneyAmount", &G::moneyAmount)
        .Method("OnClickGetMoney", &G::OnClickGetMoney);
}

ENGINE_TYPE(Hamburgers::GetMoneySet, "Hamburgers.GetMoneySet") {
    using G = Hamburgers::GetMoneySet;
    // currentActiveIndex is both a field and a saved value; Load replaces what was set here.
    type.Base<engine::Component>()
        .Field("getMoneyButtons", &G::getMoneyButtons)
        .Field("currentActiveIndex", &G::currentActiveIndex)
        .Field("coinAnimation", &G::coinAnimation);
}

ENGINE_TYPE(Hamburgers::DoubleButton, "Hamburgers.DoubleButton") {
    using D = Hamburgers::DoubleButton;
    type.Base<engine::Component>()
        .Field("doubleMoneyButton", &D::doubleMoneyButton)
        .Field("doubleMoneyVideoImage", &D::doubleMoneyVideoImage)
        .Field("doubleSpeedButton", &D::doubleSpeedButton)
        .Field("doubleSpeedVideoImage", &D::doubleSpeedVideoImage);
}
