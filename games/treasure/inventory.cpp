/*
 * Keeps the collected treasures by numbered place and connects them to the slot display, the save
 * data and the hand. Inventory owns the records: it changes them first and raises its events
 * afterwards, and InventoryUI answers by reading the places again. Switching a slot's toggle sends
 * its record to EquipController, which fills or empties the hand. Unlocked masks raise the
 * capacity, and a saved item keeps a place in the unlocked range only if its mask was loaded
 * before the items.
 */
#include "games/treasure/inventory.h"

#include <algorithm>

#include "bridge/ad_manager.h"
#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/gather.h"
#include "games/treasure/hand.h"

namespace Treasures {

// ---- Inventory ---------------------------------------------------------------------

void Inventory::Insert(const TreasureInventoryData& record) {
    // itemDict holds the records by place, while order_ remembers the sequence in which RemoveItem
    // searches them. Both must change together. Overwriting an occupied place alters only the
    // record.
    const bool existed = itemDict.count(record.itemIndex) > 0;
    itemDict[record.itemIndex] = record;
    if (existed) return;  // keeps its place in the entry order
    if (!freeEntries_.empty()) {
        // The hole freed last is filled first. With order_ 0, 1, 2, erasing 1 leaves a hole in the
        // middle, and a later insert at place 5 gives 0, 5, 2.
        order_[freeEntries_.back()] = record.itemIndex;
        freeEntries_.pop_back();
    } else {
        order_.emplace_back(record.itemIndex);
    }
}

void Inventory::Erase(int place) {
    itemDict.erase(place);
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (order_[i] && *order_[i] == place) {
            // The entry is emptied, not removed, because freeEntries_ stores positions in order_
            // that would shift otherwise. A place occurs at most once, so the search can stop.
            order_[i].reset();
            freeEntries_.push_back(i);
            return;
        }
}

std::vector<int> Inventory::EntryOrder() const {
    std::vector<int> out;
    for (const auto& e : order_)
        if (e) out.push_back(*e);
    return out;
}

int Inventory::GetFirstFreeIndex() const {
    // Gaps are filled from the lowest place up; -1 means that no place below Capacity is free.
    for (int i = 0; i < Capacity; ++i)
        if (!itemDict.count(i)) return i;
    return -1;
}

// Capacity never shrinks, so masks can open in any order: after a raise to 5, a raise to 3 leaves
// 5.
void Inventory::RaiseCapacity(int capacity) { Capacity = std::max(Capacity, capacity); }

bool Inventory::AddItem(TreasureInventoryData& item) {
    if (IsFull()) return false;
    int place = item.itemIndex;
    // The wanted place is kept if it is in range and free; otherwise the first free one is taken.
    // The choice is written back to the caller's item.
    if (place < 0 || place >= Capacity || itemDict.count(place)) place = GetFirstFreeIndex();
    if (place < 0) return false;
    item.itemIndex = place;
    Insert({place, item.treasureType, item.isWashed});
    // The record is stored before the events go out, since listeners read it back by place. The
    // single-place event comes first, then the general one.
    OnItemAdded.Invoke(place);
    OnInventoryChanged.Invoke();
    return true;
}

bool Inventory::AddItem(TreasureType type, bool isWashed) {
    // In a full inventory the place is -1 and the other overload refuses the item.
    TreasureInventoryData item{GetFirstFreeIndex(), type, isWashed};
    return AddItem(item);
}

bool Inventory::RemoveItem(TreasureType type, bool isWashed) {
    // Takes the first match in entry order, which need not be the lowest place, and removes just
    // that one even if equal treasures remain. EntryOrder returns a copy, so erasing does not
    // disturb the loop.
    for (int place : EntryOrder()) {
        const TreasureInventoryData& d = itemDict.at(place);
        if (d.treasureType != type || d.isWashed != isWashed) continue;
        Erase(place);
        OnItemRemoved.Invoke(place);
        OnInventoryChanged.Invoke();
        return true;
    }
    return false;
}

bool Inventory::RemoveItem(const TreasureInventoryData* data) {
    if (!data) return false;
    auto it = itemDict.find(data->itemIndex);
    // Kind and washed state must match as well as the place, so an outdated record cannot remove a
    // different treasure that has since moved into that place.
    if (it == itemDict.end() || it->second.treasureType != data->treasureType || it->second.isWashed != data->isWashed)
        return false;
    // Copied before erasing, so the events do not depend on what data points to afterwards.
    const int place = data->itemIndex;
    Erase(place);
    OnItemRemoved.Invoke(place);
    OnInventoryChanged.Invoke();
    return true;
}

std::vector<TreasureInventoryData> Inventory::GetItems() const {
    std::vector<TreasureInventoryData> out;
    for (const auto& [place, d] : itemDict) out.push_back(d);  // the map is ordered by place
    return out;
}

std::optional<TreasureInventoryData> Inventory::GetItemAtIndex(int place) const {
    auto it = itemDict.find(place);
    if (it == itemDict.end()) return std::nullopt;
    return it->second;
}

void Inventory::SetItems(const std::vector<TreasureInventoryData>* list) {
    itemDict.clear();
    order_.clear();
    freeEntries_.clear();
    if (!list) return;
    for (const TreasureInventoryData& d : *list) {
        int place = d.itemIndex;
        // A place outside the capacity is replaced by the first free one: with Capacity 3, a
        // record saved at 4 goes to 0 if that is empty. When nothing is free the record is
        // dropped.
        if (place < 0 || place >= Capacity) place = GetFirstFreeIndex();
        if (place < 0) continue;
        Insert({place, d.treasureType, d.isWashed});
    }
    // One event covers the whole list. OnItemAdded is not raised, so loading refreshes the slots
    // without selecting one.
    OnInventoryChanged.Invoke();
}

// ---- InventorySL -------------------------------------------------------------------

TreasureSaveData InventorySL::Save(TreasureSaveData data) {
    Inventory* inv = inventory.Get();
    // Only the item list is replaced; the other fields of the passed data go back unchanged.
    data.inventoryDataList = inv ? inv->GetItems() : std::vector<TreasureInventoryData>{};
    return data;
}

void InventorySL::Load(const TreasureSaveData& data) {
    Inventory* inv = inventory.Get();
    if (!inv) {
        engine::LogWarning("No data to load or inventory is null");
        return;
    }
    // This loop only reports. An unknown kind is still loaded, keeps its place occupied and is
    // written again by the next Save.
    if (TreasureFactory* f = TreasureFactory::Instance())
        for (const TreasureInventoryData& d : data.inventoryDataList)
            if (d.treasureType != TreasureType::None && !f->GetTreasure(d.treasureType))
                engine::LogWarningF(
                    "InventorySL: the saved treasure kind {} at place {} is not in the catalogue; its slot stays empty",
                    static_cast<int>(d.treasureType), d.itemIndex);
    inv->SetItems(&data.inventoryDataList);
}

// ---- InventoryMask -----------------------------------------------------------------

void InventoryMask::OnCreate() {
    if (!button.Get() && GetEntity()) button.Reset(GetEntity()->GetComponent<engine::ui::Button>());
    if (engine::ui::Button* b = button.Get()) {
        // Removing the earlier listener first keeps a repeated OnCreate from making one click
        // start two videos.
        b->onClick.RemoveListener(clickId_);
        engine::Ref<InventoryMask> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (InventoryMask* m = self.Get()) m->ADOnlock();
        });
    }
}

void InventoryMask::OnDestroy() {
    if (engine::ui::Button* b = button.Get()) b->onClick.RemoveListener(clickId_);
}

void InventoryMask::ADOnlock() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<InventoryMask> self(this);
    ads->ShowVideo([self] {
        // The video ends later, and the mask may be gone by then, so the reference is checked
        // again.
        InventoryMask* m = self.Get();
        if (!m) return;
        // Save recognises an unlocked mask by its switched-off object, so this has to come before
        // the save is written.
        if (engine::Entity* e = m->GetEntity()) e->SetActive(false);
        WriteTreasureSave("InventoryMask");
        m->Open();
    });
}

void InventoryMask::Open() {
    // Each higher id unlocks one more place: id 0 allows 3 and id 2 allows 5.
    if (Inventory* inv = inventory.Get()) inv->RaiseCapacity(id + 3);
}

TreasureSaveData InventoryMask::Save(TreasureSaveData data) {
    engine::Entity* e = GetEntity();
    // The object's own flag is tested, so a mask that is merely hidden along with its parent is
    // not taken for unlocked. The search keeps an id from being listed twice.
    if (e && !e->ActiveSelf() &&
        std::find(data.unlockedLevels.begin(), data.unlockedLevels.end(), id) == data.unlockedLevels.end())
        data.unlockedLevels.push_back(id);
    return data;
}

void InventoryMask::Load(const TreasureSaveData& data) {
    // An id missing from the save leaves the mask as it is; loading can unlock but does not lock
    // again.
    if (std::find(data.unlockedLevels.begin(), data.unlockedLevels.end(), id) == data.unlockedLevels.end()) return;
    if (engine::Entity* e = GetEntity()) e->SetActive(false);
    Open();
}

// ---- Slot --------------------------------------------------------------------------

void Slot::OnCreate() {
    if (engine::ui::Toggle* t = toggle.Get()) {
        t->onValueChanged.RemoveListener(toggleListener_);
        engine::Ref<Slot> self(this);
        toggleListener_ = t->onValueChanged.AddListener([self](bool on) {
            Slot* s = self.Get();
            if (!s) return;
            // The record is read when the toggle changes, so it must be set before the toggle is
            // switched on. Switching off sends an empty value.
            s->OnSlotToggleChanged.Invoke(on ? s->currentTreasureData : std::nullopt);
        });
    }
}

void Slot::OnDestroy() {
    if (engine::ui::Toggle* t = toggle.Get()) t->onValueChanged.RemoveListener(toggleListener_);
}

void Slot::SetCurrentTreasureData(const std::optional<TreasureInventoryData>& data) {
    // Record and interactability change together. EquipController relies on this to disregard a
    // toggle whose slot has no treasure.
    currentTreasureData = data;
    if (engine::ui::Toggle* t = toggle.Get())
        t->SetInteractable(data.has_value() && data->treasureType != TreasureType::None);
}

void Slot::UpdateSlot(const std::optional<TreasureInventoryData>& data) {
    auto clear = [this] {
        if (engine::ui::Image* i = hasItemImage.Get()) i->SetEnabled(false);
        if (engine::ui::Text* t = nameText.Get()) t->text.clear();
        if (engine::ui::Text* t = weightText.Get()) t->text.clear();
        SetCurrentTreasureData(std::nullopt);
    };
    if (!data || data->treasureType == TreasureType::None) {
        clear();
        // Switched off after clearing, so by the time listeners hear of it the slot is already
        // empty and not interactable.
        if (engine::ui::Toggle* t = toggle.Get()) t->SetIsOn(false);
        return;
    }
    TreasureFactory* f = TreasureFactory::Instance();
    Treasure* tpl = f ? f->GetTreasure(data->treasureType) : nullptr;
    if (!tpl) {
        clear();
        return;
    }
    if (engine::ui::Image* i = hasItemImage.Get()) i->SetEnabled(true);
    SetCurrentTreasureData(data);
    // The weight is shown from the start, but the name stays hidden until the treasure is washed.
    if (engine::ui::Text* t = weightText.Get()) t->text = Tools::NumberType::FormatFloat2(tpl->weight()) + "千克";
    if (engine::ui::Text* t = nameText.Get()) t->text = data->isWashed ? tpl->displayName() : std::string("???");
}

// ---- InventoryUI -------------------------------------------------------------------

void InventoryUI::OnCreate() {
    slots.clear();
    if (engine::Entity* e = GetEntity())
        for (Slot* s : ActiveBelow<Slot>(*e)) {
            // The position among the siblings replaces any configured slotIndex, so the third
            // child shows place 2. Siblings that are switched off are not gathered but still
            // count, and reordering the objects changes which place each slot shows.
            if (engine::Entity* se = s->GetEntity()) s->slotIndex = se->SiblingIndex();
            slots.emplace_back(s);
        }
}

void InventoryUI::OnEnable() {
    if (Inventory* inv = inventory.Get()) {
        // Remembers which inventory was subscribed to, so OnDisable unsubscribes from that one
        // even if the inventory field has been changed meanwhile.
        subscribed_.Reset(inv);
        inv->OnInventoryChanged.Add(this, &InventoryUI::RefreshAll);
        inv->OnItemAdded.Add(this, &InventoryUI::OnItemChanged);
        inv->OnItemRemoved.Add(this, &InventoryUI::OnItemChanged);
    }
    // Catches up on changes made while this component was not listening.
    RefreshAll();
}

void InventoryUI::OnDisable() {
    if (Inventory* inv = subscribed_.Get()) {
        inv->OnInventoryChanged.Remove(this, &InventoryUI::RefreshAll);
        inv->OnItemAdded.Remove(this, &InventoryUI::OnItemChanged);
        inv->OnItemRemoved.Remove(this, &InventoryUI::OnItemChanged);
    }
    subscribed_.Reset();
}

void InventoryUI::RefreshAll() {
    Inventory* inv = inventory.Get();
    // Without an inventory each slot is drawn empty.
    for (const auto& ref : slots)
        if (Slot* s = ref.Get()) s->UpdateSlot(inv ? inv->GetItemAtIndex(s->slotIndex) : std::nullopt);
}

void InventoryUI::OnItemChanged(int place) {
    // Serves additions and removals alike; the record now at the place tells them apart.
    lastRefreshedSlotIndex = place;
    Inventory* inv = inventory.Get();
    for (const auto& ref : slots) {
        Slot* s = ref.Get();
        if (!s || s->slotIndex != place) continue;
        s->UpdateSlot(inv ? inv->GetItemAtIndex(place) : std::nullopt);
        // After an addition the slot is selected, which puts the new treasure in the hand through
        // EquipController. After a removal there is no record, and UpdateSlot has already switched
        // the toggle off.
        if (s->currentTreasureData)
            if (engine::ui::Toggle* t = s->toggle.Get()) t->SetIsOn(true);
        return;
    }
}

// ---- EquipController ---------------------------------------------------------------

void EquipController::OnCreate() {
    SingletonMono::OnCreate();
    // A duplicate stops before subscribing, so a slot change is not handled by two controllers.
    // Its slot list stays empty, which leaves OnDestroy nothing to remove.
    if (IsDuplicate()) return;
    slots.clear();
    toggles.clear();
    if (engine::Entity* e = GetEntity())
        for (Slot* s : ActiveBelow<Slot>(*e)) {
            slots.emplace_back(s);
            toggles.push_back(s->toggle);
            s->OnSlotToggleChanged.Add(this, &EquipController::HandleSlotToggleChanged);
        }
}

void EquipController::OnDestroy() {
    for (const auto& ref : slots)
        if (Slot* s = ref.Get()) s->OnSlotToggleChanged.Remove(this, &EquipController::HandleSlotToggleChanged);
}

void EquipController::HandleSlotToggleChanged(std::optional<TreasureInventoryData> data) {
    HandItemSlot* hand = handSlot.Get();
    // Going from slot A to slot B can bring B's record and then A's empty value. The first fills
    // the hand; the second finds B on and interactable below, and must not empty it again.
    if (data && data->treasureType != TreasureType::None) {
        if (hand) hand->EquipTreasure(data->treasureType, data->isWashed);
        CurrentTreasureData = data;
        return;
    }
    // While the selection moves within the toggle group the new slot is on already.
    for (const auto& ref : toggles)
        if (engine::ui::Toggle* t = ref.Get(); t && t->IsOn() && t->IsInteractable()) return;
    // Reached when no usable slot is selected, for instance after the equipped item was removed or
    // its toggle switched off.
    if (hand) hand->UnequipAndDestroyTreasure();
    CurrentTreasureData = data;
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::Inventory, "Treasures.Inventory") {
    // Only the capacity is registered; the records arrive through SetItems and AddItem.
    type.Base<engine::Component>().Field("Capacity", &Treasures::Inventory::Capacity);
}

ENGINE_TYPE(Treasures::InventorySL, "Treasures.InventorySL") {
    type.Base<engine::Component>().Field("inventory", &Treasures::InventorySL::inventory);
}

ENGINE_TYPE(Treasures::InventoryMask, "Treasures.InventoryMask") {
    // ADOnlock is registered along with the fields, so it can also be reached by its name.
    type.Base<engine::Component>()
        .Field("id", &Treasures::InventoryMask::id)
        .Field("button", &Treasures::InventoryMask::button)
        .Field("inventory", &Treasures::InventoryMask::inventory)
        .Method("ADOnlock", &Treasures::InventoryMask::ADOnlock);
}

ENGINE_TYPE(Treasures::Slot, "Treasures.Slot") {
    type.Base<engine::Component>()
        .Field("slotIndex", &Treasures::Slot::slotIndex)
        .Field("hasItemImage", &Treasures::Slot::hasItemImage)
        .Field("nameText", &Treasures::Slot::nameText)
        .Field("weightText", &Treasures::Slot::weightText)
        .Field("toggle", &Treasures::Slot::toggle);
}

ENGINE_TYPE(Treasures::InventoryUI, "Treasures.InventoryUI") {
    // The slots are not registered, as OnCreate gathers them from the objects below.
    type.Base<engine::Component>().Field("inventory", &Treasures::InventoryUI::inventory);
}

ENGINE_TYPE(Treasures::EquipController, "Treasures.EquipController") {
    // CurrentTreasureData is left out because it follows the toggles at run time.
    type.Base<engine::Component>().Field("handSlot", &Treasures::EquipController::handSlot);
}
