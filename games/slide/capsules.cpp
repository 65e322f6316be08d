/*
 * Runs the capsule machines that sell random pets, the shared reveal of a pet, and two other
 * sources of pets: a shop paid for by watching a video and a claim button. Hatch checks the price,
 * draws, starts the reveal, records the pet for the machine, then adds it to the collection or
 * turns a duplicate into money, and takes the price last. CapsuleToySL carries each machine's
 * record to and from the save. DisplayPet hides the caller's panel during the reveal and, once
 * closed, brings it back or keeps it hidden as the caller asked.
 */
#include "games/slide/capsules.h"

#include <algorithm>
#include <random>

#include "bridge/ad_manager.h"
#include "core/tools/number_type.h"
#include "engine/audio/audio_source.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/render/particles.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/slide/economy.h"
#include "games/slide/pet_fields.h"
#include "ui/binding/click.h"

namespace Slides {

namespace {

void SetObjectActive(engine::Component* c, bool active) {
    if (c && c->GetEntity()) c->GetEntity()->SetActive(active);
}

}  // namespace

// ---- ShopPetSlot -------------------------------------------------------------------

void ShopPetSlot::Refresh(int newState) {
    // State 1 masks the pet and state 0 shows it; other values leave icon and name as they are.
    // The chance is a fraction, so 0.25 is formatted as 25 with a percent sign, and it is shown
    // even for a slot without a pet.
    state = static_cast<ShopItemState>(newState);
    if (engine::ui::Text* t = propbilityText.Get())
        t->text = Tools::NumberType::FormatFloat2(propbility * 100.0f) + "%";
    if (!petSO) return;
    engine::ui::Image* image = icon.Get();
    engine::ui::Text* name = nameText.Get();
    if (newState == 1) {
        if (image) image->sprite = petSO->blackMask;
        if (name) name->text = "???";
    } else if (newState == 0) {
        if (image) image->sprite = petSO->icon;
        if (name) name->text = petSO->itemName;
    }
}

// ---- CapsuleToyPanel ---------------------------------------------------------------

void CapsuleToyPanel::OnCreate() {
    // The slots switched on at and below slotRoot, in hierarchy order. The machine's
    // panel itself is usually hidden when the scene starts, so only the slots' own
    // switches (up to slotRoot) count: a slot switched off is not in the draw.
    slots.clear();
    if (engine::Entity* root = slotRoot.Get()) {
        for (ShopPetSlot* s : root->GetComponentsInChildren<ShopPetSlot>(true)) {
            // The component's own switch counts as well as the objects'. For a slot inside a row,
            // the walk tests the slot, the row and slotRoot, then stops; the first one found off
            // ends it.
            bool on = s->Enabled();
            for (engine::Entity* e = s->GetEntity(); on && e; e = e == root ? nullptr : e->Parent())
                on = e->ActiveSelf();
            if (on) slots.emplace_back(s);
        }
    }
    // The slot list has to be filled before CapsuleToySL::Load calls Refresh, which paints through
    // it.
    unlockStates.index = index;
    appear = UI::FindAppearance(panel.Get());
    if (engine::ui::Button* b = hatch.Get()) {
        UI::BindClick(b, this, &CapsuleToyPanel::Hatch);
    }
}

void CapsuleToyPanel::Hatch() {
    MoneyManager* money = MoneyManager::Instance();
    if (!money) return;
    if (price < 0) {
        // A negative price would pay the player for drawing.
        engine::LogErrorF("CapsuleToyPanel: machine {} has the negative price {}; the draw is refused", index,
                          price);
        return;
    }
    // Having exactly the price is enough. The test comes before a duplicate's refund, so that
    // refund cannot help pay for the draw that earns it.
    if (money->money < price) {
        if (UI::TextPrompt* p = textPrompt.Get()) p->Show("金币不足！", 2.0f);
        return;
    }
    engine::AssetRef<PetSO> pet = DrawPet();
    // Nothing has been paid yet, so a machine with nothing to give costs the player nothing.
    if (!pet) return;

    // Passing true asks the reveal to bring this machine's panel back when it closes.
    if (DisplayPet* reveal = DisplayPet::Instance()) reveal->Show(pet, appear.Get(), true);
    AddInUnlocStates(pet->itemType);
    PetBackpackManager* collection = PetBackpackManager::Instance();
    // Ownership has to be tested before the pet is added, or a new pet would look like a
    // duplicate. For a duplicate with price 100 and sellingPrice 30, the draw costs 70 in the end.
    if (collection && collection->ContainsPet(pet->itemType)) {
        StartRoutine(ShowTextPrompt(pet, 1.5f));
        if (pet->sellingPrice > 0) money->AddMoney(pet->sellingPrice);
    } else if (collection) {
        collection->AddPetToEquipped(pet->itemType);
    }
    money->RemoveMoney(price);  // writes the save, holding the pet and the record
    // Repaints the slots, so the pet just recorded loses its mask.
    Refresh();
}

engine::AssetRef<PetSO> CapsuleToyPanel::DrawPet() {
    // Each slot takes a stretch as wide as its chance. With chances 0.5, 0.3 and 0.1, a value of
    // 0.6 passes the first sum of 0.5 and falls under 0.8, so the second slot wins; 0.95 is beyond
    // the total of 0.9 and goes to otherAwardPet.
    const float r = PetRandom::Value();
    float sum = 0.0f;
    for (const auto& ref : slots) {
        ShopPetSlot* s = ref.Get();
        // Slots without a pet are left out, so their chance passes to otherAwardPet. A negative
        // chance would pull the sum back and eat into the next slot's share.
        if (!s || !s->petSO || s->propbility <= 0.0f) continue;
        sum += s->propbility;
        if (r < sum) return s->petSO;
    }
    // The empty result makes Hatch stop before any payment.
    if (otherAwardPet.empty()) return nullptr;
    return otherAwardPet[static_cast<std::size_t>(
        PetRandom::Range(0, static_cast<int>(otherAwardPet.size())))];
}

void CapsuleToyPanel::Refresh() {
    const std::vector<PetEnum>& unlocked = unlockStates.unlockList;
    for (const auto& ref : slots) {
        ShopPetSlot* s = ref.Get();
        if (!s) continue;
        // The machine's own record decides, not the collection, so a pet gained elsewhere stays
        // masked here until this machine draws it. A slot with no pet is masked too.
        const bool drawn =
            s->petSO && std::find(unlocked.begin(), unlocked.end(), s->petSO->itemType) != unlocked.end();
        s->Refresh(drawn ? 0 : 1);
    }
}

void CapsuleToyPanel::AddInUnlocStates(PetEnum pet) {
    auto& list = unlockStates.unlockList;
    // Keeps each pet once, as repeated draws would otherwise lengthen the list that is saved.
    if (std::find(list.begin(), list.end(), pet) == list.end()) list.push_back(pet);
}

// The pet is taken by value because the routine outlives the Hatch call that started it. The
// prompt is looked up after the wait, as it may be gone by then.
engine::Routine CapsuleToyPanel::ShowTextPrompt(engine::AssetRef<PetSO> pet, float delay) {
    co_await engine::WaitSeconds(delay);
    if (UI::TextPrompt* p = textPrompt.Get(); p && pet)
        p->Show("已拥有" + pet->itemName + "！重复宠物已转化为金币" +
                    Tools::NumberType::Format(pet->sellingPrice),
                3.5f);
}

// ---- CapsuleToySL ------------------------------------------------------------------

void CapsuleToySL::OnCreate() {
    capsuleDic.clear();
    // Each machine needs its own index. With a shared one, the later machine replaces the earlier
    // here, and Load gives both the first matching record.
    for (const auto& ref : capsules)
        if (CapsuleToyPanel* p = ref.Get()) capsuleDic[p->index] = ref;
}

SlideSaveData CapsuleToySL::Save(SlideSaveData data) {
    // Works on a copy and replaces just the capsule records, leaving the rest of the save data as
    // it came in. Clearing first keeps old records from piling up with each save.
    data.capsuleToyUnlock.clear();
    for (const auto& ref : capsules)
        if (CapsuleToyPanel* p = ref.Get())
            data.capsuleToyUnlock.push_back({p->index, p->unlockStates.unlockList});
    return data;
}

void CapsuleToySL::Load(const SlideSaveData& data) {
    for (const auto& ref : capsules) {
        CapsuleToyPanel* p = ref.Get();
        if (!p) continue;
        auto it = std::find_if(data.capsuleToyUnlock.begin(), data.capsuleToyUnlock.end(),
                               [p](const UnlockStates& s) { return s.index == p->index; });
        // A machine without a record gets an empty list, so progress from previously loaded data
        // does not linger.
        p->unlockStates.unlockList =
            it != data.capsuleToyUnlock.end() ? it->unlockList : std::vector<PetEnum>{};
        p->Refresh();
    }
}

// ---- DisplayPet --------------------------------------------------------------------

void DisplayPet::OnCreate() {
    // The base call comes first because it settles whether this is a duplicate; a duplicate stops
    // before subscribing to anything.
    SingletonMono<DisplayPet>::OnCreate();
    if (IsDuplicate()) return;
    appear = UI::FindAppearance(panel.Get());
    // Read before any Show makes the mask transparent, since RestoreMaskAlpha needs the original
    // alpha as its target.
    if (engine::ui::Image* m = panelMask.Get()) originMaskColor = m->color;
    if (onPanelClicked) {
        // Close has two overloads; the cast picks the one that takes the pointer event.
        onPanelClicked->Subscribe(
            this, static_cast<void (DisplayPet::*)(const engine::ui::PointerEventData&)>(&DisplayPet::Close));
        // The channel actually subscribed to is remembered, so OnDestroy leaves that same one even
        // if the field has changed since.
        subscribed_ = onPanelClicked;
    }
    if (HatchAnime* h = hatchAnime.Get()) {
        h->onAnimeEnd.Add(this, &DisplayPet::OnAnimeEndHandler);
        listenedAnime_ = h;
    }
}

void DisplayPet::OnDestroy() {
    if (subscribed_)
        subscribed_->Unsubscribe(
            this, static_cast<void (DisplayPet::*)(const engine::ui::PointerEventData&)>(&DisplayPet::Close));
    subscribed_.reset();
    if (HatchAnime* h = listenedAnime_.Get()) h->onAnimeEnd.Remove(this, &DisplayPet::OnAnimeEndHandler);
    listenedAnime_.Reset();
}

void DisplayPet::Show(engine::AssetRef<PetSO> pet, UI::IAppearance* callerAppear, bool needOpen) {
    // Returns before the caller's panel is hidden, so a missing pet does not leave the player
    // without a panel.
    if (!pet) return;
    // A reveal that was closing ends here: its end must not bring back (or hide) the new caller's panel.
    if (maskRoutine_) StopRoutine(maskRoutine_);
    maskRoutine_ = {};
    isClosing = false;
    if (engine::ui::Image* m = panelMask.Get()) m->color = glm::vec4(0.0f);
    if (engine::ui::Image* i = petIcon.Get()) i->sprite = pet->icon;
    if (engine::ui::Text* t = petName.Get()) t->text = pet->itemName;
    panelAppear = callerAppear;
    if (callerAppear) callerAppear->Disappear();
    // The pet's own panel is not opened here; OnAnimeEndHandler does that when the animation
    // reports its end.
    if (HatchAnime* h = hatchAnime.Get()) h->Play();
    needOpenShopPanel = needOpen;
}

void DisplayPet::OnAnimeEndHandler() {
    if (UI::IAppearance* a = appear.Get()) a->Appear();
    SetObjectActive(particle.Get(), true);
}

void DisplayPet::Close(const engine::ui::PointerEventData&) {
    Close();
}

void DisplayPet::Close() {
    engine::Entity* p = panel.Get();
    // Refuses while the pet panel is not open, such as during the hatch animation, and while a
    // close is under way, so extra clicks cannot restart the fade.
    if (!p || !p->ActiveSelf() || isClosing) return;
    isClosing = true;
    UI::IAppearance* a = appear.Get();
    if (a) a->Disappear();
    if (maskRoutine_) StopRoutine(maskRoutine_);
    // Allows the panel its appearance time plus a short margin: a duration of 0.3 gives 0.4
    // seconds, and no appearance gives 0.1.
    maskRoutine_ = UI::StartKept(*this, RestoreMaskAlpha((a ? a->GetAppearDuration() : 0.0f) + 0.1f));
}

engine::Routine DisplayPet::RestoreMaskAlpha(float delay) {
    glm::vec4 start = panelMask.Get() ? panelMask.Get()->color : glm::vec4(0.0f);
    const float target = originMaskColor.a;
    float elapsed = 0.0f;
    while (elapsed < delay) {
        elapsed += engine::Time().deltaTime;
        // Fading from alpha 0 to 0.8 over 0.4 seconds, the mask is at 0.8 x 0.25 = 0.2 after 0.1
        // seconds. The clamp keeps a long frame from overshooting.
        const float t = delay > 0.0f ? std::clamp(elapsed / delay, 0.0f, 1.0f) : 1.0f;
        if (engine::ui::Image* m = panelMask.Get())
            m->color = glm::vec4(glm::vec3(start), start.a + (target - start.a) * t);
        co_await engine::NextFrame();
    }
    // Sets the exact final alpha, also when the delay is zero and the loop does not run.
    if (engine::ui::Image* m = panelMask.Get()) m->color = glm::vec4(glm::vec3(start), target);
    maskRoutine_ = {};
    SetObjectActive(particle.Get(), false);
    UI::IAppearance* caller = panelAppear.Get();
    // The caller returns after the fade, not when Close is called. If it is not wanted back, the
    // mask's object is switched off as well.
    if (needOpenShopPanel) {
        if (caller) caller->Appear();
    } else {
        if (caller) caller->Disappear();
        SetObjectActive(panelMask.Get(), false);
    }
    // Cleared at the end, so Close stays refused until the whole sequence is over.
    isClosing = false;
}

// ---- HeavenShop / HeavenShopTrigger / ClaimPet --------------------------------------

void HeavenShop::OnCreate() {
    appearance = UI::FindAppearance(panel.Get());
    if (engine::ui::Button* b = button.Get()) {
        UI::BindClick(b, this, &HeavenShop::AD);
    }
}

void HeavenShop::AD() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The pet is given from the video's callback, which checks that the shop still exists.
    engine::Ref<HeavenShop> self(this);
    ads->ShowVideo([self] {
        if (HeavenShop* s = self.Get()) s->OnClick();
    });
}

void HeavenShop::OnClick() {
    PetBackpackManager* collection = PetBackpackManager::Instance();
    // An owned pet is not added again, though the save and the reveal still follow.
    if (collection && !collection->ContainsPet(PetEnum::Heaven))
        collection->AddPetToEquipped(PetEnum::Heaven);
    WriteSlideSave("HeavenShop");
    if (DisplayPet* reveal = DisplayPet::Instance())
        reveal->Show(FindPet(PetEnum::Heaven), appearance.Get(), false);
}

void HeavenShopTrigger::OnCreate() {
    if (onPetChanged) {
        onPetChanged->Subscribe(this, &HeavenShopTrigger::OnPetChanged);
        subscribed_ = onPetChanged;
    }
}

void HeavenShopTrigger::OnDestroy() {
    if (subscribed_) subscribed_->Unsubscribe(this, &HeavenShopTrigger::OnPetChanged);
    subscribed_.reset();
}

void HeavenShopTrigger::OnPetChanged() {
    PetBackpackManager* collection = PetBackpackManager::Instance();
    // Works one way: the objects are hidden once the pet is owned, and nothing here shows them
    // again. The test is made when the channel fires, not at creation.
    if (!collection || !collection->ContainsPet(PetEnum::Heaven)) return;
    for (const auto& ref : triggerObjectList)
        if (engine::Entity* e = ref.Get()) e->SetActive(false);
}

void ClaimPet::OnCreate() {
    if (engine::ui::Button* b = button.Get()) {
        UI::BindClick(b, this, &ClaimPet::Claim);
    }
}

void ClaimPet::Claim() {
    if (petToClaim == PetEnum::None) {
        // "No pet" in the collection would stand unpaired with any slot.
        engine::LogWarning("ClaimPet: no pet to claim is set on '" + GetEntity()->Name() +
                           "'; nothing is given");
        return;
    }
    // The offer is closed first, so nothing can take it twice.
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(false);
    if (PetBackpackManager* collection = PetBackpackManager::Instance())
        collection->AddPetToEquipped(petToClaim);
    WriteSlideSave("ClaimPet");
    // An appearance that was set beforehand is used as it is; otherwise one is looked for on this
    // object.
    if (!appearance.Get()) appearance = UI::FindAppearance(GetEntity());
    if (UI::IAppearance* a = appearance.Get()) a->Disappear();
    if (UI::EventByEnableCount* c = count.Get()) {
        // The counter component is handed to Destroy, not its entity, and the reference is emptied
        // afterwards.
        if (engine::World* w = GetWorld()) w->Destroy(static_cast<engine::Component*>(c));
        count.Reset();
    }
}

}  // namespace Slides

ENGINE_TYPE(Slides::ShopPetSlot, "Slides.ShopPetSlot") {
    // The field list is built in ShopPetSlotFields, so a new field is registered there and not in
    // this block.
    Slides::ShopPetSlotFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Slides::CapsuleToyPanel, "Slides.CapsuleToyPanel") {
    Slides::CapsulePanelFields(type.Base<engine::Component>()).Method("Hatch", &Slides::CapsuleToyPanel::Hatch);
}

ENGINE_TYPE(Slides::CapsuleToySL, "Slides.CapsuleToySL") {
    Slides::CapsuleRecordFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Slides::HatchAnime, "Slides.HatchAnime") {
    Slides::HatchAnimeFields(type.Base<engine::Component>());
}

ENGINE_TYPE(Slides::DisplayPet, "Slides.DisplayPet") {
    using T = Slides::DisplayPet;
    Slides::PetRevealFields(type.Base<engine::Component>())
        .Method("Close", static_cast<void (T::*)()>(&T::Close));
}

// appearance is left out because OnCreate derives it from panel.
ENGINE_TYPE(Slides::HeavenShop, "Slides.HeavenShop") {
    using T = Slides::HeavenShop;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("panelAppear", &T::panelAppear)
        .Field("panel", &T::panel)
        .Method("AD", &T::AD)
        .Method("OnClick", &T::OnClick);
}

ENGINE_TYPE(Slides::HeavenShopTrigger, "Slides.HeavenShopTrigger") {
    using T = Slides::HeavenShopTrigger;
    type.Base<engine::Component>()
        .Field("onPetChanged", &T::onPetChanged)
        .Field("triggerObjectList", &T::triggerObjectList);
}

ENGINE_TYPE(Slides::ClaimPet, "Slides.ClaimPet") {
    using T = Slides::ClaimPet;
    type.Base<engine::Component>()
        .Field("petToClaim", &T::petToClaim)
        .Field("button", &T::button)
        .Field("count", &T::count)
        .Field("appearance", &T::appearance)
        .Method("Claim", &T::Claim);
}
