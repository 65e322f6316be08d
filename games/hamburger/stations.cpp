/*
 * Runs food through timed cooking at bread makers and frying pans. When the player brings fitting
 * food to a free station, AddFoodRegion raises a bus event that shows PutInFoodButton, and its
 * click hands the food to AddFood, which keeps a copy. Switching the station's start region on
 * then leads to StartCooking_Save, which starts a wait that ends in StopCooking, where the item
 * goes to the Plate. CookRemainTime follows the station's three events to switch its signs, and
 * the savers turn running stations into records and restart them through CookOnLoad. ToastHat
 * stands apart: a draggable knob that reports reaching its lower limit.
 */
#include "games/hamburger/stations.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "core/events/event_bus.h"
#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/hamburger/plate.h"
#include "ui/binding/click.h"

namespace Hamburgers {

namespace {

// Durations here are differences between two of these readings, subtracted in double and narrowed
// to float afterwards, so a large clock value costs no precision.
double Now() { return engine::Time().time; }

// Accepts null so that callers can pass an unset reference straight through.
void SetShown(engine::Entity* e, bool shown) {
    if (e) e->SetActive(shown);
}

}  // namespace

// ---- CookStation ------------------------------------------------------------------------------------

void CookStation::OnCreate() {
    if (DoubleManager* d = DoubleManager::Instance()) d->OnDoubleSpeedChanged.Add(this, &CookStation::OnDoubleCooking);
}

void CookStation::OnDestroy() {
    if (engine::World* w = GetWorld())
        if (auto* d = w->FindObjectOfType<DoubleManager>(true)) d->OnDoubleSpeedChanged.Remove(this, &CookStation::OnDoubleCooking);
}

// Returns -1 when nothing is cooking. While cooking, the result can also reach zero or below if
// the full time has passed before the wait has resumed, so callers test for greater than zero.
float CookStation::RemainingCookingTime() const {
    HamburgerItem* item = currentItem.Get();
    if (!item || !isCooking) return -1.0f;
    return static_cast<float>(item->CookingTime() - (Now() - startCookingTime));
}

// Any earlier wait is stopped first, so a station has at most one wait that can call StopCooking.
// An inactive station gets no wait at all, which is why Resume activates it beforehand.
void CookStation::StartWait(float seconds) {
    StopWait();
    if (!GetEntity() || !GetEntity()->ActiveInHierarchy()) return;
    cookingCoroutine_ = StartRoutine(CookingWait(seconds));
}

void CookStation::StopWait() {
    if (cookingCoroutine_) StopRoutine(cookingCoroutine_);
    cookingCoroutine_ = {};
}

engine::Routine CookStation::CookingWait(float seconds) {
    // A wait that is already over (a save taken at the very end) still ends
    // on a later frame, never inside the call that started it.
    if (seconds > 0.0f)
        co_await engine::WaitSeconds(seconds);
    else
        co_await engine::NextFrame();
    // The handle is cleared before StopCooking, because a listener there could start a new wait,
    // and StopWait would then try to stop the very routine that is still running.
    cookingCoroutine_ = {};
    StopCooking();
}

// Ends the cooking in a fixed order. Listeners of OnCookingStop already see IsCooking() as false
// but can still read CurrentItem(), then the plate gets the item's type and rarity, and the
// reference is dropped last. Until that reset AddFoodRegion treats the station as occupied.
void CookStation::StopCooking() {
    isCooking = false;
    OnCookingStop();
    HamburgerItem* item = currentItem.Get();
    if (item)
        if (Plate* p = Plate::Instance()) p->AddItemNoRender(item->ItemType(), item->rarityChange);
    currentItem.Reset();
}

// Restarts the wait from what is left under the item's present CookingTime(), leaving
// startCookingTime alone. If that time drops from 10 s to 5 s with 2 s gone, the remainder is 5 -
// 2 = 3 s. OnCookingStart is raised again so that the countdown sign restarts from the new value.
void CookStation::OnDoubleCooking(bool isDouble) {
    if (!isDouble || !isCooking) return;
    float r = RemainingCookingTime();
    if (r > 0.0f) {
        StartWait(r);
        OnCookingStart(r);
    }
}

// Makes the station's own copy of a food, so the source can be dropped or reused as a model.
// Returns null without a world, a source entity or a successful instantiation, and callers then
// leave currentItem unchanged.
engine::Entity* CookStation::CopyUnder(HamburgerItem& source, engine::Entity* parent) {
    engine::World* w = GetWorld();
    engine::Entity* src = source.GetEntity();
    if (!w || !src) return nullptr;
    engine::Entity* copy = w->Instantiate(*src, parent);
    if (!copy) return nullptr;
    // The copy hangs under a different parent, so position and rotation are taken from the source
    // again after instantiation.
    copy->GetTransform().SetPosition(src->GetTransform().Position());
    copy->GetTransform().SetRotation(src->GetTransform().Rotation());
    // The source may be a switched-off model, and its copy has to be visible.
    copy->SetActive(true);
    return copy;
}

// ---- BreadMaker ---------------------------------------------------------------------------------------

void BreadMaker::SetRegion(bool on) {
    if (CookRegion* r = toastBreadRegion.Get()) SetShown(r->GetEntity(), on);
}

// Without a point the food keeps the position it got from CopyUnder, but the rotation is still
// applied.
void BreadMaker::PlaceAt(engine::Entity& food, engine::Entity* point) {
    if (point) food.GetTransform().SetPosition(point->GetTransform().Position());
    // Forward straight up, up toward the bread maker's right.
    glm::vec3 z(0, 1, 0);
    glm::vec3 y = GetTransform().Right();
    // Removing the vertical part leaves an axis at right angles to z, which the rotation matrix
    // needs.
    y -= z * glm::dot(y, z);
    // A right axis pointing straight up or down leaves nothing to normalize, and dividing by a
    // zero length would give NaN, so a fixed horizontal axis steps in.
    if (glm::length(y) < 1e-5f) y = glm::vec3(1, 0, 0);
    y = glm::normalize(y);
    // This order of the cross product gives a right-handed basis, as quat_cast expects. With y =
    // (1,0,0) and z = (0,1,0), x becomes (0,0,1).
    glm::vec3 x = glm::cross(y, z);
    food.GetTransform().SetRotation(glm::normalize(glm::quat_cast(glm::mat3(x, y, z))));
}

void BreadMaker::AddFood(HamburgerItem* item) {
    if (!item || !item->itemSO || item->itemSO->cookingMethod != CookingMethod::BreadMaker) return;
    engine::Entity* copy = CopyUnder(*item, GetEntity());
    if (!copy) return;
    PlaceAt(*copy, breadTopPoint.Get());
    currentItem = engine::Ref<HamburgerItem>(copy->GetComponent<HamburgerItem>());
    // StartRegion offers the start button when IsCooking() is false, so the flag is cleared before
    // the region is switched on.
    isCooking = false;
    SetRegion(true);
    OnAddFood(currentItem.Get());
}

void BreadMaker::StartCooking_Save() {
    // Switching the region off with the player inside makes its OnDisable raise the exit event,
    // which hides the start button.
    SetRegion(false);
    HamburgerItem* item = currentItem.Get();
    if (item) {
        isCooking = true;
        OnCookingStart(item->CookingTime());
        startCookingTime = Now();
        StartWait(item->CookingTime());
    }
    // Written last, because Collect records a station only once isCooking is set and works out the
    // remainder from startCookingTime. With no item the save is still written.
    WriteHamburgerSave("BreadMaker");
}

// Shared by fresh and resumed cooking. Listeners of OnCookingStart should use the time passed to
// them, since startCookingTime is updated after they run. Without an item the wait still runs, and
// StopCooking then raises its event but gives the plate nothing.
void CookStation::BeginCooking(float remaining) {
    HamburgerItem* item = currentItem.Get();
    if (item) {
        isCooking = true;
        OnCookingStart(remaining);
    }
    const float full = item ? item->CookingTime() : remaining;
    // Backdating makes RemainingCookingTime agree with the resumed wait. With a full time of 10 s,
    // 4 s remaining and the clock at 100, the start becomes 94, and 10 - (100 - 94) gives 4 again.
    startCookingTime = Now() - (full - remaining);
    StartWait(remaining);
}

void BreadMaker::StartCooking(float remaining) { BeginCooking(remaining); }

// Rebuilds the food from the factory's model, since the save holds just its type, rarity and
// remaining time. If no model is found, the station stays empty.
void BreadMaker::CookOnLoad(HamburgerItemType itemType, RarityChange rarityChange, float remaining) {
    HFactory* f = HFactory::Instance();
    const HFactory::FactoryData* record = f ? f->Record(itemType) : nullptr;
    HamburgerItem* model = record ? record->hamburgerItem.Get() : nullptr;
    if (!model) {
        engine::LogWarningF("BreadMaker: no factory model for HamburgerItemType {}; the saved cooking is dropped.",
                            ItemTypeName(itemType));
        return;
    }
    engine::Entity* copy = CopyUnder(*model, GetEntity());
    if (!copy) return;
    HamburgerItem* food = copy->GetComponent<HamburgerItem>();
    currentItem = engine::Ref<HamburgerItem>(food);
    // The model does not carry the saved item's rarity, which StopCooking later passes to the
    // plate.
    if (food) food->rarityChange = rarityChange;
    // Resumed food goes to the bottom point, whereas AddFood puts fresh food at the top point.
    PlaceAt(*copy, breadBottomPoint.Get());
    isCooking = true;
    OnAddFood(food);
    // Has to follow OnAddFood: CookRemainTime answers that event by showing turnSwitch, and
    // OnCookingStart then replaces it with the countdown.
    StartCooking(remaining);
}

// ---- FryingPan -----------------------------------------------------------------------------------------

void FryingPan::OnCreate() {
    fryingDic.clear();
    if (engine::Entity* parent = FryingFoodParent.Get())
        for (HamburgerItem* item : parent->GetComponentsInChildren<HamburgerItem>(true)) {
            if (!item->itemSO) {
                engine::LogWarning("FryingPan: FryingFoodParent contains null HamburgerItem, skipping.");
                continue;
            }
            HamburgerItemType kind = item->itemSO->itemType;
            if (fryingDic.count(kind))
                engine::LogWarningF(
                    "FryingPan: Duplicate HamburgerItemType {} found in FryingFoodParent. Overwriting existing entry.",
                    ItemTypeName(kind));
            // With two models of one type, the later one in the child list wins.
            fryingDic[kind] = engine::Ref<HamburgerItem>(item);
        }
    // The base call subscribes to double-speed changes, so leaving it out would stop this pan from
    // reacting to them.
    CookStation::OnCreate();
}

void FryingPan::SetRegion(bool on) {
    if (FryingRagion* r = fryingRegion.Get()) SetShown(r->GetEntity(), on);
}

HamburgerItem* FryingPan::OwnModel(HamburgerItemType kind) const {
    auto it = fryingDic.find(kind);
    return it != fryingDic.end() ? it->second.Get() : nullptr;
}

// Places a copy of the source under foodRoot, or under the pan itself when that is unset. A model
// of the pan's own supplies the exact pose; without one the copy sits at the root's position and
// keeps the source's rotation.
HamburgerItem* FryingPan::PutIn(HamburgerItem& source, HamburgerItem* own, RarityChange rarityChange) {
    engine::Entity* root = foodRoot.Get() ? foodRoot.Get() : GetEntity();
    engine::Entity* copy = CopyUnder(source, root);
    if (!copy) return nullptr;
    if (own && own->GetEntity()) {
        copy->GetTransform().SetPosition(own->GetEntity()->GetTransform().Position());
        copy->GetTransform().SetRotation(own->GetEntity()->GetTransform().Rotation());
    } else {
        copy->GetTransform().SetPosition(root->GetTransform().Position());
    }
    HamburgerItem* food = copy->GetComponent<HamburgerItem>();
    // The source is often a shared model, so the rarity has to come from the real item or the
    // save.
    if (food) food->rarityChange = rarityChange;
    return food;
}

// Prefers the pan's own model over the item in hand and takes just the type and rarity from the
// latter. The cooking method is not checked here; AddFoodRegion compares it before the button is
// offered.
void FryingPan::AddFood(HamburgerItem* item) {
    isCooking = false;
    if (!item) return;
    HamburgerItemType kind = item->ItemType();
    HamburgerItem* own = OwnModel(kind);
    if (!own)
        engine::LogWarningF("FryingPan: No frying item found for HamburgerItemType {}. Using the provided item instead.",
                            ItemTypeName(kind));
    HamburgerItem* food = PutIn(own ? *own : *item, own, item->rarityChange);
    if (!food) return;
    currentItem = engine::Ref<HamburgerItem>(food);
    SetRegion(true);
    OnAddFood(food);
}

void FryingPan::StartCooking_Save() {
    HamburgerItem* item = currentItem.Get();
    if (item) {
        isCooking = true;
        startCookingTime = Now();
        OnCookingStart(item->CookingTime());
        StartWait(item->CookingTime());
    }
    SetRegion(false);
    WriteHamburgerSave("FryingPan");
}

void FryingPan::StartCooking(float remaining) {
    // BeginCooking replaces a running wait through StartWait as well; stopping it here means none
    // is pending while OnCookingStart's listeners run.
    StopWait();
    BeginCooking(remaining);
    SetRegion(false);
}

// Looks for the pan's own model first and the factory's second, and gives up if neither exists.
void FryingPan::CookOnLoad(HamburgerItemType itemType, RarityChange rarityChange, float remaining) {
    OnCookingStart(remaining);
    isCooking = false;
    HamburgerItem* own = OwnModel(itemType);
    HamburgerItem* source = own;
    if (!own) {
        engine::LogWarningF("FryingPan: No frying item found for HamburgerItemType {}. Using the provided item instead.",
                            ItemTypeName(itemType));
        HFactory* f = HFactory::Instance();
        const HFactory::FactoryData* record = f ? f->Record(itemType) : nullptr;
        source = record ? record->hamburgerItem.Get() : nullptr;
    }
    if (!source) return;
    HamburgerItem* food = PutIn(*source, own, rarityChange);
    if (!food) return;
    currentItem = engine::Ref<HamburgerItem>(food);
    OnAddFood(food);
    // Raises OnCookingStart once more through BeginCooking. This is needed after OnAddFood, which
    // makes CookRemainTime hide the countdown and show turnSwitch.
    StartCooking(remaining);
}

// ---- savers ------------------------------------------------------------------------------------------------

void CookSaver::OnCreate() {
    cookSLDatas.clear();
    std::vector<ICook*> stations = Stations();
    for (std::size_t i = 0; i < stations.size(); ++i) cookSLDatas.push_back({static_cast<int>(i)});
}

// Builds one record per station in list order, including null and idle ones, so a record's index
// keeps matching its station. Food that lies in a station without cooking is not recorded.
std::vector<CookSLData> CookSaver::Collect() {
    std::vector<ICook*> stations = Stations();
    cookSLDatas.resize(stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i) {
        CookSLData& d = cookSLDatas[i];
        // Starting from a blank record keeps food from an earlier save out of the entry of a
        // station that is now idle.
        d = CookSLData{static_cast<int>(i)};
        ICook* s = stations[i];
        HamburgerItem* item = s ? s->CurrentItem() : nullptr;
        if (item && s->IsCooking()) {
            d.itemType = item->ItemType();
            d.rarityChange = item->rarityChange;
            d.remainingCookingTime = s->RemainingCookingTime();
        }
    }
    return cookSLDatas;
}

// Reordering a saver's station list would send saved food to a different station, since the index
// is the sole link. Records with an index outside the list, such as those from a longer list, are
// skipped.
void CookSaver::Resume(const std::vector<CookSLData>& saved) {
    std::vector<ICook*> stations = Stations();
    for (const CookSLData& d : saved) {
        if (d.index < 0 || d.index >= static_cast<int>(stations.size()) || d.itemType == HamburgerItemType::None) continue;
        ICook* s = stations[static_cast<std::size_t>(d.index)];
        if (!s) continue;
        // A locked station that was cooking is shown.
        if (engine::Entity* e = s->StationObject()) e->SetActive(true);
        // Comes after the activation because StartWait begins no wait on an inactive station, and
        // the food would then never finish.
        s->CookOnLoad(d.itemType, d.rarityChange, d.remainingCookingTime);
    }
}

// ---- AddFoodRegion -------------------------------------------------------------------------------------------

void AddFoodRegion::OnCreate() {
    if (!cook.Get() && GetEntity()) cook = engine::Ref<ICook>(GetEntity()->GetComponentInParent<ICook>(true));
}

// The offer is decided on entry alone: a player who picks up food while already inside has to
// leave and come back to see the button.
void AddFoodRegion::OnTriggerEnter(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag("Player")) return;
    isPlayerInRegion = true;
    ICook* c = cook.Get();
    if (!c || c->CurrentItem()) return;
    HItemSlot* hand = e->GetComponentInChildren<HItemSlot>();
    HamburgerItem* held = hand ? hand->CurrentItem() : nullptr;
    if (!held || !held->itemSO || held->itemSO->cookingMethod != cookingMethod) return;
    // The payload types have to match the parameters of PutInFoodButton::ShowButton, which listens
    // for this name.
    EventSystems::EventBus::EventTrigger<ICook*, HItemSlot*>(GlobalString::OnShowBreadMakerButton, c, hand);
}

void AddFoodRegion::OnTriggerExit(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag("Player")) return;
    isPlayerInRegion = false;
    // Raised whether or not the button was shown; HideButton copes with empty references.
    EventSystems::EventBus::EventTrigger<>(GlobalString::OnHideBreadMakerButton);
}

// ---- PutInFoodButton ------------------------------------------------------------------------------------------

void PutInFoodButton::InitUI() {
    // A second call would otherwise bind the click and both bus listeners twice.
    if (wired_) return;
    wired_ = true;
    if (!button.Get() && GetEntity()) button = engine::Ref<engine::ui::Button>(GetEntity()->GetComponent<engine::ui::Button>());
    if (auto* b = button.Get()) {
        UI::BindClick(b, this, &PutInFoodButton::OnClick);
    }
    using EventSystems::EventBus;
    using EventSystems::StringId;
    EventBus::AddEventListener(StringId::Instance().GetId(GlobalString::OnShowBreadMakerButton), this,
                               &PutInFoodButton::ShowButton);
    EventBus::AddEventListener(StringId::Instance().GetId(GlobalString::OnHideBreadMakerButton), this,
                               &PutInFoodButton::HideButton);
}

PutInFoodButton::~PutInFoodButton() { Unwire(); }

void PutInFoodButton::OnDestroy() {
    if (HItemSlot* h = itemSlot.Get()) h->OnItemDropped.Remove(this, &PutInFoodButton::HideButton_2);
    Unwire();
}

// Reached from both OnDestroy and the destructor; the flag turns the second call into a no-op.
void PutInFoodButton::Unwire() {
    if (!wired_) return;
    wired_ = false;
    using EventSystems::EventBus;
    using EventSystems::StringId;
    // An exception that escaped a destructor would end the program, so a failure in the bus is
    // logged instead.
    try {
        EventBus::RemoveEventListener(StringId::Instance().GetId(GlobalString::OnShowBreadMakerButton), this,
                                      &PutInFoodButton::ShowButton);
        EventBus::RemoveEventListener(StringId::Instance().GetId(GlobalString::OnHideBreadMakerButton), this,
                                      &PutInFoodButton::HideButton);
    } catch (const std::exception& e) {
        engine::LogWarningF("PutInFoodButton: {}", e.what());
    }
}

void PutInFoodButton::ShowButton(ICook* cook, HItemSlot* slot) {
    // Leaving the previous hand first prevents a stale subscription, or a double one when the same
    // hand is shown again.
    if (HItemSlot* old = itemSlot.Get()) old->OnItemDropped.Remove(this, &PutInFoodButton::HideButton_2);
    currentMaker = engine::Ref<ICook>(cook);
    itemSlot = engine::Ref<HItemSlot>(slot);
    SetShown(GetEntity(), true);
    if (slot) slot->OnItemDropped.Add(this, &PutInFoodButton::HideButton_2);
}

void PutInFoodButton::HideButton() {
    SetShown(GetEntity(), false);
    currentMaker.Reset();
    // The slot reference is needed to unsubscribe, so it is reset afterwards.
    if (HItemSlot* h = itemSlot.Get()) h->OnItemDropped.Remove(this, &PutInFoodButton::HideButton_2);
    itemSlot.Reset();
}

// Adapts HideButton to the signature of OnItemDropped. It runs while the slot is raising that
// event, so the listener is removed during the call.
void PutInFoodButton::HideButton_2(HamburgerItemType) { HideButton(); }

// The station copies the food before the hand lets go of it. Both pointers are held in locals
// because dropping the item can lead to HideButton, which resets currentMaker and itemSlot.
void PutInFoodButton::OnClick() {
    ICook* c = currentMaker.Get();
    HItemSlot* hand = itemSlot.Get();
    if (!c || !hand) return;
    c->AddFood(hand->CurrentItem());
    hand->DropItem();
}

// ---- CookRemainTime ----------------------------------------------------------------------------------------------

void CookRemainTime::OnCreate() {
    // A cook set beforehand takes precedence over the search through the parents.
    if (!cook.Get() && GetEntity()) cook = engine::Ref<ICook>(GetEntity()->GetComponentInParent<ICook>(true));
    if (ICook* c = cook.Get()) {
        c->OnAddFood.Add(this, &CookRemainTime::OnAddFood);
        c->OnCookingStart.Add(this, &CookRemainTime::OnCookingStart);
        c->OnCookingStop.Add(this, &CookRemainTime::OnCookingStop);
        subscribed_ = true;
    }
    SetShown(needFood.Get(), true);
    SetShown(turnSwitch.Get(), false);
    if (auto* t = tick.Get()) SetShown(t->GetEntity(), false);
}

void CookRemainTime::OnDestroy() {
    if (!subscribed_) return;
    if (ICook* c = cook.Get()) {
        c->OnAddFood.Remove(this, &CookRemainTime::OnAddFood);
        c->OnCookingStart.Remove(this, &CookRemainTime::OnCookingStart);
        c->OnCookingStop.Remove(this, &CookRemainTime::OnCookingStop);
    }
}

// Food is in but not cooking yet, so turnSwitch takes the place of needFood.
void CookRemainTime::OnAddFood(HamburgerItem* item) {
    currentItem = engine::Ref<HamburgerItem>(item);
    SetShown(needFood.Get(), false);
    SetShown(turnSwitch.Get(), true);
    if (auto* t = tick.Get()) SetShown(t->GetEntity(), false);
}

void CookRemainTime::OnCookingStart(float remaining) {
    SetShown(needFood.Get(), false);
    SetShown(turnSwitch.Get(), false);
    if (auto* t = tick.Get()) SetShown(t->GetEntity(), true);
    // A start can arrive while a countdown is running, for instance after a speed change, and two
    // countdowns would overwrite each other's text.
    if (tickCoroutine_) StopRoutine(tickCoroutine_);
    tickCoroutine_ = {};
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) tickCoroutine_ = StartRoutine(Countdown(remaining));
}

// Drives the display alone; the end of cooking is decided by the station's own wait. Subtracting
// measured clock time, not a fixed 0.3 s, keeps late wake-ups from adding up.
engine::Routine CookRemainTime::Countdown(float remaining) {
    double last = Now();
    while (true) {
        double now = Now();
        remaining -= static_cast<float>(now - last);
        last = now;
        // Rounding up holds back zero until the time is really over. From 0.5 s the sign shows 1,
        // after 0.3 s it still shows 1 for the 0.2 s left, and the next step goes below zero and
        // shows 0.
        if (auto* t = tick.Get())
            t->SetText(Tools::NumberType::FormatTime(static_cast<std::int64_t>(std::ceil(std::max(remaining, 0.0f)))));
        if (!(remaining > 0.0f)) break;
        co_await engine::WaitSeconds(0.3f);
    }
    if (auto* t = tick.Get()) t->SetText(Tools::NumberType::FormatTime(0));
    tickCoroutine_ = {};
}

void CookRemainTime::OnCookingStop() {
    if (tickCoroutine_) StopRoutine(tickCoroutine_);
    tickCoroutine_ = {};
    if (auto* t = tick.Get()) {
        t->SetText(Tools::NumberType::FormatTime(0));
        SetShown(t->GetEntity(), false);
    }
    SetShown(needFood.Get(), true);
    SetShown(turnSwitch.Get(), false);
}

// ---- ToastHat -------------------------------------------------------------------------------------------------------
// The knob is anchored at its parent's pivot: its anchored position is its
// place in the parent's local space.

void ToastHat::OnCreate() {
    if (GetEntity()) _rt = engine::Ref<engine::ui::RectTransform>(GetEntity()->GetComponent<engine::ui::RectTransform>());
    // An explicitly set parentImage wins; otherwise the direct parent serves if it carries an
    // Image. With neither, the pointer handlers return at once and the knob stays put.
    if (parentImage.Get())
        _parentRt = parentImage;
    else if (GetEntity() && GetEntity()->Parent() && GetEntity()->Parent()->GetComponent<engine::ui::Image>())
        _parentRt = engine::Ref<engine::ui::RectTransform>(GetEntity()->Parent()->GetComponent<engine::ui::RectTransform>());
    onReachBottom.AddListener([] { engine::LogInfo("ToastHat: Reached bottom of parent image."); });
    if (!_parentRt.Get())
        engine::LogWarning("ToastHat: parent Image not found — drag area clamping will be skipped.");
}

// Callers check _parentRt first, as it is used here without a test. A failed conversion counts as
// the parent's origin.
glm::vec2 ToastHat::ToParent(const engine::ui::PointerEventData& e) const {
    auto local = _parentRt.Get()->ScreenToLocal(e.position);
    return local ? *local : glm::vec2(0.0f);
}

// Lowest anchored y at which the knob's lower edge still meets the parent's. For a 200 high parent
// and a 40 high knob, both with pivot 0.5, it is 20 - 100 = -80.
float ToastHat::Bottom() const {
    auto* rt = _rt.Get();
    auto* p = _parentRt.Get();
    return rt->Size().y * rt->pivot.y - p->Size().y * p->pivot.y;
}

// Mirror of Bottom for the upper edges; the same sizes give 100 - 20 = 80.
float ToastHat::Top() const {
    auto* rt = _rt.Get();
    auto* p = _parentRt.Get();
    return p->Size().y * (1.0f - p->pivot.y) - rt->Size().y * (1.0f - rt->pivot.y);
}

void ToastHat::OnPointerDown(engine::ui::PointerEventData& e) {
    if (!_rt.Get() || !_parentRt.Get()) return;
    glm::vec2 p = ToParent(e);
    _isDragging = true;
    _hasTriggeredBottom = false;
    // Remembering the gap keeps the knob from jumping to the pointer. Grabbed at 70 with the knob
    // at 80, the gap is 10, so moving the pointer to 0 puts the knob at 10.
    _pointerToCenterOffsetY = _rt.Get()->anchoredPosition.y - p.y;
    _childLocalX = _rt.Get()->anchoredPosition.x;
}

void ToastHat::OnDrag(engine::ui::PointerEventData& e) {
    if (!_rt.Get() || !_parentRt.Get() || !_isDragging) return;
    float bottom = Bottom(), top = Top();
    float y = ToParent(e).y + _pointerToCenterOffsetY;
    // A knob taller than its parent makes bottom larger than top, and std::clamp is undefined with
    // swapped limits, so they are sorted first.
    y = std::clamp(y, std::min(bottom, top), std::max(bottom, top));
    _rt.Get()->anchoredPosition = {_childLocalX, y};
    // The tolerance scales with the values, about 0.00008 at -80, and its tiny floor keeps it
    // above zero when both are 0.
    float tolerance = std::max(1e-6f * std::max(std::abs(y), std::abs(bottom)), 8.0f * std::numeric_limits<float>::min());
    if (!_hasTriggeredBottom && std::abs(y - bottom) <= tolerance) {
        // Set before the listeners run, so a listener that calls Reset leaves the flag cleared. It
        // also limits the event to once per press unless Reset intervenes.
        _hasTriggeredBottom = true;
        onReachBottom.Invoke();
    }
}

void ToastHat::OnPointerUp(engine::ui::PointerEventData&) {
    if (!_rt.Get() || !_parentRt.Get()) return;
    _isDragging = false;
}

// Returns the knob to the top and ends the current drag, so further movement is ignored until the
// next press. Without a parent rectangle just the flags change.
void ToastHat::Reset() {
    if (auto* rt = _rt.Get())
        if (_parentRt.Get()) rt->anchoredPosition = {rt->anchoredPosition.x, Top()};
    _isDragging = false;
    _hasTriggeredBottom = false;
}

}  // namespace Hamburgers

// ---- registration ---------------------------------------------------------------------------------------------------

ENGINE_TYPE(Hamburgers::BreadMaker, "Hamburgers.BreadMaker") {
    using B = Hamburgers::BreadMaker;
    // Registers the scene references and the start method; running state such as currentItem and
    // isCooking is left out.
    type.Base<engine::Component>()
        .Field("breadTopPoint", &B::breadTopPoint)
        .Field("breadBottomPoint", &B::breadBottomPoint)
        .Field("toastBreadRegion", &B::toastBreadRegion)
        .Method("StartCooking_Save", &B::StartCooking_Save);
}

ENGINE_TYPE(Hamburgers::FryingPan, "Hamburgers.FryingPan") {
    using F = Hamburgers::FryingPan;
    type.Base<engine::Component>()
        .Field("FryingFoodParent", &F::FryingFoodParent)
        .Field("foodRoot", &F::foodRoot)
        .Field("fryingRegion", &F::fryingRegion)
        .Method("StartCooking_Save", &F::StartCooking_Save);
}

ENGINE_TYPE(Hamburgers::BreadMakerSL, "Hamburgers.BreadMakerSL") {
    // The order of this list defines the indices stored in the save.
    type.Base<engine::Component>().Field("breadMakers", &Hamburgers::BreadMakerSL::breadMakers);
}

ENGINE_TYPE(Hamburgers::FryingPanSL, "Hamburgers.FryingPanSL") {
    type.Base<engine::Component>().Field("fryingPans", &Hamburgers::FryingPanSL::fryingPans);
}

ENGINE_TYPE(Hamburgers::AddFoodRegion, "Hamburgers.AddFoodRegion") {
    using A = Hamburgers::AddFoodRegion;
    type.Base<engine::Component>().Field("cook", &A::cook).Field("cookingMethod", &A::cookingMethod);
}

ENGINE_TYPE(Hamburgers::CookRegion, "Hamburgers.CookRegion") { type.Base<engine::Component>(); }

ENGINE_TYPE(Hamburgers::FryingRagion, "Hamburgers.FryingRagion") { type.Base<engine::Component>(); }

ENGINE_TYPE(Hamburgers::PutInFoodButton, "Hamburgers.PutInFoodButton") {
    using P = Hamburgers::PutInFoodButton;
    type.Base<engine::Component>().Field("button", &P::button);
}

ENGINE_TYPE(Hamburgers::ToastBreadButton, "Hamburgers.ToastBreadButton") {
    using T = Hamburgers::ToastBreadButton;
    type.Base<engine::Component>().Field("toastBreadRegion", &T::toastBreadRegion).Field("button", &T::button);
}

// Uses the same field name as ToastBreadButton, but the list here holds FryingRagion references.
ENGINE_TYPE(Hamburgers::FryingButton, "Hamburgers.FryingButton") {
    using T = Hamburgers::FryingButton;
    type.Base<engine::Component>().Field("toastBreadRegion", &T::toastBreadRegion).Field("button", &T::button);
}

ENGINE_TYPE(Hamburgers::CookRemainTime, "Hamburgers.CookRemainTime") {
    using C = Hamburgers::CookRemainTime;
    type.Base<engine::Component>()
        .Field("cook", &C::cook)
        .Field("needFood", &C::needFood)
        .Field("turnSwitch", &C::turnSwitch)
        .Field("tick", &C::tick);
}

ENGINE_TYPE(Hamburgers::ToastHat, "Hamburgers.ToastHat") {
    type.Base<engine::Component>().Field("parentImage", &Hamburgers::ToastHat::parentImage);
}
