/*
 * Runs the shoe shop: which shoes are locked, on sale or owned, buying and wearing them, and
 * showing the worn pair on the player's models. The panel derives the slot states from the
 * inventory, a selected slot feeds the display, and the display's button buys or equips the shoe
 * shown there. Wearing goes through EquipShoose, which holds the current shoe, sets the jump
 * multiplier and tells its listeners, ShooseModel among them. A null shoe means "none worn" along
 * this whole path.
 */
#include "games/jump/shoes.h"

#include <algorithm>

#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/jump/hud.h"
#include "games/jump/jump_value.h"
#include "ui/binding/click.h"

namespace Jumps {

namespace {

template <class C>
void SetShown(const engine::Ref<C>& c, bool shown) {
    if (C* p = c.Get()) p->GetEntity()->SetActive(shown);
}

void Play(const engine::Ref<engine::AudioSource>& s) {
    if (engine::AudioSource* a = s.Get()) a->Play();
}

// Turns the factory's raw pointer into an owning reference that shares the existing ownership,
// which requires the item to be held by a shared pointer already. Null, or an item that is no
// shoe, gives null.
engine::AssetRef<ShooseSO> AsShoose(Items::ItemSO* item) {
    if (!item) return nullptr;
    return std::dynamic_pointer_cast<ShooseSO>(item->shared_from_this());
}

// The payload type is spelled out because it has to match the parameter of the channel's
// subscribers, such as ShooseModel::UpdateShoose.
void RaiseShoose(const engine::AssetRef<EventSystems::EventSO>& channel, const ShooseSO* shoose) {
    if (channel) channel->Invoke<const ShooseSO*>(shoose);
}

void SetButtonLabel(engine::ui::Button* b, const char* label) {
    if (!b) return;
    if (auto* t = b->GetEntity()->GetComponentInChildren<engine::ui::Text>(true)) t->text = label;
}

}  // namespace

// ---- EquipShoose ---------------------------------------------------------------------------

void EquipShoose::Equip(engine::AssetRef<ShooseSO> shoose) {
    // Stored before the event, so a listener that reads currentShoose sees the new shoe. The jump
    // multiplier is set only after the listeners have run.
    currentShoose = std::move(shoose);
    const ShooseSO* s = currentShoose.get();
    onShooseEquipped.Invoke(s);
    // Without a shoe the factor goes back to the neutral 1, not 0, which would wipe out whatever
    // it multiplies.
    if (::JumpValue* v = jumpValue.Get()) v->shooseMultiply = s ? s->multiplier : 1.0f;
}

// For changes made by the player. Load calls Equip directly, so restoring a save doesn't write
// one.
void EquipShoose::Equip_Save(engine::AssetRef<ShooseSO> shoose) {
    Equip(std::move(shoose));
    WriteJumpSave("EquipShoose");
}

JumpSaveData EquipShoose::Save(JumpSaveData data) {
    // Id 0 is reserved for "no shoe worn"; Load returns early on it and raises no event.
    data.equippedShooseId = currentShoose ? currentShoose->id : 0;
    return data;
}

void EquipShoose::Load(const JumpSaveData& data) {
    if (data.equippedShooseId == 0) return;
    Items::ItemFactory* f = Items::ItemFactory::Instance();
    // An id that is no longer a shoe leaves the player without one.
    Equip(AsShoose(f ? f->GetItemSO(data.equippedShooseId) : nullptr));
}

// ---- ShooseModel ---------------------------------------------------------------------------

void ShooseModel::OnCreate() {
    shooseDict.clear();
    if (PlayerModle* pm = playerModel.Get()) {
        for (const auto& stage : pm->playerStages) {
            engine::Entity* model = stage.model.Get();
            if (!model) continue;
            if (shooseDict.count(stage.animalType)) {
                engine::LogWarning("ShooseModel: animal " + std::to_string(static_cast<int>(stage.animalType)) +
                                   " is listed twice; the first model keeps the shoes");
                continue;
            }
            ShoosePoint point;
            point.animalType = stage.animalType;
            for (JumpShoose* marker : model->GetComponentsInChildren<JumpShoose>(true))
                point.shoosePoints.emplace_back(marker);
            shooseDict.emplace(stage.animalType, std::move(point));
        }
    }
    // The subscribed channel is remembered apart from the field, so OnDestroy unsubscribes from
    // the same one even if the field has been reassigned.
    if (onShooseEquipped) {
        onShooseEquipped->Subscribe(this, &ShooseModel::UpdateShoose);
        subscribedChannel_ = onShooseEquipped;
    }
    // The component's event also covers a loaded shoe, for which the channel isn't raised. A press
    // of the equip button can arrive through both; that is harmless because UpdateShoose replaces
    // the copies instead of adding to them.
    if (EquipShoose* e = equipShoose.Get()) {
        e->onShooseEquipped.Add(this, &ShooseModel::UpdateShoose);
        subscribedEquip_.Reset(e);
    }
}

void ShooseModel::OnDestroy() {
    if (subscribedChannel_) subscribedChannel_->Unsubscribe(this, &ShooseModel::UpdateShoose);
    subscribedChannel_.reset();
    if (EquipShoose* e = subscribedEquip_.Get()) e->onShooseEquipped.Remove(this, &ShooseModel::UpdateShoose);
}

// Dresses the markers of all collected animals, not just one, so the shoes are in place whichever
// model is shown. The old copies are destroyed first, which means a null shoe or one without a
// template simply leaves the markers bare.
void ShooseModel::UpdateShoose(const ShooseSO* shoose) {
    engine::World* w = GetWorld();
    if (!w) return;
    for (auto& [type, point] : shooseDict) {
        for (auto& ref : point.shoosePoints) {
            JumpShoose* marker = ref.Get();
            if (!marker) continue;
            engine::Entity* m = marker->GetEntity();
            const auto children = m->Children();  // a copy: the list changes as copies are added
            for (const auto& child : children) w->Destroy(child.get());
            if (!shoose || shoose->worldTemplate.Empty()) continue;
            engine::Entity* copy = w->Instantiate(shoose->worldTemplate, m);
            if (!copy) continue;
            // The marker alone decides where the shoe sits: position, rotation (w = 1 is the
            // identity) and scale override what the template brought along.
            copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
            copy->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            copy->GetTransform().SetLocalScale(glm::vec3(1.0f));
        }
    }
}

// ---- ShooseSlot ----------------------------------------------------------------------------

void ShooseSlot::Refresh() {
    const ShooseSO* s = data.get();
    if (engine::ui::Image* i = iconImage.Get()) i->sprite = s ? s->icon : nullptr;
    if (engine::ui::Text* t = bottomPriceText.Get()) t->text = s ? Tools::NumberType::Format(s->price) : std::string();
    SetShown(lockMask, IsLocked);
}

void ShooseSlot::SetLocked(bool locked) {
    IsLocked = locked;
    SetShown(lockMask, locked);
}

void ShooseSlot::OnToggleValueChanged(bool isOn) {
    // A locked slot can't be selected: its mark is hidden and the selection is reported with null
    // instead of this slot. ShooseDisplay::Refresh closes when it gets a null slot.
    if (IsLocked) {
        SetShown(selectedMask, false);
        InvokeSelectedWithNull();
        return;
    }
    SetShown(selectedMask, isOn);
    // The sound belongs to switching on only, while InvokeSelected below runs for switching off as
    // well.
    if (isOn && !selectAudioName.empty())
        if (auto* audio = Tools::AudioManager::Instance()) audio->PlayAudio(selectAudioName);
    InvokeSelected();
}

// ---- ShoosePanel ---------------------------------------------------------------------------

void ShoosePanel::InitUI() {
    // Under two UI roots the start-up comes twice: the grid is built once.
    if (!slotList.empty()) return;
    // The shoes are picked out of the factory's mixed item list before the base builds the grid,
    // and they keep the list's order. That order is also the order of sale, since RefreshUnlock
    // works by slot position.
    dataList.clear();
    if (Items::ItemFactory* f = itemFactory.Get())
        for (const auto& item : f->itemSOList)
            if (auto shoose = std::dynamic_pointer_cast<ShooseSO>(item)) dataList.push_back(std::move(shoose));
    // Needs its own guard: with no shoes the slot list stays empty, so a second start-up gets past
    // the check above and would subscribe again.
    if (Items::Inventory* inv = inventory.Get(); inv && !subscribed_.Get()) {
        inv->OnItemAdded.Add(this, &ShoosePanel::OnItemAdded);
        subscribed_.Reset(inv);
    }
    GridPanel::InitUI();
    // Right from the start, before any load: the first shoe on sale, the rest locked.
    if (Items::Inventory* inv = inventory.Get()) {
        const auto stacks = inv->GetItems();
        RefreshUnlock(&stacks);
    }
}

void ShoosePanel::OnDestroy() {
    if (Items::Inventory* inv = subscribed_.Get()) inv->OnItemAdded.Remove(this, &ShoosePanel::OnItemAdded);
}

void ShoosePanel::OnItemAdded(std::int64_t, int) {
    RefreshUI();
}

// Recomputes the locks from the current inventory before the grid redraws. Without an inventory
// nothing changes.
void ShoosePanel::RefreshUI() {
    Items::Inventory* inv = inventory.Get();
    if (!inv) return;
    const auto items = inv->GetItems();
    RefreshUnlock(&items);
    GridPanel::RefreshUI();
}

// Reads the items from the save record itself and not from the inventory, so it doesn't matter
// which of the two loads first.
void ShoosePanel::Load(const JumpSaveData& data) {
    RefreshUnlock(&data.inventoryItems);
}

// Positions past the end give null, which RefreshUnlock relies on once the last shoe is owned.
ShooseSlot* ShoosePanel::SlotAt(std::size_t position) const {
    return position < slotList.size() ? dynamic_cast<ShooseSlot*>(slotList[position].Get()) : nullptr;
}

// Rebuilds all slot states from a list of item stacks. Owned shoes are open with hasItem set, the
// one on sale is open without it, and the rest are locked. With slots 0 and 2 of five owned,
// highest is 2, so slot 3 goes on sale while 1 and 4 stay locked.
void ShoosePanel::RefreshUnlock(const std::vector<Items::Inventory::InventoryItem>* inventoryItems) {
    if (!inventoryItems) return;
    Items::ItemFactory* f = itemFactory.Get();
    std::vector<ShooseSlot*> owned;
    for (const auto& stack : *inventoryItems) {
        Items::ItemSO* item = nullptr;
        // The inventory holds other items too, coins among them; only ids that the factory knows
        // as shoes count.
        if (!f || !f->TryGetItemSO(stack.id, item) || !dynamic_cast<ShooseSO*>(item)) continue;
        if (ShooseSlot* s = GetSlotById<ShooseSlot>(stack.id)) owned.push_back(s);
    }
    // Everything is locked first, so a shoe that has left the list doesn't keep its old state.
    for (std::size_t i = 0; i < slotList.size(); ++i)
        if (ShooseSlot* s = SlotAt(i)) {
            s->SetLocked(true);
            s->hasItem = false;
        }
    // Starts at -1 so that a player without shoes gets position 0 on sale.
    int highest = -1;
    for (ShooseSlot* s : owned) {
        s->SetLocked(false);
        s->hasItem = true;
        s->Refresh();
        for (std::size_t i = 0; i < slotList.size(); ++i)
            if (slotList[i].Get() == s) highest = std::max(highest, static_cast<int>(i));
    }
    // The only shoe on sale: the one after the highest owned.
    if (ShooseSlot* next = SlotAt(static_cast<std::size_t>(highest + 1))) next->SetLocked(false);
    // Comes last because the buttons beside the display are chosen by hasItem, which is final only
    // now.
    RefreshDisplay();
}

// ---- ShooseDisplay -------------------------------------------------------------------------

void ShooseDisplay::Refresh(UI::GridPanel::ISlot<ShooseSO>* slot) {
    DisplayBase::Refresh(slot);
    const ShooseSO* s = currentData.get();
    if (!slot || !s) {
        Close();
        return;
    }
    Open();
    if (engine::ui::Image* i = icon.Get()) i->sprite = s->icon;
    if (engine::ui::Text* t = price.Get()) t->text = std::to_string(s->price);
    if (engine::ui::Text* t = mutiplier.Get()) t->text = "x" + OneDecimal(s->multiplier);
}

// ---- ShooseDisplayButton -------------------------------------------------------------------

void ShooseDisplayButton::InitUI() {
    // Bound once: a second start-up (two UI roots) must not buy or toggle twice per press.
    if (bound_) return;
    bound_ = true;
    // The callback holds this reference instead of a bare pointer and checks it at each call, so a
    // notification after the button is gone does nothing.
    engine::Ref<ShooseDisplayButton> self(this);
    if (engine::ui::Button* b = purchaseButton.Get())
        UI::BindClick(b, this, &ShooseDisplayButton::OnPurchase);
    if (engine::ui::Button* b = equipButton.Get())
        UI::BindClick(b, this, &ShooseDisplayButton::OnEquip);
    if (ShooseDisplay* d = display.Get(); d && !subscribedDisplay_.Get()) {
        // A lambda can't be compared for removal, so the listener is registered under a key made
        // of this button and the display. OnDestroy builds the same key to remove it.
        d->AddOnDataChanged(events::ListenerId::Keyed(this, d), [self](UI::GridPanel::ISlot<ShooseSO>* slot) {
            if (ShooseDisplayButton* s = self.Get()) s->OnDisplayDataChanged(slot);
        });
        subscribedDisplay_.Reset(d);
    }
    if (EquipShoose* e = equipShoose.Get(); e && !subscribedEquip_.Get()) {
        e->onShooseEquipped.Add(this, &ShooseDisplayButton::OnEquipped);
        subscribedEquip_.Reset(e);
    }
}

// Uses the remembered objects, not the fields, so it removes exactly what InitUI added and skips
// what no longer exists.
void ShooseDisplayButton::OnDestroy() {
    if (ShooseDisplay* d = subscribedDisplay_.Get()) d->RemoveOnDataChanged(events::ListenerId::Keyed(this, d));
    if (EquipShoose* e = subscribedEquip_.Get()) e->onShooseEquipped.Remove(this, &ShooseDisplayButton::OnEquipped);
}

// Swaps between buying and equipping according to hasItem. A null slot leaves both buttons as they
// are.
void ShooseDisplayButton::OnDisplayDataChanged(UI::GridPanel::ISlot<ShooseSO>* slot) {
    auto* s = dynamic_cast<ShooseSlot*>(slot);
    if (!s) return;
    if (s->hasItem) {
        SetShown(equipButton, true);
        SetShown(purchaseButton, false);
        RefreshEquipButton();
    } else {
        SetShown(purchaseButton, true);
        SetShown(equipButton, false);
    }
}

// Compares the worn and the shown shoe by identity and keeps the result in needEquip, which
// decides what the next press of OnEquip does. It must therefore run after each change of the worn
// shoe, or the label and the action would be out of date.
void ShooseDisplayButton::RefreshEquipButton() {
    const ShooseDisplay* d = display.Get();
    const ShooseSO* shown = d ? d->currentData.get() : nullptr;
    const EquipShoose* e = equipShoose.Get();
    const ShooseSO* worn = e ? e->currentShoose.get() : nullptr;
    needEquip = worn != shown;
    SetButtonLabel(equipButton.Get(), needEquip ? "装备" : "已装备");
}

// Buys the displayed shoe and puts it on at once. Exactly the price is enough: 500 coins buy a
// shoe for 500 and leave 0, while 499 only bring up the prompt and its sound.
void ShooseDisplayButton::OnPurchase() {
    ShooseDisplay* d = display.Get();
    engine::AssetRef<ShooseSO> shoose = d ? d->currentData : nullptr;
    Items::Inventory* inv = inventory.Get();
    if (!shoose || !inv || !coinData) return;
    // A shoe already owned is never paid for twice.
    if (inv->HasItem(shoose->id)) return;
    if (inv->GetTotalQuantity(coinData->id) >= shoose->price) {
        inv->RemoveItem(coinData->id, shoose->price);
        // The panel listens to the inventory's OnItemAdded, and through it the next shoe goes on
        // sale.
        inv->AddItem(shoose->id, 1);
        SetShown(purchaseButton, false);
        SetShown(equipButton, true);
        Play(buyAudioSource);
        Equip();
        // Equip saves only when an EquipShoose is set; this write records the purchase without one
        // too.
        WriteJumpSave("ShooseDisplayButton");
    } else {
        if (UI::JumpTextPrompt* p = jumpTextPrompt.Get()) p->Show("金币不足！", 2.0f);
        Play(noMoneyAudioSource);
    }
}

// Puts on whichever shoe the display holds at this moment. The label is refreshed after Equip_Save
// because it reads the shoe stored there.
void ShooseDisplayButton::Equip() {
    ShooseDisplay* d = display.Get();
    engine::AssetRef<ShooseSO> shoose = d ? d->currentData : nullptr;
    if (EquipShoose* e = equipShoose.Get()) e->Equip_Save(shoose);
    RefreshEquipButton();
    RaiseShoose(onShooseEquipped, shoose.get());
}

// Acts as a toggle on needEquip. Taking the shoe off leaves none worn, so the refresh sets
// needEquip again and the next press puts the displayed shoe back on.
void ShooseDisplayButton::OnEquip() {
    ShooseDisplay* d = display.Get();
    engine::AssetRef<ShooseSO> shoose = d ? d->currentData : nullptr;
    EquipShoose* e = equipShoose.Get();
    if (needEquip) {
        if (e) e->Equip_Save(shoose);
        Play(equipAudioSource);
        RefreshEquipButton();
        RaiseShoose(onShooseEquipped, shoose.get());
    } else {
        if (e) e->Equip_Save(nullptr);
        Play(unequipAudioSource);
        RefreshEquipButton();
        // Null tells the channel's subscribers to take the shoes off; ShooseModel then empties its
        // markers.
        RaiseShoose(onShooseEquipped, nullptr);
    }
}

}  // namespace Jumps

// The registered names are strings of their own: renaming a C++ member doesn't rename them, and
// data that refers to them keeps the old spelling.
ENGINE_TYPE(Jumps::ShooseSO, "Jumps.ShooseSO") {
    using T = Jumps::ShooseSO;
    type.Base<Items::ItemSO>()
        .Field("shooseType", &T::shooseType)
        .Field("price", &T::price)
        .Field("multiplier", &T::multiplier);
}

// Registers no fields, as the component only marks a spot on a model for ShooseModel to find.
ENGINE_TYPE(Jumps::JumpShoose, "Jumps.JumpShoose") {
    type.Base<engine::Component>();
}

ENGINE_TYPE(Jumps::EquipShoose, "Jumps.EquipShoose") {
    using T = Jumps::EquipShoose;
    type.Base<engine::Component>().Field("currentShoose", &T::currentShoose).Field("jumpValue", &T::jumpValue);
}

ENGINE_TYPE(Jumps::ShooseModel, "Jumps.ShooseModel") {
    using T = Jumps::ShooseModel;
    type.Base<engine::Component>()
        .Field("playerModel", &T::playerModel)
        .Field("onShooseEquipped", &T::onShooseEquipped)
        .Field("equipShoose", &T::equipShoose);
}

// IsLocked and hasItem are left out because RefreshUnlock derives them from the inventory.
ENGINE_TYPE(Jumps::ShooseSlot, "Jumps.ShooseSlot") {
    using T = Jumps::ShooseSlot;
    type.Base<engine::Component>()
        .Field("toggle", &T::toggle)
        .Field("iconImage", &T::iconImage)
        .Field("lockMask", &T::lockMask)
        .Field("selectedMask", &T::selectedMask)
        .Field("bottomPriceText", &T::bottomPriceText)
        .Field("selectAudioName", &T::selectAudioName);
}

ENGINE_TYPE(Jumps::ShoosePanel, "Jumps.ShoosePanel") {
    using T = Jumps::ShoosePanel;
    type.Base<engine::Component>()
        .Field("slotTemplate", &T::slotTemplate)
        .Field("slotParent", &T::slotParent)
        .Field("display", &T::display)
        .Field("itemFactory", &T::itemFactory)
        .Field("inventory", &T::inventory)
        .Method("RefreshUI", &T::RefreshUI);
}

ENGINE_TYPE(Jumps::ShooseDisplay, "Jumps.ShooseDisplay") {
    using T = Jumps::ShooseDisplay;
    type.Base<engine::Component>().Field("icon", &T::icon).Field("price", &T::price).Field("mutiplier", &T::mutiplier);
}

// The handlers are registered by name in addition to the click bindings made in InitUI. needEquip
// isn't registered, being recomputed by RefreshEquipButton.
ENGINE_TYPE(Jumps::ShooseDisplayButton, "Jumps.ShooseDisplayButton") {
    using T = Jumps::ShooseDisplayButton;
    type.Base<engine::Component>()
        .Field("purchaseButton", &T::purchaseButton)
        .Field("equipButton", &T::equipButton)
        .Field("display", &T::display)
        .Field("inventory", &T::inventory)
        .Field("coinData", &T::coinData)
        .Field("equipShoose", &T::equipShoose)
        .Field("jumpTextPrompt", &T::jumpTextPrompt)
        .Field("toggleText", &T::toggleText)
        .Field("buyAudioSource", &T::buyAudioSource)
        .Field("noMoneyAudioSource", &T::noMoneyAudioSource)
        .Field("equipAudioSource", &T::equipAudioSource)
        .Field("unequipAudioSource", &T::unequipAudioSource)
        .Field("onShooseEquipped", &T::onShooseEquipped)
        .Method("OnPurchase", &T::OnPurchase)
        .Method("OnEquip", &T::OnEquip)
        .Method("RefreshEquipButton", &T::RefreshEquipButton);
}
