/*
 * Keeps the player's pets and shows them in the panel, on the labels and beside the player.
 * PetBackpackManager holds the owned and the equipped list; adding, removing or loading pets
 * raises onPetChanged, on which a subscribed PetPenel matches its slots to the owned list, sorts
 * them and has EquippedPet mark the equipped ones. EquippedPet then sends the equipped list on its
 * own channel, from which the buff, the labels and the pet models update themselves. A slot click
 * goes the other way: it edits the equipped list, marks the slots again and writes the save.
 */
#include "games/slide/pets.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "core/tools/audio_manager.h"
#include "core/tools/enum_name.h"
#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/slide/pet_fields.h"

namespace Slides {

namespace {

void SetShown(engine::Entity* e, bool shown) {
    if (e) e->SetActive(shown);
}

void PlaySound(const char* name) {
    if (auto* audio = Tools::AudioManager::Instance()) audio->PlayAudio(name);
}

// False for a destroyed slot as well as for one without pet data, so petSO may be read after a
// true.
bool ShowsPet(const engine::Ref<PetBackpackSlot>& r) {
    PetBackpackSlot* s = r.Get();
    return s && s->petSO;
}

float ShownMultiplier(const engine::Ref<PetBackpackSlot>& r) {
    return ShowsPet(r) ? r.Get()->petSO->multiplier : 0.0f;
}

}  // namespace

// Null for None, and also in a scene without a pet factory, so callers must test the result.
engine::AssetRef<PetSO> FindPet(PetEnum pet) {
    if (pet == PetEnum::None) return nullptr;
    auto* factory = Tools::ItemFactory<PetSO>::Instance();
    return factory ? factory->GetItemSOFromType(static_cast<int>(pet)) : nullptr;
}

// Adds the multipliers up without a base of 1: pets of 1.5 and 2 give 3.5, and an empty list gives
// 0. A pet without data adds nothing, and a pet listed twice counts twice.
float SumPetMultipliers(const std::vector<PetEnum>& pets) {
    float sum = 0.0f;
    for (PetEnum p : pets)
        if (auto so = FindPet(p)) sum += so->multiplier;
    return sum;
}

// ---- PetBackpackManager ------------------------------------------------------------

PetBackpackManager* PetBackpackManager::Existing() {
    // Null without a current world or a manager in it; callers then use a fallback, such as a
    // limit of 3 or a sum of 0.
    engine::World* w = engine::World::Current();
    return w ? w->FindObjectOfType<PetBackpackManager>(false) : nullptr;
}

bool PetBackpackManager::ContainsPet(PetEnum pet) const {
    return std::find(petList.begin(), petList.end(), pet) != petList.end();
}

// Equips the pet only below the limit but records it as owned either way. Duplicates are kept as
// separate entries. The signal comes after both lists are changed, so listeners don't see one
// without the other.
void PetBackpackManager::AddPetToEquipped(PetEnum pet) {
    if (static_cast<int>(equippedPets.size()) < maxEquippedPets) equippedPets.push_back(pet);
    petList.push_back(pet);
    RaiseChanged();
}

void PetBackpackManager::AddPet(PetEnum pet) {
    petList.push_back(pet);
    RaiseChanged();
}

// Takes at most one copy out of each list: {A, A, B} becomes {A, B} when A is removed. The signal
// goes out even if neither list held the pet.
void PetBackpackManager::RemovePet(PetEnum pet) {
    if (auto it = std::find(petList.begin(), petList.end(), pet); it != petList.end()) petList.erase(it);
    if (auto it = std::find(equippedPets.begin(), equippedPets.end(), pet); it != equippedPets.end())
        equippedPets.erase(it);
    RaiseChanged();
}

// Changes its two lists in the copy it was given and hands the rest back untouched, so data
// already collected there survives.
SlideSaveData PetBackpackManager::Save(SlideSaveData data) {
    data.petList = petList;
    data.equippedPets = equippedPets;
    return data;
}

void PetBackpackManager::Load(const SlideSaveData& data) {
    petList = data.petList;
    equippedPets = data.equippedPets;
    // Raised last, so a panel rebuilding on it reads the loaded lists.
    RaiseChanged();
}

void PetBackpackManager::RaiseChanged() {
    if (onPetChanged) onPetChanged->Invoke();
}

// ---- PetBackpackSlot ---------------------------------------------------------------

void PetBackpackSlot::SetPet(engine::AssetRef<PetSO> pet) {
    petSO = std::move(pet);
    engine::ui::Image* icon = petIcon.Get();
    // A pet without data empties the slot completely, so nothing of the pet shown before stays
    // visible.
    if (!petSO) {
        if (engine::ui::Text* t = petName.Get()) t->text.clear();
        if (engine::ui::Text* t = multiplierText.Get()) t->text.clear();
        if (icon) {
            icon->sprite = nullptr;
            SetShown(icon->GetEntity(), false);
        }
        return;
    }
    if (engine::ui::Text* t = petName.Get()) t->text = petSO->itemName;
    if (icon) {
        icon->sprite = petSO->icon;
        SetShown(icon->GetEntity(), true);
    }
    // The shortest text that reads back as the same float, in one fixed culture: 1.5 -> "x1.5".
    if (engine::ui::Text* t = multiplierText.Get()) t->text = fmt::format("x{}", petSO->multiplier);
}

void PetBackpackSlot::Refresh(int state) {
    // Writes the texts and icon again from the pet the slot already has. SetPet takes its argument
    // by value, so passing the member it overwrites is fine.
    SetPet(petSO);
    // State 1 means equipped, and any other value counts as not equipped.
    const bool equipped = state == 1;
    if (engine::ui::Image* b = background.Get()) b->color = equipped ? equippedColor : normalColor;
    SetShown(checkImage.Get(), equipped);
}

// Nothing happens on the press; a click counts on release.
void PetBackpackSlot::OnPointerDown(engine::ui::PointerEventData&) {}

void PetBackpackSlot::OnPointerUp(engine::ui::PointerEventData&) {
    Click();
}

void PetBackpackSlot::Click() {
    onClick.Invoke(this);
    // Played whatever the listeners decided, so a click refused at the equip limit is heard too.
    PlaySound("Gain");
}

// ---- PetPenel ----------------------------------------------------------------------

std::vector<engine::Ref<PetBackpackSlot>> PetPenel::equippedSlots() const {
    if (EquippedPet* e = equippedPet.Get()) return e->EquippedSlots();
    return {};
}

void PetPenel::OnCreate() {
    if (onPetChanged) {
        onPetChanged->Subscribe(this, &PetPenel::Refresh);
        // Remembers the channel really subscribed to, so OnDestroy leaves that one even if the
        // field has been given another since.
        subscribed_ = onPetChanged;
    }
    // Links the two components in both directions, so the panel can ask for marks and EquippedPet
    // can reach the slots.
    if (auto* e = GetEntity()->GetComponent<EquippedPet>()) {
        equippedPet = e;
        e->petPanel = this;
    }
}

void PetPenel::OnDestroy() {
    if (subscribed_) subscribed_->Unsubscribe(this, &PetPenel::Refresh);
    subscribed_.reset();
}

// The order is fixed: sorting reads the multipliers of the pets just assigned, and marking walks
// the slots in their sorted order.
void PetPenel::Refresh() {
    RefreshSlot();
    Sort();
    RefreshSlotState();
}

void PetPenel::RefreshSlot() {
    PetBackpackManager* collection = PetBackpackManager::Instance();
    // A copy, so the target count stays the same while slots are created and destroyed below.
    const std::vector<PetEnum> owned = collection ? collection->petList : std::vector<PetEnum>{};
    engine::World* world = GetWorld();
    if (!world) return;

    // Slots are reused and only the difference is built or destroyed: going from two pets to five
    // creates three slots, and going back destroys the last three.
    while (backpackSlots.size() < owned.size()) {
        engine::Entity* e =
            slotTemplate.Empty() ? nullptr : world->Instantiate(slotTemplate, contentRoot.Get());
        PetBackpackSlot* slot = e ? e->GetComponent<PetBackpackSlot>() : nullptr;
        if (!slot) {
            engine::LogError("PetPenel: the slot template '" + slotTemplate.path +
                             "' gives no PetBackpackSlot; the panel lists fewer pets");
            if (e) world->Destroy(e);
            // Without leaving here the loop would not end, since a failed slot doesn't bring the
            // count any closer.
            break;
        }
        backpackSlots.emplace_back(slot);
    }
    while (backpackSlots.size() > owned.size()) {
        if (PetBackpackSlot* last = backpackSlots.back().Get()) world->Destroy(last->GetEntity());
        backpackSlots.pop_back();
    }
    // Bounded by both sizes, because a failed template leaves fewer slots than pets.
    for (std::size_t i = 0; i < owned.size() && i < backpackSlots.size(); ++i) {
        PetBackpackSlot* slot = backpackSlots[i].Get();
        if (!slot) continue;
        // Slots are matched by position in the owned list, not in the sorted one. With {A, B}
        // owned and B the stronger, the last sort left B's slot first; it now becomes A's, and the
        // next sort moves it back. Slots already showing the right pet are left alone.
        if (!slot->petSO || slot->petSO->itemType != owned[i]) slot->SetPet(FindPet(owned[i]));
    }
}

void PetPenel::Sort() {
    // Strongest first. RefreshSlot has just put the slots in owned order, and the stable sort
    // keeps that order among equal multipliers. Slots without a pet count as 0.
    std::stable_sort(backpackSlots.begin(), backpackSlots.end(),
                     [](const auto& a, const auto& b) { return ShownMultiplier(a) > ShownMultiplier(b); });
    engine::Entity* root = contentRoot.Get();
    for (std::size_t i = 0; i < backpackSlots.size(); ++i) {
        PetBackpackSlot* slot = backpackSlots[i].Get();
        // Copies the list order to the hierarchy, but touches only slots that really sit under the
        // content root.
        if (slot && root && slot->GetEntity()->Parent() == root)
            slot->GetEntity()->SetSiblingIndex(static_cast<int>(i));
    }
}

void PetPenel::RefreshSlotState() {
    // Catches an EquippedPet that was not yet on the object when the panel was created.
    if (!equippedPet.Get())
        if (auto* e = GetEntity()->GetComponent<EquippedPet>()) equippedPet = e;
    if (EquippedPet* e = equippedPet.Get()) e->RefreshSlotState();
}

// ---- EquippedPet -------------------------------------------------------------------

int EquippedPet::MaxEquipped() const {
    PetBackpackManager* collection = PetBackpackManager::Existing();
    return collection ? collection->maxEquippedPets : 3;
}

void EquippedPet::OnCreate() {
    if (!petPanel.Get())
        if (auto* p = GetEntity()->GetComponent<PetPenel>()) petPanel = p;
}

void EquippedPet::OnDestroy() {
    // Slots may outlive this component, and their onClick must not keep a call into it.
    if (PetPenel* panel = petPanel.Get())
        for (const auto& r : panel->backpackSlots)
            if (PetBackpackSlot* s = r.Get()) s->onClick.Remove(this, &EquippedPet::HandleSlotClick);
}

void EquippedPet::UpdateSlotEvents(const std::vector<engine::Ref<PetBackpackSlot>>& backpackSlots) {
    for (const auto& r : backpackSlots) {
        PetBackpackSlot* s = r.Get();
        if (!s) continue;
        // Removing first keeps a single handler per slot, as this runs on every marking pass. A
        // second one would toggle twice per click and undo the choice.
        s->onClick.Remove(this, &EquippedPet::HandleSlotClick);
        s->onClick.Add(this, &EquippedPet::HandleSlotClick);
    }
}

void EquippedPet::HandleSlotClick(PetBackpackSlot* slot) {
    ToggleEquipSlot(slot);
}

// Keeps a mark on the slot that had it when several slots show the same pet. If the player
// equipped the second of two equal pets, a plain first-match search would move the mark to the
// first. A previous slot is passed over if it now shows another pet, was already given a mark in
// this pass or has left the panel.
PetBackpackSlot* EquippedPet::FindPreferredSlot(
    const std::vector<engine::Ref<PetBackpackSlot>>& previousEquippedSlots,
    const std::vector<engine::Ref<PetBackpackSlot>>& backpackSlots,
    const std::vector<PetBackpackSlot*>& assigned, PetEnum petType) {
    for (const auto& r : previousEquippedSlots) {
        PetBackpackSlot* s = r.Get();
        if (!s || !s->petSO || s->petSO->itemType != petType) continue;
        if (std::find(assigned.begin(), assigned.end(), s) != assigned.end()) continue;
        bool listed = std::any_of(backpackSlots.begin(), backpackSlots.end(),
                                  [s](const auto& b) { return b.Get() == s; });
        if (listed) return s;
    }
    return nullptr;
}

// Rebuilds the marks from the equipped list, which is the authority; the slots only mirror it.
void EquippedPet::RefreshSlotState() {
    PetPenel* panel = petPanel.Get();
    if (!panel) return;
    const std::vector<engine::Ref<PetBackpackSlot>> slots = panel->backpackSlots;
    PetBackpackManager* collection = PetBackpackManager::Instance();
    const std::vector<PetEnum> equipped = collection ? collection->equippedPets : std::vector<PetEnum>{};

    UpdateSlotEvents(slots);
    // Saved before clearing, because FindPreferredSlot needs the old marks.
    const std::vector<engine::Ref<PetBackpackSlot>> previous = equippedSlots_;
    equippedSlots_.clear();
    // Unmarks every slot that shows a pet first, or a pet just taken off would keep its color and
    // check.
    for (const auto& r : slots)
        if (ShowsPet(r)) r.Get()->Refresh(0);

    std::vector<PetBackpackSlot*> assigned;
    // With {A, A} equipped, the second A can't take the first one's slot because that is already
    // in assigned, so two separate slots get a mark.
    for (PetEnum p : equipped) {
        PetBackpackSlot* s = FindPreferredSlot(previous, slots, assigned, p);
        if (!s) {
            for (const auto& r : slots) {
                PetBackpackSlot* c = r.Get();
                if (!ShowsPet(r) || c->petSO->itemType != p) continue;
                if (std::find(assigned.begin(), assigned.end(), c) != assigned.end()) continue;
                s = c;
                break;
            }
        }
        if (!s) continue;  // a pet no slot shows gets no mark
        s->Refresh(1);
        assigned.push_back(s);
        // Marks are added in the order of the equipped list; ToggleEquipSlot relies on this to
        // find a mark's pet by its position.
        equippedSlots_.emplace_back(s);
    }
    NotifyEquippedPetsChanged();
}

// Equips an unmarked slot or takes off a marked one. Returns false, with nothing changed or saved,
// for a slot without a pet, without a collection, or when the limit is reached.
bool EquippedPet::ToggleEquipSlot(PetBackpackSlot* slot) {
    if (!slot || !slot->petSO) return false;
    PetBackpackManager* collection = PetBackpackManager::Instance();
    if (!collection) return false;
    std::vector<PetEnum>& equipped = collection->equippedPets;

    auto it = std::find_if(equippedSlots_.begin(), equippedSlots_.end(),
                           [slot](const auto& r) { return r.Get() == slot; });
    if (it == equippedSlots_.end()) {
        if (static_cast<int>(equipped.size()) >= MaxEquipped()) return false;
        // Entered before the refresh so that the clicked slot counts as a previous mark; the new
        // mark then lands on it and not on another slot with the same pet.
        equippedSlots_.emplace_back(slot);
        equipped.push_back(slot->petSO->itemType);
    } else {
        // The same index serves both lists: with B and A equipped, a click on the second marked
        // slot gives i = 1 and takes off A.
        const std::size_t i = static_cast<std::size_t>(it - equippedSlots_.begin());
        if (i >= equipped.size()) return false;
        equippedSlots_.erase(it);
        equipped.erase(equipped.begin() + static_cast<std::ptrdiff_t>(i));
    }
    RefreshSlotState();
    WriteSlideSave("EquippedPet");
    return true;
}

void EquippedPet::NotifyEquippedPetsChanged() {
    PetBackpackManager* collection = PetBackpackManager::Instance();
    // Without a collection an empty list is sent, which makes listeners clear what they show.
    std::vector<PetEnum> list = collection ? collection->equippedPets : std::vector<PetEnum>{};
    if (onEquippedPetsChanged) onEquippedPetsChanged->Invoke(list);
}

// Equips by type, without a slot: RefreshSlotState then picks a free slot showing that pet, if
// there is one.
bool EquippedPet::AddEquippedPet(PetEnum pet) {
    PetBackpackManager* collection = PetBackpackManager::Instance();
    if (!collection || static_cast<int>(collection->equippedPets.size()) >= MaxEquipped()) return false;
    collection->equippedPets.push_back(pet);
    RefreshSlotState();
    WriteSlideSave("EquippedPet");
    return true;
}

// Takes off the first equipped entry of this type. With two equal pets equipped, the earlier
// marked slot keeps its mark and the later one loses it.
bool EquippedPet::RemoveEquippedPet(PetEnum pet) {
    PetBackpackManager* collection = PetBackpackManager::Instance();
    if (!collection) return false;
    auto& list = collection->equippedPets;
    auto it = std::find(list.begin(), list.end(), pet);
    if (it == list.end()) return false;
    list.erase(it);
    RefreshSlotState();
    WriteSlideSave("EquippedPet");
    return true;
}

float EquippedPet::GetEquippedMultiplierSum() const {
    // The collection's list comes first; the marked slots are summed only when no collection is
    // found.
    if (PetBackpackManager* collection = PetBackpackManager::Existing())
        return SumPetMultipliers(collection->equippedPets);
    float sum = 0.0f;
    for (const auto& r : equippedSlots_) sum += ShownMultiplier(r);
    return sum;
}

// ---- PetBuff -----------------------------------------------------------------------

PetBuff::PetBuff(engine::AssetRef<EventSystems::EventSO> channel)
    : onEquippedPetsChanged(std::move(channel)) {
    // The channel is given this object's address, so the buff must stay in place until it
    // unsubscribes.
    if (onEquippedPetsChanged) onEquippedPetsChanged->Subscribe(this, &PetBuff::OnEquippedPetsChanged);
}

PetBuff::~PetBuff() {
    UnSubscribe();
}

void PetBuff::OnEquippedPetsChanged(const std::vector<PetEnum>& list) {
    // The event brings the whole equipped list, so the value is replaced and not added to.
    Multiplier = SumFromList(list);
}

void PetBuff::UnSubscribe() {
    if (onEquippedPetsChanged) onEquippedPetsChanged->Unsubscribe(this, &PetBuff::OnEquippedPetsChanged);
}

// ---- MultiplierPanel / PetEquipNumber ------------------------------------------------

void MultiplierPanel::OnCreate() {
    if (!multiplierText.Get())
        if (auto* t = GetEntity()->GetComponentInChildren<engine::ui::Text>(true)) multiplierText = t;
    if (onEquippedPetsChanged) {
        onEquippedPetsChanged->Subscribe(this, &MultiplierPanel::HandleEquippedPetsChanged);
        subscribed_ = onEquippedPetsChanged;
    }
    // Shows the current sum at once, since the channel may have fired before this label
    // subscribed.
    UpdateMultiplierText();
}

void MultiplierPanel::OnDestroy() {
    if (subscribed_) subscribed_->Unsubscribe(this, &MultiplierPanel::HandleEquippedPetsChanged);
    subscribed_.reset();
}

void MultiplierPanel::UpdateMultiplierText() {
    PetBackpackManager* collection = PetBackpackManager::Existing();
    Show(collection ? SumFromList(collection->equippedPets) : 0.0f);
}

void MultiplierPanel::HandleEquippedPetsChanged(const std::vector<PetEnum>& petEnums) {
    Show(SumFromList(petEnums));
}

void MultiplierPanel::Show(float sum) {
    if (engine::ui::Text* t = multiplierText.Get()) t->text = "x" + Tools::NumberType::FormatFloat2(sum);
}

// Only subscribes; the label keeps its text until the first event arrives.
void PetEquipNumber::OnCreate() {
    if (onPetEquipChanged) {
        onPetEquipChanged->Subscribe(this, &PetEquipNumber::Refresh);
        subscribed_ = onPetEquipChanged;
    }
}

void PetEquipNumber::OnDestroy() {
    if (subscribed_) subscribed_->Unsubscribe(this, &PetEquipNumber::Refresh);
    subscribed_.reset();
}

void PetEquipNumber::Refresh(const std::vector<PetEnum>& snaps) {
    std::string names;
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        if (i) names += ", ";
        names += Tools::EnumName(snaps[i]);
    }
    engine::LogInfo("PetEquipNumber Refresh with snaps: " + names);
    PetBackpackManager* collection = PetBackpackManager::Existing();
    // The fallback must agree with the one in EquippedPet::MaxEquipped, or the label would show
    // another limit than the one applied.
    const int limit = collection ? collection->maxEquippedPets : 3;
    if (engine::ui::Text* t = numberText.Get()) t->text = fmt::format("{}/{}", snaps.size(), limit);
}

// ---- PetOnPlayer / PetPoint ----------------------------------------------------------

void PetOnPlayer::OnCreate() {
    petBuff = std::make_unique<PetBuff>(onEquippedPetsChanged);
    if (MoneyMultiplier* m = moneyMultiplier.Get()) {
        // An exception from AddBuff is logged and goes no further, so the pet points and the
        // subscription below are still set up.
        try {
            m->AddBuff(petBuff.get());
            // Set only after a successful add, so OnDestroy takes off just what was put on.
            buffedOn_ = m;
        } catch (const std::exception& e) {
            engine::LogError(std::string("PetOnPlayer: the pet buff was not added: ") + e.what());
        }
    }
    // Done before subscribing, because Refresh walks these points.
    EnsurePetPoints();
    if (onEquippedPetsChanged) {
        onEquippedPetsChanged->Subscribe(this, &PetOnPlayer::Refresh);
        subscribed_ = onEquippedPetsChanged;
    }
}

void PetOnPlayer::OnDestroy() {
    if (petBuff) petBuff->UnSubscribe();
    if (subscribed_) subscribed_->Unsubscribe(this, &PetOnPlayer::Refresh);
    subscribed_.reset();
    // The multiplier holds the buff by address: take it off while both live.
    if (MoneyMultiplier* m = buffedOn_.Get(); m && petBuff) {
        auto it = m->buffs.find(petBuff->Priority());
        // The map is keyed by priority, so the address is compared as well: another buff stored
        // under the same key stays.
        if (it != m->buffs.end() && it->second == petBuff.get()) m->buffs.erase(it);
    }
    buffedOn_.Reset();
}

void PetOnPlayer::EnsurePetPoints() {
    // Points already set are kept as they are; otherwise the direct children with a PetPoint are
    // taken, in child order.
    if (!petPoints.empty()) return;
    for (const auto& child : GetEntity()->Children())
        if (auto* p = child->GetComponent<PetPoint>()) petPoints.emplace_back(p);
}

void PetOnPlayer::Refresh(const std::vector<PetEnum>& petEnums) {
    for (std::size_t i = 0; i < petPoints.size(); ++i) {
        // Points past the end of the list get None and so lose their old pet: three points and the
        // list {A} give A, None, None. Pets beyond the last point are not shown.
        PetEnum pet = i < petEnums.size() ? petEnums[i] : PetEnum::None;
        if (PetPoint* p = petPoints[i].Get()) p->RefreshPet(pet);
    }
}

void PetPoint::RefreshPet(PetEnum petEnum) {
    engine::World* world = GetWorld();
    if (!world) return;
    // The model is created without a parent, so clearing the children below would not reach it.
    if (engine::Entity* old = currentSpawned.Get()) world->Destroy(old);
    currentSpawned.Reset();
    const auto& children = GetEntity()->Children();
    // Counting down keeps the remaining indices valid even if Destroy shortens the list at once,
    // and an empty list is skipped.
    for (std::size_t i = children.size(); i-- > 0;) world->Destroy(children[i].get());
    currentPet = petEnum;
    if (petEnum == PetEnum::None) {
        onRefreshed.Invoke(PetEnum::None);
        return;
    }
    engine::AssetRef<PetSO> pet = FindPet(petEnum);
    if (pet && !pet->itemTemplate.Empty()) {
        engine::Transform& point = GetEntity()->GetTransform();
        // Left without a parent so that PetMove can let it trail behind; as a child it would be
        // carried along rigidly with the point.
        if (engine::Entity* model = world->Instantiate(pet->itemTemplate, nullptr)) {
            model->GetTransform().SetPosition(point.Position());
            model->GetTransform().SetRotation(point.Rotation());
            model->GetTransform().SetLocalScale(glm::vec3(1.0f));
            currentSpawned = model;
            PetMove* move = model->GetComponent<PetMove>();
            // A PetMove from the template keeps its own settings, apart from the point and the
            // smooth time set next.
            if (!move) move = model->AddComponent<PetMove>();
            move->petPoint = GetEntity();
            move->smoothTime = 0.1f;
        }
    }
    // Also raised when the pet has no data or no template, in which case the point stays empty.
    onRefreshed.Invoke(petEnum);
}

}  // namespace Slides

ENGINE_TYPE(Slides::PetSO, "Slides.PetSO") {
    using T = Slides::PetSO;
    Tools::ItemSOFields(type.Base<engine::Asset>())
        .Field("blackMask", &T::blackMask)
        .Field("rarity", &T::rarity)
        .Field("multiplier", &T::multiplier)
        .Field("sellingPrice", &T::sellingPrice);
}

ENGINE_TYPE(Slides::PetFactory, "Slides.PetFactory") {
    Tools::ItemFactoryFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Slides::PetBackpackManager, "Slides.PetBackpackManager") {
    Slides::PetCollectionFields(type.Base<engine::Component>());
}
ENGINE_TYPE(Slides::PetBackpackSlot, "Slides.PetBackpackSlot") {
    // Click is added here because the shared slot fields register only Refresh.
    Slides::PetSlotFields(type.Base<engine::Component>()).Method("Click", &Slides::PetBackpackSlot::Click);
}
ENGINE_TYPE(Slides::PetPenel, "Slides.PetPenel") {
    Slides::PetPanelFields(type.Base<engine::Component>()).Method("Refresh", &Slides::PetPenel::Refresh);
}
ENGINE_TYPE(Slides::EquippedPet, "Slides.EquippedPet") {
    using T = Slides::EquippedPet;
    // Registering these methods makes them reachable by name, so renaming one also means changing
    // whatever refers to that name.
    Slides::EquippedPetFields(type.Base<engine::Component>())
        .Method("NotifyEquippedPetsChanged", &T::NotifyEquippedPetsChanged)
        .Method("AddEquippedPet", &T::AddEquippedPet)
        .Method("RemoveEquippedPet", &T::RemoveEquippedPet);
}
ENGINE_TYPE(Slides::MultiplierPanel, "Slides.MultiplierPanel") {
    Slides::MultiplierLabelFields(type.Base<engine::Component>());
}
ENGINE_TYPE(Slides::PetEquipNumber, "Slides.PetEquipNumber") {
    Slides::EquipNumberFields(type.Base<engine::Component>());
}
ENGINE_TYPE(Slides::PetOnPlayer, "Slides.PetOnPlayer") {
    // The shared anchor fields don't include the multiplier; left unset, the pets are still shown
    // but no buff is added.
    Slides::PetAnchorFields(type.Base<engine::Component>())
        .Field("moneyMultiplier", &Slides::PetOnPlayer::moneyMultiplier);
}
ENGINE_TYPE(Slides::PetPoint, "Slides.PetPoint") {
    using T = Slides::PetPoint;
    type.Base<engine::Component>()
        .Field("currentPet", &T::currentPet)
        .Field("onRefreshed", &T::onRefreshed)
        .Field("currentSpawned", &T::currentSpawned)
        .Method("RefreshPet", &T::RefreshPet);
}
