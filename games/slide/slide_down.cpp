/*
 * Runs the slide into the water, builds the repeated track and switches the limit walls. Entering
 * the slide action moves the character by a fixed displacement, and the slide itself starts only
 * once that move is complete; each physics step then speeds it up along the surface until it is
 * near the water's height. Leaving the action hands the motion over to SlideVelocity, and the
 * completion event follows. The track builder takes its segment count from the climb's height and
 * places the copies over time, while the walls just follow two events.
 */
#include "games/slide/slide_down.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Slides {

// ---- SlideDownAction ----------------------------------------------------------------

void SlideDownAction::OnCreate() {
    ActionState::OnCreate();
    if (engine::CharacterController* c = player.Get())
        if (!telesport.Get()) telesport = c->GetEntity()->GetComponent<Characters::CharacterTelesport>();
    // Measured once, so later moves of the two points don't count. OnEnter adds it to the player's
    // own position: someone standing 2 units beside slideStartPoint arrives 2 units beside
    // waterMiddlePoint. With either point unset it keeps its value, zero by default.
    if (slideStartPoint.Get() && waterMiddlePoint.Get())
        displacement =
            waterMiddlePoint->GetTransform().Position() - slideStartPoint->GetTransform().Position();
    if (!characterInput.Get()) {
        characterInput = GetEntity()->GetComponentInParent<Characters::CharacterInput>(true);
        if (!characterInput.Get())
            characterInput = GetEntity()->Root()->GetComponentInChildren<Characters::CharacterInput>(true);
    }
}

void SlideDownAction::OnEnter() {
    // The request has done its work; left in place it would start a second slide
    // (and a second payout) when this one ends within its lifetime.
    if (Characters::CharacterInput* ci = characterInput.Get())
        ci->RemoveAction(Characters::ActionName::SlideDown);
    if (Characters::CharacterAnimator* a = animator.Get()) a->SetFloat("Speed", 1.0f);
    if (engine::Entity* m = playerModle.Get())
        m->GetTransform().SetLocalEulerAngles({playerSlop, 0.0f, 0.0f});
    engine::CharacterController* c = player.Get();
    if (c) {
        engine::Transform& t = c->GetEntity()->GetTransform();
        if (engine::Entity* s = slide.Get()) t.SetForward(-s->GetTransform().Forward());
        // The surface is probed before the character is moved, from where it stands and at most 1
        // unit down. On a miss slideNormal keeps its earlier value; while that is still zero,
        // MoveDir gives straight down.
        engine::World* w = GetWorld();
        engine::RaycastHit hit;
        const int ground = w ? w->LayerMask({"Ground"}) : engine::kAllLayers;
        if (engine::Physics::Raycast(t.Position(), glm::vec3(0.0f, -1.0f, 0.0f), hit, 1.0f, ground,
                                     engine::QueryTriggerInteraction::Ignore))
            slideNormal = hit.normal;
        const Equipment* e = equipment.Get();
        const float lift = e && e->HasArm() ? offset : kLiftWithoutTool;
        const glm::vec3 target = t.Position() + displacement + slideNormal * lift;
        if (Characters::CharacterTelesport* tp = telesport.Get()) {
            // Completion may come later than this call, so the slide waits for it. The flag keeps
            // a repeated entry from adding the listener twice.
            if (!listening_) {
                tp->OnComplete.Add(this, &SlideDownAction::StartSliding);
                listening_ = true;
            }
            tp->Telesport(target);
        } else {
            t.SetPosition(target);
            StartSliding();
        }
    }
    currentSpeed = kStartSpeed;
    if (SlideAnimeControl* a = animeControl.Get()) a->SetSlideSpeed(0.0f);
}

// Runs when the move to the slide is complete, or directly from OnEnter without a teleporter.
// CharacterVelocity is off from here until OnExit, leaving the movement to SlideStep.
void SlideDownAction::StartSliding() {
    isSliding = true;
    if (Characters::CharacterVelocity* v = velocity.Get()) v->SetEnabled(false);
}

glm::vec3 SlideDownAction::MoveDir() const {
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    // Takes the part of "down" that points into the surface away, leaving the part along it. For a
    // normal of (0, 0.8, 0.6) the dot product is -0.8, along is (0, -0.36, 0.48) with length 0.6,
    // and the result is (0, -0.6, 0.8). On a level surface the length is near 0 and dividing by it
    // would fail.
    const glm::vec3 along = down - slideNormal * glm::dot(down, slideNormal);
    const float len = glm::length(along);
    return len <= 1e-5f ? glm::vec3(0.0f) : along / len;
}

void SlideDownAction::OnFixedUpdate() {
    if (isSliding) SlideStep(engine::Time().fixedDeltaTime);
}

void SlideDownAction::SlideStep(float dt) {
    if (!isSliding) return;
    // Speed grows before the move and has no upper limit here. With the defaults and a step of
    // 0.02 s, the first step goes from 0.2 to 0.34 and covers 0.0068 units.
    currentSpeed += acceleration * dt;
    engine::CharacterController* c = player.Get();
    if (c) c->Move(MoveDir() * currentSpeed * dt);
    engine::Entity* water = waterMiddlePoint.Get();
    if (c && water &&
        c->GetEntity()->GetTransform().Position().y < water->GetTransform().Position().y + yThreshold) {
        // ExitCurrentAction ends whatever action is current, so it is used only when that is this
        // one.
        Characters::CStateMachine* sm = stateMachine.Get();
        if (sm && sm->CurrentAction() == actionStateName)
            sm->ExitCurrentAction();
        else
            OnExit();  // not run by a state machine: end the slide here, so it completes once
        // OnExit clears isSliding, so this runs only if the state machine's exit didn't reach it;
        // a second OnExit would restart the throw. The event comes last, when the character has
        // already been handed back.
        if (isSliding) OnExit();
        if (OnSlideCompelet) OnSlideCompelet->Invoke();
        return;
    }
    // The square root makes the animation speed rise more slowly than the slide: speed 4 gives 0.4
    // and speed 25 gives 1. The max keeps a negative speed out of the root.
    if (SlideAnimeControl* a = animeControl.Get())
        a->SetSlideSpeed(std::sqrt(std::max(currentSpeed, 0.0f)) / 5.0f);
}

void SlideDownAction::OnExit() {
    if (Characters::CharacterVelocity* v = velocity.Get()) v->SetEnabled(true);
    if (engine::Entity* m = playerModle.Get()) m->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // When the action ends before the teleport completes, a late completion must not start a slide
    // that nobody is in.
    if (Characters::CharacterTelesport* tp = telesport.Get(); tp && listening_)
        tp->OnComplete.Remove(this, &SlideDownAction::StartSliding);
    listening_ = false;
    isSliding = false;
    currentSpeed = kStartSpeed;
    if (SlideVelocity* sv = slideVelocity.Get()) sv->StartSlide();
    // The throw has its direction: stand the character up again, keeping its heading
    // (entering, it was turned to face down the slope, pitch included).
    if (engine::CharacterController* c = player.Get()) {
        engine::Transform& t = c->GetEntity()->GetTransform();
        glm::vec3 f = t.Forward();
        f.y = 0.0f;
        // A heading that points straight up or down has no horizontal part to normalize, so the
        // rotation is then left alone.
        if (glm::length(f) > 1e-5f) t.SetForward(glm::normalize(f));
    }
    if (Characters::CharacterAnimator* a = animator.Get()) a->SetFloat("Speed", 0.0f);
    if (SlideAnimeControl* a = animeControl.Get()) a->SetSlideSpeed(1.0f);
}

// ---- SlideRepeat --------------------------------------------------------------------

int SlideRepeat::SegmentCount(float height, float rise) {
    // Written as !(rise > 0) so that a NaN rise is refused too, since every comparison with NaN is
    // false.
    if (!(rise > 0.0f) || !std::isfinite(rise) || !std::isfinite(height)) return -1;
    // Height 100 with rise 30 gives floor(3.33) + 1 = 4. An exact fit still gets the extra one:
    // height 90 gives 4 as well.
    const double count = std::floor(static_cast<double>(height) / rise) + 1.0;
    // The limit is checked while the count is still a double, because converting a value too large
    // for int is undefined. A negative height still yields one segment.
    if (count > kMaxSegments) return -1;
    return count < 1.0 ? 1 : static_cast<int>(count);
}

void SlideRepeat::OnCreate() {
    engine::Entity* start = startPoint.Get();
    engine::Entity* restart = restartPoint.Get();
    ClimbSlide* c = climb.Get();
    if (!start || !restart || !c) {
        engine::LogError("SlideRepeat: startPoint, restartPoint or climb is not set; the track is not built");
        return;
    }
    // The whole vector from one segment's start to the next, sideways parts included; only its y
    // part decides the count.
    offset = restart->GetTransform().Position() - start->GetTransform().Position();
    const int count = SegmentCount(c->finalHightInReal(), offset.y);
    if (count < 0) {
        engine::LogErrorF(
            "SlideRepeat: a segment rise of {} for a height of {} gives no usable segment count (the rise "
            "must be above 0 and at most {} segments); the track is not built",
            offset.y, c->finalHightInReal(), kMaxSegments);
        return;
    }
    repeatCount = count;
    engine::LogInfo(fmt::format("repeatCount: {}", repeatCount));
    StartRoutine(InstantiateAsync());
}

// Places copy number `count` from the start point rather than from the previous copy, so copy 0
// sits on startPoint and a failed copy doesn't shift the others.
void SlideRepeat::Instantiate(int count) {
    engine::World* w = GetWorld();
    engine::Entity* start = startPoint.Get();
    if (!w || !start) return;
    engine::Entity* e = w->Instantiate(repeatTemplate, GetEntity());
    if (e)
        e->GetTransform().SetPosition(start->GetTransform().Position() + offset * static_cast<float>(count));
}

// Places one segment every 0.06 s, spreading the work over frames. With 4 segments the copies use
// offsets 0 to 3, and after about 0.24 s the end platform goes to offset 4, where the next segment
// would begin. Until then the platform stays where the scene put it.
engine::Routine SlideRepeat::InstantiateAsync() {
    for (int i = 0; i < repeatCount; ++i) {
        Instantiate(i);
        co_await engine::WaitSeconds(0.06f);
    }
    engine::Entity* platform = endPlatform.Get();
    engine::Entity* start = startPoint.Get();
    if (platform && start)
        platform->GetTransform().SetPosition(start->GetTransform().Position() +
                                             offset * static_cast<float>(repeatCount));
}

// ---- SlideLimitWall -----------------------------------------------------------------

void SlideLimitWall::OnCreate() {
    if (!col.Get()) col = GetEntity()->GetComponent<engine::Collider>();
    if (startClimb) startClimb->Subscribe(this, &SlideLimitWall::OnStartClimb);
    if (onSlideCompelete) onSlideCompelete->Subscribe(this, &SlideLimitWall::OnSlideComplete);
    listening_ = true;
}

// The flag makes a second disable, or one before OnCreate, do nothing.
void SlideLimitWall::OnDisable() {
    if (!listening_) return;
    if (startClimb) startClimb->Unsubscribe(this, &SlideLimitWall::OnStartClimb);
    if (onSlideCompelete) onSlideCompelete->Unsubscribe(this, &SlideLimitWall::OnSlideComplete);
    listening_ = false;
}

// Only the collider is switched, so the wall lets the climber through while its entity stays
// active to hear the completion event.
void SlideLimitWall::OnStartClimb() {
    if (engine::Collider* c = col.Get()) c->SetEnabled(false);
}

void SlideLimitWall::OnSlideComplete() {
    if (engine::Collider* c = col.Get()) c->SetEnabled(true);
}

}  // namespace Slides

ENGINE_TYPE(Slides::SlideDownAction, "Slides.SlideDownAction") {
    using T = Slides::SlideDownAction;
    type.Base<Characters::ActionState>()
        .Field("playerSlop", &T::playerSlop)
        .Field("playerModle", &T::playerModle)
        .Field("player", &T::player)
        .Field("telesport", &T::telesport)
        .Field("slide", &T::slide)
        .Field("slideStartPoint", &T::slideStartPoint)
        .Field("waterMiddlePoint", &T::waterMiddlePoint)
        .Field("velocity", &T::velocity)
        .Field("equipment", &T::equipment)
        .Field("acceleration", &T::acceleration)
        .Field("yThreshold", &T::yThreshold)
        .Field("OnSlideCompelet", &T::OnSlideCompelet)
        .Field("slideNormal", &T::slideNormal)
        .Field("offset", &T::offset)
        .Field("slideVelocity", &T::slideVelocity)
        .Field("currentSpeed", &T::currentSpeed)
        .Field("animeControl", &T::animeControl)
        .Field("characterInput", &T::characterInput)
        .Method("StartSliding", &T::StartSliding);
}

// `offset` is not registered because OnCreate works it out from the two points. A registered
// repeatCount is likewise replaced once a usable count is found.
ENGINE_TYPE(Slides::SlideRepeat, "Slides.SlideRepeat") {
    using T = Slides::SlideRepeat;
    type.Base<engine::Component>()
        .Field("repeatTemplate", &T::repeatTemplate)
        .Field("startPoint", &T::startPoint)
        .Field("restartPoint", &T::restartPoint)
        .Field("climb", &T::climb)
        .Field("endPlatform", &T::endPlatform)
        .Field("repeatCount", &T::repeatCount);
}

ENGINE_TYPE(Slides::SlideLimitWall, "Slides.SlideLimitWall") {
    using T = Slides::SlideLimitWall;
    type.Base<engine::Component>()
        .Field("startClimb", &T::startClimb)
        .Field("onSlideCompelete", &T::onSlideCompelete)
        .Field("col", &T::col)
        .Method("OnStartClimb", &T::OnStartClimb)
        .Method("OnSlideComplete", &T::OnSlideComplete);
}
