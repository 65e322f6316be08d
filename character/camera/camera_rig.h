#pragma once
// The game's pieces around the free-look camera rig: steering from mouse and
// touch input, a start pose pinned to a marker, placing the camera at the
// point of its orbit surface nearest a given world point, and a far-plane switch.

#include <glm/glm.hpp>

#include "character/input/character_input.h"
#include "engine/input.h"
#include "engine/physics/free_look_camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace Characters {

class FreeLookInput : public engine::Component, public IInput {
public:
    engine::Ref<engine::FreeLookCamera> freeLook;
    glm::vec2 cameraSensitivityKeyboard{1000.0f, 5.0f};
    glm::vec2 cameraSensitivityTouch{30.0f, 0.15f};
    bool canUpdate = false;

    void OnStart() override;
    void InputFromKeyboard() override;
    void InputFromPhone() override;

private:
    void Turn(const glm::vec2& sensitivity, engine::InputSource source);
};

class SetCameraStart : public engine::Component {
public:
    engine::Ref<engine::FreeLookCamera> freeLookCamera;
    float duration = 0.5f;
    void OnStart() override;
};

class MoveFreelookCamera : public engine::Component {
public:
    engine::Ref<engine::Entity> target;
    engine::Ref<engine::FreeLookCamera> freeLook;
    void OnUpdate() override;
};

// A test switch on screen for the camera's far clipping distance: the toggle
// picks 5000 (on) or 500 (off), the text shows the distance in use.
class CameraFar : public engine::Component {
public:
    engine::Ref<engine::FreeLookCamera> freeLook;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Toggle> toggle;

    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;
    void OnToggleChanged(bool isOn);

private:
    engine::Ref<engine::ui::Toggle> bound_;
    int listener_ = 0;
    bool reported_ = false;
};

struct FreeLookMoveToNearBy {
    static constexpr int DefaultSamples = 32;
    static constexpr int RefinementSteps = 6;
    struct OrbitSample {
        float Height = 0.0f;
        float Radius = 0.0f;
        OrbitSample() = default;
        OrbitSample(float h, float r) : Height(h), Radius(r) {}
    };

    static void MoveToNearest(engine::FreeLookCamera* rig, const glm::vec3& point, int samples = DefaultSamples);
    static void MoveToNearest(engine::FreeLookCamera* rig, engine::Entity* target, int samples = DefaultSamples);
    static float EvaluateScore(const engine::FreeLookCamera& rig, const glm::vec3& pivot, const glm::vec3& p, float t);
    static glm::vec3 EvaluateCameraPosition(const engine::FreeLookCamera& rig, const glm::vec3& pivot,
                                            const glm::vec3& p, float t);
    static OrbitSample SampleOrbit(const engine::FreeLookCamera& rig, float t);
};

}  // namespace Characters
