#pragma once
// The menu scene's components (namespace Menus).
//
// LevelPanel: one button per mini-game. When it starts, each entry's button
//   gets a click handler that calls LoadScene(entry.sceneName). LoadScene asks
//   the shared MyAdManager for its once-per-process start box and loads the
//   scene (0.8 s fade-out and fade-in) in the box's callback. A scene name the
//   scene manager doesn't know, or whose scene file isn't there yet, is the
//   scene manager's error line and the menu stays.
// QuitToMenu: the shared way back to "Menu" (pause panels use it).
// RotateMenuPlayer: turns the menu character about the world's up axis by the
//   touch controls' "Mouse X" drag x sensitivity x frame time, in degrees.

#include <string>
#include <vector>

#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/controls.h"

namespace Menus {

class LevelPanel : public engine::Component {
  public:
    struct LevelInfo {
        engine::Ref<engine::ui::Button> button;
        std::string sceneName;
    };

    std::vector<LevelInfo> levelInfos;

    void OnStart() override;
    void LoadScene(const std::string& sceneName);
};

class QuitToMenu : public core::SingletonMono<QuitToMenu> {
  public:
    void QuitToMenuScene();
};

class RotateMenuPlayer : public engine::Component {
  public:
    float sensitivity = 100.0f;              // degrees per unit of drag per second
    engine::Ref<engine::Entity> playerBody;  // the menu character

    void OnUpdate() override;
};

}  // namespace Menus
