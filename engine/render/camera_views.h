#pragma once
// Camera views and the brain that blends the main camera between them.
//
//   a view   {"type": "Render.CameraView", "fields": {"priority": 10, "fieldOfView": 40}}
//   a brain  {"type": "Render.CameraBrain", "fields": {"defaultBlend": 0.8}}
//
// A view is a pose (its object's world position and rotation) and a field of
// view. The brain sits on the camera's object; in its OnLateUpdate it shows the
// live (active and enabled) view of the highest priority, the earliest made
// among equals, or, with no live view, the pose and field of view the camera's
// own controllers gave it (a follow rig or nothing at all). When the shown
// target changes, the camera blends from where it is to the new target over
// the blend time (the view's own `blendIn` when >= 0, else the brain's
// `defaultBlend`; a blend back to the camera's own pose takes the time of the
// view being left), easing in and out; the target is followed while it moves.
// Put the brain after the camera's controllers (a later component on the same
// object, or later in the hierarchy) so it sees their pose of this frame.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {

class Camera;

class CameraView : public Component {
public:
    // Fields, in declaration order.
    int priority = 10;
    float fieldOfView = 60.0f;
    float blendIn = -1.0f;  // seconds; < 0 takes the brain's default

    void OnCreate() override;
    std::uint64_t Order() const { return order_; }

private:
    std::uint64_t order_ = 0;
};

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
};

class CameraBrain : public Component {
public:
    // Fields, in declaration order.
    float defaultBlend = 0.8f;  // seconds

    // The live view shown now (nullptr: the camera's own pose).
    CameraView* ActiveView() const;
    // True while blending towards the active target.
    bool IsBlending() const { return blending_; }
    // 0..1 of the blend in progress (1 when none).
    float BlendProgress() const;

    // The pose the camera shows for a blend from `from` to `to` at progress t
    // (0..1, eased in and out).
    static CameraPose Blend(const CameraPose& from, const CameraPose& to, float t);

    void OnLateUpdate() override;

private:
    CameraView* PickView() const;

    Ref<CameraView> shown_;
    bool showingOwn_ = true;
    bool started_ = false;
    bool blending_ = false;
    float blendTime_ = 0.0f;
    float blendElapsed_ = 0.0f;
    CameraPose from_;
    // The camera's own pose (what its controllers gave it) and what the brain
    // wrote last frame: a pose unchanged since then means nothing else moves it.
    CameraPose own_;
    CameraPose written_;
    bool wrote_ = false;
};

}  // namespace engine
