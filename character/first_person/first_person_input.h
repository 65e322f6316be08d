#pragma once
// Input and camera of the first-person body.
//
// GameInputManager (scene singleton) reads touch or keyboard-and-mouse input
// once a frame and hands moveDir and trackPad to the scene's Player; K toggles
// between the two. Touch look input has a spike filter: a value beyond 20
// whose sign is opposite to the last accepted one is dropped for that frame
// (trackPad keeps its value). Only one frame in a row is dropped, so a real
// fast reversal of the swipe gets through on the next frame.
//
// CameraController orbits a camera by yaw/pitch and keeps it on cameraRoot;
// FirstCameraInput feeds it from the mouse or the touch camera pad.

#include <glm/glm.hpp>

#include "character/first_person/first_person_player.h"
#include "character/input/character_input.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"

namespace Characters {

class CameraController : public engine::Component {
  public:
    // Fields, in declaration order.
    float minPitch = -80.0f;
    float maxPitch = 80.0f;
    engine::Ref<engine::Entity> cameraRoot;
    float yaw = 0.0f;    // degrees
    float pitch = 0.0f;  // degrees

    void RotateCamera(float horizontal, float vertical);
    // After the body has moved this frame.
    void OnLateUpdate() override;
};

class FirstCameraInput : public engine::Component, public IInput {
  public:
    // Fields, in declaration order.
    engine::Ref<CameraController> cameraController;
    float KeyBoardHorizontalSensitivity = 400.0f;
    float KeyBoardVerticalSensitivity = 400.0f;
    float TouchHorizontalSensitivity = 100.0f;
    float TouchVerticalSensitivity = 100.0f;

    void InputFromKeyboard() override;
    void InputFromPhone() override;
};

class GameInputManager : public core::SingletonMono<GameInputManager> {
  public:
    // Fields, in declaration order.
    engine::Ref<Player> player;
    glm::vec3 moveDir{0.0f};
    glm::vec2 trackPad{0.0f};
    bool useKeyboardMouse = false;
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;

    void OnStart() override;
    void OnUpdate() override;

    void TouchInput();
    void KeyboardMouseInput();
    void SetPlayerMove();

  private:
    bool droppedLastFrame_ = false;
};

// Kept for scenes that still carry it: the platform's touch override is gone.
class PlatformOverrideInBuild : public engine::Component {
  public:
    void OnCreate() override;
};

}  // namespace Characters
