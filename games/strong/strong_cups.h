#pragma once
// Cups ("奖杯"): the strength game's currency. They are earned from the
// one-time and triple cups at the lanes, from the ad cup panel and from the
// online reward slots, and spent on dumbbell stages, portals, tails and
// capsule pets (always through RemoveCup after checking cupCount).
//
//   StrongCupManager  the count; every change raises onCupCountChanged and saves
//   StrongCupNumber   the HUD counter
//   StrongOneTime     the collected flags of every one-time and triple cup, saved by id
//   StrongOneTimeCup  a lane's one-time cup (touch: Collect_Save)
//   StrongTrippleCup  three times the lane's cup after a video (touch: OpenPanel)
//   CupText           "+{n}奖杯" over a cup
//   TrippleCupPanel   the video offer of a triple cup
//   StrongAdCupPanel  twice the cup of the furthest lane for a video
//
// Choices made here:
// - The count saturates at 2,147,483,647 instead of wrapping; RemoveCup keeps
//   it at 0 or more. A stored count below 0 loads as 0 (one warning).
// - A cup pays once: Collect_Save of a collected cup does nothing, so a double
//   contact or a second video reward pays nothing more. The triple-cup panel
//   closes and forgets its cup after a granted claim.
// - Saved records that no cup of the scene registers are kept and written
//   back with the next save (a cup that registers later takes its flag).
// - A cup whose object is destroyed keeps its record in StrongOneTime, so the
//   scene-end save still writes it.

#include <map>
#include <memory>
#include <vector>

#include "character/input/character_input.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/run/cup_bases.h"
#include "games/run/one_time.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_types.h"
#include "games/strong/strong_value.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_appear.h"

// Sets the id of a placed record (an authoring aid; the game never calls it).
class ISetID {
  public:
    virtual ~ISetID() = default;
    virtual void SetID(int id) = 0;
};

namespace Strongs {

using Runs::kCupsClaimed;
using Runs::kCupsTooFew;

// ---- StrongCupManager -------------------------------------------------------------

class StrongCupManager : public Runs::CupManagerBase<StrongCupManager, StrongSaveData, &WriteStrongSave> {
  public:
    static constexpr const char* kLogName = "StrongCupManager";
};

// ---- StrongCupNumber --------------------------------------------------------------

class StrongCupNumber : public Runs::CupNumberBase<StrongCupManager> {};

// ---- one-time and triple cups ------------------------------------------------------

class StrongOneTime : public Runs::OneTimeRegistry<StrongOneTime, StrongSaveData> {
  public:
    // Adds IdleAction to the player's input and takes it away after 0.1 s
    // (runs here, so that hiding the cup does not stop it).
    void HoldInputIdle(Characters::CharacterInput* input);

  private:
    engine::Routine ReleaseIdle(engine::Ref<Characters::CharacterInput> input);
};

class StrongOneTimeCup : public Runs::OneTimeCupBase<StrongOneTimeCup, StrongOneTime>, public ISetID {
  public:
    void SetID(int id) override { collectionData.id = id; }
    void Collect() {}
    // Once: marks the cup collected, hides it, pays cupAmount, shows the
    // claim, sends the player to the start and saves.
    void Collect_Save();
};

class StrongTrippleCup : public Runs::OneTimePickUpBase<StrongTrippleCup, StrongOneTime>, public ISetID {
  public:
    engine::Ref<StrongOneTimeCup> strongOneTimeCup;
    bool needTeleportPlayer = true;
    int multiplier = 3;

    void SetID(int id) override { collectionData.id = id; }
    // multiplier x the linked cup's amount (saturated); 0 without a link.
    int Amount() const;
    // Scene call (the cup's touch region): raises "OnTrippleCupOpen" with the cup.
    void OpenPanel();
    // Once: as StrongOneTimeCup::Collect_Save with Amount().
    void Collect_Save();
};

// The common steps of a claim: record, hide, pay, prompt, teleport, save, fly.
void CollectStrongCup(engine::Component& cup, OneTimeCollectionData& record, int amount, bool teleport);

class CupText : public engine::Component {
  public:
    engine::Ref<engine::ui::WorldText> text;

    void OnStart() override;
};

// ---- TrippleCupPanel --------------------------------------------------------------

class TrippleCupPanel : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Panels::PanelAppear> panelAppear;
    engine::Ref<StrongTrippleCup> strongTrippleCup;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<engine::ui::Text> numberText;

    void InitUI() override;
    void OnDestroy() override;
    void Show(StrongTrippleCup* cup);
    // Asks for a video; its reward claims the remembered cup once.
    void OnClaimButtonClick();
    void OnVideoRewarded();
    void Close();

  private:
    bool listening_ = false;
    int clickId_ = 0;
};

// ---- StrongAdCupPanel -------------------------------------------------------------

class StrongAdCupPanel : public Runs::AdCupPanelBase<StrongAdCupPanel, StrongCupManager, &ShowStrongPrompt> {
  public:
    // Twice the cup of the furthest level (or the next one), 0 without one.
    int GetCupRewardAmount() const;
    void OnButtonClick() { AskForVideo(); }
};

}  // namespace Strongs
