/*
 * Runs the exhibition: washed treasures go from the hand onto slots, slots earn money at
 * intervals, and treasures can be sold or further regions opened for a video. Walking into a
 * trigger sends an event over the bus, a button appears, and its click checks the hand again
 * before acting. ExhibitSlot is the centre: it owns the exhibited copy and raises events that
 * drive labels, totals and the income text. Slot lists are gathered in OnCreate, so loading a save
 * has to come after that. Income is summed over the slots, multiplied by the income attribute,
 * rounded up and then doubled if the boost is on.
 */
#include "games/treasure/museum.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/run/treadmill.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/gather.h"
#include "games/treasure/hand.h"
#include "games/treasure/inventory.h"
#include "games/treasure/money.h"
#include "games/treasure/tails.h"
#include "games/treasure/treasure_string.h"
#include "shell/generals/floating_object.h"
#include "shell/generals/floating_text.h"
#include "ui/binding/click.h"
#include "ui/window/window.h"

namespace Treasures {

namespace {

bool IsPlayer(const engine::Collider& other) { return other.GetEntity() && other.GetEntity()->CompareTag("Player"); }

// The result is a snapshot: callers take it in OnCreate and keep it, so a slot added later does
// not join. It holds references that can go null, hence the Get() check in each loop over it. A
// missing parent gives an empty list.
std::vector<engine::Ref<ExhibitSlot>> SlotsBelow(const engine::Ref<engine::Entity>& parent) {
    std::vector<engine::Ref<ExhibitSlot>> out;
    if (engine::Entity* p = parent.Get())
        for (ExhibitSlot* s : ActiveBelow<ExhibitSlot>(*p)) out.emplace_back(s);
    return out;
}

// The distance between the treasure's lowest and highest box points (0 without them).
float Height(const Treasure& t) {
    engine::Entity* l = t.lowerPoint();
    engine::Entity* u = t.upperPoint();
    if (!l || !u) return 0.0f;
    // The full length between the points is used, not the difference in y, so the result does not
    // depend on how the treasure is turned.
    return glm::length(l->GetTransform().Position() - u->GetTransform().Position());
}

std::string Plain(std::int64_t v) { return std::to_string(v); }

Inventory* SceneInventory(const engine::Component& from) {
    engine::World* w = from.GetWorld();
    return w ? w->FindObjectOfType<Inventory>() : nullptr;
}

Treasure* WashedHeld(HandItemSlot* hand) {
    // Null covers three cases alike: no hand, an empty hand, and a treasure that still needs
    // washing.
    Treasure* held = hand ? hand->currentTreasure.Get() : nullptr;
    return held && held->isWashed() ? held : nullptr;
}

}  // namespace

// Multiplies sum by value and rounds up, working on the decimal digits of the float instead of its
// binary value. For 100 and 1.1f the text is 1.100000e+00, the mantissa 1100000 and the exponent
// -6; 110000000 / 1000000 is exactly 110. Multiplying in double precision would give slightly more
// than 110, because 1.1f lies just above 1.1, and rounding up would then pay 111.
std::int64_t ExhibitIncome(std::int64_t sum, float value) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Zero is settled before infinity, so 0 times infinity gives 0.
    if (std::isnan(value) || sum == 0 || value == 0.0f) return 0;
    // Equal signs give the upper end, different signs the lower one.
    if (std::isinf(value)) return (value > 0) == (sum > 0) ? kMax : kMin;
    // The value's 7 significant digits: d.dddddde+X.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    const char* p = buf;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    __int128 mantissa = 0;
    // The decimal separator is not a digit and is skipped, so 2.500000 becomes 2500000.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + (*p - '0');
    // Six of the mantissa's digits stood behind the separator, so the printed exponent drops by 6:
    // 0.25 prints as 2.500000e-01, which gives 2500000 and -7.
    const int exponent = (*p == 'e' ? std::atoi(p + 1) : 0) - 6;
    // 128 bits are needed here: a 63-bit sum times a mantissa of up to 9999999 reaches about
    // 9.2e25, far past 64 bits but well inside this type.
    __int128 product = static_cast<__int128>(sum) * (negative ? -mantissa : mantissa);
    const __int128 limit = static_cast<__int128>(kMax);
    auto clamp = [&](__int128 v) -> std::int64_t {
        if (v > limit) return kMax;
        if (v < static_cast<__int128>(kMin)) return kMin;
        return static_cast<std::int64_t>(v);
    };
    if (exponent >= 0) {
        for (int i = 0; i < exponent; ++i) {
            product *= 10;
            // Stopping here also keeps the 128-bit product from overflowing, since a float's
            // exponent could ask for some 32 multiplications by ten.
            if (product > limit || product < -limit) break;  // beyond the range already
        }
        return clamp(product);
    }
    // The product stays below 1e26, so dividing it by more than 1e36 leaves less than one.
    // Returning early also keeps the divisor within 128 bits, which end near 1.7e38.
    if (-exponent > 36) return product > 0 ? 1 : 0;  // far below one: the ceiling of a tiny amount
    __int128 divisor = 1;
    for (int i = 0; i < -exponent; ++i) divisor *= 10;
    __int128 q = product / divisor;  // toward zero: already the ceiling below zero
    // A sum of 10 at 0.25 is 25000000 / 10000000, so 2 with a remainder, and becomes 3. A sum of
    // -10 gives -2, which is already the rounded-up result.
    if (product % divisor != 0 && product > 0) q += 1;
    return clamp(q);
}

// ---- ExhibitSlot -------------------------------------------------------------------

bool ExhibitSlot::Occupied() const { return exhibitingTreasure.Get() != nullptr; }

TreasureType ExhibitSlot::ExhibitType() const {
    Treasure* t = exhibitingTreasure.Get();
    return t ? t->treasureType() : TreasureType::None;
}

std::int64_t ExhibitSlot::GetExhibitPrice() {
    Treasure* t = exhibitingTreasure.Get();
    if (!t) return 0;
    const std::int64_t price = t->viewPrice();
    // Asking for a price is also an event: ExhibitSlotEffect answers it by writing the price and
    // playing the floating text. Totals that call this method therefore set off that effect on
    // each occupied slot; an empty slot returns 0 without the event.
    OnGetExhibitPrice.Invoke(price);
    return price;
}

Treasure* ExhibitSlot::SetExhibitingTreasure(TreasureType type) {
    engine::World* w = GetWorld();
    // The previous exhibit goes first, whatever the new kind is. It is switched off before
    // Destroy, so that its disappearance does not depend on when the destruction takes place.
    if (Treasure* old = exhibitingTreasure.Get()) {
        if (engine::Entity* e = old->GetEntity()) {
            e->SetActive(false);
            if (w) w->Destroy(e);
        }
    }
    exhibitingTreasure.Reset();
    // None is the way to clear a slot; listeners get a null treasure.
    if (type == TreasureType::None) {
        OnExhibitTreasureChanged.Invoke(nullptr);
        return nullptr;
    }
    TreasureFactory* f = TreasureFactory::Instance();
    Treasure* tpl = f ? f->GetTreasure(type) : nullptr;
    if (!tpl || !tpl->GetEntity() || !w) {
        engine::LogWarningF("ExhibitSlot: no treasure template of kind {}; slot {} stays empty", NameOf(type),
                            slotIndex);
        return nullptr;
    }
    engine::Entity* copy = w->Instantiate(*tpl->GetEntity(), GetEntity());
    if (!copy) return nullptr;
    // The copy is switched on explicitly, whatever state the template is in.
    copy->SetActive(true);
    Treasure* t = copy->GetComponent<Treasure>();
    if (!t) {
        copy->SetActive(false);
        w->Destroy(copy);
        return nullptr;
    }
    engine::Transform& tr = copy->GetTransform();
    const engine::Transform& self = GetEntity()->GetTransform();
    tr.SetRotation(self.Rotation());
    tr.SetPosition(self.Position());
    // The lift grows with the treasure: a height of 1 puts its origin 0.8 above the slot, and one
    // without box points, whose height counts as 0, sits 0.2 above.
    tr.SetPosition(self.Position() + glm::vec3(0.0f, Height(*t) * 0.6f + 0.2f, 0.0f));
    // The copy counts as washed.
    if (TreasureStoneParent* crust = t->stoneParent.Get())
        if (engine::Entity* ce = crust->GetEntity()) {
            ce->SetActive(false);
            w->Destroy(ce);
        }
    // The crust is being destroyed, so the copy must not keep a reference to it.
    t->stoneParent.Reset();
    if (auto* fo = copy->AddComponent<Generals::FloatingObject>()) {
        fo->frequency = 0.1f;
        fo->maxUp = 0.1f;
        fo->maxDown = 0.1f;
        fo->rotationSpeed = 10.0f;
    }
    // The reference is stored before the event, so a listener that asks the slot for its kind or
    // price gets the new exhibit.
    exhibitingTreasure.Reset(t);
    OnExhibitTreasureChanged.Invoke(t);
    return t;
}

// ---- ExhibitSlotTrigger ------------------------------------------------------------

void ExhibitSlotTrigger::OnCreate() {
    // The slot is expected on the same entity. Without one the reference stays null, and the
    // events below carry null.
    if (engine::Entity* e = GetEntity()) exhibitSlot.Reset(e->GetComponent<ExhibitSlot>());
}

void ExhibitSlotTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // The slot travels with the event, which tells the receiving ExhibitButton where a treasure
    // would go.
    EventSystems::EventBus::EventTrigger<ExhibitSlot*>(TreasureString::OnExhibitTriggerEnter, exhibitSlot.Get());
}

void ExhibitSlotTrigger::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    EventSystems::EventBus::EventTrigger<ExhibitSlot*>(TreasureString::OnExhibitTriggerExit, exhibitSlot.Get());
}

// ---- ExhibitMessage ----------------------------------------------------------------

void ExhibitMessage::ShowMessage(Treasure* treasure) {
    if (!treasure) return;
    if (engine::ui::WorldText* n = nameText.Get()) {
        // The weight in kilograms follows the name in brackets. The colour comes from the rarity
        // and stays unchanged when there is no RarityDataManager.
        n->text = treasure->displayName() + "[" + Tools::NumberType::FormatFloat2(treasure->weight()) + "公斤]";
        if (RarityDataManager* r = RarityDataManager::Instance()) n->color = r->GetColorByRarity(treasure->rarity());
    }
    // The price is written with all its digits, so 1500 reads $1500, unlike the short form used
    // for the money display.
    if (engine::ui::WorldText* p = priceText.Get()) p->text = "$" + Plain(treasure->viewPrice());
}

// ---- ExhibitSlotEffect -------------------------------------------------------------

void ExhibitSlotEffect::OnCreate() {
    engine::Entity* e = GetEntity();
    if (!e) return;
    exhibitSlot.Reset(e->GetComponent<ExhibitSlot>());
    // A billboard that was already assigned wins; otherwise one is looked for among the parents.
    if (!billBoardInRagion.Get()) billBoardInRagion.Reset(e->GetComponentInParent<Runs::BillBoardInRagion>(true));
    if (ExhibitSlot* s = exhibitSlot.Get()) {
        // The slot is remembered separately so that OnDestroy removes the listeners from the very
        // object they were added to.
        subscribed_.Reset(s);
        s->OnExhibitTreasureChanged.Add(this, &ExhibitSlotEffect::OnExhibitTreasureChanged);
        s->OnGetExhibitPrice.Add(this, &ExhibitSlotEffect::OnGetExhibitPrice);
    }
    if (Runs::BillBoardInRagion* b = billBoardInRagion.Get()) {
        // The label and the floating text are handed to the billboard, which keeps a list of the
        // entities it works on.
        if (ExhibitMessage* m = exhibitMessage.Get()) b->billboardTransform.emplace_back(m->GetEntity());
        if (Generals::FloatingText* f = floatingText.Get()) b->billboardTransform.emplace_back(f->GetEntity());
    }
}

void ExhibitSlotEffect::OnDestroy() {
    if (ExhibitSlot* s = subscribed_.Get()) {
        s->OnExhibitTreasureChanged.Remove(this, &ExhibitSlotEffect::OnExhibitTreasureChanged);
        s->OnGetExhibitPrice.Remove(this, &ExhibitSlotEffect::OnGetExhibitPrice);
    }
    subscribed_.Reset();
}

void ExhibitSlotEffect::OnExhibitTreasureChanged(Treasure* treasure) {
    ExhibitMessage* m = exhibitMessage.Get();
    engine::Entity* label = m ? m->GetEntity() : nullptr;
    if (!label) return;
    engine::Transform& t = label->GetTransform();
    // In glm the first component is w, so this is the identity rotation: the label starts without
    // any turn of its own.
    t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (treasure) {
        // The label scales with the exhibit like the lift in SetExhibitingTreasure, but higher: a
        // height of 1 puts it at 1.8 in local units, above the treasure's origin.
        t.SetLocalPosition(glm::vec3(0.0f, Height(*treasure) * 1.4f + 0.4f, 0.0f));
        label->SetActive(true);
        m->ShowMessage(treasure);
    } else {
        label->SetActive(false);
        t.SetLocalPosition(glm::vec3(0.0f));
    }
}

void ExhibitSlotEffect::OnGetExhibitPrice(std::int64_t price) {
    // The text is set before Play, so the animation starts with the current price.
    if (engine::ui::WorldText* d = displayText.Get()) d->text = "$" + Plain(price);
    if (Generals::FloatingText* f = floatingText.Get()) f->Play();
}

// ---- ExhibitManager ----------------------------------------------------------------

void ExhibitManager::OnCreate() { exhibitSlots = SlotsBelow(slotParent); }

TreasureSaveData ExhibitManager::Save(TreasureSaveData data) {
    // Only the exhibit list is replaced; the rest of the data passes through untouched. Empty
    // slots are written too, with kind None.
    data.exhibitDataList.clear();
    for (const auto& ref : exhibitSlots)
        if (ExhibitSlot* s = ref.Get()) data.exhibitDataList.push_back({s->slotIndex, s->ExhibitType()});
    return data;
}

void ExhibitManager::Load(const TreasureSaveData& data) {
    // All slots are cleared first, so a slot that the save does not mention does not keep an
    // exhibit from before the load.
    for (const auto& ref : exhibitSlots)
        if (ExhibitSlot* s = ref.Get()) s->SetExhibitingTreasure(TreasureType::None);
    for (const ExhibitData& d : data.exhibitDataList) {
        ExhibitSlot* target = nullptr;
        for (const auto& ref : exhibitSlots)
            if (ExhibitSlot* s = ref.Get(); s && s->slotIndex == d.slotIndex) {
                target = s;
                break;
            }
        if (!target) {
            engine::LogWarningF("ExhibitManager: no exhibit slot {} in the scene; its saved {} is dropped",
                                d.slotIndex, NameOf(d.treasureType));
            continue;
        }
        // The slot was cleared above, so None needs no work. If two records name the same slot, a
        // later kind replaces the earlier one, but a later None does not clear it.
        if (d.treasureType != TreasureType::None) target->SetExhibitingTreasure(d.treasureType);
    }
}

// ---- ExhibitMoneyManager -----------------------------------------------------------

void ExhibitMoneyManager::OnCreate() { moneySlots = SlotsBelow(moneyParent); }

void ExhibitMoneyManager::OnEnable() {
    // Any loop still running is stopped first; two at once would pay twice per interval.
    if (moneyCoroutine) StopRoutine(moneyCoroutine);
    moneyCoroutine = StartRoutine(Pay());
}

void ExhibitMoneyManager::OnDisable() {
    if (moneyCoroutine) StopRoutine(moneyCoroutine);
    moneyCoroutine = {};
}

engine::Routine ExhibitMoneyManager::Pay() {
    for (;;) {
        // The wait comes before the payment, so enabling the component pays nothing at once. The
        // interval is read anew each round, and a value of zero or less falls back to 3 seconds,
        // since the loop needs a real pause.
        co_await engine::WaitSeconds(updateInterval > 0.0f ? updateInterval : 3.0f);
        UpdateMoney();
    }
}

// Adds up the occupied slots first and multiplies once, so rounding up happens once as well: three
// exhibits of 5 at 1.5 give 22.5 and pay 23, whereas rounding each slot would pay 24. Without an
// attribute the factor is 1. Each price read also triggers that slot's price effect.
std::int64_t ExhibitMoneyManager::GetTotalExhibitMoneyWithoutDouble() {
    std::int64_t sum = 0;
    for (const auto& ref : moneySlots)
        if (ExhibitSlot* s = ref.Get(); s && s->Occupied()) sum = SaturatingAdd(sum, s->GetExhibitPrice());
    TreasureAttribute* a = treasureAttribute.Get();
    // The attribute found here is not stored, so the search is repeated on each call while the
    // field is empty.
    if (!a && GetWorld()) a = GetWorld()->FindObjectOfType<TreasureAttribute>();
    return ExhibitIncome(sum, a ? a->Value() : 1.0f);
}

std::int64_t ExhibitMoneyManager::GetTotalExhibitMoney() {
    std::int64_t v = GetTotalExhibitMoneyWithoutDouble();
    DoubleManager* d = DoubleManager::Instance();
    if (!d || !d->isDoubleMoney) return v;
    // x 2, held at the ends.
    return SaturatingAdd(v, v);
}

void ExhibitMoneyManager::UpdateMoney() {
    // Regular payments ask for no save of their own; the money is written with the next save made
    // elsewhere. Without a money manager the total is not computed at all, so no price effects
    // play.
    if (TreasureMoneyManager* m = TreasureMoneyManager::Instance()) m->AddMoney_NoSave(GetTotalExhibitMoney());
}

// ---- ExhibitBrandText --------------------------------------------------------------

void ExhibitBrandText::OnCreate() {
    slotList = SlotsBelow(slotParent);
    // An assigned text wins; otherwise the one on this entity is used.
    if (!priceText.Get() && GetEntity()) priceText.Reset(GetEntity()->GetComponent<engine::ui::WorldText>());
    for (const auto& ref : slotList)
        if (ExhibitSlot* s = ref.Get()) s->OnExhibitTreasureChanged.Add(this, &ExhibitBrandText::OnSlotChanged);
}

void ExhibitBrandText::OnDestroy() {
    for (const auto& ref : slotList)
        if (ExhibitSlot* s = ref.Get()) s->OnExhibitTreasureChanged.Remove(this, &ExhibitBrandText::OnSlotChanged);
}

void ExhibitBrandText::Refresh() {
    std::int64_t sum = 0;
    // This is the bare value of the exhibits, without the income attribute or the doubling. Empty
    // slots add 0.
    for (const auto& ref : slotList)
        if (ExhibitSlot* s = ref.Get()) sum = SaturatingAdd(sum, s->GetExhibitPrice());
    if (engine::ui::WorldText* t = priceText.Get()) t->text = "展品总值\n$" + Tools::NumberType::FormatLong(sum);
}

// ---- TMoneySpeedDisplay ------------------------------------------------------------

void TMoneySpeedDisplay::OnCreate() {
    exhibitSlots = SlotsBelow(slotParent);
    if (!text.Get() && GetEntity()) text.Reset(GetEntity()->GetComponent<engine::ui::Text>());
    for (const auto& ref : exhibitSlots)
        if (ExhibitSlot* s = ref.Get()) s->OnExhibitTreasureChanged.Add(this, &TMoneySpeedDisplay::OnSlotChanged);
    // The manager is kept in double_ so that OnDestroy can find it again without asking for the
    // current instance.
    if (DoubleManager* d = DoubleManager::Instance()) {
        double_.Reset(d);
        d->OnDoubleMoneyChanged.Add(this, &TMoneySpeedDisplay::OnDoubleMoneyChanged);
    }
}

void TMoneySpeedDisplay::OnStart() {
    // The income also follows the income attribute: a tail bought or worn changes it.
    ExhibitMoneyManager* m = exhibitMoneyManager.Get();
    // The attribute is chosen in the same order as in GetTotalExhibitMoneyWithoutDouble, so the
    // text follows the one that the payments use.
    TreasureAttribute* a = m ? m->treasureAttribute.Get() : nullptr;
    if (!a && GetWorld()) a = GetWorld()->FindObjectOfType<TreasureAttribute>();
    if (a) {
        attribute_.Reset(a);
        a->onValueChanged.Add(this, &TMoneySpeedDisplay::OnIncomeChanged);
    }
    // A tail's factor changes inside its modifier, which raises no event of the attribute.
    if (TreasureTailManager* t = TreasureTailManager::Instance()) {
        tails_.Reset(t);
        t->onTailEquip.Add(this, &TMoneySpeedDisplay::OnTailEquip);
    }
    // The first text is written 0.1 seconds later by FirstRefresh, unless one of the events above
    // refreshes it sooner.
    StartRoutine(FirstRefresh());
}

engine::Routine TMoneySpeedDisplay::FirstRefresh() {
    co_await engine::WaitSeconds(0.1f);
    Refresh();
}

void TMoneySpeedDisplay::OnDestroy() {
    for (const auto& ref : exhibitSlots)
        if (ExhibitSlot* s = ref.Get()) s->OnExhibitTreasureChanged.Remove(this, &TMoneySpeedDisplay::OnSlotChanged);
    // double_, attribute_ and tails_ need a cast back to their own types before the listeners can
    // be removed; a null reference casts to null and is skipped.
    if (auto* d = dynamic_cast<DoubleManager*>(double_.Get()))
        d->OnDoubleMoneyChanged.Remove(this, &TMoneySpeedDisplay::OnDoubleMoneyChanged);
    if (auto* a = dynamic_cast<TreasureAttribute*>(attribute_.Get()))
        a->onValueChanged.Remove(this, &TMoneySpeedDisplay::OnIncomeChanged);
    if (auto* t = dynamic_cast<TreasureTailManager*>(tails_.Get()))
        t->onTailEquip.Remove(this, &TMoneySpeedDisplay::OnTailEquip);
}

void TMoneySpeedDisplay::Refresh() {
    ExhibitMoneyManager* m = exhibitMoneyManager.Get();
    // The amount is one whole payment, with attribute and doubling included, not a rate per
    // second. It shows 0 when no money manager component is assigned. Computing it reads the slot
    // prices and so sets off their effects.
    const std::int64_t perPayment = m ? m->GetTotalExhibitMoney() : 0;
    if (engine::ui::Text* t = text.Get()) t->text = "展品总值:$" + Plain(perPayment);
    DoubleManager* d = DoubleManager::Instance();
    if (engine::ui::Text* t = doubleText.Get()) t->text = d && d->isDoubleMoney ? "x2" : "";
}

// ---- ExhibitButton / ReplaceWindow -------------------------------------------------

bool ExhibitFromHand(HandItemSlot* hand, ExhibitSlot* slot, const char* who) {
    // Moves the held treasure onto the slot, for both the plain and the replacing case. It returns
    // false and changes nothing when the hand holds nothing washed or there is no slot.
    Treasure* held = WashedHeld(hand);
    if (!held || !slot) return false;
    // The kind is copied out first, so the steps below do not depend on the held object staying
    // alive.
    const TreasureType type = held->treasureType();
    // An exhibit that was already there is destroyed by this call and is not put back into the
    // inventory here.
    slot->SetExhibitingTreasure(type);
    // The item is taken out by kind, as a washed one, before the save is requested, so the save
    // can hold both the filled slot and the shorter inventory.
    if (Inventory* inv = SceneInventory(*slot)) inv->RemoveItem(type, true);
    WriteTreasureSave(who);
    return true;
}

void ExhibitButton::InitUI() {
    // InitUI can run again without harm: the flag keeps the bus listeners single, and the old
    // click binding is removed before a new one is made. The listeners are not tied to enabling,
    // because Show has to reach the button while its entity is switched off.
    if (!registered_) {
        EventSystems::EventBus::AddEventListener(TreasureString::OnExhibitTriggerEnter, this, &ExhibitButton::Show);
        EventSystems::EventBus::AddEventListener(TreasureString::OnExhibitTriggerExit, this, &ExhibitButton::Hide);
        registered_ = true;
    }
    if (!button.Get() && GetEntity()) button.Reset(GetEntity()->GetComponent<engine::ui::Button>());
    UI::UnbindClick(button, clickId_);
    clickId_ = UI::BindClick(button.Get(), this, &ExhibitButton::OnClick);
}

void ExhibitButton::OnDestroy() {
    UI::UnbindClick(button, clickId_);
    if (!registered_) return;
    EventSystems::EventBus::RemoveEventListener(TreasureString::OnExhibitTriggerEnter, this, &ExhibitButton::Show);
    EventSystems::EventBus::RemoveEventListener(TreasureString::OnExhibitTriggerExit, this, &ExhibitButton::Hide);
    registered_ = false;
}

void ExhibitButton::Show(ExhibitSlot* slot) {
    // With nothing washed in the hand the button does not appear, and the slot noted earlier stays
    // as it was.
    if (!WashedHeld(handItemSlot.Get())) return;
    exhibitSlot.Reset(slot);
    if (engine::Entity* e = GetEntity()) e->SetActive(true);
}

void ExhibitButton::Hide(ExhibitSlot*) {
    if (engine::Entity* e = GetEntity()) e->SetActive(false);
}

void ExhibitButton::OnClick() {
    ExhibitSlot* slot = exhibitSlot.Get();
    // The hand may have changed since the button was shown: only a washed treasure goes on show.
    if (!slot || !WashedHeld(handItemSlot.Get())) {
        Hide(slot);
        return;
    }
    // An occupied slot is not overwritten directly: the window asks first, and its own click does
    // the exchange.
    if (slot->Occupied()) {
        if (ReplaceWindow* r = replaceWindow.Get()) r->SetUp(slot);
        Hide(slot);
        return;
    }
    ExhibitFromHand(handItemSlot.Get(), slot, "ExhibitButton");
    Hide(slot);
}

void ReplaceWindow::OnCreate() {
    UI::UnbindClick(replaceButton, clickId_);
    clickId_ = UI::BindClick(replaceButton.Get(), this, &ReplaceWindow::OnReplaceButtonClick);
}

void ReplaceWindow::OnDestroy() { UI::UnbindClick(replaceButton, clickId_); }

void ReplaceWindow::SetUp(ExhibitSlot* slot) {
    // The slot is noted for the later click. The held treasure is read here only for the
    // question's text; the click looks at the hand anew.
    exhibitSlot.Reset(slot);
    Treasure* shown = slot ? slot->exhibitingTreasure.Get() : nullptr;
    Treasure* held = handItemSlot.Get() ? handItemSlot->currentTreasure.Get() : nullptr;
    if (engine::ui::Text* t = descriptionText.Get()) {
        auto name = [](Treasure* x) { return x ? x->displayName() : std::string(); };
        // A missing treasure gives an empty name and a price of 0, so the text can be built in any
        // state.
        auto price = [](Treasure* x) { return x ? std::to_string(x->viewPrice()) : std::string("0"); };
        t->text = "当前正在展览" + name(shown) + "[" + price(shown) + "]\n是否替换为" + name(held) + "[" +
                  price(held) + "]?";
    }
    if (UIFrame::PopupWindow* p = popupWindow.Get()) p->Open();
}

void ReplaceWindow::OnReplaceButtonClick() {
    ExhibitSlot* slot = exhibitSlot.Get();
    if (!ExhibitFromHand(handItemSlot.Get(), slot, "ReplaceWindow")) {
        // Nothing washed in the hand any more: the exhibit stays as it is.
        if (UIFrame::PopupWindow* p = popupWindow.Get()) p->Close();
    }
}

// ---- SellButton --------------------------------------------------------------------

void SellButton::OnCreate() {
    if (!button.Get() && GetEntity()) button.Reset(GetEntity()->GetComponent<engine::ui::Button>());
    UI::UnbindClick(button, clickId_);
    clickId_ = UI::BindClick(button.Get(), this, &SellButton::OnSellButtonClicked);
}

void SellButton::OnDestroy() { UI::UnbindClick(button, clickId_); }

void SellButton::OnEnable() {
    engine::Entity* jump = jumpButton.Get();
    // The jump button's state is remembered before it is hidden, so OnDisable can put back what
    // was there instead of simply switching it on.
    jumpButtonActive = jump && jump->ActiveSelf();
    if (jump) jump->SetActive(false);
    RefreshState();
}

void SellButton::OnDisable() {
    if (engine::Entity* jump = jumpButton.Get()) jump->SetActive(jumpButtonActive);
}

// Chooses among three states: an empty hand, an unwashed treasure, and a washed one. Only the last
// makes the button clickable and names the price. The label can fall behind when the hand changes,
// which is why the click checks again.
void SellButton::RefreshState() {
    HandItemSlot* hand = handItemSlot.Get();
    Treasure* held = hand ? hand->currentTreasure.Get() : nullptr;
    std::string label;
    bool can = false;
    if (!held) {
        label = "没有可出售的宝藏";
    } else if (!held->isWashed()) {
        label = "宝藏未清洗，无法出售";
    } else {
        label = "出售 " + held->displayName() + " 可获得 $" + Tools::NumberType::FormatLong(held->sellPrice());
        can = true;
    }
    if (engine::ui::Text* t = sellText.Get()) t->text = label;
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(can);
}

void SellButton::OnSellButtonClicked() {
    HandItemSlot* hand = handItemSlot.Get();
    Treasure* held = WashedHeld(hand);
    if (!held) {
        // The hand changed after the button was shown: nothing washed to sell.
        RefreshState();
        return;
    }
    // Kind and price are read while the treasure still exists; it is destroyed further down.
    const TreasureType type = held->treasureType();
    const std::int64_t price = held->sellPrice();
    if (TreasureMoneyManager* m = TreasureMoneyManager::Instance())
        m->money.Value(SaturatingAdd(m->money.Value(), price));
    Inventory* inv = inventory.Get();
    if (!inv) inv = SceneInventory(*this);
    if (inv) {
        EquipController* equip = GetWorld() ? GetWorld()->FindObjectOfType<EquipController>() : nullptr;
        // This is a copy, not a reference into the controller: the removal may change the
        // selection, and the pointer passed to RemoveItem must stay valid during the call.
        const std::optional<TreasureInventoryData> selected =
            equip ? equip->CurrentTreasureData : std::nullopt;
        // The selected record is removed only if it fits what the hand holds. If it does not fit,
        // or that removal fails, one washed item of the same kind goes instead.
        const bool matches = selected && selected->treasureType == type && selected->isWashed;
        if (!(matches && inv->RemoveItem(&*selected))) inv->RemoveItem(type, true);
    }
    // The hand is emptied explicitly after the inventory, so the sold treasure does not stay in
    // it.
    if (hand) hand->UnequipAndDestroyTreasure();
    if (engine::Entity* e = GetEntity()) e->SetActive(false);
}

void SellRegion::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (engine::Entity* b = button.Get()) b->SetActive(true);
}

void SellRegion::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (engine::Entity* b = button.Get()) b->SetActive(false);
}

// ---- UnlockExhibitRegion / Manager / Button ----------------------------------------

void UnlockExhibitRegion::OnTriggerEnter(engine::Collider&) {
    // The region sends itself along, so that the button knows which one to open.
    EventSystems::EventBus::EventTrigger<UnlockExhibitRegion*>(TreasureString::OnPlayerEnterExhibitRegion, this);
}

void UnlockExhibitRegion::OnTriggerExit(engine::Collider&) {
    EventSystems::EventBus::EventTrigger<UnlockExhibitRegion*>(TreasureString::OnPlayerExitExhibitRegion, this);
}

void UnlockExhibitRegion::SetUnlocked(bool unlocked) {
    // Setting the same state again does nothing. Unlocking switches the region's entity off;
    // locking changes the flag alone and does not switch the entity on again.
    if (unlocked == isUnlocked) return;
    isUnlocked = unlocked;
    if (unlocked)
        if (engine::Entity* e = GetEntity()) e->SetActive(false);
}

TreasureSaveData UnlockExhibitManager::Save(TreasureSaveData data) {
    data.unlockExhibitDataList.clear();
    for (const auto& ref : unlockExhibitRegions)
        if (UnlockExhibitRegion* r = ref.Get()) data.unlockExhibitDataList.push_back({r->id, r->isUnlocked});
    return data;
}

void UnlockExhibitManager::Load(const TreasureSaveData& data) {
    // The flags are reset directly, not through SetUnlocked. With the flag at false, a saved true
    // counts as a change below and switches the region off.
    for (const auto& ref : unlockExhibitRegions)
        if (UnlockExhibitRegion* r = ref.Get()) r->isUnlocked = false;
    for (const UnlockExhibitData& d : data.unlockExhibitDataList) {
        UnlockExhibitRegion* target = nullptr;
        for (const auto& ref : unlockExhibitRegions)
            if (UnlockExhibitRegion* r = ref.Get(); r && r->id == d.id) {
                target = r;
                break;
            }
        if (!target) {
            engine::LogWarningF("UnlockExhibitManager: no exhibit region {} in the scene; its saved state is dropped",
                                d.id);
            continue;
        }
        target->SetUnlocked(d.isUnlocked);
    }
}

void UnlockExhibitButton::InitUI() {
    // Without a button nothing is registered, so the region events do not reach this component.
    if (!button.Get()) return;
    if (!registered_) {
        EventSystems::EventBus::AddEventListener(TreasureString::OnPlayerEnterExhibitRegion, this,
                                                 &UnlockExhibitButton::Show);
        EventSystems::EventBus::AddEventListener(TreasureString::OnPlayerExitExhibitRegion, this,
                                                 &UnlockExhibitButton::Hide);
        registered_ = true;
    }
    UI::UnbindClick(button, clickId_);
    clickId_ = UI::BindClick(button.Get(), this, &UnlockExhibitButton::OnClick);
}

void UnlockExhibitButton::OnDestroy() {
    UI::UnbindClick(button, clickId_);
    if (!registered_) return;
    EventSystems::EventBus::RemoveEventListener(TreasureString::OnPlayerEnterExhibitRegion, this,
                                                &UnlockExhibitButton::Show);
    EventSystems::EventBus::RemoveEventListener(TreasureString::OnPlayerExitExhibitRegion, this,
                                                &UnlockExhibitButton::Hide);
    registered_ = false;
}

void UnlockExhibitButton::Show(UnlockExhibitRegion* r) {
    // The region is noted for the click; entering another one replaces it.
    region.Reset(r);
    if (engine::Entity* e = GetEntity()) e->SetActive(true);
}

void UnlockExhibitButton::Hide(UnlockExhibitRegion*) {
    if (engine::Entity* e = GetEntity()) e->SetActive(false);
}

void UnlockExhibitButton::OnClick() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The callback gets its own copy of the reference. The player may enter another region before
    // it runs, which changes the member, and the region may be gone by then, which the null check
    // catches. The callback does not use this component itself.
    engine::Ref<UnlockExhibitRegion> target = region;
    ads->ShowVideo([target] {
        UnlockExhibitRegion* r = target.Get();
        if (!r) return;
        // The region is unlocked before the write is requested, so the save can include its new
        // state.
        r->SetUnlocked(true);
        WriteTreasureSave("UnlockExhibitButton");
    });
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::ExhibitSlot, "Treasures.ExhibitSlot") {
    // slotIndex is what ties a slot to its saved exhibit, so renumbering slots moves or drops
    // exhibits in existing saves.
    type.Base<engine::Component>().Field("slotIndex", &Treasures::ExhibitSlot::slotIndex);
}

ENGINE_TYPE(Treasures::ExhibitSlotTrigger, "Treasures.ExhibitSlotTrigger") { type.Base<engine::Component>(); }

ENGINE_TYPE(Treasures::ExhibitMessage, "Treasures.ExhibitMessage") {
    type.Base<engine::Component>()
        .Field("nameText", &Treasures::ExhibitMessage::nameText)
        .Field("priceText", &Treasures::ExhibitMessage::priceText);
}

ENGINE_TYPE(Treasures::ExhibitSlotEffect, "Treasures.ExhibitSlotEffect") {
    using C = Treasures::ExhibitSlotEffect;
    type.Base<engine::Component>()
        .Field("billBoardInRagion", &C::billBoardInRagion)
        .Field("exhibitMessage", &C::exhibitMessage)
        .Field("floatingText", &C::floatingText)
        .Field("displayText", &C::displayText);
}

ENGINE_TYPE(Treasures::ExhibitManager, "Treasures.ExhibitManager") {
    type.Base<engine::Component>().Field("slotParent", &Treasures::ExhibitManager::slotParent);
}

ENGINE_TYPE(Treasures::ExhibitMoneyManager, "Treasures.ExhibitMoneyManager") {
    using C = Treasures::ExhibitMoneyManager;
    type.Base<engine::Component>()
        .Field("moneyParent", &C::moneyParent)
        .Field("updateInterval", &C::updateInterval)
        .Field("treasureAttribute", &C::treasureAttribute)
        .Method("UpdateMoney", &C::UpdateMoney);
}

ENGINE_TYPE(Treasures::ExhibitBrandText, "Treasures.ExhibitBrandText") {
    type.Base<engine::Component>()
        .Field("slotParent", &Treasures::ExhibitBrandText::slotParent)
        .Field("priceText", &Treasures::ExhibitBrandText::priceText);
}

ENGINE_TYPE(Treasures::TMoneySpeedDisplay, "Treasures.TMoneySpeedDisplay") {
    using C = Treasures::TMoneySpeedDisplay;
    type.Base<engine::Component>()
        .Field("slotParent", &C::slotParent)
        .Field("exhibitMoneyManager", &C::exhibitMoneyManager)
        .Field("doubleText", &C::doubleText)
        .Field("text", &C::text);
}

ENGINE_TYPE(Treasures::ReplaceWindow, "Treasures.ReplaceWindow") {
    using C = Treasures::ReplaceWindow;
    type.Base<engine::Component>()
        .Field("popupWindow", &C::popupWindow)
        .Field("replaceButton", &C::replaceButton)
        .Field("handItemSlot", &C::handItemSlot)
        .Field("descriptionText", &C::descriptionText)
        .Method("OnReplaceButtonClick", &C::OnReplaceButtonClick);
}

ENGINE_TYPE(Treasures::ExhibitButton, "Treasures.ExhibitButton") {
    using C = Treasures::ExhibitButton;
    type.Base<engine::Component>()
        .Field("button", &C::button)
        .Field("handItemSlot", &C::handItemSlot)
        .Field("replaceWindow", &C::replaceWindow)
        .Method("OnClick", &C::OnClick);
}

ENGINE_TYPE(Treasures::SellButton, "Treasures.SellButton") {
    using C = Treasures::SellButton;
    type.Base<engine::Component>()
        .Field("sellText", &C::sellText)
        .Field("inventory", &C::inventory)
        .Field("handItemSlot", &C::handItemSlot)
        .Field("jumpButton", &C::jumpButton)
        .Field("button", &C::button)
        .Method("OnSellButtonClicked", &C::OnSellButtonClicked);
}

ENGINE_TYPE(Treasures::SellRegion, "Treasures.SellRegion") {
    type.Base<engine::Component>().Field("button", &Treasures::SellRegion::button);
}

ENGINE_TYPE(Treasures::UnlockExhibitRegion, "Treasures.UnlockExhibitRegion") {
    // The id links the region to its saved state; a changed id loses the unlock with a warning on
    // load.
    type.Base<engine::Component>()
        .Field("id", &Treasures::UnlockExhibitRegion::id)
        .Field("isUnlocked", &Treasures::UnlockExhibitRegion::isUnlocked);
}

ENGINE_TYPE(Treasures::UnlockExhibitManager, "Treasures.UnlockExhibitManager") {
    // This list is assigned directly, not gathered below a parent like the slots; a region left
    // out of it is neither saved nor restored.
    type.Base<engine::Component>().Field("unlockExhibitRegions",
                                         &Treasures::UnlockExhibitManager::unlockExhibitRegions);
}

ENGINE_TYPE(Treasures::UnlockExhibitButton, "Treasures.UnlockExhibitButton") {
    type.Base<engine::Component>()
        .Field("button", &Treasures::UnlockExhibitButton::button)
        .Method("OnClick", &Treasures::UnlockExhibitButton::OnClick);
}
