#pragma once
// Where Slide pets come from: the capsule machines (a paid roulette draw over
// the listed chances, an egg animation and a reveal, a refund for a duplicate,
// and a per-machine record of the pets already drawn there), the pet shop
// (the pet Heaven for a rewarded video) and a claim button that gives one
// authored pet.
//
// A draw pays with MoneyManager: the refund (AddMoney) and the price
// (RemoveMoney) each write the save, the price last, so the last write holds
// the new pet and the machine's record too.
//
// The reveal panel DisplayPet is shared: the capsule machines, the pet shop and
// the online rewards call DisplayPet::Instance()->Show(pet, callerAppearance,
// needOpenShopPanel).

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "core/tools/replaceable_random.h"
#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "games/slide/pet_egg.h"
#include "games/slide/pets.h"
#include "games/slide/slide_save.h"
#include "games/slide/slide_types.h"
#include "ui/appear/appear_many.h"
#include "ui/appear/appearance.h"
#include "ui/widgets/panel_appear.h"
#include "ui/widgets/text_prompt.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace Slides {

// The random numbers of the draws and of the egg animation. Tests replace the
// sources; by default one generator seeded from the clock serves both.
class PetRandom : public Tools::ReplaceableRandom<PetRandom> {};

// One pet entry of a machine's panel: its chance and, until drawn there, a
// silhouette and "???".
class ShopPetSlot : public engine::Component, public UI::GridPanel1::IRefresh {
  public:
    engine::AssetRef<PetSO> petSO;
    float propbility = 0.0f;                      // the chance as a fraction (0.25 = 25 %)
    ShopItemState state = ShopItemState::CanArm;  // 0: drawn here, 1: not yet
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> propbilityText;
    engine::Ref<engine::ui::Text> nameText;

    void Refresh(int newState) override;
};

class CapsuleToyPanel : public engine::Component {
  public:
    int index = 0;  // the machine's number: the key of its saved record
    engine::Ref<engine::Entity> slotRoot;
    engine::Ref<engine::Entity> panel;
    UnlockStates unlockStates;
    engine::Ref<engine::ui::Button> hatch;
    int price = 0;                                       // money per draw
    std::vector<engine::AssetRef<PetSO>> otherAwardPet;  // for a roll that hits no slot
    engine::Ref<UI::TextPrompt> textPrompt;
    std::vector<engine::Ref<ShopPetSlot>> slots;  // filled at creation
    engine::Ref<UI::IAppearance> appear;          // of `panel`, taken at creation

    void OnCreate() override;

    // One paid draw (the hatch button).
    void Hatch();
    // The roulette over the slots' chances, else the fallback pool; nullptr for nothing.
    engine::AssetRef<PetSO> DrawPet();
    // Every slot in its drawn (0) or undrawn (1) state.
    void Refresh();
    void AddInUnlocStates(PetEnum pet);
    // After `delay` game seconds: the duplicate notice on textPrompt for 3.5 s.
    engine::Routine ShowTextPrompt(engine::AssetRef<PetSO> pet, float delay);
};

// Saves the machines' records into capsuleToyUnlock.
class CapsuleToySL : public engine::Component,
                     public LoadSaveSystem::ISaveable<SlideSaveData>,
                     public LoadSaveSystem::ILoadable<SlideSaveData> {
  public:
    using UnlockStates = Slides::UnlockStates;

    std::vector<engine::Ref<CapsuleToyPanel>> capsules;
    std::map<int, engine::Ref<CapsuleToyPanel>> capsuleDic;  // by machine number, filled at creation

    void OnCreate() override;
    SlideSaveData Save(SlideSaveData data) override;
    void Load(const SlideSaveData& data) override;
};

// The egg on the reveal panel: 3 to 5 pulses in random tints and angles, then onAnimeEnd.
class HatchAnime : public PetEggAnime {
  protected:
    int RandomRange(int lo, int hi) const override { return PetRandom::Range(lo, hi); }
};

// The shared reveal panel of a won pet.
// onPanelClicked is raised by the panel's ClickPanel.
class DisplayPet : public PetRevealParts<DisplayPet, HatchAnime> {
  public:
    void OnCreate() override;
    void OnDestroy() override;

    // Starts a reveal: the caller's panel leaves, the egg plays, then the pet
    // appears. needOpenShopPanel: the caller's panel comes back on closing.
    void Show(engine::AssetRef<PetSO> pet, UI::IAppearance* callerAppear, bool needOpenShopPanel);
    void OnAnimeEndHandler();
    // The click on the reveal panel: closes a shown reveal.
    void Close(const engine::ui::PointerEventData& e);
    void Close();
    engine::Routine RestoreMaskAlpha(float delay);

  private:
    engine::RoutineHandle maskRoutine_;
    engine::AssetRef<EventSystems::EventSO> subscribed_;
    engine::Ref<HatchAnime> listenedAnime_;
};

// The pet shop's offer: Heaven for a rewarded video.
class HeavenShop : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Panels::PanelAppear> panelAppear;  // authored, not read
    engine::Ref<engine::Entity> panel;
    engine::Ref<UI::IAppearance> appearance;  // of `panel`, taken at creation

    void OnCreate() override;
    // Asks for the video; the pet comes only when it is reported watched.
    void AD();
    // The reward: Heaven owned (and equipped when there is room), saved, revealed.
    void OnClick();
};

// Switches the pet shop's scene objects off once Heaven is owned.
class HeavenShopTrigger : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> onPetChanged;
    std::vector<engine::Ref<engine::Entity>> triggerObjectList;

    void OnCreate() override;
    void OnDestroy() override;
    void OnPetChanged();

  private:
    engine::AssetRef<EventSystems::EventSO> subscribed_;
};

// A claim offer that gives one authored pet.
class ClaimPet : public engine::Component {
  public:
    PetEnum petToClaim = PetEnum::None;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<UI::EventByEnableCount> count;  // may be absent
    engine::Ref<UI::IAppearance> appearance;    // its own when unset

    void OnCreate() override;
    void Claim();
};

}  // namespace Slides
