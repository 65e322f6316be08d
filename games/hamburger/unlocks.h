#pragma once
// The kitchen grows with money: a price sign stands at the spot of the next
// locked station (or decoration) of one unlock progression; standing in its
// volume offers the unlock button; paying raises the progression's level,
// which switches the next object on and moves the sign on. UnlockSaver puts
// the levels into the cooking save.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/hamburger/food.h"
#include "shell/unlocks/unlock_manager.h"
#include "shell/unlocks/unlock_progress.h"
#include "ui/init/ui_init.h"

namespace Hamburgers {

// The price sign of one progression (its object carries a trigger volume).
class UnlockPrompt : public engine::Component {
  public:
    engine::Ref<engine::ui::WorldText> promptText;
    engine::Ref<Unlocks::UnlockProgress> unlockProgress;
    // Entry L: where the sign stands while the progression is at level L.
    std::vector<engine::Ref<engine::Entity>> needUnlock;
    std::string unlockName = "面包机";
    events::Multicast<void(UnlockPrompt*)> OnPlayerEnter;
    events::Multicast<void()> OnPlayerExit;

    void OnStart() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void SecondFrame();
    // Moves the sign to the next locked place with its price, or hides it.
    void MoveToNext();
    engine::Entity* GetFirstLocked() const;

  private:
    engine::Routine WaitOneFrame();
    void OnLevelChanged(int level);
    bool listening_ = false;
};

class UnlockButton : public engine::Component, public UI::IUIInit {
  public:
    glm::vec4 cannotUnlockColor{1, 0, 0, 1};
    glm::vec4 canUnlockColor{0, 1, 0, 1};
    engine::Ref<engine::ui::Text> discriptionText;
    std::vector<engine::Ref<UnlockPrompt>> unlockPrompts;
    engine::Ref<UnlockPrompt> currentUnlockPrompt;
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void Show(UnlockPrompt* unlockPrompt);
    void Hide();
    void OnButtonClick();

  private:
    bool wired_ = false;
};

class UnlockSaver : public engine::Component,
                    public LoadSaveSystem::ISaveable<HSaveData>,
                    public LoadSaveSystem::ILoadable<HSaveData> {
  public:
    engine::Ref<Unlocks::UnlockManager> unlockManager;

    void OnCreate() override;
    HSaveData Save(HSaveData data) override;
    void Load(const HSaveData& data) override;
};

}  // namespace Hamburgers
