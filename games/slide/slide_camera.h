#pragma once
// SlideCamera: the climbing look of the follow camera. While the player climbs
// the bottom ring drops low and every ring aims below the character, so the
// climber and the track above fill the view; ResetRadius gives the rig back
// the ring heights and aim offsets it had when this component was created.

#include <array>
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics/free_look_camera.h"
#include "engine/routine.h"
#include "games/slide/climb.h"

namespace Slides {

class SlideCamera : public engine::Component, public ISlideCamera {
  public:
    static constexpr int kRings = 3;
    static constexpr float kClimbBottomHeight = -10.0f;
    static constexpr glm::vec3 kClimbOffset{0.0f, -1.0f, 0.0f};

    engine::Ref<engine::FreeLookCamera> freeLook;
    std::array<float, kRings> originalHight{};
    std::array<glm::vec3, kRings> originalOffsets{};
    engine::RoutineHandle yAxisCoroutine;

    void OnCreate() override;

    void Climb() override;
    void ResetRadius() override;
    // Moves the rig's vertical value linearly to `target` over `duration` seconds.
    engine::Routine AnimateYAxisTo(float target, float duration);
    void StartAnimateYAxisTo(float target, float duration);

  private:
    bool recorded_ = false;
};

}  // namespace Slides
