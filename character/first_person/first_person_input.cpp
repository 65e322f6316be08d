/*
 * Reads axes and keys and passes them on to the first-person body and its camera. Each frame
 * GameInputManager reads one of two input modes into moveDir and trackPad, then copies both to the
 * Player. FirstCameraInput takes a shorter path and turns a CameraController directly. That
 * controller keeps yaw and pitch as its own state and writes its rotation from them.
 */
#include "character/first_person/first_person_input.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Characters {

using engine::Input;
using engine::InputSource;

// ---- CameraController -------------------------------------------------------------------

void CameraController::RotateCamera(float horizontal, float vertical) {
    float dt = engine::Time().deltaTime;
    yaw += dt * horizontal;
    // Yaw may grow without limit, while pitch is held between its bounds, which needs minPitch <=
    // maxPitch. A positive vertical value lowers pitch: 100 over a frame of 0.02 s takes it from 0
    // to -2, if the bounds allow.
    pitch = std::clamp(pitch - dt * vertical, minPitch, maxPitch);
    // The local rotation is rebuilt from both angles, so a rotation set elsewhere is lost at the
    // next call.
    GetTransform().SetLocalEulerAngles(glm::vec3(pitch, yaw, 0.0f));
}

void CameraController::OnLateUpdate() {
    // Only the position follows the root; the rotation stays with RotateCamera.
    if (engine::Entity* root = cameraRoot.Get()) GetTransform().SetPosition(root->GetTransform().Position());
}

// ---- FirstCameraInput -------------------------------------------------------------------

void FirstCameraInput::InputFromKeyboard() {
    CameraController* cam = cameraController.Get();
    if (!cam) return;
    // RotateCamera multiplies by the frame time, so the product passed here must not include it.
    cam->RotateCamera(Input::GetAxis(InputSource::Keyboard, "Mouse X") * KeyBoardHorizontalSensitivity,
                      Input::GetAxis(InputSource::Keyboard, "Mouse Y") * KeyBoardVerticalSensitivity);
}

void FirstCameraInput::InputFromPhone() {
    CameraController* cam = cameraController.Get();
    if (!cam) return;
    cam->RotateCamera(Input::GetAxis(InputSource::Touch, "Mouse X") * TouchHorizontalSensitivity,
                      Input::GetAxis(InputSource::Touch, "Mouse Y") * TouchVerticalSensitivity);
}

// ---- GameInputManager -------------------------------------------------------------------

void GameInputManager::OnStart() {
    // The search result replaces whatever player was set before, and the search runs only once, at
    // start.
    if (engine::World* w = GetWorld()) player.Reset(w->FindObjectOfType<Player>());
}

void GameInputManager::OnUpdate() {
    if (!player) return;
    if (useKeyboardMouse)
        KeyboardMouseInput();
    else
        TouchInput();
    // The switch comes after the reading, so the new mode takes effect in the next frame and this
    // frame's values still reach the player.
    if (Input::GetKeyDown("k")) useKeyboardMouse = !useKeyboardMouse;
    SetPlayerMove();
}

// Touch controls plus the scripted source (tests, bots and input files drive the body
// the way a finger does).
static float TouchAxis(const char* axis) {
    // The two sources add up without a limit: touch 0.6 and script 0.7 give 1.3.
    return Input::GetAxis(InputSource::Touch, axis) + Input::GetAxis(InputSource::Script, axis);
}

void GameInputManager::TouchInput() {
    // Movement is stored before the spike test, so a dropped look reading doesn't hold it back.
    moveDir = glm::vec3(TouchAxis("Horizontal"), 0.0f, TouchAxis("Vertical"));
    float mx = TouchAxis("Mouse X");
    float my = TouchAxis("Mouse Y");
    // A reading counts as a spike when it is larger than 20 and points against the last accepted
    // one. After 5, a reading of -30 is a spike; after 0 nothing is, because the product is 0.
    bool spikeX = std::abs(mx) > 20.0f && mx * lastMouseX < 0.0f;
    bool spikeY = std::abs(my) > 20.0f && my * lastMouseY < 0.0f;
    // A spike on either axis drops both, but never two frames in a row: a real reversal gets
    // through one frame late.
    if ((spikeX || spikeY) && !droppedLastFrame_) {
        droppedLastFrame_ = true;
        // trackPad keeps its earlier value, which SetPlayerMove then sends once more.
        return;
    }
    droppedLastFrame_ = false;
    trackPad = glm::vec2(mx, my);
    lastMouseX = trackPad.x;
    lastMouseY = trackPad.y;
}

void GameInputManager::KeyboardMouseInput() {
    moveDir = glm::vec3(Input::GetAxis(InputSource::Keyboard, "Horizontal"), 0.0f,
                        Input::GetAxis(InputSource::Keyboard, "Vertical"));
    trackPad = glm::vec2(Input::GetAxis(InputSource::Keyboard, "Mouse X"),
                         Input::GetAxis(InputSource::Keyboard, "Mouse Y"));
    Player* p = player.Get();
    if (!p) return;
    // Jump and crouch are called from this mode only; TouchInput sets just the move and look
    // values.
    if (Input::GetKeyDown("space")) p->Jump();
    if (Input::GetKeyDown("left ctrl")) p->Crouch();
}

void GameInputManager::SetPlayerMove() {
    Player* p = player.Get();
    if (!p) return;
    moveDir.y = 0.0f;
    p->moveDir = moveDir;
    p->trackPad = trackPad;
}

// ---- PlatformOverrideInBuild ------------------------------------------------------------

void PlatformOverrideInBuild::OnCreate() {
    engine::LogInfo("Touch input override skipped because the platform SDK has been removed.");
}

}  // namespace Characters

// A yaw or pitch set from outside reaches the transform at the next RotateCamera call, not at
// once.
ENGINE_TYPE(Characters::CameraController, "Characters.CameraController") {
    using C = Characters::CameraController;
    type.Base<engine::Component>()
        .Field("minPitch", &C::minPitch)
        .Field("maxPitch", &C::maxPitch)
        .Field("cameraRoot", &C::cameraRoot)
        .Field("yaw", &C::yaw)
        .Field("pitch", &C::pitch)
        .Method("RotateCamera", &C::RotateCamera);
}

ENGINE_TYPE(Characters::FirstCameraInput, "Characters.FirstCameraInput") {
    using F = Characters::FirstCameraInput;
    type.Base<engine::Component>()
        .Field("cameraController", &F::cameraController)
        .Field("KeyBoardHorizontalSensitivity", &F::KeyBoardHorizontalSensitivity)
        .Field("KeyBoardVerticalSensitivity", &F::KeyBoardVerticalSensitivity)
        .Field("TouchHorizontalSensitivity", &F::TouchHorizontalSensitivity)
        .Field("TouchVerticalSensitivity", &F::TouchVerticalSensitivity);
}

ENGINE_TYPE(Characters::GameInputManager, "Characters.GameInputManager") {
    using G = Characters::GameInputManager;
    type.Base<engine::Component>()
        .Field("player", &G::player)
        .Field("moveDir", &G::moveDir)
        .Field("trackPad", &G::trackPad)
        .Field("useKeyboardMouse", &G::useKeyboardMouse)
        .Field("lastMouseX", &G::lastMouseX)
        .Field("lastMouseY", &G::lastMouseY);
}

ENGINE_TYPE(Characters::PlatformOverrideInBuild, "Characters.PlatformOverrideInBuild") {
    type.Base<engine::Component>();
}
