#pragma once
// Scene descriptors: one per loadable scene, kept by the scene manager on the
// persistent game manager object. Initialize() runs when its scene becomes the
// current one (the scene itself loads at the next frame), EndScene() when a
// change away from it is requested.

#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace Scenes::DontDestroy {

class GameSceneBase : public engine::Component {
public:
    virtual std::string SceneName() const = 0;
    virtual void Initialize() {}
    virtual void EndScene(float delay) {}
};

// A descriptor with a name and no steps of its own. The menu, jump and slide
// descriptors are this; the cooking scene's entry uses PlainScene.
class NamedScene : public GameSceneBase {
public:
    std::string sceneName;
    std::string SceneName() const override { return sceneName; }
};

class MenuSecene : public NamedScene {
public:
    MenuSecene() { sceneName = "Menu"; }
};
class JumpScene : public NamedScene {
public:
    JumpScene() { sceneName = "Jump"; }
};
class SlideScene : public NamedScene {
public:
    SlideScene() { sceneName = "Slide"; }
};
// For scenes without a descriptor class (the cooking scene): the name comes
// from the scene data.
class PlainScene : public NamedScene {};

// Descriptors whose scenes want their environment lighting recomputed 0.5 s of
// game time after they become current (once the new scene is present).
class LitScene : public NamedScene {
public:
    void Initialize() override;

private:
    engine::Routine RefreshLightingLater(float seconds);
};

class RunScene : public LitScene {
public:
    RunScene() { sceneName = "Run"; }
};

// Lit descriptors that also empty the whole event bus when their scene ends,
// logging "Clearing listeners in <name> scene.".
class ClearingLitScene : public LitScene {
public:
    void EndScene(float delay) override;
};

class MarketScene : public ClearingLitScene {
public:
    MarketScene() { sceneName = "Market"; }
};
// The strength scene's name is given by the scene data.
class StrongScene : public ClearingLitScene {};
class TreasureScene : public ClearingLitScene {
public:
    TreasureScene() { sceneName = "Treasure"; }
};

// Button target: Load() changes to `sceneName` with 0.8 s fades.
class LoadScene : public engine::Component {
public:
    std::string sceneName;
    void Load();
};

}  // namespace Scenes::DontDestroy

namespace Scenes {

// The boot descriptor: asks for `firstSceneName` as soon as it is current.
class BootScene : public DontDestroy::GameSceneBase {
public:
    std::string sceneName = "Boot";
    std::string firstSceneName = "Menu";
    std::string SceneName() const override { return sceneName; }
    void Initialize() override;
};

}  // namespace Scenes
