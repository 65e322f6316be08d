/*
 * Turns trigger contacts into changes on the player's rig. A region filters the entering object by
 * tag, looks up the rig component it needs among the object's children and acts on it, either
 * directly or through a routine. The routines that move the player switch CharacterVelocity off
 * while they write the position, and leave it to SwitchGuard to undo that if they are cut short.
 * DeadAchor and PlayerStepAudio don't wait for contacts: they poll the player's height and the
 * stick on their updates.
 */
#include "character/regions/regions.h"

#include <algorithm>

#include "character/input/character_input.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/types.h"

namespace Characters {

namespace {

// Puts the mover's switches back however its move ends: arrival, or a routine
// cut off with its region (disabled or destroyed). A player is never left with
// its controller or its velocity switched off by a move that didn't finish.
struct SwitchGuard {
    engine::Ref<engine::CharacterController> controller;
    engine::Ref<CharacterVelocity> velocity;
    bool velocityWasOn = false;
    bool armed = true;
    void Restore() {
        if (!armed) return;
        // Disarmed before anything else, so the destructor that follows an explicit Restore does
        // nothing and can't undo a later change to the switches.
        armed = false;
        // The velocity goes back to its remembered state, while the controller is switched on
        // without asking what it was. References never filled in by the routine are skipped.
        if (CharacterVelocity* v = velocity.Live()) v->SetEnabled(velocityWasOn);
        if (engine::CharacterController* c = controller.Live()) c->SetEnabled(true);
    }
    ~SwitchGuard() { Restore(); }
};

// The parameters are taken by value because they must live on in the routine across the wait. The
// input is looked up again afterwards, as it may have been destroyed meanwhile.
engine::Routine RemoveRequest(engine::Ref<CharacterInput> input, ActionName name, float seconds) {
    co_await engine::WaitSeconds(seconds);
    if (CharacterInput* ci = input.Get()) ci->RemoveAction(name);
}

// Moves the mover in a straight line to a fixed point and then ends its current action. The
// destination is a copy taken at the start, so a target that moves later isn't followed.
engine::Routine MoveToTarget(engine::Ref<engine::Entity> mover, glm::vec3 destination, float speed,
                             engine::Ref<CStateMachine> machine) {
    engine::Entity* m = mover.Live();
    if (!m) {
        // The region leaves ending the action to this routine, so it has to happen even when there
        // is nothing to move.
        if (CStateMachine* sm = machine.Get()) sm->ExitCurrentAction();
        co_return;
    }
    SwitchGuard guard;
    if (auto* cc = m->GetComponent<engine::CharacterController>()) {
        guard.controller = cc;
        // The loop below writes the transform directly, so the controller stays out of it until
        // the guard restores it.
        cc->SetEnabled(false);
    }
    CharacterVelocity* v = m->GetComponentInChildren<CharacterVelocity>(true);
    // The velocity may sit below the mover or above it; the children are tried first.
    if (!v) v = m->GetComponentInParent<CharacterVelocity>(true);
    if (v) {
        guard.velocity = v;
        // Must be read before the switch-off below, or the guard would remember false and leave
        // the velocity off for good.
        guard.velocityWasOn = v->Enabled();
        v->SetEnabled(false);
    }
    co_await engine::NextFrame();
    // Written as a negation so that NaN lands here too; a test for speed <= 0 would let it through
    // to the loop.
    if (!(speed > 0.0f)) {
        // It would never arrive: take it there at once.
        engine::LogWarning("ExitActionRagion: move speed is not above 0; placing the player at the target");
    } else {
        for (;;) {
            // Looked up again on each pass, since the entity can be destroyed while the routine is
            // suspended.
            m = mover.Live();
            if (!m) co_return;  // the guard restores what is left
            glm::vec3 p = m->GetTransform().Position();
            glm::vec3 d = destination - p;
            float dist = glm::length(d);
            // Close enough to stop. This also keeps a zero distance from reaching the division
            // below.
            if (dist <= 0.05f) break;
            // Capped at the remaining distance so it can't overshoot and swing back. At speed 5
            // with a step of 0.02 s it covers 0.1 a time: from 0.27 away it goes to 0.17, then
            // 0.07, and the last step is cut to 0.07.
            float step = std::min(dist, speed * engine::Time().fixedDeltaTime);
            m->GetTransform().SetPosition(p + d / dist * step);
            co_await engine::NextFixedStep();
        }
    }
    // Closes the last 0.05 after the loop, and is the whole move when the speed isn't above 0.
    if ((m = mover.Live())) m->GetTransform().SetPosition(destination);
    // The velocity is back before the action ends, and the guard then forgets it. Whatever the end
    // of the action does to that switch therefore stands, and the Restore below touches only the
    // controller.
    if (CharacterVelocity* vel = guard.velocity.Live()) vel->SetEnabled(guard.velocityWasOn);
    guard.velocity = nullptr;
    if (CStateMachine* sm = machine.Get()) sm->ExitCurrentAction();
    guard.Restore();
}

// Holds the velocity off while the position is written and for two physics steps after, so the sum
// of the sources doesn't move the player during the jump.
engine::Routine TeleportRoutine(engine::Ref<CharacterTelesport> self, engine::Ref<engine::Entity> who, glm::vec3 to) {
    CharacterTelesport* t = self.Get();
    if (!t) co_return;
    SwitchGuard guard;
    guard.velocity = t->velocity;
    guard.velocityWasOn = true;  // a teleport always ends with the velocity on
    if (CharacterVelocity* v = t->velocity.Live()) v->SetEnabled(false);
    if (engine::Entity* e = who.Live()) e->GetTransform().SetPosition(to);
    co_await engine::NextFixedStep();
    co_await engine::NextFixedStep();
    // Before OnComplete, so listeners find the velocity already back on. The component is looked
    // up again because the waits may have outlived it.
    guard.Restore();
    if ((t = self.Get())) t->OnComplete.Invoke();
}

}  // namespace

// ---- ChangeCharacterActionRagion ---------------------------------------------------

void ChangeCharacterActionRagion::OnTriggerEnter(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag(enterTag)) return;
    // The event needs a CharacterInput on the object; the turn and the teleport below happen
    // without one.
    if (CharacterInput* ci = e->GetComponentInChildren<CharacterInput>()) {
        ci->AddAction(actionName);
        StartRoutine(RemoveRequest(engine::Ref<CharacterInput>(ci), actionName, duration));
        onTriggerEnter.Invoke();
    }
    if (needChangeDirection) {
        glm::vec3 d(direction.x, 0.0f, direction.z);
        // With the height dropped, a direction such as (0, 1, 0) has no length left and
        // normalizing it would give NaN, so the character keeps its heading.
        if (glm::length(d) > 1e-5f) e->GetTransform().SetForward(glm::normalize(d));
    }
    // The destination is this region's own position, whatever needChangeDirection says.
    if (auto* tp = e->GetComponentInChildren<CharacterTelesport>()) tp->Telesport(GetTransform().Position());
}

void ChangeCharacterActionRagion::OnTriggerExit(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (e && e->CompareTag(enterTag)) onTriggerExit.Invoke();
}

// ---- ExitActionRagion --------------------------------------------------------------

void ExitActionRagion::OnTriggerEnter(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag(enterTag)) return;
    CStateMachine* sm = e->GetComponentInChildren<CStateMachine>();
    if (!sm) return;
    onTriggerEnter.Invoke();
    // Read after the event, so an action changed by a listener is the one compared here. The event
    // itself is raised whatever the action is.
    if (sm->currentAction() != quickExitAction) return;
    if (needResetRotation)
        if (engine::Entity* model = e->FindChild(ModelName)) model->GetTransform().SetLocalEulerAngles({0, 0, 0});
    engine::Entity* t = target.Get();
    // Without a target there is nowhere to go, so the action ends at once, as if no move had been
    // asked for.
    if (!needMoveToTarget || !t) {
        sm->ExitCurrentAction();
        return;
    }
    StartRoutine(MoveToTarget(engine::Ref<engine::Entity>(e), t->GetTransform().Position(), moveSpeed,
                              engine::Ref<CStateMachine>(sm)));
}

void ExitActionRagion::OnTriggerExit(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag(enterTag)) return;
    onTriggerExit.Invoke();
    // Unlike entering, leaving doesn't compare with quickExitAction: it ends whichever action is
    // current.
    if (!changeActionOnExit) return;
    if (CStateMachine* sm = e->GetComponentInChildren<CStateMachine>()) sm->ExitCurrentAction();
}

// ---- CharacterTelesport ------------------------------------------------------------

void CharacterTelesport::Telesport(const glm::vec3& position) {
    engine::Entity* who = playerTransform.Get() ? playerTransform.Get() : GetEntity();
    // With no velocity to hold off, or on an inactive object, the position is set directly, with
    // no routine and no OnComplete.
    if (!velocity.Get() || !GetEntity() || !GetEntity()->ActiveInHierarchy()) {
        who->GetTransform().SetPosition(position);
        return;
    }
    StartRoutine(TeleportRoutine(engine::Ref<CharacterTelesport>(this), engine::Ref<engine::Entity>(who), position));
}

void CharacterTelesport::Telesport(engine::Entity* target) {
    if (target) Telesport(target->GetTransform().Position());
}

// ---- DeadAchor ---------------------------------------------------------------------

void DeadAchor::OnUpdate() {
    engine::CharacterController* p = player.Get();
    if (!Needed(p, reported_, *this, "player")) return;
    // Latched: the tag is added once, and nothing here clears isDead again.
    if (isDead) return;
    // One unit of margin below the anchor: with the anchor at -10, a player at -11 is still alive
    // and one at -11.01 is dead.
    if (p->GetTransform().Position().y < GetTransform().Position().y - 1.0f) {
        isDead = true;
        if (Blackboard* bb = p->GetEntity()->GetComponentInChildren<Blackboard>()) bb->AddTag(ActionTag::Dead);
    }
}

// ---- PlayerStepAudio -------------------------------------------------------------------

void PlayerStepAudio::OnFixedUpdate() {
    // Only the on-screen stick counts as steering; the keyboard plays no steps.
    bool steering = engine::Input::GetAxis(engine::InputSource::Touch, "Horizontal") != 0.0f ||
                    engine::Input::GetAxis(engine::InputSource::Touch, "Vertical") != 0.0f;
    if (steering) {
        if (!isPlaying) {
            // At zero, the subtraction below already brings the timer under the limit, so step1 is
            // due in this same physics step.
            timer = 0.0f;
            stepIndex = 0;
            isPlaying = true;
        }
        timer -= engine::Time().fixedDeltaTime;
        if (timer <= 0.0f) {
            // A missing source is silent, but the turn and the timer still move on, so the other
            // foot keeps its rhythm.
            if (engine::AudioSource* s = (stepIndex == 0 ? step1 : step2).Get()) {
                if (!s->clip.empty())
                    s->PlayOneShot();
                else
                    s->Play();
            }
            stepIndex = 1 - stepIndex;
            // Set afresh without carrying the overshoot, so the interval rounds up to whole steps:
            // 0.05 with steps of 0.02 runs 0.03, 0.01, -0.01 and sounds every third step. The
            // floor keeps the timer above 0 for a zero or negative duration.
            timer = std::max(duration, 0.001f);
        }
    } else if (isPlaying) {
        // Cleared so that the sources are stopped once, and the next push of the stick begins with
        // step1 again.
        isPlaying = false;
        timer = 0.0f;
        if (engine::AudioSource* s = step1.Get()) s->Stop();
        if (engine::AudioSource* s = step2.Get()) s->Stop();
    }
}

}  // namespace Characters

// The registered names are plain strings: renaming a member doesn't change them.
ENGINE_TYPE(Characters::ChangeCharacterActionRagion, "Characters.ChangeCharacterActionRagion") {
    type.Base<engine::Component>()
        .Field("enterTag", &Characters::ChangeCharacterActionRagion::enterTag)
        .Field("actionName", &Characters::ChangeCharacterActionRagion::actionName)
        .Field("duration", &Characters::ChangeCharacterActionRagion::duration)
        .Field("onTriggerEnter", &Characters::ChangeCharacterActionRagion::onTriggerEnter)
        .Field("onTriggerExit", &Characters::ChangeCharacterActionRagion::onTriggerExit)
        .Field("needChangeDirection", &Characters::ChangeCharacterActionRagion::needChangeDirection)
        .Field("direction", &Characters::ChangeCharacterActionRagion::direction);
}
ENGINE_TYPE(Characters::ExitActionRagion, "Characters.ExitActionRagion") {
    type.Base<engine::Component>()
        .Field("enterTag", &Characters::ExitActionRagion::enterTag)
        .Field("quickExitAction", &Characters::ExitActionRagion::quickExitAction)
        .Field("onTriggerEnter", &Characters::ExitActionRagion::onTriggerEnter)
        .Field("onTriggerExit", &Characters::ExitActionRagion::onTriggerExit)
        .Field("needMoveToTarget", &Characters::ExitActionRagion::needMoveToTarget)
        .Field("target", &Characters::ExitActionRagion::target)
        .Field("moveSpeed", &Characters::ExitActionRagion::moveSpeed)
        .Field("needResetRotation", &Characters::ExitActionRagion::needResetRotation)
        .Field("ModelName", &Characters::ExitActionRagion::ModelName)
        .Field("changeActionOnExit", &Characters::ExitActionRagion::changeActionOnExit);
}
// OnComplete isn't registered, so its listeners have to be added in code.
ENGINE_TYPE(Characters::CharacterTelesport, "Characters.CharacterTelesport") {
    type.Base<engine::Component>()
        .Field("playerTransform", &Characters::CharacterTelesport::playerTransform)
        .Field("velocity", &Characters::CharacterTelesport::velocity);
}
ENGINE_TYPE(Characters::DeadAchor, "Characters.DeadAchor") {
    type.Base<engine::Component>()
        .Field("player", &Characters::DeadAchor::player)
        .Field("isDead", &Characters::DeadAchor::isDead);
}
// The running state is registered beside the settings, but timer and stepIndex are reset when
// steering starts with isPlaying false.
ENGINE_TYPE(Characters::PlayerStepAudio, "Characters.PlayerStepAudio") {
    type.Base<engine::Component>()
        .Field("step1", &Characters::PlayerStepAudio::step1)
        .Field("step2", &Characters::PlayerStepAudio::step2)
        .Field("duration", &Characters::PlayerStepAudio::duration)
        .Field("timer", &Characters::PlayerStepAudio::timer)
        .Field("stepIndex", &Characters::PlayerStepAudio::stepIndex)
        .Field("isPlaying", &Characters::PlayerStepAudio::isPlaying);
}
