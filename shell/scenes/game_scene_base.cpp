/*
 * Gives the scene descriptors their behaviour and registers them with the engine. Lit scenes
 * request a lighting refresh shortly after they are initialised, and the clearing ones also empty
 * the event bus when they end. LoadScene and BootScene both hand a scene name to the
 * GameSceneManager and do nothing if there is no instance.
 */
#include "shell/scenes/game_scene_base.h"

#include "core/events/event_bus.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "shell/scenes/environment_lighting.h"
#include "shell/scenes/game_scene_manager.h"

namespace Scenes::DontDestroy {

// Returns at once; the refresh follows half a second later in a routine that runs on this
// component.
void LitScene::Initialize() { StartRoutine(RefreshLightingLater(0.5f)); }

engine::Routine LitScene::RefreshLightingLater(float seconds) {
    co_await engine::WaitSeconds(seconds);
    // The world is fetched after the wait, not before, so no pointer is held across the
    // suspension.
    if (engine::World* w = GetWorld()) RefreshEnvironmentLighting(*w);
}

// The float argument is ignored: the bus is cleared as soon as the call arrives, without waiting.
void ClearingLitScene::EndScene(float) {
    engine::LogInfo("Clearing listeners in " + SceneName() + " scene.");
    // Clear takes no scene or owner, so listeners of objects that outlive the scene aren't spared
    // here.
    EventSystems::EventBus::Clear();
}

void LoadScene::Load() {
    if (auto* manager = Managers::GameSceneManager::Instance()) manager->LoadScene(sceneName, 0.8f, 0.8f);
}

}  // namespace Scenes::DontDestroy

namespace Scenes {

// Runs as part of the boot scene's own initialisation, so the first scene is requested without any
// outside trigger.
void BootScene::Initialize() {
    if (auto* manager = Managers::GameSceneManager::Instance()) manager->LoadScene(firstSceneName, 0.01f, 0.8f);
}

}  // namespace Scenes

using namespace Scenes::DontDestroy;

ENGINE_TYPE(GameSceneBase, "Scenes.DontDestroy.GameSceneBase") { type.Base<engine::Component>(); }
// `sceneName` is registered once here; the types below reach it through their Base chain, such as
// MarketScene through ClearingLitScene and LitScene.
ENGINE_TYPE(NamedScene, "Scenes.DontDestroy.NamedScene") {
    type.Base<GameSceneBase>().Field("sceneName", &NamedScene::sceneName);
}
ENGINE_TYPE(MenuSecene, "Scenes.DontDestroy.MenuSecene") { type.Base<NamedScene>(); }
ENGINE_TYPE(JumpScene, "Scenes.DontDestroy.JumpScene") { type.Base<NamedScene>(); }
ENGINE_TYPE(SlideScene, "Scenes.DontDestroy.SlideScene") { type.Base<NamedScene>(); }
ENGINE_TYPE(PlainScene, "Scenes.DontDestroy.PlainScene") { type.Base<NamedScene>(); }
ENGINE_TYPE(LitScene, "Scenes.DontDestroy.LitScene") { type.Base<NamedScene>(); }
ENGINE_TYPE(RunScene, "Scenes.DontDestroy.RunScene") { type.Base<LitScene>(); }
ENGINE_TYPE(ClearingLitScene, "Scenes.DontDestroy.ClearingLitScene") { type.Base<LitScene>(); }
ENGINE_TYPE(MarketScene, "Scenes.DontDestroy.MarketScene") { type.Base<ClearingLitScene>(); }
ENGINE_TYPE(StrongScene, "Scenes.DontDestroy.StrongScene") { type.Base<ClearingLitScene>(); }
ENGINE_TYPE(TreasureScene, "Scenes.DontDestroy.TreasureScene") { type.Base<ClearingLitScene>(); }
// Registering Load as a method lets it be called by name, for instance from an EventTrigger's
// wired calls.
ENGINE_TYPE(Scenes::DontDestroy::LoadScene, "Scenes.DontDestroy.LoadScene") {
    type.Base<engine::Component>()
        .Field("sceneName", &Scenes::DontDestroy::LoadScene::sceneName)
        .Method("Load", &Scenes::DontDestroy::LoadScene::Load);
}
// Its base is GameSceneBase rather than NamedScene, so it has to register a `sceneName` of its
// own.
ENGINE_TYPE(Scenes::BootScene, "Scenes.BootScene") {
    type.Base<GameSceneBase>()
        .Field("sceneName", &Scenes::BootScene::sceneName)
        .Field("firstSceneName", &Scenes::BootScene::firstSceneName);
}
