#pragma once
// Trophies (cups, "奖杯"): the run game's currency, earned from one-time
// pick-ups in the lanes (normal claim, or three times over after a video),
// from ad claim spots and from the ad trophy panel, and spent in the speed
// shop, on portals and on tails.
//
//   CupManager            the count; every change raises onCupCountChanged and saves
//   CupNumber             the HUD counter
//   OneTimeManager        the collected flags of every one-time pick-up, saved by id
//   OneTimeCollectionCup  a trophy pick-up; Collect opens the reward panel
//   TripleClaimCupManager hands the touched pick-up to the reward panel
//   CupRewardPanel        "x{n}": the normal claim, or x3 after a video
//   ClaimCup, ClaimCupManager  ad claim spots (claimable again and again)
//   AdCupPanel            trophies for a video, growing with the furthest lane
//
// Choices made here:
// - A pick-up pays once: Collect_Save of a collected pick-up does nothing, so a
//   double tap or a second video callback pays nothing more.
// - The count saturates at 2,147,483,647 instead of wrapping; RemoveCup keeps
//   it at 0 or more. A stored count below 0 loads as 0 (one warning).
// - An empty reward list of the ad trophy panel logs one error and pays 1.
// - A pick-up whose owner is destroyed keeps its record in the manager, so the
//   scene-end save still writes it; saved records no pick-up registers are
//   kept too (the rules of one_time.h, shared with the strength cups).
// - ClaimCup.SetClaimInManager (no arguments, for scene calls) hands the spot
//   to the manager and opens the claim panel.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/run/cup_bases.h"
#include "games/run/one_time.h"
#include "games/run/run_save.h"
#include "games/run/run_types.h"
#include "games/run/speed_hud.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_appear.h"

namespace UI {
class JumpTextPrompt;
}

namespace Runs {

// ---- CupManager ----------------------------------------------------------------------

class CupManager : public CupManagerBase<CupManager, RunSaveData, &WriteRunSave> {
  public:
    static constexpr const char* kLogName = "CupManager";
};

class CupNumber : public CupNumberBase<CupManager> {};

// ---- one-time pick-ups ------------------------------------------------------------

class OneTimeManager : public OneTimeRegistry<OneTimeManager, RunSaveData> {};

class OneTimeCollectionCup : public OneTimeCupBase<OneTimeCollectionCup, OneTimeManager> {
  public:
    // Scene call (the pick-up's touch region): offers the pick-up once.
    void Collect();
    // Pays cupAmount once, hides the pick-up for good, sends the player back to
    // the lane's restart point and saves.
    void Collect_Save();
};

class TripleClaimCupManager : public core::SingletonMono<TripleClaimCupManager> {
  public:
    engine::Ref<OneTimeCollectionCup> oneTimeCollectionCup;
    events::Multicast<void(OneTimeCollectionCup*)> OnCollectionCup;

    void CollectionCup(OneTimeCollectionCup* cup);
};

class CupRewardPanel : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> normalClaimButton;
    engine::Ref<engine::ui::Button> tripleClaimButton;
    engine::Ref<Panels::PanelAppear> panelAppear;
    engine::Ref<engine::ui::Text> numberText;
    engine::Ref<OneTimeCollectionCup> oneTimeCollectionCup;

    void InitUI() override;
    void OnDestroy() override;
    void SetUp(OneTimeCollectionCup* cup);
    void ShowUI();
    void CloseUI();
    void NormalClaim();
    // Asks for a video; its reward runs TripleClaim.
    void WatchVideo();
    void TripleClaim();

  private:
    engine::Ref<TripleClaimCupManager> subscribed_;
    int normalId_ = 0;
    int tripleId_ = 0;
};

// ---- ad claim spots --------------------------------------------------------------

class ClaimCup : public engine::Component {
  public:
    int cupAmount = 1;

    // Adds cupAmount and saves; a spot can be claimed again and again.
    void Collect_Save();
    // Scene call: hands this spot to the claim manager and opens its panel.
    void SetClaimInManager();
};

class ClaimCupManager : public core::SingletonMono<ClaimCupManager> {
  public:
    engine::Ref<ClaimCup> currentClaimCup;
    engine::Ref<Panels::PanelAppear> panelAppear;
    engine::Ref<engine::Entity> panel;
    engine::Ref<UI::JumpTextPrompt> textPrompt;
    engine::Ref<engine::ui::Text> text;

    void SetCup(ClaimCup* claimCup);
    void OpenPanel();
    // Scene call: asks for a video; its reward pays the remembered spot.
    void ClaimCup_Save();
    void OnVideoWatched();
};

// ---- ad trophy panel --------------------------------------------------------------

class AdCupPanel : public AdCupPanelBase<AdCupPanel, CupManager, &ShowRunPrompt> {
  public:
    std::vector<int> cupRewardList;  // base reward per lane index

    // 1 before any lane is reached, else twice the entry of the furthest lane
    // (the last entry for every lane beyond the list).
    int GetCupRewardAmount() const;
    void WatchVideo() { AskForVideo(); }
};

// ---- numbers ---------------------------------------------------------------------

// The rules of the amounts, for the panels and for tests.
struct CupRules {
    static constexpr int kTripleFactor = 3;
    // The ad trophy amount for a furthest lane index and a reward list; an
    // empty list gives 1 (the caller logs it).
    static int AdCupAmount(int maxLevelIndex, const std::vector<int>& rewards);
};

}  // namespace Runs
