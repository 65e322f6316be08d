#pragma once
// GameSceneManager: every change of scene goes through LoadScene.
//
// Initialize() maps each descriptor of sceneList by its SceneName and makes the
// first one (the boot descriptor) current. LoadScene(name, fadeOut, fadeIn):
// EndScene on the current descriptor, then a routine on this component fades
// the mask to opaque over fadeOut game seconds, logs "切换场景<name>", removes
// every event-bus event without the "DontDestroy" tag, requests the scene, makes
// its descriptor current and initialises it, and fades the mask clear over
// fadeIn seconds. The fades count game time, so they stand still at time scale 0.
//
// A name that isn't in the map, or whose scene file doesn't exist, is an error
// line and nothing happens. A request while a change is running is a warning
// and is ignored (one change at a time, so the mask has one driver).

#include <map>
#include <string>
#include <vector>

#include "core/singletons/singleton_mono.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "shell/scenes/fade_mask.h"
#include "shell/scenes/game_manager.h"
#include "shell/scenes/game_scene_base.h"

namespace Managers {

class GameSceneManager : public core::SingletonMono<GameSceneManager>, public IManager {
public:
    using GameSceneBase = Scenes::DontDestroy::GameSceneBase;

    std::vector<engine::Ref<GameSceneBase>> sceneList;
    std::map<std::string, engine::Ref<GameSceneBase>> sceneDictionary;
    engine::Ref<GameSceneBase> curScene;
    engine::Ref<FadeMask> fadeMask;

    void Initialize() override;
    void LoadScene(const std::string& sceneName, float fadeOutTime, float fadeInTime);
    // Without fades: waits delayTime game seconds, then switches.
    void LoadScene(const std::string& sceneName, float delayTime);

    // A change requested and not finished yet (its fade-in included).
    bool IsSwitching() const;
    GameSceneBase* CurrentScene() const { return curScene.Get(); }

private:
    GameSceneBase* Lookup(const std::string& sceneName);
    bool RefuseWhileSwitching(const std::string& sceneName);
    // Step 4 of a change: log, bus clean-up, load, new current descriptor.
    void SwitchTo(GameSceneBase& target, bool log);
    void SetMask(float alpha);
    engine::Routine Fade(engine::Ref<GameSceneBase> target, float fadeOutTime, float fadeInTime);
    engine::Routine Delayed(engine::Ref<GameSceneBase> target, float delayTime);

    engine::RoutineHandle switching_;
    std::string switchingTo_;
};

}  // namespace Managers
