/*
 * Keeps the set of owned tails and the worn one, and passes changes to the player model and the
 * shop cards. TreasureTailManager holds that state and raises two events: onTailEquip when a tail
 * is put on, and onRefreshUnlock when the owned list changes. TreasureTails answers the first by
 * showing the matching model and rewriting its income buff, while the card and its equip button
 * switch their controls. Clicks run the other way, from the buttons into the manager. Listeners
 * hear about later events alone, so they must subscribe before Load or a purchase raises them.
 */
#include "games/treasure/tails.h"

#include <algorithm>

#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/treasure/tools.h"
#include "ui/widgets/text_prompt.h"

namespace Treasures {

// ---- TreasureTailManager -----------------------------------------------------------

bool TreasureTailManager::Owns(TailType type) const {
    return std::find(unLockTails.begin(), unLockTails.end(), type) != unLockTails.end();
}

void TreasureTailManager::EquipTail(TailType type) {
    if (!Owns(type)) return;
    currentTailType = type;
    onTailEquip.Invoke(type);
}

void TreasureTailManager::UnlockTail_Save(TailType type) {
    // The tail joins the list before EquipTail runs, since EquipTail refuses a tail that Owns
    // doesn't find. Unlocking one that is already owned adds no second entry but still equips and
    // saves.
    if (!Owns(type)) unLockTails.push_back(type);
    onRefreshUnlock.Invoke();
    EquipTail(type);
    // Saving comes last, once both the owned list and the worn type have their new values.
    WriteTreasureSave("TreasureTailManager");
}

TreasureSaveData TreasureTailManager::Save(TreasureSaveData data) {
    data.unlockedTailTypes = unLockTails;
    data.currentTailType = currentTailType;
    return data;
}

// Sets the worn type directly, without the Owns test of EquipTail, and raises onTailEquip even for
// None, so listeners also drop a tail worn before the load.
void TreasureTailManager::Load(const TreasureSaveData& data) {
    unLockTails = data.unlockedTailTypes;
    currentTailType = data.currentTailType;
    onRefreshUnlock.Invoke();
    onTailEquip.Invoke(currentTailType);
}

// ---- TreasureTails -----------------------------------------------------------------

void TreasureTails::OnCreate() {
    tails.clear();
    // A tail on this very entity is left out: OnTailChange deactivates the entity of each tail
    // that doesn't match, which would switch off this component and all models below it.
    if (engine::Entity* e = GetEntity())
        for (TreasureTail* t : e->GetComponentsInChildren<TreasureTail>(true))
            if (t->GetEntity() != e) tails.emplace_back(t);
    if (TreasureTailManager* m = TreasureTailManager::Instance()) {
        // The manager is remembered so that OnDestroy unsubscribes from the same object it
        // subscribed to.
        subscribed_.Reset(m);
        m->onTailEquip.Add(this, &TreasureTails::OnTailChange);
    }
    // One buff object serves for the whole life of this component; OnTailChange rewrites its value
    // instead of adding another buff.
    tailBuff = std::make_shared<TreasureTailBuff>();
    if (TreasureAttribute* a = speedAttribute.Get()) a->AddBuff(tailBuff);
}

void TreasureTails::OnDestroy() {
    if (TreasureTailManager* m = subscribed_.Get()) m->onTailEquip.Remove(this, &TreasureTails::OnTailChange);
    if (TreasureAttribute* a = speedAttribute.Get()) a->RemoveBuff(tailBuff);
}

void TreasureTails::OnTailChange(TailType type) {
    bool any = false;
    for (const auto& ref : tails) {
        TreasureTail* t = ref.Get();
        if (!t || !t->GetEntity()) continue;
        const bool match = t->tailType == type;
        t->GetEntity()->SetActive(match);
        // The buff stores the difference from 1, while tailValue is the whole factor: a tailValue
        // of 1.5 becomes 0.5, and 0.5 becomes -0.5. Should two tails share a type, both are shown
        // and the later one in the list sets the value.
        if (match && tailBuff) tailBuff->additivePercents = t->tailValue - 1.0f;
        any = any || match;
    }
    // Only a tail that is worn counts: with none shown the factor is 1 again.
    if (!any && tailBuff) tailBuff->additivePercents = 0.0f;
}

// ---- TTailSet ----------------------------------------------------------------------

void TTailSet::InitUI() {
    // Drops the earlier subscription first, so a repeated InitUI doesn't make Refresh run twice
    // per event.
    if (TreasureTailManager* old = subscribed_.Get()) old->onRefreshUnlock.Remove(this, &TTailSet::Refresh);
    if (TreasureTailManager* m = TreasureTailManager::Instance()) {
        subscribed_.Reset(m);
        m->onRefreshUnlock.Add(this, &TTailSet::Refresh);
    }
    if (engine::ui::Text* t = priceText.Get()) t->text = "x" + Tools::NumberType::FormatLong(price);
}

void TTailSet::OnDestroy() {
    if (TreasureTailManager* m = subscribed_.Get()) m->onRefreshUnlock.Remove(this, &TTailSet::Refresh);
}

// Without a manager the card counts as not owned and offers the purchase. Lock is not chosen here.
void TTailSet::Refresh() {
    TreasureTailManager* m = subscribed_.Get();
    SetPortalType(m && m->Owns(tailType) ? PortalType::UnLock : PortalType::CanPurchase);
}

void TTailSet::SetPortalType(PortalType state) {
    auto show = [](const engine::Ref<engine::ui::Button>& b, bool on) {
        if (engine::ui::Button* button = b.Get())
            if (engine::Entity* e = button->GetEntity()) e->SetActive(on);
    };
    switch (state) {
        // Lock and CanPurchase look the same: the purchase button stays visible in both. Exactly
        // one of the two buttons is shown in each state.
        case PortalType::Lock:
        case PortalType::CanPurchase:
            show(purchaseButton, true);
            show(equipButton, false);
            break;
        case PortalType::UnLock:
            show(purchaseButton, false);
            show(equipButton, true);
            break;
    }
}

// ---- TEquipTailButton --------------------------------------------------------------

void TEquipTailButton::InitUI() {
    if (engine::ui::Button* b = button.Get()) {
        // Removing the listener of an earlier InitUI keeps one click from equipping and saving
        // twice. The new one reaches this component through a Ref that is checked on each click,
        // not through a bare pointer.
        b->onClick.RemoveListener(clickId_);
        engine::Ref<TEquipTailButton> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (TEquipTailButton* p = self.Get()) p->EquipTail_Save();
        });
    }
    // A card assigned in the scene wins; otherwise the nearest one above this button is taken.
    if (!tailSet.Get() && GetEntity()) tailSet.Reset(GetEntity()->GetComponentInParent<TTailSet>(true));
    TTailSet* set = tailSet.Get();
    if (!set) {
        engine::Entity* e = GetEntity();
        engine::LogWarning((e ? e->Name() : std::string()) + "/" +
                           (e && e->Parent() ? e->Parent()->Name() : std::string()) + " 没有找到STailSet组件");
        return;
    }
    // The type comes from the card, so it must be copied before subscribing: OnTailChange compares
    // against it.
    tailType = set->tailType;
    if (TreasureTailManager* old = subscribed_.Get()) old->onTailEquip.Remove(this, &TEquipTailButton::OnTailChange);
    if (TreasureTailManager* m = TreasureTailManager::Instance()) {
        subscribed_.Reset(m);
        m->onTailEquip.Add(this, &TEquipTailButton::OnTailChange);
    }
}

void TEquipTailButton::OnDestroy() {
    if (TreasureTailManager* m = subscribed_.Get()) m->onTailEquip.Remove(this, &TEquipTailButton::OnTailChange);
}

// The button of the worn tail is disabled, so the same tail can't be equipped again by a click;
// the buttons of the others become usable again.
void TEquipTailButton::OnTailChange(TailType type) {
    const bool mine = type == tailType;
    if (engine::ui::Text* t = text.Get()) t->text = mine ? "已装备" : "装备";
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(!mine);
}

// EquipTail doesn't write the save itself, so the click does it afterwards.
void TEquipTailButton::EquipTail_Save() {
    if (TreasureTailManager* m = TreasureTailManager::Instance()) m->EquipTail(tailType);
    WriteTreasureSave("TEquipTailButton");
    PlayTreasureSound("Gain");
}

// ---- TPurchaseTailButton -----------------------------------------------------------

void TPurchaseTailButton::OnCreate() {
    if (!tailSet.Get() && GetEntity()) tailSet.Reset(GetEntity()->GetComponentInParent<TTailSet>(true));
    if (!jumpTextPrompt.Get() && GetWorld()) jumpTextPrompt.Reset(GetWorld()->FindObjectOfType<UI::TextPrompt>(true));
    if (engine::ui::Button* b = button.Get()) {
        b->onClick.RemoveListener(clickId_);
        engine::Ref<TPurchaseTailButton> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (TPurchaseTailButton* p = self.Get()) p->OnPurchaseButtonClick();
        });
    }
}

void TPurchaseTailButton::OnPurchaseButtonClick() {
    TTailSet* set = tailSet.Get();
    if (!set) return;
    TreasureMoneyManager* money = TreasureMoneyManager::Instance();
    UI::TextPrompt* prompt = jumpTextPrompt.Get();
    // Having exactly the price is enough: 15 coins buy a tail at 15.
    if (money && money->money.Value() >= set->price) {
        // This also equips the new tail, so a purchase needs no second click to wear it.
        if (TreasureTailManager* m = TreasureTailManager::Instance()) m->UnlockTail_Save(set->tailType);
        if (prompt) prompt->Show("已解锁尾巴" + (nameText.Get() ? nameText->text : std::string()), 1.5f);
        // The int price is widened to 64 bits before it is negated, matching the width of the
        // money value; 15 is added as -15.
        money->AddMoney_Save(-static_cast<std::int64_t>(set->price));
        PlayTreasureSound("Buy");
        return;
    }
    if (prompt) prompt->Show("金币不足", 1.5f);
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::TreasureTail, "Treasures.TreasureTail") {
    type.Base<engine::Component>()
        .Field("tailType", &Treasures::TreasureTail::tailType)
        .Field("tailValue", &Treasures::TreasureTail::tailValue);
}

ENGINE_TYPE(Treasures::TreasureTailManager, "Treasures.TreasureTailManager") {
    type.Base<engine::Component>()
        .Field("unLockTails", &Treasures::TreasureTailManager::unLockTails)
        .Field("currentTailType", &Treasures::TreasureTailManager::currentTailType)
        .Method("EquipTail", &Treasures::TreasureTailManager::EquipTail)
        .Method("UnlockTail_Save", &Treasures::TreasureTailManager::UnlockTail_Save);
}

// The tail list and the buff are not registered, because OnCreate builds both.
ENGINE_TYPE(Treasures::TreasureTails, "Treasures.TreasureTails") {
    type.Base<engine::Component>().Field("speedAttribute", &Treasures::TreasureTails::speedAttribute);
}

ENGINE_TYPE(Treasures::TTailSet, "Treasures.TTailSet") {
    type.Base<engine::Component>()
        .Field("tailType", &Treasures::TTailSet::tailType)
        .Field("price", &Treasures::TTailSet::price)
        .Field("purchaseButton", &Treasures::TTailSet::purchaseButton)
        .Field("equipButton", &Treasures::TTailSet::equipButton)
        .Field("priceText", &Treasures::TTailSet::priceText);
}

// tailType is left out on purpose of the field list's users: InitUI takes it from the card, so a
// value set for the button would be overwritten.
ENGINE_TYPE(Treasures::TEquipTailButton, "Treasures.TEquipTailButton") {
    type.Base<engine::Component>()
        .Field("text", &Treasures::TEquipTailButton::text)
        .Field("button", &Treasures::TEquipTailButton::button)
        .Field("tailSet", &Treasures::TEquipTailButton::tailSet);
}

ENGINE_TYPE(Treasures::TPurchaseTailButton, "Treasures.TPurchaseTailButton") {
    type.Base<engine::Component>()
        .Field("button", &Treasures::TPurchaseTailButton::button)
        .Field("tailSet", &Treasures::TPurchaseTailButton::tailSet)
        .Field("nameText", &Treasures::TPurchaseTailButton::nameText)
        .Field("jumpTextPrompt", &Treasures::TPurchaseTailButton::jumpTextPrompt);
}
