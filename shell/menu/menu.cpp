/*
 * Turns menu input into scene loads and character rotation. A level button's click runs
 * LevelPanel::LoadScene, which passes through the ad manager's start box when there is a manager
 * and ends in LoadWithFades. QuitToMenu goes straight to the scene manager, and RotateMenuPlayer
 * polls the drag axis on its own each update.
 */
#include "shell/menu/menu.h"

#include <cmath>

#include "bridge/ad_components.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/types.h"
#include "shell/scenes/game_scene_manager.h"

namespace Menus {

namespace {

void LoadWithFades(const std::string& sceneName) {
    if (auto* gsm = Managers::GameSceneManager::Instance())
        gsm->LoadScene(sceneName, 0.8f, 0.8f);
    else
        engine::LogError("LevelPanel: no scene manager to load '" + sceneName + "'");
}

}  // namespace

void LevelPanel::OnStart() {
    for (std::size_t i = 0; i < levelInfos.size(); ++i) {
        engine::ui::Button* button = levelInfos[i].button.Get();
        // A bad entry is skipped alone, so the remaining buttons still get their handlers.
        if (!button) {
            engine::LogWarning("LevelPanel: level entry " + std::to_string(i) + " ('" +
                               levelInfos[i].sceneName + "') has no button");
            continue;
        }
        // Each handler keeps its own scene name (the list may change later).
        button->onClick.AddListener([self = engine::Ref<LevelPanel>(this), name = levelInfos[i].sceneName] {
            // The reference is resolved at click time, so a click does nothing if it no longer
            // yields a panel.
            if (LevelPanel* panel = self.Get()) panel->LoadScene(name);
        });
    }
}

void LevelPanel::LoadScene(const std::string& sceneName) {
    if (auto* ads = MyAdManager::Instance()) {
        // The callback captures the name by value and no panel pointer, so it still works if it
        // runs after this call has returned.
        ads->MyShowStartBox([sceneName] { LoadWithFades(sceneName); });
        return;
    }
    LoadWithFades(sceneName);
}

void QuitToMenu::QuitToMenuScene() {
    if (auto* gsm = Managers::GameSceneManager::Instance()) gsm->LoadScene("Menu", 0.8f, 0.8f);
}

void RotateMenuPlayer::OnUpdate() {
    const float value = engine::Input::GetAxis(engine::InputSource::Touch, "Mouse X");
    // NaN compares unequal to 0, so it needs its own test; otherwise it would get into the
    // character's rotation.
    if (value == 0.0f || std::isnan(value)) return;
    engine::Entity* body = playerBody.Get();
    if (!body) return;
    // At the default sensitivity of 100, an axis value of 0.5 over a 0.02 s frame turns the body
    // by 1 degree.
    body->GetTransform().Rotate(glm::vec3(0.0f, value * sensitivity * engine::Time().deltaTime, 0.0f), true);
}

}  // namespace Menus

ENGINE_TYPE(Menus::LevelPanel::LevelInfo, "Menus.LevelPanel.LevelInfo") {
    type.Field("button", &Menus::LevelPanel::LevelInfo::button)
        .Field("sceneName", &Menus::LevelPanel::LevelInfo::sceneName);
}

ENGINE_TYPE(Menus::LevelPanel, "Menus.LevelPanel") {
    type.Base<engine::Component>()
        .Field("levelInfos", &Menus::LevelPanel::levelInfos)
        .Method("LoadScene", &Menus::LevelPanel::LoadScene);
}

ENGINE_TYPE(Menus::QuitToMenu, "Menus.QuitToMenu") {
    type.Base<engine::Component>().Method("QuitToMenuScene", &Menus::QuitToMenu::QuitToMenuScene);
}

ENGINE_TYPE(Menus::RotateMenuPlayer, "Menus.RotateMenuPlayer") {
    type.Base<engine::Component>()
        .Field("sensitivity", &Menus::RotateMenuPlayer::sensitivity)
        .Field("playerBody", &Menus::RotateMenuPlayer::playerBody);
}
