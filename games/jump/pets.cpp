/*
 * Turns the backpack's two pet lists, owned and equipped, into slots, labels and a coin factor.
 * JumpPetPanel makes one slot per owned pet and sorts them, then JumpEquippedPet marks the slots
 * that stand for equipped entries and raises the equipped-pets channel. A slot click runs the
 * other way: it edits the equipped list, rebuilds the marks, which raises the channel, and then
 * saves. The buff and the labels listen to that channel and work from the list it carries. The
 * backpack's lists are the source of truth; slots and marks are rebuilt from them.
 */
#include "games/jump/pets.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "core/tools/audio_manager.h"
#include "core/tools/enum_name.h"
#include "core/tools/number_type.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/slide/pet_fields.h"

namespace Jumps {

namespace {

using SlotRef = engine::Ref<JumpPetBackpackSlot>;

// Accepts null, so the result of a slot reference can be tested directly, even after the slot was
// destroyed.
bool ShowsPet(const JumpPetBackpackSlot* slot) {
    return slot && slot->petSO;
}

// The plain float text of a slot's multiplier: the shortest form that reads
// back as the same float, "." as decimal point whatever the process locale.
std::string PlainFloat(float value) {
    return fmt::format("{}", value);
}

}  // namespace

// Null covers three cases: None, no factory in place, and a pet the factory doesn't know. Callers
// must test the result.
engine::AssetRef<JumpPetSO> FindPetSO(JumpPetEnum pet) {
    if (pet == JumpPetEnum::None) return nullptr;
    auto* factory = Tools::ItemFactory<JumpPetSO>::Instance();
    return factory ? factory->GetItemSOFromType(static_cast<int>(pet)) : nullptr;
}

float SumPetMultipliers(const PetList* pets) {
    return SumPetField(pets, &JumpPetSO::multiplier);
}

float SumPetField(const PetList* pets, float JumpPetSO::*field) {
    if (!pets) return 0.0f;
    float sum = 0.0f;
    for (JumpPetEnum p : *pets)
        if (auto so = FindPetSO(p)) sum += (*so).*field;
    return sum;
}

std::string MultiplierDigits(float value) {
    return Tools::NumberType::FormatFloat2(value);
}

// ---- JumpPetBackpackSlot -----------------------------------------------------

void JumpPetBackpackSlot::SetPet(engine::AssetRef<JumpPetSO> pet) {
    ShowPet(std::move(pet), &JumpPetSO::multiplier);
}

// The member pointer picks which multiplier the text shows. The pet is taken by value because
// Refresh passes the slot's own petSO, which this method resets or overwrites.
void JumpPetBackpackSlot::ShowPet(engine::AssetRef<JumpPetSO> pet, float JumpPetSO::*shown) {
    if (!pet) {
        petSO.reset();
        if (auto* t = petName.Get()) t->SetText("");
        if (auto* t = multiplierText.Get()) t->SetText("");
        if (auto* i = petIcon.Get()) {
            i->SetSprite(nullptr);
            // The icon's entity is switched off as well, since an image without a sprite may still
            // draw a blank box.
            if (i->GetEntity()) i->GetEntity()->SetActive(false);
        }
        return;
    }
    petSO = std::move(pet);
    if (auto* t = petName.Get()) t->SetText(petSO->itemName);
    if (auto* i = petIcon.Get()) {
        i->SetSprite(petSO->icon);
        if (i->GetEntity()) i->GetEntity()->SetActive(true);
    }
    if (auto* t = multiplierText.Get()) t->SetText("x" + PlainFloat((*petSO).*shown));
}

// State 1 means equipped and any other value means not equipped. The pet is shown again first, so
// texts and icon are also brought up to date.
void JumpPetBackpackSlot::Refresh(int state) {
    SetPet(petSO);
    const bool equipped = state == 1;
    if (auto* b = background.Get()) b->SetColor(equipped ? equippedColor : normalColor);
    if (auto* c = checkImage.Get()) c->SetActive(equipped);
}

// A press does nothing by itself; the click counts on release.
void JumpPetBackpackSlot::OnPointerDown(engine::ui::PointerEventData&) {}

void JumpPetBackpackSlot::OnPointerUp(engine::ui::PointerEventData&) {
    // The handlers run before the sound, and the sound plays even when they refuse the click, for
    // example at the equip limit.
    onClick.Invoke(this);
    if (auto* audio = Tools::AudioManager::Instance()) audio->PlayAudio("Gain");
}

// ---- JumpPetPanel -------------------------------------------------------------

void JumpPetPanel::OnCreate() {
    if (onPetChanged) onPetChanged->Subscribe(this, &JumpPetPanel::Refresh);
    // A reference set beforehand wins; otherwise the component on the same entity is used. Writing
    // this panel into it completes the link from both sides, whichever of the two was created
    // first.
    if (!equippedPet.Get()) equippedPet.Reset(GetEntity()->GetComponent<JumpEquippedPet>());
    if (auto* e = equippedPet.Get()) e->petPanel.Reset(this);
}

void JumpPetPanel::OnDestroy() {
    if (onPetChanged) onPetChanged->Unsubscribe(this, &JumpPetPanel::Refresh);
}

std::vector<engine::Ref<JumpPetBackpackSlot>> JumpPetPanel::equippedSlots() const {
    if (auto* e = equippedPet.Get()) return e->EquippedSlots();
    return {};
}

// The order matters: slots must exist and show their pets before they can be sorted, and the marks
// are matched against slots in their sorted order.
void JumpPetPanel::Refresh() {
    RefreshSlot();
    Sort();
    RefreshSlotState();
}

void JumpPetPanel::RefreshSlotState() {
    // Looked up again here because the component may have been missing when the panel was created.
    if (!equippedPet.Get()) equippedPet.Reset(GetEntity()->GetComponent<JumpEquippedPet>());
    if (auto* e = equippedPet.Get()) e->RefreshSlotState();
}

void JumpPetPanel::RefreshSlot() {
    JumpPetBackpack* backpack = JumpPetBackpack::Instance();
    MatchSlotsTo(backpack ? backpack->petList : PetList{});
}

// Makes slot i show owned pet i, reusing slots where it can. The previous sort may have moved the
// slots, so a slot can get a different pet here: with multipliers 1 and 3 in collection order, the
// slots were left as 3, 1, are rewritten to 1, 3, and Sort then swaps them again. This is why
// equipped marks can't rely on a slot keeping its pet.
void JumpPetPanel::MatchSlotsTo(const PetList& owned) {
    engine::World* world = GetWorld();
    // A new slot from the template, or nullptr (logged once per call) without one.
    bool warned = false;
    auto newSlot = [&]() -> JumpPetBackpackSlot* {
        JumpPetBackpackSlot* tpl = slotTemplate.Get();
        if (!tpl || !world || !tpl->GetEntity()) {
            if (!warned) engine::LogWarning("JumpPetPanel: no slot template, the owned pets can't be listed");
            warned = true;
            return nullptr;
        }
        engine::Entity* copy = world->Instantiate(*tpl->GetEntity(), contentRoot.Get());
        if (!copy) return nullptr;
        // The copy is switched on explicitly, so the template itself can stay hidden in the scene.
        copy->SetActive(true);
        return copy->GetComponent<JumpPetBackpackSlot>();
    };

    while (backpackSlots.size() < owned.size()) {
        JumpPetBackpackSlot* s = newSlot();
        // Stops at the first failure; retrying would loop forever, as the list would not grow.
        if (!s) break;
        backpackSlots.emplace_back(s);
    }
    while (backpackSlots.size() > owned.size()) {
        SlotRef last = backpackSlots.back();
        // The reference leaves the list before the entity is destroyed, so later steps don't meet
        // the dying slot.
        backpackSlots.pop_back();
        if (auto* s = last.Get(); s && world) world->Destroy(s->GetEntity());
    }
    // Both bounds are needed, because without a template there can be fewer slots than owned pets.
    for (std::size_t i = 0; i < owned.size() && i < backpackSlots.size(); ++i) {
        JumpPetBackpackSlot* s = backpackSlots[i].Get();
        // A slot destroyed meanwhile is replaced by a new copy (skipped without a template).
        if (!s) {
            s = newSlot();
            if (!s) continue;
            backpackSlots[i].Reset(s);
        }
        // Skips slots that already show the right pet. A pet without an asset empties its slot but
        // keeps the place, so the indices still match the owned list.
        if (!ShowsPet(s) || s->petSO->itemType != owned[i]) s->SetPet(FindPetSO(owned[i]));
    }
}

void JumpPetPanel::Sort() {
    // Empty and destroyed slots count as 0 and therefore sort behind pets with a positive
    // multiplier.
    auto key = [](const SlotRef& r) {
        const JumpPetBackpackSlot* s = r.Get();
        return ShowsPet(s) ? s->petSO->multiplier : 0.0f;
    };
    // Stable, so slots of equal multiplier keep the collection's order.
    std::stable_sort(backpackSlots.begin(), backpackSlots.end(),
                     [&](const SlotRef& a, const SlotRef& b) { return key(a) > key(b); });
    engine::Entity* root = contentRoot.Get();
    // Copies the sorted order to the screen, going upward so that places already set stay put.
    // Slots outside the content root are left alone.
    for (std::size_t i = 0; i < backpackSlots.size(); ++i) {
        JumpPetBackpackSlot* s = backpackSlots[i].Get();
        if (s && root && s->GetEntity()->Parent() == root)
            s->GetEntity()->SetSiblingIndex(static_cast<int>(i));
    }
}

// ---- JumpEquippedPet ------------------------------------------------------------

void JumpEquippedPet::OnCreate() {
    if (!petPanel.Get()) petPanel.Reset(GetEntity()->GetComponent<JumpPetPanel>());
}

void JumpEquippedPet::OnDestroy() {
    // The slots can outlive this component, so its click handler is taken off each one still
    // alive.
    if (auto* panel = petPanel.Get())
        for (const SlotRef& r : panel->backpackSlots)
            if (auto* s = r.Get()) s->onClick.Remove(this, &JumpEquippedPet::HandleSlotClick);
}

// Uses the backpack's limit when there is one, and otherwise 3.
int JumpEquippedPet::MaxEquipped() const {
    if (JumpPetBackpack* b = JumpPetBackpack::Existing()) return b->maxEquippedPets;
    return 3;
}

void JumpEquippedPet::RefreshSlotState() {
    JumpPetBackpack* backpack = JumpPetBackpack::Instance();
    RebuildSlotState(backpack ? backpack->equippedPets : PetList{});
}

// Gives each equipped entry one slot of its own, preferring a slot that was marked before. With
// slots A, A, B and the second A marked, equipping B keeps the mark on that second A instead of
// moving it to the first. The list is a copy, so listeners that change the backpack can't disturb
// the loop.
void JumpEquippedPet::RebuildSlotState(PetList equipped) {
    JumpPetPanel* panel = petPanel.Get();
    if (!panel) return;
    const SlotList slots = panel->backpackSlots;

    UpdateSlotEvents(slots);
    // The old marks are saved before the clear because FindPreferredSlot needs them below.
    const SlotList previous = equippedSlots_;
    equippedSlots_.clear();
    equippedIndex_.clear();
    // All marks are cleared first, so only the slots matched below end up marked.
    for (const SlotRef& r : slots)
        if (JumpPetBackpackSlot* s = r.Get(); ShowsPet(s)) s->Refresh(0);

    // Slots already taken in this pass. Without it, two equipped pets of the same kind would both
    // land on one slot.
    std::vector<const JumpPetBackpackSlot*> assigned;
    auto isAssigned = [&](const JumpPetBackpackSlot* s) {
        return std::find(assigned.begin(), assigned.end(), s) != assigned.end();
    };
    for (std::size_t k = 0; k < equipped.size(); ++k) {
        const JumpPetEnum p = equipped[k];
        JumpPetBackpackSlot* s = FindPreferredSlot(previous, slots, assigned, p);
        if (!s) {
            for (const SlotRef& r : slots) {
                JumpPetBackpackSlot* c = r.Get();
                if (ShowsPet(c) && !isAssigned(c) && c->petSO->itemType == p) {
                    s = c;
                    break;
                }
            }
        }
        // An equipped pet without a slot stays in the backpack's list but gets no mark. For a list
        // of unknown, A this leaves one slot with index 1, which is what equippedIndex_ records.
        if (!s) continue;
        s->Refresh(1);
        assigned.push_back(s);
        equippedSlots_.emplace_back(s);
        equippedIndex_.push_back(k);
    }
    NotifyEquippedPetsChanged();
}

// Returns a formerly marked slot that is still listed, not yet taken and showing this pet now. The
// pet is checked afresh because MatchSlotsTo may have given the slot another one.
JumpPetBackpackSlot* JumpEquippedPet::FindPreferredSlot(
    const SlotList& previousEquippedSlots, const SlotList& backpackSlots,
    const std::vector<const JumpPetBackpackSlot*>& assigned, JumpPetEnum petType) const {
    for (const SlotRef& r : previousEquippedSlots) {
        JumpPetBackpackSlot* s = r.Get();
        if (!ShowsPet(s)) continue;
        if (std::find(assigned.begin(), assigned.end(), s) != assigned.end()) continue;
        const bool listed = std::any_of(backpackSlots.begin(), backpackSlots.end(),
                                        [s](const SlotRef& b) { return b.Get() == s; });
        if (listed && s->petSO->itemType == petType) return s;
    }
    return nullptr;
}

void JumpEquippedPet::UpdateSlotEvents(const SlotList& backpackSlots) {
    for (const SlotRef& r : backpackSlots) {
        JumpPetBackpackSlot* s = r.Get();
        if (!s) continue;
        // Removing first keeps a single handler per slot. Repeated rebuilds would otherwise stack
        // them, and one click would toggle several times.
        s->onClick.Remove(this, &JumpEquippedPet::HandleSlotClick);
        s->onClick.Add(this, &JumpEquippedPet::HandleSlotClick);
    }
}

void JumpEquippedPet::HandleSlotClick(JumpPetBackpackSlot* slot) {
    ToggleEquipSlot(slot);
}

// The list changes first, then the marks and listeners follow, and the save comes last. A refused
// toggle does none of these.
bool JumpEquippedPet::ToggleEquipSlot(JumpPetBackpackSlot* slot) {
    if (!ShowsPet(slot)) return false;
    JumpPetBackpack* backpack = JumpPetBackpack::Instance();
    if (!backpack || !ToggleIn(slot, backpack->equippedPets, MaxEquipped())) return false;
    RefreshSlotState();
    WriteSave();
    return true;
}

// Decides by slot, not by kind of pet, so two slots with the same pet toggle independently. It
// edits only the lists; the caller must rebuild afterwards, because after a removal the later
// values in equippedIndex_ still count the erased entry.
bool JumpEquippedPet::ToggleIn(JumpPetBackpackSlot* slot, PetList& equipped, int limit) {
    if (!ShowsPet(slot)) return false;
    auto it = std::find_if(equippedSlots_.begin(), equippedSlots_.end(),
                           [slot](const SlotRef& r) { return r.Get() == slot; });
    if (it == equippedSlots_.end()) {
        if (static_cast<int>(equipped.size()) >= limit) return false;
        equippedSlots_.emplace_back(slot);
        // Taken before the push, so it is the new entry's position: with two pets equipped, the
        // third gets index 2.
        equippedIndex_.push_back(equipped.size());
        equipped.push_back(slot->petSO->itemType);
    } else {
        const auto i = static_cast<std::size_t>(it - equippedSlots_.begin());
        // The slot's own entry of equippedPets: the same position unless an
        // equipped pet without a slot (unknown to the registry) sits before it.
        const std::size_t k = i < equippedIndex_.size() ? equippedIndex_[i] : i;
        // The list may have shrunk since the last rebuild; refusing here avoids erasing past its
        // end.
        if (k >= equipped.size()) return false;
        equippedSlots_.erase(it);
        if (i < equippedIndex_.size())
            equippedIndex_.erase(equippedIndex_.begin() + static_cast<std::ptrdiff_t>(i));
        equipped.erase(equipped.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return true;
}

void JumpEquippedPet::NotifyEquippedPetsChanged() {
    JumpPetBackpack* backpack = JumpPetBackpack::Instance();
    Broadcast(backpack ? &backpack->equippedPets : nullptr);
}

// Listeners get a copy, so a change to the backpack during the raise doesn't alter what they are
// reading. Null is sent as an empty list, which clears them.
void JumpEquippedPet::Broadcast(const PetList* equipped) {
    PetList list = equipped ? *equipped : PetList{};
    if (onEquippedPetsChanged) onEquippedPetsChanged->Invoke(list);
}

// Checks only the limit, not whether the pet is owned or already equipped, so the same pet can be
// added twice.
bool JumpEquippedPet::AddEquippedPet(JumpPetEnum pet) {
    JumpPetBackpack* backpack = JumpPetBackpack::Instance();
    if (!backpack || static_cast<int>(backpack->equippedPets.size()) >= MaxEquipped()) return false;
    backpack->equippedPets.push_back(pet);
    RefreshSlotState();
    WriteSave();
    return true;
}

bool JumpEquippedPet::RemoveEquippedPet(JumpPetEnum pet) {
    JumpPetBackpack* backpack = JumpPetBackpack::Instance();
    if (!backpack) return false;
    auto& equipped = backpack->equippedPets;
    // With duplicates, just the first entry is removed.
    auto it = std::find(equipped.begin(), equipped.end(), pet);
    if (it == equipped.end()) return false;
    equipped.erase(it);
    RefreshSlotState();
    WriteSave();
    return true;
}

float JumpEquippedPet::GetEquippedMultiplierSum() const {
    if (JumpPetBackpack* backpack = JumpPetBackpack::Existing())
        return SumPetMultipliers(&backpack->equippedPets);
    // Without a backpack the marked slots stand in for the list.
    float sum = 0.0f;
    for (const SlotRef& r : equippedSlots_)
        if (const JumpPetBackpackSlot* s = r.Get(); ShowsPet(s)) sum += s->petSO->multiplier;
    return sum;
}

void JumpEquippedPet::WriteSave() {
    WriteJumpSave("JumpEquippedPet");
}

// ---- JumpPetBuff -----------------------------------------------------------------

JumpPetBuff::JumpPetBuff(engine::AssetRef<EventSystems::EventSO> channel)
    : onEquippedPetsChanged(std::move(channel)) {
    // Uses the member, since the parameter has already been moved from.
    if (onEquippedPetsChanged) onEquippedPetsChanged->Subscribe(this, &JumpPetBuff::OnEquippedPetsChanged);
}

JumpPetBuff::~JumpPetBuff() {
    // The channel holds this object's address, so the subscription must end before the memory is
    // freed.
    UnSubscribe();
}

float JumpPetBuff::BuffEffect(float value) {
    // The bonus never lowers the value: with no pets the sum 0 becomes 1 and 100 coins stay 100,
    // while pets of 1.5 and 2 give 3.5 and 350 coins.
    if (Multiplier <= 1.0f) Multiplier = 1.0f;
    return Multiplier * value;
}

void JumpPetBuff::OnEquippedPetsChanged(const PetList& list) {
    // The factor is replaced, not added to, so repeated raises with the same list change nothing.
    Multiplier = SumFromList(&list);
}

void JumpPetBuff::UnSubscribe() {
    if (onEquippedPetsChanged) onEquippedPetsChanged->Unsubscribe(this, &JumpPetBuff::OnEquippedPetsChanged);
}

// ---- labels ------------------------------------------------------------------------

void JumpMultiplierNumber::OnCreate() {
    if (!multiplierText.Get())
        multiplierText.Reset(GetEntity()->GetComponentInChildren<engine::ui::Text>(true));
    if (onEquippedPetsChanged)
        onEquippedPetsChanged->Subscribe(this, &JumpMultiplierNumber::HandleEquippedPetsChanged);
    // The channel reports only changes, so the current list is read once to fill the label at the
    // start.
    UpdateMultiplierText();
}

void JumpMultiplierNumber::OnDestroy() {
    if (onEquippedPetsChanged)
        onEquippedPetsChanged->Unsubscribe(this, &JumpMultiplierNumber::HandleEquippedPetsChanged);
}

void JumpMultiplierNumber::UpdateMultiplierText() {
    JumpPetBackpack* backpack = JumpPetBackpack::Instance();
    Show(backpack ? &backpack->equippedPets : nullptr);
}

void JumpMultiplierNumber::HandleEquippedPetsChanged(const PetList& petEnums) {
    Show(&petEnums);
}

void JumpMultiplierNumber::Show(const PetList* pets) {
    if (auto* t = multiplierText.Get()) t->SetText("x" + MultiplierDigits(SumFromList(pets)));
}

void JumpPetEquippedNumber::OnCreate() {
    if (onPetEquipChanged) onPetEquipChanged->Subscribe(this, &JumpPetEquippedNumber::Refresh);
}

void JumpPetEquippedNumber::OnDestroy() {
    if (onPetEquipChanged) onPetEquipChanged->Unsubscribe(this, &JumpPetEquippedNumber::Refresh);
}

// The count comes from the raised list and the limit from the backpack, so two pets with a limit
// of three read "2/3". Until the first raise the text stays as the scene set it.
void JumpPetEquippedNumber::Refresh(const PetList& snaps) {
    std::string names;
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        if (i) names += ", ";
        names += Tools::EnumName(snaps[i]);
    }
    engine::LogInfo("PetEquipNumber Refresh with snaps: " + names);
    JumpPetBackpack* backpack = JumpPetBackpack::Instance();
    const int max = backpack ? backpack->maxEquippedPets : 3;
    if (auto* t = numberText.Get()) t->SetText(fmt::format("{}/{}", snaps.size(), max));
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::JumpPetSO, "Jumps.JumpPetSO") {
    using S = Jumps::JumpPetSO;
    // The shared fields are registered first and the helper hands the type back, so the pet's own
    // fields can be chained on. The three multipliers are separate fields because SumPetField and
    // ShowPet choose one by member pointer.
    Tools::ItemSOFields(type.Base<engine::Asset>())
        .Field("blackMask", &S::blackMask)
        .Field("multiplier", &S::multiplier)
        .Field("runMultiplier", &S::runMultiplier)
        .Field("strongMultiplier", &S::strongMultiplier)
        .Field("sellingPrice", &S::sellingPrice);
}

ENGINE_TYPE(Jumps::JumpPetFactory, "Jumps.JumpPetFactory") {
    Tools::ItemFactoryFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Jumps::JumpPetBackpack, "Jumps.JumpPetBackpack") {
    Slides::PetCollectionFields(type.Base<engine::Component>())
        .Method("ContainsPet", &Jumps::JumpPetBackpack::ContainsPet);
}

ENGINE_TYPE(Jumps::JumpPetBackpackSlot, "Jumps.JumpPetBackpackSlot") {
    Slides::PetSlotFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Jumps::JumpPetPanel, "Jumps.JumpPetPanel") {
    Slides::PetPanelFields(type.Base<engine::Component>())
        .Field("backpackSlots", &Jumps::JumpPetPanel::backpackSlots);
}

ENGINE_TYPE(Jumps::JumpEquippedPet, "Jumps.JumpEquippedPet") {
    using E = Jumps::JumpEquippedPet;
    Slides::EquippedPetFields(type.Base<engine::Component>())
        .Method("AddEquippedPet", &E::AddEquippedPet)
        .Method("RemoveEquippedPet", &E::RemoveEquippedPet)
        .Method("GetEquippedMultiplierSum", &E::GetEquippedMultiplierSum);
}

ENGINE_TYPE(Jumps::JumpMultiplierNumber, "Jumps.JumpMultiplierNumber") {
    Slides::MultiplierLabelFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Jumps::JumpPetEquippedNumber, "Jumps.JumpPetEquippedNumber") {
    Slides::EquipNumberFields(type.Base<engine::Component>());
}
