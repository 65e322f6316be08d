#pragma once
// The slide down: the action that carries the character from the climbing track
// onto the water slide and down into the water, the builder that stacks the
// track out of repeated segments, and the walls that open while a climb runs.

#include <glm/glm.hpp>

#include "character/actions/action_model.h"
#include "character/input/character_input.h"
#include "character/motion/motion.h"
#include "character/regions/regions.h"
#include "core/events/event_so.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "games/slide/climb.h"
#include "games/slide/slide_velocity.h"
#include "games/slide/tools.h"

namespace Slides {

class SlideDownAction : public Characters::ActionState {
  public:
    float playerSlop = -45.0f;
    engine::Ref<engine::Entity> playerModle;
    engine::Ref<engine::CharacterController> player;
    engine::Ref<Characters::CharacterTelesport> telesport;  // from the controller's object
    engine::Ref<engine::Entity> slide;
    engine::Ref<engine::Entity> slideStartPoint;
    engine::Ref<engine::Entity> waterMiddlePoint;
    engine::Ref<Characters::CharacterVelocity> velocity;
    engine::Ref<Equipment> equipment;
    float acceleration = 7.0f;
    float yThreshold = 0.5f;
    engine::AssetRef<EventSystems::EventSO> OnSlideCompelet;
    glm::vec3 slideNormal{0.0f};
    glm::vec3 displacement{0.0f};
    float offset = 0.2f;  // lift above the surface with a tool; 0.1 without
    engine::Ref<SlideVelocity> slideVelocity;
    bool isSliding = false;
    float currentSpeed = 0.2f;
    engine::Ref<SlideAnimeControl> animeControl;
    // The rig's input; found under the rig when not set. Its slide request is
    // taken back when the slide begins.
    engine::Ref<Characters::CharacterInput> characterInput;

    static constexpr float kLiftWithoutTool = 0.1f;
    static constexpr float kStartSpeed = 0.2f;

    int Priority() const override { return 64; }
    bool Condition() override { return true; }
    void OnCreate() override;
    void OnEnter() override;
    void OnExit() override;
    void OnFixedUpdate() override;

    void StartSliding();
    // The world's down direction along the slide surface (zero when the surface is level).
    glm::vec3 MoveDir() const;
    // One physics step of the slide.
    void SlideStep(float dt);

  private:
    bool listening_ = false;
};

class SlideRepeat : public engine::Component {
  public:
    // More segments than this is a scene fault, not a track.
    static constexpr int kMaxSegments = 10000;

    engine::TemplateRef repeatTemplate;
    engine::Ref<engine::Entity> startPoint;
    engine::Ref<engine::Entity> restartPoint;
    glm::vec3 offset{0.0f};
    engine::Ref<ClimbSlide> climb;
    engine::Ref<engine::Entity> endPlatform;
    int repeatCount = 2;

    // floor(height / rise) + 1, or -1 when the rise gives no meaningful count
    // (zero or less, not a number, or more than kMaxSegments segments).
    static int SegmentCount(float height, float rise);

    void OnCreate() override;
    void Instantiate(int count);
    engine::Routine InstantiateAsync();
};

class SlideLimitWall : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> startClimb;
    engine::AssetRef<EventSystems::EventSO> onSlideCompelete;
    engine::Ref<engine::Collider> col;

    void OnCreate() override;
    void OnDisable() override;
    void OnStartClimb();
    void OnSlideComplete();

  private:
    bool listening_ = false;
};

}  // namespace Slides
