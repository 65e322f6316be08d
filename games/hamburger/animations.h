#pragma once
// The station and food animations: at the start of a cook the bread goes down
// into the toaster while its lever and knob turn, the pan's knob turns; at the
// stop the cooked food flies out of the station, turning, onto the top of the
// plate's stack, where the flying model goes and the plate shows its own copy.
//
// Every move is a straight line: each frame the elapsed time grows by the
// frame time first, then the position is the interpolation at
// clamp01(elapsed / duration); once the time is up the item is put on the
// target. A missing item ends a move at once.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "games/hamburger/food.h"

namespace Hamburgers {

class BreadMaker;
class FryingPan;

// Turns a food model over time (added to food models at run time).
class FoodAnime : public engine::Component {
  public:
    // Turns by `angle` degrees about the world `axis` over `duration` seconds
    // (at once for a duration of 0 or less); a running turn stops first.
    void RotateAnime(glm::vec3 axis, float duration, float angle);
    // Turns from the rotation it has when the turn begins to the target's
    // rotation (read now) by spherical interpolation.
    void RotateToTarget(engine::Entity* target, float duration);
    bool IsTurning() const { return static_cast<bool>(_rotateCoroutine); }

  private:
    engine::Routine Rotate(glm::vec3 axis, float duration, float angle);
    engine::Routine RotateTo(glm::quat target, float duration);
    engine::RoutineHandle _rotateCoroutine;
};

// A station model's move over a duration, one routine at a time: a start stops
// the running move first, Reset stops it and puts the parts back as they were
// created.
class ModelAnime : public engine::Component {
  public:
    void StartAnime(float duration);
    void Reset();

  protected:
    // Called at every start, once a running move has stopped.
    virtual void OnStartAnime() {}
    // Whether the parts the move needs are all set.
    virtual bool HasParts() const = 0;
    virtual engine::Routine Anime(float duration) = 0;
    // The parts as they were created.
    virtual void RestPose() = 0;
    void StopAnime();
    engine::RoutineHandle animeCoroutine;
};

// The toaster model: the lever is pushed down to its point, the knob turns -90 degrees.
// StartAnime plays "PushBread", then the lever and knob move over `duration` from
// where they are; Reset puts lever and knob back as they were created.
class BreadModelAnime : public ModelAnime {
  public:
    enum class KnobeAxis { X = 0, Y = 1, Z = 2 };

    engine::Ref<engine::Entity> lever;
    engine::Ref<engine::Entity> knobe;
    engine::Ref<engine::Entity> leverPoint;
    KnobeAxis knobeAxis = KnobeAxis::Z;
    glm::vec3 leverInitialPosition{0.0f};
    glm::quat leverInitialRotation{1, 0, 0, 0};
    glm::quat knobeInitialLocalRotation{1, 0, 0, 0};

    void OnCreate() override;

  protected:
    void OnStartAnime() override;
    bool HasParts() const override { return lever.Get() && knobe.Get() && leverPoint.Get(); }
    engine::Routine Anime(float duration) override;
    void RestPose() override;
};

// The pan's knob: turns 90 degrees about a world axis, always from its initial rotation.
class FryingModelAnime : public ModelAnime {
  public:
    engine::Ref<engine::Entity> fryingKnobe;
    glm::vec3 worldAxis{0, 1, 0};
    glm::quat fryingKnobeInitialRotation{1, 0, 0, 0};

    void OnCreate() override;

  protected:
    bool HasParts() const override { return fryingKnobe.Get() != nullptr; }
    engine::Routine Anime(float duration) override;
    void RestPose() override;
};

// On a bread maker: the bread goes to the bottom point at the start and
// rises, then flies onto the plate at the stop.
class BreadAnime : public engine::Component {
  public:
    engine::Ref<BreadMaker> breadMaker;
    float startDuration = 0.4f;
    engine::Ref<engine::Entity> breadTopPoint;
    engine::Ref<engine::Entity> breadBottomPoint;
    engine::Ref<BreadModelAnime> breadModelAnime;

    void OnCreate() override;
    void OnDestroy() override;
    void StartCookingAnimation(float remainingTime);
    void StopCookingAnimation();

  private:
    engine::Routine Land(engine::Ref<HamburgerItem> item, float distance);
    engine::RoutineHandle cookingAnimCoroutine;
    bool subscribed_ = false;
};

// On a frying pan: the knob turns at the start; at the stop the pan tosses
// the food 15 units along the pan's forward axis, and it flies onto the plate.
class FryingPanAnime : public engine::Component {
  public:
    engine::Ref<FryingPan> fryingPan;
    engine::Ref<engine::Entity> pan;
    float startDuration = 0.4f;
    engine::Ref<engine::Animator> animator;
    engine::Ref<FryingModelAnime> fryingModelAnime;

    static constexpr float kThrowDelay = 0.3f;
    static constexpr float kThrowDistance = 15.0f;

    void OnCreate() override;
    void OnDestroy() override;
    void StartCookingAnimation(float remainingTime);
    void StopCookingAnimation();

  private:
    engine::Routine Throw(engine::Ref<HamburgerItem> item);
    bool subscribed_ = false;
};

// Moves the item in a straight line to `target` over `duration` (the rule above).
engine::Routine MoveItem(engine::Ref<HamburgerItem> item, glm::vec3 target, float duration);

}  // namespace Hamburgers
