/*
 * Runs a lane from the first push to victory or defeat. Entering a StrongLevel hangs its Stone on
 * the player, requests the PushStone action and lets LevelStrongBar drain a copy of the player's
 * strength. Leaving through the far end makes StrongLevelManager record and save the level. If the
 * bar empties first, StoneAnime rolls the stone back, StrongDeadAction lays the player down and
 * StrongFailureManager opens the failure panel, whose reset returns the player to the start. The
 * parts talk through EventBus, and the manager's IsPlayerDead must be set before the level-end
 * event so that a lost run is not counted as cleared.
 */
#include "games/strong/strong_levels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "core/events/event_bus.h"
#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "engine/anim/animator.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/strong/strong_cups.h"
#include "games/strong/strong_lift.h"
#include "shell/effects/play_particle.h"

namespace Strongs {

using EventSystems::EventBus;

namespace {
float Now() { return static_cast<float>(engine::Time().time); }

void PlaySound(const char* name) {
    if (Tools::AudioManager* a = Tools::AudioManager::Instance()) a->PlayAudio(name);
}
void StopSound(const char* name) {
    if (Tools::AudioManager* a = Tools::AudioManager::Instance()) a->StopAudio(name);
}
// A handle can outlive its routine, so a non-empty one proves nothing and the world is asked as
// well.
bool Running(const engine::Component& c, engine::RoutineHandle h) {
    engine::World* w = c.GetWorld();
    return h && w && w->Routines().IsRunning(h);
}
}  // namespace

// ---- LevelStrongBar -------------------------------------------------------------------

std::int64_t LevelStrongBar::Truncate(float v) {
    // Written as a negated test so that NaN also gives 0.
    if (!(v > 0.0f)) return 0;
    // Converting a float beyond the 64-bit range is undefined, so values from 9.2e18, just under
    // 2^63, give the maximum. Below that the fraction is cut: 12.9 becomes 12.
    if (v >= 9.2e18f) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(v);
}

bool LevelStrongBar::Draining() const { return Running(*this, consumeCoroutine); }

void LevelStrongBar::StartBar(float refreshTime) {
    // A positive argument replaces the interval for later starts too; zero or less keeps the
    // present one.
    if (refreshTime > 0.0f) refreshInterval = refreshTime;
    StrongValue* v = strongValue.Get();
    if (!v) {
        engine::LogWarning("LevelStrongBar: strongValue is null, cannot start bar.");
        return;
    }
    // The drain works on a copy, so StrongValue is not spent, and strength gained during the run
    // does not prolong it. As a float the copy is rounded above 2^24.
    totalProgress = static_cast<float>(v->allStrongValue);
    OnValueChanged.Invoke(Truncate(totalProgress));
    // Ends an earlier drain first; two routines on the same totalProgress would empty it at double
    // speed.
    StopBar();
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) consumeCoroutine = StartRoutine(Consume());
}

void LevelStrongBar::StopBar() {
    StopRoutine(consumeCoroutine);
    consumeCoroutine = {};
}

// The first loss comes after one full interval. With strongConsum 50 and an interval of 0.1 s each
// tick takes 5, so a strength of 12 goes 7, 2, 0 and is gone after 0.3 s. Rate and interval are
// read once, so changing the fields affects the next start only.
engine::Routine LevelStrongBar::Consume() {
    OnStart.Invoke(Truncate(totalProgress));
    const float rate = static_cast<float>(strongConsum);
    const float interval = refreshInterval > 0.0f ? refreshInterval : 0.1f;
    co_await engine::WaitSeconds(interval);
    for (;;) {
        const float a = rate * interval;
        // With a rate of zero or less nothing is taken and the loop idles until StopBar.
        if (a > 0.0f) {
            const std::int64_t before = Truncate(totalProgress);
            totalProgress = std::max(totalProgress - a, 0.0f);
            // Listeners hear about whole numbers only: a step from 5.4 to 5.1 stays silent.
            if (Truncate(totalProgress) != before) OnValueChanged.Invoke(Truncate(totalProgress));
            if (totalProgress <= 0.0f) {
                // Cleared before the event, so that listeners find Draining false and a StopBar
                // from one of them does not stop the routine that is calling it.
                consumeCoroutine = {};
                OnDepleted.Invoke();
                co_return;
            }
        }
        co_await engine::WaitSeconds(interval);
    }
}

// ---- StrongLevel ------------------------------------------------------------------------

void StrongLevel::OnCreate() {
    if (GetEntity()) {
        // Active below the level, whether or not the level's own activation
        // has reached its children yet.
        auto activeBelow = [root = GetEntity()](const engine::Entity* e) {
            // Climbs from the object to the level. The level's own active flag is not tested, and
            // a chain that ends without meeting the level gives false.
            for (; e && e != root; e = e->Parent())
                if (!e->ActiveSelf()) return false;
            return e == root;
        };
        // The first stone that is active below the level is taken, so a level may carry other,
        // switched-off stones.
        for (Stone* s : GetEntity()->GetComponentsInChildren<Stone>(true))
            if (activeBelow(s->GetEntity())) {
                stone = s;
                break;
            }
        levelStrongBar = GetEntity()->GetComponent<LevelStrongBar>();
        // The level's one-time cup pays the level's cups.
        for (StrongOneTimeCup* c : GetEntity()->GetComponentsInChildren<StrongOneTimeCup>(true))
            if (activeBelow(c->GetEntity())) {
                c->cupAmount = cupAmount;
                break;
            }
    }
    // StoneAnime is looked for on the stone's own entity; without it OnKillPlayer falls back to
    // FallWithoutStone.
    if (Stone* s = stone.Get()) stoneAnime = s->GetEntity()->GetComponent<StoneAnime>();
    if (LevelStrongBar* b = levelStrongBar.Get()) b->OnDepleted.Add(this, &StrongLevel::OnKillPlayer);
    // The end of the roll, not the emptying of the bar, sends the stone home, so it stays in view
    // while it rolls over the player.
    if (StoneAnime* a = stoneAnime.Get()) a->OnEndAnimation.Add(this, &StrongLevel::Reset);
    subscribed_ = true;
}

void StrongLevel::OnDestroy() {
    if (!subscribed_) return;
    if (LevelStrongBar* b = levelStrongBar.Get()) b->OnDepleted.Remove(this, &StrongLevel::OnKillPlayer);
    if (StoneAnime* a = stoneAnime.Get()) a->OnEndAnimation.Remove(this, &StrongLevel::Reset);
    subscribed_ = false;
}

// Enter and exit share one time stamp, and an ignored contact does not renew it. After an entry at
// 10.0 s, an exit at 10.6 s is dropped and one at 11.0 s counts.
bool StrongLevel::Debounced() { return Now() - playerChangeTime < 1.0f; }

void StrongLevel::OnTriggerEnter(engine::Collider& other) {
    if (Debounced()) return;
    // A way in through the far end starts nothing: the level is pushed from its start.
    if (other.GetEntity()->CompareTag("Player") && !PastHalf(other.GetEntity()->GetTransform().Position())) {
        // The touching collider may be the character controller itself; otherwise the controller
        // is looked up on the same entity.
        player = dynamic_cast<engine::CharacterController*>(&other);
        if (!player.Get()) player = other.GetEntity()->GetComponent<engine::CharacterController>();
        StartLevel();
    }
    playerChangeTime = Now();
}

void StrongLevel::OnTriggerExit(engine::Collider& other) {
    if (Debounced()) return;
    if (other.GetEntity()->CompareTag("Player")) {
        // Must be set before OnLevelEnd, because the manager reads it while handling the event
        // raised there.
        clearedOnEnd = PastFarEnd(other.GetEntity()->GetTransform().Position());
        OnLevelEnd();
    }
    playerChangeTime = Now();
}

bool StrongLevel::PastFarEnd(const glm::vec3& point) const {
    const engine::Entity* e = GetEntity();
    if (!e) return false;
    const engine::BoxCollider* box = e->GetComponent<engine::BoxCollider>();
    // Measured in the level's own space, so the lane may be placed and turned freely.
    const glm::vec3 local = e->GetTransform().InverseTransformPoint(point);
    if (!box) return local.z > 0.0f;
    // The capsule has left the box when its centre is a radius past the end;
    // half a unit short of the end still counts as past it.
    return local.z >= box->center.z + box->size.z * 0.5f - 0.5f;
}

// Splits the box at its centre: a lane centred at z 0 starts for a player at -18 and ignores one
// at 18. Without a box the level's origin is the dividing line.
bool StrongLevel::PastHalf(const glm::vec3& point) const {
    const engine::Entity* e = GetEntity();
    if (!e) return false;
    const engine::BoxCollider* box = e->GetComponent<engine::BoxCollider>();
    return e->GetTransform().InverseTransformPoint(point).z > (box ? box->center.z : 0.0f);
}

// Null without a player or without an input below it; callers then skip the action changes and
// still handle the stone and the bar.
Characters::CharacterInput* StrongLevel::PlayerInput() const {
    engine::CharacterController* p = player.Get();
    return p ? p->GetEntity()->GetComponentInChildren<Characters::CharacterInput>(true) : nullptr;
}

void StrongLevel::StartLevel() {
    engine::CharacterController* p = player.Get();
    // Forgets the result of the previous run, which the manager would otherwise read again when
    // OnLevelEnd is called directly.
    clearedOnEnd = false;
    if (Stone* s = stone.Get()) s->StartPush(p);
    if (Characters::CharacterInput* in = PlayerInput()) {
        // The stone already hangs on the player's body, so turning the body swings it round in
        // front. The animator's entity is turned too, since PushStoneAction takes its forward
        // direction from there.
        const glm::quat facing = GetEntity()->GetTransform().Rotation();
        p->GetEntity()->GetTransform().SetRotation(facing);
        if (auto* a = p->GetEntity()->GetComponentInChildren<engine::Animator>(true))
            a->GetEntity()->GetTransform().SetRotation(facing);
        in->AddAction(Characters::ActionName::PushStone);
    }
    if (LevelStrongBar* b = levelStrongBar.Get()) b->StartBar();
    // Raised last, when stone, input and bar are set up. The manager notes the current level and
    // TopBanner shows itself.
    EventBus::EventTrigger<StrongLevel*>(StrongString::OnLevelStart, this);
}

// Undoes StartLevel and OnKillPlayer alike: a level can end while pushing or after a loss, so both
// actions are withdrawn. The event comes last, after the stone is home and the bar has stopped.
void StrongLevel::OnLevelEnd() {
    if (Characters::CharacterInput* in = PlayerInput()) {
        in->RemoveAction(Characters::ActionName::PushStone);
        in->RemoveAction(Characters::ActionName::StrongDead);
    }
    if (Stone* s = stone.Get()) s->EndPush();
    if (LevelStrongBar* b = levelStrongBar.Get()) b->StopBar();
    EventBus::EventTrigger<StrongLevel*>(StrongString::OnLevelEnd, this);
}

// Runs when the bar is empty. It only prepares the defeat; the bus event of the same name, which
// lays the player down, follows from the rolling stone or from FallWithoutStone.
void StrongLevel::OnKillPlayer() {
    if (Characters::CharacterInput* in = PlayerInput()) {
        // PushStoneAction quits once its request is gone, so the push must be withdrawn for the
        // dead action to take over.
        in->RemoveAction(Characters::ActionName::PushStone);
        in->AddAction(Characters::ActionName::StrongDead);
    }
    // Marks the run as lost before the player leaves the trigger, so that the manager discards the
    // coming level-end event.
    if (StrongLevelManager* m = StrongLevelManager::Instance()) m->IsPlayerDead = true;
    if (StoneAnime* a = stoneAnime.Get())
        a->StartMove();
    else if (GetEntity() && GetEntity()->ActiveInHierarchy())
        StartRoutine(FallWithoutStone());
}

engine::Routine StrongLevel::FallWithoutStone() {
    // No rolling stone: the player falls after the time a roll would take to reach it.
    co_await engine::WaitSeconds(0.6f);
    // Keeps the order of StoneAnime::Move: first the kill event, then the stone goes home.
    EventBus::EventTrigger(StrongString::OnKillPlayer);
    Reset();
}

// Clears bar and stone only. The player's actions and the level-end event are left to OnLevelEnd.
void StrongLevel::Reset() {
    if (LevelStrongBar* b = levelStrongBar.Get()) b->StopBar();
    if (Stone* s = stone.Get()) s->EndPush();
}

// ---- Stone ------------------------------------------------------------------------------

void Stone::OnCreate() {
    engine::Entity* e = GetEntity();
    // Records the resting place before any push moves the stone; OnEndPush restores exactly these
    // values.
    originalParent = e->Parent();
    originalLocalPosition = e->GetTransform().LocalPosition();
    originalLocalRotation = e->GetTransform().LocalRotation();
    originalLocalScale = e->GetTransform().LocalScale();
    originalSiblingIndex = e->SiblingIndex();
    if (const engine::SphereCollider* c = e->GetComponent<engine::SphereCollider>()) {
        // A sphere follows the largest axis of its scale: a collider radius of 0.5 under a scale
        // of (2, 3, 2) gives 1.5. Without a sphere collider Radius keeps its present value.
        const glm::vec3 s = glm::abs(e->GetTransform().LossyScale());
        Radius = c->radius * std::max({s.x, s.y, s.z});
    }
}

void Stone::OnDisable() { StopRolling(); }

void Stone::StopRolling() {
    StopRoutine(rotateCoroutine);
    rotateCoroutine = {};
}

// True while the stone hangs on something other than its home parent. A stone without a parent
// counts as detached.
bool Stone::Attached() const {
    const engine::Entity* e = GetEntity();
    return e && e->Parent() && e->Parent() != originalParent.Get();
}

void Stone::StartPush(engine::CharacterController* player) {
    StopRolling();
    if (!player) return;
    PlayerModelController* controller = player->GetEntity()->GetComponentInChildren<PlayerModelController>(true);
    currentPlayer = player;
    StrongPlayerModel* model = controller ? controller->CurrentPlayerModel() : nullptr;
    engine::Entity* point = model ? model->stonePoint.Get() : nullptr;
    // Without a hand point the stone stays where it is, although currentPlayer is already set.
    if (!point) return;
    engine::Entity* self = GetEntity();
    engine::Entity* body = player->GetEntity();
    self->SetParent(body, true);
    // The hand point in the body's space: y is its height, z its distance in front.
    const glm::vec3 local = body->GetTransform().InverseTransformPoint(point->GetTransform().Position());
    const float y = local.y;
    const float z = local.z;
    const float r = Radius;
    const float c = player->radius;
    // The stone's centre sits at height r, so at height y its surface lies sqrt(r^2 - (r - y)^2) =
    // sqrt(2ry - y^2) in front of that centre. With r = 1 and y = 0.4 this is 0.8, and the surface
    // just meets the hands. A hand above the stone would give a negative root and counts as 0. The
    // lower bound keeps the centre at least 0.15 beyond the player's capsule.
    const float reach = std::max(std::sqrt(std::max(2.0f * r * y - y * y, 0.0f)), c + 0.15f);
    self->GetTransform().SetLocalPosition(glm::vec3(0.0f, r, z + reach));
    if (self->ActiveInHierarchy()) rotateCoroutine = StartRoutine(Rotate());
    PlaySound("StoneMove");
}

// Derives the roll from the distance actually moved, so it fits the push and the roll back alike:
// StoneAnime sets positions only, and this routine keeps turning the stone meanwhile.
engine::Routine Stone::Rotate() {
    glm::vec3 last = GetEntity()->GetTransform().Position();
    for (;;) {
        co_await engine::NextFixedStep();
        engine::Transform& t = GetEntity()->GetTransform();
        const glm::vec3 now = t.Position();
        const glm::vec3 d = now - last;
        last = now;
        engine::Entity* parent = originalParent.Get();
        // A resting stone does not turn. The position was stored above, so skipped steps are not
        // added up later.
        if (!parent || glm::dot(d, d) <= FLT_MIN) continue;
        const glm::vec3 right = parent->GetTransform().Right();
        const glm::vec3 up = parent->GetTransform().Up();
        // The cross product drops movement along the axis, so sideways steps do not roll the
        // stone. Length over radius is the angle: 0.1 units at Radius 0.5 turn it by 0.2 radians.
        const glm::vec3 cross = glm::cross(d, right);
        const float angle = glm::length(cross) / std::max(Radius, 0.0001f);
        // Forward movement makes the product point up and gives a positive angle; rolling back
        // makes it negative.
        const float sign = glm::dot(cross, up) >= 0.0f ? 1.0f : -1.0f;
        // Multiplied from the left, so the turn is about the lane's axis in world space, not about
        // the stone's own tumbling one.
        t.SetRotation(glm::angleAxis(sign * angle, glm::normalize(right)) * t.Rotation());
    }
}

void Stone::EndPush() {
    OnEndPush();
    StopSound("StoneMove");
}

// The parent comes first, because the stored pose is relative to it. Both Reset and OnLevelEnd can
// reach this for one run; on a stone already at home it writes the same values again.
void Stone::OnEndPush() {
    StopRolling();
    engine::Entity* self = GetEntity();
    self->SetParent(originalParent.Get(), false);
    self->SetSiblingIndex(originalSiblingIndex);
    self->GetTransform().SetLocalPosition(originalLocalPosition);
    self->GetTransform().SetLocalRotation(originalLocalRotation);
    self->GetTransform().SetLocalScale(originalLocalScale);
    currentPlayer = {};
}

bool Stone::IsPlayerInStone() const {
    const engine::Entity* self = GetEntity();
    const engine::Entity* parent = self ? self->Parent() : nullptr;
    // Only a stone hanging on the player can hit them, so one at rest in the lane gives false.
    if (!parent || !parent->CompareTag("Player")) return false;
    // Allows 0.4 beyond the surface: with Radius 1 the player is hit when the centre is within 1.4
    // of their origin.
    return glm::distance(self->GetTransform().Position(), parent->GetTransform().Position()) <= Radius + 0.4f;
}

// ---- StoneAnime -------------------------------------------------------------------------

bool StoneAnime::Moving() const { return Running(*this, moveCoroutine); }

void StoneAnime::StartMove() {
    StopRoutine(moveCoroutine);
    moveCoroutine = {};
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) moveCoroutine = StartRoutine(Move());
    // May be set after the routine has started, because Move reads neither playerDead nor
    // startTime before its first fixed step.
    playerDead = false;
    startTime = Now();
}

void StoneAnime::KillPlayer() { EventBus::EventTrigger(StrongString::OnKillPlayer); }

// Rolls the stone until it is moveDistance from its start. It leaves along the forward direction
// at initialSpeed and is pulled back all the time: with speed 5 and acceleration 10 it stops after
// 0.5 s and then comes back at the player.
engine::Routine StoneAnime::Move() {
    Stone* s = stone.Get();
    if (!s) co_return;
    engine::Entity* e = s->GetEntity();
    engine::Entity* parent = e->Parent();
    glm::vec3 f = parent ? parent->GetTransform().Forward() : e->GetTransform().Forward();
    // A forward vector of almost no length cannot be normalized; zero is used instead and the
    // stone then stays put.
    f = glm::length(f) > 0.00001f ? glm::normalize(f) : glm::vec3(0.0f);
    const glm::vec3 start = e->GetTransform().Position();
    glm::vec3 velocity = f * initialSpeed;
    // The absolute value makes the pull work backwards whichever sign the field has.
    const glm::vec3 accel = -f * std::abs(acceleration);
    const int groundMask = 1 << 8;
    co_await engine::NextFixedStep();
    for (;;) {
        // Fetched again each step, since the stone may be destroyed between two of them.
        s = stone.Get();
        if (!s) co_return;
        e = s->GetEntity();
        const float dt = engine::Time().fixedDeltaTime;
        velocity += accel * dt;
        glm::vec3 step = velocity;
        const glm::vec3 pos = e->GetTransform().Position();
        engine::RaycastHit hit;
        // Looks from the centre down to one unit below the surface, on layer 8 and without
        // triggers. When nothing is hit, the step keeps the plain velocity.
        if (engine::Physics::Raycast(pos, glm::vec3(0, -1, 0), hit, std::max(s->Radius + 1.0f, 1.0f), groundMask,
                                     engine::QueryTriggerInteraction::Ignore)) {
            if (glm::length(hit.normal) > 0.0f) {
                const glm::vec3 n = glm::normalize(hit.normal);
                // Lays the step along the slope but keeps its length, so a slope does not slow the
                // stone. The velocity itself is left alone and the pull stays even.
                const glm::vec3 projected = velocity - n * glm::dot(velocity, n);
                // Near the turning point the projection is too short to normalize, so it is used
                // as it is.
                if (glm::dot(projected, projected) > 0.0001f)
                    step = glm::normalize(projected) * glm::length(velocity);
                else
                    step = projected;
            }
        }
        e->GetTransform().SetPosition(pos + step * dt);
        // Straight-line distance from the start, not path length: the way out and back cancels,
        // and the stone must get beyond its start or far enough ahead.
        if (glm::distance(e->GetTransform().Position(), start) >= moveDistance) {
            // Cleared first, so that Moving is false for the listeners of both events.
            moveCoroutine = {};
            // playerDead lets each roll raise the kill event once, whether by contact or here.
            if (!playerDead) {
                // The roll ended short of the player: the lane is lost all the same.
                playerDead = true;
                KillPlayer();
            }
            OnEndAnimation.Invoke();
            co_return;
        }
        // The stone starts right in front of the player, often within hitting range, so contact
        // counts only after half a second. After a hit it rolls on until moveDistance.
        if (s->IsPlayerInStone() && !playerDead && Now() - startTime > 0.5f) {
            playerDead = true;
            KillPlayer();
        }
        co_await engine::NextFixedStep();
    }
}

// ---- PushStoneAction --------------------------------------------------------------------

engine::Entity* PushStoneAction::playerTransform() const {
    engine::Animator* a = animator.Get();
    return a ? a->GetEntity() : nullptr;
}

glm::vec3 PushStoneAction::RemoveForwardComponent(const glm::vec3& v) const {
    const engine::Entity* model = playerTransform();
    if (!model) return v;
    const glm::vec3 f = model->GetTransform().Forward();
    const float l2 = glm::dot(f, f);
    // Without a direction there is nothing to remove. Dividing by the squared length lets the
    // forward vector be of any other length: (3, 0, 4) along (0, 0, 1) leaves (3, 0, 0).
    if (!(l2 > 0.0f)) return v;
    return v - f * (glm::dot(v, f) / l2);
}

void PushStoneAction::OnEnter() {
    if (engine::Animator* a = animator.Get()) a->SetBool("IsPushing", true);
}

// The player always advances at runSpeed while pushing. The input only steers: its forward part is
// removed, so pressing ahead gains no speed and pulling back does not stop the stone.
void PushStoneAction::OnLogic() {
    Characters::Blackboard* b = bb.Get();
    currentInput = b ? b->GetVector3(Characters::BlackBoardKey::InputDirection) : glm::vec3(0.0f);
    if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", glm::length(currentInput));
    glm::vec3 v = currentInput * runSpeed;
    if (Characters::GroundRayCast* g = ground.Get()) v = g->GetGroundVelocity(v);
    const glm::vec3 side = RemoveForwardComponent(v);
    const engine::Entity* model = playerTransform();
    const glm::vec3 forward = model ? model->GetTransform().Forward() : glm::vec3(0, 0, 1);
    if (Characters::InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(side + forward * runSpeed);
    const Characters::CharacterInput* in = characterInput.Get();
    // The way out of this action: StrongLevel withdraws the request and the next logic step quits.
    if (!in || !in->inputAction.Contains(Characters::ActionName::PushStone)) Quit();
}

void PushStoneAction::OnExit() {
    if (engine::Animator* a = animator.Get()) {
        a->SetBool("IsPushing", false);
        a->SetFloat("Speed", 0.0f);
    }
    // Without this the last push velocity would stay set after the action has ended.
    if (Characters::InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(glm::vec3(0.0f));
}

// ---- StrongDeadAction -------------------------------------------------------------------

void StrongDeadAction::OnCreate() {
    Characters::ActionState::OnCreate();
    EventBus::AddEventListener(StrongString::OnKillPlayer, this, &StrongDeadAction::OnKilled);
    EventBus::AddEventListener(StrongString::OnResetPlayer, this, &StrongDeadAction::OnReset);
    subscribed_ = true;
}

void StrongDeadAction::OnDestroy() {
    if (!subscribed_) return;
    EventBus::RemoveEventListener(StrongString::OnKillPlayer, this, &StrongDeadAction::OnKilled);
    EventBus::RemoveEventListener(StrongString::OnResetPlayer, this, &StrongDeadAction::OnReset);
    subscribed_ = false;
}

bool StrongDeadAction::IsCurrent() const {
    const Characters::CStateMachine* sm = stateMachine.Get();
    return sm && sm->CurrentAction() == Characters::ActionName::StrongDead;
}

void StrongDeadAction::OnKilled() {
    // The event goes to every listener on the bus, so it is acted on only while the dead action is
    // the running one. OnKillPlayer requests that action before the roll begins.
    if (!IsCurrent()) return;
    if (engine::Entity* m = model.Get()) {
        const glm::vec3 e = m->GetTransform().LocalEulerAngles();
        // Tips the model onto its back and keeps its other two angles.
        m->GetTransform().SetLocalEulerAngles(glm::vec3(-100.0f, e.y, e.z));
    }
    // Freezes the pose; OnExit sets the speed back to 1.
    if (engine::Animator* a = animator.Get()) a->SetSpeed(0.0f);
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) StartRoutine(FallThenFail());
}

// The request is withdrawn 0.3 s after the fall and the failure panel opens at 0.6 s, which leaves
// time to see it.
engine::Routine StrongDeadAction::FallThenFail() {
    co_await engine::WaitSeconds(0.3f);
    if (Characters::CharacterInput* in = playerInput.Get()) in->RemoveAction(Characters::ActionName::StrongDead);
    co_await engine::WaitSeconds(0.3f);
    if (StrongFailureManager* f = StrongFailureManager::Instance()) f->Failure();
}

void StrongDeadAction::OnReset() {
    if (IsCurrent()) Quit();
}

void StrongDeadAction::OnExit() {
    if (engine::Animator* a = animator.Get()) a->SetSpeed(1.0f);
    // Sets all three angles to zero, not to the values from before the fall.
    if (engine::Entity* m = model.Get()) m->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));
}

// ---- StrongFailureManager ---------------------------------------------------------------

void StrongFailureManager::Failure() {
    Panels::PanelAppear* p = panelAppear.Get();
    engine::Entity* panel = gameOverPanel.Get();
    if (p && panel) p->OpenPanel(panel);
}

void StrongFailureManager::ResetPlayer() {
    // Sent before the teleport, so the dead action quits and the banner hides even when no start
    // point is found.
    EventBus::EventTrigger(StrongString::OnResetPlayer);
    Characters::CharacterTelesport* t = characterTelesport.Get();
    StartPoint* start = StartPoint::Instance();
    if (t && start && start->GetEntity()) t->Telesport(start->GetEntity()->GetTransform().Position());
}

// ---- StrongLevelManager -----------------------------------------------------------------

void StrongLevelManager::OnCreate() {
    core::SingletonMono<StrongLevelManager>::OnCreate();
    // A duplicate neither collects levels nor subscribes, otherwise each level end would be
    // handled twice. subscribed_ then stays false and OnDestroy has nothing to remove.
    if (IsDuplicate()) return;
    strongLevels.clear();
    if (engine::Entity* root = levelParent.Get())
        for (StrongLevel* l : root->GetComponentsInChildren<StrongLevel>(true)) RegisterSinkingLevel(l);
    EventBus::AddEventListener(StrongString::OnLevelStart, this, &StrongLevelManager::OnLevelStarted);
    EventBus::AddEventListener(StrongString::OnLevelEnd, this, &StrongLevelManager::OnLevelEnded);
    subscribed_ = true;
}

void StrongLevelManager::OnDestroy() {
    if (!subscribed_) return;
    EventBus::RemoveEventListener(StrongString::OnLevelStart, this, &StrongLevelManager::OnLevelStarted);
    EventBus::RemoveEventListener(StrongString::OnLevelEnd, this, &StrongLevelManager::OnLevelEnded);
    subscribed_ = false;
}

// Null for an unknown index, a destroyed level or a level without a reset point.
engine::Entity* StrongLevelManager::LaneTeleportPoint(int levelIndex) const {
    auto it = strongLevels.find(levelIndex);
    const StrongLevel* level = it == strongLevels.end() ? nullptr : it->second.Get();
    return level ? level->resetPoint.Get() : nullptr;
}

void StrongLevelManager::RegisterSinkingLevel(StrongLevel* level) {
    if (!level) return;
    // The first level with an index keeps it; a second one with the same index is not entered.
    strongLevels.try_emplace(level->levelIndex, level);
}

void StrongLevelManager::OnLevelStarted(StrongLevel* level) {
    if (level) currentLevelIndex = level->levelIndex;
}

void StrongLevelManager::OnLevelEnded(StrongLevel* level) {
    if (!level) return;
    currentLevelIndex = level->levelIndex;
    // The flag is used up by one level end, so the next run can count again.
    if (IsPlayerDead) {
        IsPlayerDead = false;
        return;
    }
    if (!level->clearedOnEnd) return;
    // Only a new record raises the event and plays the effect. With a maximum of 3, clearing level
    // 4 makes it 4, while clearing level 2 changes nothing here but still moves the player and
    // saves.
    if (maxLevelIndex < level->levelIndex) {
        maxLevelIndex = level->levelIndex;
        onMaxLevelIndexChanged.Invoke(maxLevelIndex);
        if (PlayParticle* p = PlayParticle::Instance()) p->Play("Success");
    }
    engine::World* w = GetWorld();
    // PastFarEnd accepts a player half a unit short of the end; this step along world z carries
    // them over it.
    if (Characters::CharacterTelesport* t = w ? w->FindObjectOfType<Characters::CharacterTelesport>() : nullptr)
        t->Telesport(t->GetEntity()->GetTransform().Position() + glm::vec3(0.0f, 0.0f, 0.5f));
    engine::LogInfoF("OnLevelEnd currentLevelIndex: {}, maxLevelIndex: {}", currentLevelIndex, maxLevelIndex);
    WriteStrongSave("StrongLevelManager");
}

// Changes its own field in the copy and hands the rest on, so the values of other savers survive.
StrongSaveData StrongLevelManager::Save(StrongSaveData data) {
    data.maxLevelIndex = maxLevelIndex;
    return data;
}

void StrongLevelManager::Load(const StrongSaveData& data) {
    maxLevelIndex = data.maxLevelIndex;
    // Loading has its own event, so a restored maximum is not announced as a new record.
    onLoad.Invoke();
}

// ---- UI ---------------------------------------------------------------------------------

void LevelRemainStrong::InitUI() {
    if (!text.Get() && GetEntity()) text = GetEntity()->GetComponent<engine::ui::Text>();
    bars_.clear();
    if (engine::Entity* root = levelParent.Get())
        for (LevelStrongBar* b : root->GetComponentsInChildren<LevelStrongBar>()) {
            // All bars share one text, and the one being drained writes it. StartBar also raises
            // OnValueChanged when no drain can start, so the text still shows the strength.
            b->OnValueChanged.Add(this, &LevelRemainStrong::Show);
            b->OnStart.Add(this, &LevelRemainStrong::Show);
            bars_.emplace_back(b);
        }
}

void LevelRemainStrong::OnDestroy() {
    for (auto& r : bars_)
        if (LevelStrongBar* b = r.Get()) {
            b->OnValueChanged.Remove(this, &LevelRemainStrong::Show);
            b->OnStart.Remove(this, &LevelRemainStrong::Show);
        }
    bars_.clear();
}

void LevelRemainStrong::Show(std::int64_t value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(Tools::NumberType::FormatLong(value));
}

// Repeated calls subscribe once. The listeners stay while the banner is hidden, because
// OnLevelStarted is what switches its entity on again; they go only in OnDestroy.
void TopBanner::InitUI() {
    if (!subscribed_) {
        EventBus::AddEventListener(StrongString::OnLevelStart, this, &TopBanner::OnLevelStarted);
        EventBus::AddEventListener(StrongString::OnLevelEnd, this, &TopBanner::OnLevelEnded);
        EventBus::AddEventListener(StrongString::OnResetPlayer, this, &TopBanner::OnReset);
        subscribed_ = true;
    }
    Hide();
}

void TopBanner::OnDestroy() {
    if (!subscribed_) return;
    EventBus::RemoveEventListener(StrongString::OnLevelStart, this, &TopBanner::OnLevelStarted);
    EventBus::RemoveEventListener(StrongString::OnLevelEnd, this, &TopBanner::OnLevelEnded);
    EventBus::RemoveEventListener(StrongString::OnResetPlayer, this, &TopBanner::OnReset);
    subscribed_ = false;
}

// The banner and lockObjects are opposites: one is shown while the others are off, and Hide
// reverses both. A level end followed by a reset hides twice with the same result.
void TopBanner::OnLevelStarted(StrongLevel*) {
    for (auto& o : lockObjects)
        if (engine::Entity* e = o.Get()) e->SetActive(false);
    if (GetEntity()) GetEntity()->SetActive(true);
}

void TopBanner::OnLevelEnded(StrongLevel*) { Hide(); }
void TopBanner::OnReset() { Hide(); }

void TopBanner::Hide() {
    if (GetEntity()) GetEntity()->SetActive(false);
    for (auto& o : lockObjects)
        if (engine::Entity* e = o.Get()) e->SetActive(true);
}

// ---- OneWayWallRegion -------------------------------------------------------------------

void OneWayWallRegion::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetEntity()->CompareTag(passThroughTag)) return;
    // The whole wall collider is off while the tagged object is inside the region, and leaving
    // turns it on again.
    if (engine::Collider* w = wallCollider.Get()) w->SetEnabled(false);
}

void OneWayWallRegion::OnTriggerExit(engine::Collider& other) {
    if (!other.GetEntity()->CompareTag(passThroughTag)) return;
    if (engine::Collider* w = wallCollider.Get()) w->SetEnabled(true);
}

}  // namespace Strongs

using namespace Strongs;

ENGINE_TYPE(Strongs::LevelStrongBar, "Strongs.LevelStrongBar") {
    using T = LevelStrongBar;
    type.Base<engine::Component>()
        .Field("strongConsum", &T::strongConsum)
        .Field("strongValue", &T::strongValue)
        .Field("refreshInterval", &T::refreshInterval)
        .Method("StopBar", &T::StopBar);
}

// Stone, bar and roll are not registered, as OnCreate finds them below or on the level's entity.
ENGINE_TYPE(Strongs::StrongLevel, "Strongs.StrongLevel") {
    using T = StrongLevel;
    type.Base<engine::Component>()
        .Field("levelIndex", &T::levelIndex)
        .Field("resetPoint", &T::resetPoint)
        .Field("cupAmount", &T::cupAmount)
        .Method("StartLevel", &T::StartLevel)
        .Method("OnLevelEnd", &T::OnLevelEnd)
        .Method("Reset", &T::Reset);
}

ENGINE_TYPE(Strongs::Stone, "Strongs.Stone") { type.Base<engine::Component>().Method("EndPush", &Stone::EndPush); }

// stone has to be set here: Move ends at once without it, and then neither the kill event nor the
// end event follows.
ENGINE_TYPE(Strongs::StoneAnime, "Strongs.StoneAnime") {
    using T = StoneAnime;
    type.Base<engine::Component>()
        .Field("stone", &T::stone)
        .Field("ground", &T::ground)
        .Field("initialSpeed", &T::initialSpeed)
        .Field("acceleration", &T::acceleration)
        .Field("moveDistance", &T::moveDistance)
        .Method("StartMove", &T::StartMove);
}

ENGINE_TYPE(Strongs::PushStoneAction, "Strongs.PushStoneAction") {
    using T = PushStoneAction;
    type.Base<Characters::ActionState>()
        .Field("priority", &T::priority)
        .Field("characterInput", &T::characterInput)
        .Field("ground", &T::ground)
        .Field("runSpeed", &T::runSpeed)
        .Field("inputVelocity", &T::inputVelocity);
}

ENGINE_TYPE(Strongs::StrongDeadAction, "Strongs.StrongDeadAction") {
    using T = StrongDeadAction;
    type.Base<Characters::ActionState>()
        .Field("priority", &T::priority)
        .Field("model", &T::model)
        .Field("playerInput", &T::playerInput);
}

ENGINE_TYPE(Strongs::StrongFailureManager, "Strongs.StrongFailureManager") {
    using T = StrongFailureManager;
    type.Base<engine::Component>()
        .Field("panelAppear", &T::panelAppear)
        .Field("gameOverPanel", &T::gameOverPanel)
        .Field("characterTelesport", &T::characterTelesport)
        .Method("Failure", &T::Failure)
        .Method("ResetPlayer", &T::ResetPlayer);
}

// levelParent decides which levels OnCreate registers; without it LaneTeleportPoint finds none of
// them until RegisterSinkingLevel is called.
ENGINE_TYPE(Strongs::StrongLevelManager, "Strongs.StrongLevelManager") {
    using T = StrongLevelManager;
    type.Base<engine::Component>()
        .Field("currentLevelIndex", &T::currentLevelIndex)
        .Field("maxLevelIndex", &T::maxLevelIndex)
        .Field("levelParent", &T::levelParent);
}

ENGINE_TYPE(Strongs::LevelRemainStrong, "Strongs.LevelRemainStrong") {
    type.Base<engine::Component>()
        .Field("text", &LevelRemainStrong::text)
        .Field("levelParent", &LevelRemainStrong::levelParent);
}

ENGINE_TYPE(Strongs::TopBanner, "Strongs.TopBanner") {
    type.Base<engine::Component>().Field("lockObjects", &TopBanner::lockObjects);
}

ENGINE_TYPE(Strongs::OneWayWallRegion, "Strongs.OneWayWallRegion") {
    type.Base<engine::Component>()
        .Field("wallCollider", &OneWayWallRegion::wallCollider)
        .Field("passThroughTag", &OneWayWallRegion::passThroughTag);
}
