/*
 * Carries out one change of scene at a time, from the request to the end of the fade-in.
 * Initialize builds the name map that both LoadScene overloads search, so it has to run before the
 * first request. A request must find no change running, a known name and an existing scene file;
 * then the current descriptor is told to end and a routine starts, Fade or Delayed. Both routines
 * meet in SwitchTo, which does the change itself.
 */
#include "shell/scenes/game_scene_manager.h"

#include <algorithm>

#include "core/events/event_bus.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Managers {

void GameSceneManager::Initialize() {
    // A null, nameless or repeated entry is passed over, so the entries after it still reach the
    // map.
    for (auto& ref : sceneList) {
        GameSceneBase* d = ref.Get();
        if (!d) continue;
        const std::string name = d->SceneName();
        if (name.empty()) {
            engine::LogWarning("GameSceneManager: a scene descriptor on '" + d->Name() + "' has no scene name.");
            continue;
        }
        if (sceneDictionary.count(name)) {
            engine::LogWarning("GameSceneManager: Scene '" + name + "' is listed twice; the first entry is kept.");
            continue;
        }
        sceneDictionary[name] = ref;
    }
    if (sceneList.empty()) {
        engine::LogError("GameSceneManager: No game scenes found in the scene list.");
        return;
    }
    GameSceneBase* first = sceneList.front().Get();
    if (!first) return;
    // Set before Initialize runs, so if that call requests another scene, this descriptor is
    // already the one whose EndScene is called.
    curScene.Reset(first);
    first->Initialize();
}

// Uses find because operator[] would add an empty entry for an unknown name. A descriptor that has
// since been destroyed counts as not found.
GameSceneManager::GameSceneBase* GameSceneManager::Lookup(const std::string& sceneName) {
    auto it = sceneDictionary.find(sceneName);
    GameSceneBase* target = it == sceneDictionary.end() ? nullptr : it->second.Get();
    if (!target) {
        engine::LogError("GameSceneManager: Scene '" + sceneName + "' not found in the scene dictionary.");
        return nullptr;
    }
    engine::World* w = GetWorld();
    if (!w || !w->SceneExists(target->SceneName())) {
        engine::LogError("GameSceneManager: Scene '" + sceneName + "' has no scene file; the request is ignored.");
        return nullptr;
    }
    return target;
}

bool GameSceneManager::IsSwitching() const {
    engine::World* w = GetWorld();
    // switching_ is not cleared when its routine ends; asking the world whether it still runs is
    // what lets the next request through.
    return switching_ && w && w->Routines().IsRunning(switching_);
}

bool GameSceneManager::RefuseWhileSwitching(const std::string& sceneName) {
    if (!IsSwitching()) return false;
    engine::LogWarning("GameSceneManager: A switch to '" + switchingTo_ + "' is running; the request for '" +
                       sceneName + "' is ignored.");
    return true;
}

void GameSceneManager::LoadScene(const std::string& sceneName, float fadeOutTime, float fadeInTime) {
    if (RefuseWhileSwitching(sceneName)) return;
    GameSceneBase* target = Lookup(sceneName);
    if (!target) return;
    // Comes after both checks, so a refused or unknown name doesn't end the current scene.
    if (GameSceneBase* current = curScene.Get()) current->EndScene(fadeOutTime);
    switchingTo_ = sceneName;
    switching_ = StartRoutine(Fade(engine::Ref<GameSceneBase>(target), fadeOutTime, fadeInTime));
}

void GameSceneManager::LoadScene(const std::string& sceneName, float delayTime) {
    if (RefuseWhileSwitching(sceneName)) return;
    GameSceneBase* target = Lookup(sceneName);
    if (!target) return;
    if (GameSceneBase* current = curScene.Get()) current->EndScene(delayTime);
    switchingTo_ = sceneName;
    switching_ = StartRoutine(Delayed(engine::Ref<GameSceneBase>(target), delayTime));
}

void GameSceneManager::SetMask(float alpha) {
    if (FadeMask* mask = fadeMask.Get()) mask->SetAlpha(alpha);
}

void GameSceneManager::SwitchTo(GameSceneBase& target, bool log) {
    const std::string name = target.SceneName();
    if (log) engine::LogInfo("切换场景" + name);
    // Done before Initialize, so events the new descriptor registers there survive the clean-up.
    EventSystems::EventBus::RemoveEventsNotContainingTag(EventSystems::StringId::Instance().GetId("DontDestroy"));
    engine::World* w = GetWorld();
    if (!w || !w->LoadScene(name)) return;  // the engine said why; the scene stays
    curScene.Reset(&target);
    target.Initialize();
}

engine::Routine GameSceneManager::Fade(engine::Ref<GameSceneBase> target, float fadeOutTime, float fadeInTime) {
    float timer = 0.0f;
    while (timer < fadeOutTime) {
        timer += engine::Time().deltaTime;
        // With a fadeOutTime of 0.8 and a frame of 0.2 s the first alpha is 0.25. The clamp
        // catches a last frame that overshoots; a time of 0 skips the loop and with it the
        // division.
        SetMask(std::clamp(timer / fadeOutTime, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    SetMask(1.0f);
    // If the descriptor was destroyed during the fade there is no switch, but the mask still
    // clears below.
    if (GameSceneBase* t = target.Get()) SwitchTo(*t, true);
    timer = 0.0f;
    while (timer < fadeInTime) {
        timer += engine::Time().deltaTime;
        SetMask(1.0f - std::clamp(timer / fadeInTime, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    SetMask(0.0f);
}

engine::Routine GameSceneManager::Delayed(engine::Ref<GameSceneBase> target, float delayTime) {
    co_await engine::WaitSeconds(delayTime);
    if (GameSceneBase* t = target.Get()) SwitchTo(*t, false);
}

}  // namespace Managers

ENGINE_TYPE(Managers::GameSceneManager, "Managers.GameSceneManager") {
    using M = Managers::GameSceneManager;
    type.Base<engine::Component>()
        .Field("sceneList", &M::sceneList)
        .Field("fadeMask", &M::fadeMask)
        .Method("Initialize", &M::Initialize);
}
