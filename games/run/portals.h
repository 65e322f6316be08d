#pragma once
// Portals: shortcut buttons on the portal board, one per lane index. An entry
// is locked until the furthest lane index reaches it, can then be bought once
// for trophies, and afterwards teleports the player to the start of the next
// lane on every press. The lanes are reached through ILaneProgress
// (lane_points.h).
//
// Choices made here:
// - A portal already bought is not sold again (nothing is charged twice).
// - Entries read the current state when the board is set up, besides the
//   refresh on the three events.

#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/run/lane_points.h"
#include "games/run/run_save.h"
#include "ui/init/ui_init.h"

namespace Characters {
class CharacterTelesport;
}
namespace UI {
class JumpTextPrompt;
}

namespace Runs {

class PortalManager : public core::SingletonMono<PortalManager>,
                      public LoadSaveSystem::ISaveable<RunSaveData>,
                      public LoadSaveSystem::ILoadable<RunSaveData> {
  public:
    std::vector<int> unLockPortals;  // lane indices of bought portals, in order of purchase
    events::Multicast<void()> onLoad;

    bool Owns(int levelIndex) const;

    RunSaveData Save(RunSaveData data) override;
    void Load(const RunSaveData& data) override;
};

class PortalSet : public engine::Component, public UI::IUIInit {
  public:
    enum class PortalType : int { Lock = 0, CanPurchase = 1, UnLock = 2 };

    int levelIndex = 0;
    int price = 0;
    engine::Ref<engine::ui::Button> purchaseButton;
    engine::Ref<engine::ui::Button> portalButton;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> priceText;

    void InitUI() override;
    void OnDestroy() override;
    void SetUp();
    void Refresh();
    void SetPortalType(PortalType state);
    PortalType State() const { return state_; }

  private:
    void OnFurthestChanged(int) { Refresh(); }
    engine::Ref<PortalManager> portals_;
    engine::Ref<ILaneProgress> lanes_;
    PortalType state_ = PortalType::Lock;
};

class PurchasePortalButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<PortalSet> portalSet;
    engine::Ref<UI::JumpTextPrompt> jumpTextPrompt;

    void OnCreate() override;
    void OnDestroy() override;
    void OnPurchaseButtonClick();

  private:
    int clickId_ = 0;
};

class PortalButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<PortalSet> portalSet;
    engine::Ref<Characters::CharacterTelesport> characterTelesport;

    void OnCreate() override;
    void OnDestroy() override;
    void OnButtonClick();

  private:
    int clickId_ = 0;
};

}  // namespace Runs
