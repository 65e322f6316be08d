/*
 * Implements walking, jumping, falling, dying and an idle flourish as actions of the rig. Jump and
 * drop call LocoAction's OnLogic from their own, so steering, speed and turning in the air come
 * from the same code as on the ground. Drop and Dead register with Intention as passive actions
 * and start from their conditions rather than from a request. Jump, drop and idle end themselves
 * with Quit; Dead has no such exit here.
 */
#include "character/actions/basic_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/routine.h"
#include "engine/types.h"

namespace Characters {

namespace {

// Rotation that points local +Z along dir with Y up: dir (1, 0, 0) gives right (0, 0, -1) and up
// (0, 1, 0). A zero or vertical dir has no valid right axis, so callers must exclude it.
glm::quat LookRotation(const glm::vec3& dir) {
    glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
    glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace

// ---- LocoAction --------------------------------------------------------------------

void LocoAction::OnEnter() {
    // A configured target is kept; otherwise the animator's object turns, or this one if there is
    // no animator.
    if (!playerTransform.Get()) {
        if (engine::Animator* a = animator.Get())
            playerTransform = a->GetEntity();
        else
            playerTransform = GetEntity();
    }
}

void LocoAction::OnLogic() {
    Blackboard* b = bb.Get();
    currentInput = b ? b->GetVector3(BlackBoardKey::InputDirection) : glm::vec3(0.0f);
    float m = glm::length(currentInput);
    float speed = canRun ? runSpeed : walkSpeed;
    // The animator gets the input length, not the speed: full input of length 1 gives 0.5 walking
    // and 1 running.
    if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", canRun ? m : m * 0.5f);
    glm::vec3 v = currentInput * speed;
    if (GroundRayCast* g = ground.Get()) v = g->GetGroundVelocity(v);
    InputVelocity* iv = inputVelocity.Get();
    if (!Needed(iv, reportedMissing_, *this, "input velocity")) return;
    // Must come before the turn, which reads this velocity back as its direction.
    iv->SetVelocity(v);
    TurnToMoveDirection();
}

// Keeps the last velocity and walk animation from carrying on into the next action.
void LocoAction::OnExit() {
    if (InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(glm::vec3(0.0f));
    if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", 0.0f);
}

void LocoAction::TurnToMoveDirection() {
    InputVelocity* iv = inputVelocity.Get();
    engine::Entity* t = playerTransform.Get();
    if (!iv || !t) return;
    glm::vec3 d = iv->velocity;
    d.y = 0.0f;
    // Compares the squared length, so below a speed of 0.01 the character keeps its facing. This
    // also keeps a zero vector out of LookRotation.
    if (glm::dot(d, d) <= 1e-4f) return;
    // Share of the remaining turn made this frame: sharpness 10 at 0.02 s gives 0.2. The cap at 1
    // stops a long frame from overshooting.
    float f = std::min(1.0f, trunSharpness * engine::Time().deltaTime);
    t->GetTransform().SetRotation(glm::slerp(t->GetTransform().Rotation(), LookRotation(d), f));
}

// Rises from 0 towards 1 without reaching it in theory; a product of 1 gives about 0.63.
float LocoAction::GetAnimatorSpeed(float magnitude, float sharpness) {
    return 1.0f - std::exp(-magnitude * sharpness);
}

// ---- JumpAction --------------------------------------------------------------------

namespace {
// Ends the take-off phase. The Ref covers a jump that is destroyed during the wait.
engine::Routine EndJumpStart(engine::Ref<JumpAction> jump) {
    co_await engine::WaitSeconds(0.2f);
    if (JumpAction* j = jump.Get()) j->startJump = false;
}
}  // namespace

bool JumpAction::Condition() {
    GroundRayCast* g = ground.Get();
    if (!Needed(g, reportedMissing_, *this, "ground probe")) return false;
    return g->isGrounded();
}

void JumpAction::OnEnter() {
    // Just after take-off the ground probe can still report ground, so OnLogic ignores it for 0.2
    // s; without this the jump could end at once.
    startJump = true;
    OnJumpInvoke();
    if (engine::Animator* a = animator.Get()) a->SetBool("Jump", true);
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) StartRoutine(EndJumpStart(engine::Ref<JumpAction>(this)));
}

void JumpAction::OnLogic() {
    if (LocoAction* l = loco.Get()) l->OnLogic();
    InputVelocity* iv = inputVelocity.Get();
    if (!Needed(iv, reportedMissing_, *this, "input velocity")) return;
    // Applied on each OnLogic rather than once on entry, and before Quit, because leaving the
    // action resets the vertical part to 0.
    iv->SetVertical(jumpForce);
    GroundRayCast* g = ground.Get();
    if (!startJump && g && g->isGrounded()) Quit();
}

void JumpAction::OnExit() {
    if (engine::Animator* a = animator.Get()) a->SetBool("Jump", false);
    if (InputVelocity* iv = inputVelocity.Get()) iv->SetVertical(0.0f);
}

void JumpAction::OnJumpInvoke() { OnJump.Invoke(); }

// ---- DropAction --------------------------------------------------------------------

void DropAction::OnCreate() {
    // The base call finds the blackboard, state machine and animator, which an override would
    // otherwise lose.
    ActionState::OnCreate();
    if (Intention* i = intention.Get())
        i->AddPassive(this);
    else
        Needed(nullptr, reportedMissing_, *this, "intention");
}

bool DropAction::Condition() {
    GroundRayCast* g = ground.Get();
    if (!Needed(g, reportedMissing_, *this, "ground probe")) return false;
    return !g->isGrounded();
}

void DropAction::OnEnter() {
    // Falling shares the "Jump" animator flag with JumpAction.
    if (engine::Animator* a = animator.Get()) a->SetBool("Jump", true);
}

void DropAction::OnLogic() {
    if (LocoAction* l = loco.Get()) l->OnLogic();
    GroundRayCast* g = ground.Get();
    if (g && g->isGrounded()) Quit();
}

void DropAction::OnExit() {
    if (engine::Animator* a = animator.Get()) a->SetBool("Jump", false);
}

// ---- Dead --------------------------------------------------------------------------

void Dead::OnCreate() {
    ActionState::OnCreate();
    if (Intention* i = intention.Get())
        i->AddPassive(this);
    else
        Needed(nullptr, reportedMissing_, *this, "intention");
}

// Needs the Dead tag on the blackboard. isDead, set on entry, keeps the lasting tag from starting
// the action again.
bool Dead::Condition() {
    Blackboard* b = bb.Get();
    return !isDead && b && b->HasTag(ActionTag::Dead);
}

// Tips the model 90 degrees about Z and disables the velocity component before raising onDie, so
// listeners find both already done.
void Dead::OnEnter() {
    isDead = true;
    if (engine::Entity* m = model.Get()) m->GetTransform().SetLocalEulerAngles({0, 0, 90});
    if (CharacterVelocity* v = velocity.Get()) v->SetEnabled(false);
    onDie.Invoke();
}

// ---- IdleAction --------------------------------------------------------------------

void IdleAction::OnEnter() {
    engine::Animator* a = animator.Get();
    if (a) a->SetTrigger("IdleAction");
    enterTime = static_cast<float>(engine::Time().time);
    // Remembered so that OnLogic can tell when the animator has left this state for the flourish.
    enterState_ = a ? a->CurrentStateName(0) : std::string();
    flourishState_.clear();
}

// Waits for the flourish to be entered, then follows its progress. Without an animator, normalized
// stays 1 and the action ends after half a second.
void IdleAction::OnLogic() {
    engine::Animator* a = animator.Get();
    float normalized = 1.0f;
    if (a) {
        std::string state = a->CurrentStateName(0);
        normalized = a->CurrentStateNormalizedTime(0);
        if (flourishState_.empty()) {
            // The first different state seen once the trigger no longer reads as set is taken to
            // be the flourish.
            if (state != enterState_ && !a->GetBool("IdleAction")) flourishState_ = state;
        } else if (state != flourishState_) {
            // The animator has already moved on, so the new state's own progress must not count.
            normalized = 1.0f;
        }
    }
    // The half second gives the trigger time to act, as the entry state's own progress may already
    // be past 0.99.
    if (normalized >= 0.99f && static_cast<float>(engine::Time().time) - enterTime > 0.5f) Quit();
}

}  // namespace Characters

ENGINE_TYPE(Characters::LocoAction, "Characters.LocoAction") {
    type.Base<Characters::ActionState>()
        .Field("inputVelocity", &Characters::LocoAction::inputVelocity)
        .Field("ground", &Characters::LocoAction::ground)
        .Field("walkSpeed", &Characters::LocoAction::walkSpeed)
        .Field("runSpeed", &Characters::LocoAction::runSpeed)
        .Field("playerTransform", &Characters::LocoAction::playerTransform)
        .Field("trunSharpness", &Characters::LocoAction::trunSharpness)
        .Field("canRun", &Characters::LocoAction::canRun);
}
ENGINE_TYPE(Characters::JumpAction, "Characters.JumpAction") {
    type.Base<Characters::ActionState>()
        .Field("ground", &Characters::JumpAction::ground)
        .Field("inputVelocity", &Characters::JumpAction::inputVelocity)
        .Field("loco", &Characters::JumpAction::loco)
        .Field("jumpForce", &Characters::JumpAction::jumpForce);
}
ENGINE_TYPE(Characters::DropAction, "Characters.DropAction") {
    type.Base<Characters::ActionState>()
        .Field("intention", &Characters::DropAction::intention)
        .Field("ground", &Characters::DropAction::ground)
        .Field("loco", &Characters::DropAction::loco);
}
ENGINE_TYPE(Characters::Dead, "Characters.Dead") {
    type.Base<Characters::ActionState>()
        .Field("model", &Characters::Dead::model)
        .Field("velocity", &Characters::Dead::velocity)
        .Field("intention", &Characters::Dead::intention)
        .Field("onDie", &Characters::Dead::onDie);
}
ENGINE_TYPE(Characters::IdleAction, "Characters.IdleAction") { type.Base<Characters::ActionState>(); }
