/*
 * Runs the sinking lanes. A trigger region reports the player's entry and exit on two event
 * channels, which the lane, LevelManager and the screen mask listen to. The lane adds the Sink
 * action and starts its speed controller, which sets the walking speed and moves a shared
 * SinkValue as the player crosses. That value's events lower the model, fade the mask and, once it
 * is full, make SinkController open its panel. A reset puts the player back at the restart point,
 * and LevelManager saves the progress.
 */
#include "games/run/sinking.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/tools/transform_extension.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/ui/world_text.h"
#include "engine/world.h"

namespace Runs {

namespace {

bool IsPlayer(const engine::Collider& c) { return c.GetEntity() && c.GetEntity()->CompareTag("Player"); }

// Builds a rotation from right, up and forward columns; forward (0,0,1) gives right (1,0,0) and up
// (0,1,0), the identity. The direction must be neither zero nor vertical, as the normalizations
// would then divide by zero. OnLogic flattens and length-checks it first.
glm::quat FaceAlong(const glm::vec3& dir) {
    const glm::vec3 f = glm::normalize(dir);
    const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
    const glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

// Looks for the controller on the tagged entity itself, not on its children; no world, player or
// controller gives null.
engine::CharacterController* ScenePlayer(const engine::World* w) {
    if (!w) return nullptr;
    engine::Entity* p = w->FindWithTag("Player");
    return p ? p->GetComponent<engine::CharacterController>() : nullptr;
}

}  // namespace

// A SinkValue under the player wins over one elsewhere in the world, so the components that search
// this way share the same meter.
SinkValue* FindSinkValue(const engine::World* world) {
    if (!world) return nullptr;
    if (engine::Entity* p = world->FindWithTag("Player"))
        if (auto* v = p->GetComponentInChildren<SinkValue>(true)) return v;
    return world->FindObjectOfType<SinkValue>(true);
}

// ---- SinkValue -----------------------------------------------------------------------

void SinkValue::SetValue(float v) {
    // Once the player has sunk the meter is frozen, and writes are dropped until ResetSink opens
    // it again.
    if (!canSet) return;
    if (v > 0.999f) {
        // Closed before onSink runs, so a listener that writes the value back can't raise the
        // event a second time. value_ still holds the previous amount during that call.
        canSet = false;
        onSink.Invoke();
    }
    value_ = std::clamp(v, 0.0f, 1.0f);
    // Compares with the last reported value, not the last written one, so tiny steps add up. Two
    // steps of 0.00006 stay silent on the first and report on the second, at 0.00012.
    if (std::abs(value_ - lastValue) > 0.0001f) {
        lastValue = value_;
        onSinkValueChanged.Invoke(value_);
    }
}

// Sinks the player at once: the meter keeps its amount, so onSinkValueChanged is not raised.
void SinkValue::Sink() {
    canSet = false;
    onSink.Invoke();
}

void SinkValue::ResetSink() {
    // Must come before SetValue, which would otherwise ignore the zero. onResetSink comes last, so
    // its listeners find the meter already cleared.
    canSet = true;
    SetValue(0.0f);
    onResetSink.Invoke();
}

// ---- PlayerStruggle --------------------------------------------------------------------

void PlayerStruggle::Struggle() {
    // A new press replaces the running countdown and gets the full duration again; the time left
    // is not added. The flag is cleared here because a stopped routine never reaches its own last
    // lines.
    StopRoutine(struggleCoroutine);
    struggleCoroutine = {};
    isStruggling = false;
    if (!GetEntity() || !GetEntity()->ActiveInHierarchy()) return;
    struggleCoroutine = StartRoutine(StruggleRoutine());
}

engine::Routine PlayerStruggle::StruggleRoutine() {
    isStruggling = true;
    // Copied at the start, so changing struggleDuration affects the next struggle only. Zero or
    // less ends the struggle without waiting a frame.
    float left = struggleDuration;
    while (left > 0.0f) {
        co_await engine::NextFrame();
        left -= engine::Time().deltaTime;
    }
    isStruggling = false;
    struggleCoroutine = {};
}

// ---- SinkAction ----------------------------------------------------------------------

void SinkAction::OnEnter() {
    // Picks the entity that OnLogic turns: the wired one, else the animator's, else this one. The
    // choice is kept for later entries while that entity lives.
    if (!playerTransform.Get()) {
        if (engine::Animator* a = animator.Get())
            playerTransform = a->GetEntity();
        else
            playerTransform = GetEntity();
    }
}

void SinkAction::OnLogic() {
    Characters::Blackboard* b = bb.Get();
    // Without a blackboard the input counts as zero, so the player stands still rather than
    // keeping the last direction.
    currentInput = b ? b->GetVector3(Characters::BlackBoardKey::InputDirection) : glm::vec3(0.0f);
    // Full input of length 1 gives the animator 0.5. The figure comes from the input, not from
    // walkSpeed, so the legs still move when walkSpeed is 0.
    if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", glm::length(currentInput) * 0.5f);
    glm::vec3 v = currentInput * walkSpeed;
    // The ground may change the velocity, so this comes before both the output and the facing
    // below.
    if (Characters::GroundRayCast* g = ground.Get()) v = g->GetGroundVelocity(v);
    Characters::InputVelocity* iv = inputVelocity.Get();
    if (!iv) return;
    iv->SetVelocity(v);
    engine::Entity* t = playerTransform.Get();
    // Facing uses the horizontal part only, so a slope can't tilt the body. A speed of 0.01 or
    // less keeps the old facing, which also keeps FaceAlong from normalizing a zero vector.
    glm::vec3 d = v;
    d.y = 0.0f;
    if (!t || glm::dot(d, d) <= 1e-4f) return;
    // The share of the turn made this frame: sharpness 10 at 0.02 s gives 0.2. A long frame of 0.2
    // s would give 2, and the cap at 1 stops it from turning past the target.
    const float f = std::min(1.0f, trunSharpness * engine::Time().deltaTime);
    t->GetTransform().SetRotation(glm::slerp(t->GetTransform().Rotation(), FaceAlong(d), f));
}

// Zeroes what OnLogic wrote, so neither the walking velocity nor the walk animation outlasts the
// action.
void SinkAction::OnExit() {
    if (Characters::InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(glm::vec3(0.0f));
    if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", 0.0f);
}

void SinkAction::Exit() {
    if (Characters::CStateMachine* sm = stateMachine.Get()) sm->ExitCurrentAction();
}

// ---- SinkingRagion -------------------------------------------------------------------

void SinkingRagion::OnTriggerEnter(engine::Collider& other) {
    // Other colliders are ignored, so only the player can start a lane. The event carries this
    // region because the listeners use it to tell which lane is meant.
    if (!IsPlayer(other)) return;
    engine::LogInfo(kEnterSinkRegion);
    playerInRagion = true;
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Invoke<SinkingRagion*>(this);
}

void SinkingRagion::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    playerInRagion = false;
    if (EventSystems::EventSO* c = onRunLevelEnd.get()) c->Invoke<SinkingRagion*>(this);
}

// Finds the lane through the hierarchy, so a region must sit under its SinkingLevel; LevelManager
// and SinkMask ignore one for which this gives null.
SinkingLevel* SinkingRagion::Level() const {
    return GetEntity() ? GetEntity()->GetComponentInParent<SinkingLevel>(true) : nullptr;
}

bool SinkingRagion::Contains(const glm::vec3& point) const {
    if (!GetEntity()) return false;
    return Tools::BoxColliderExtension::ContainsPoint(GetEntity()->GetComponent<engine::BoxCollider>(), point);
}

// ---- SinkSpeedController -------------------------------------------------------------

float SinkSpeedController::WadeFactor(float ratio) { return ratio < 0.3f ? 0.33f : std::min(ratio, 3.0f) * 1.1f; }

// Takes the bounds in either order and includes both ends, so a point exactly on the middle marker
// belongs to both halves; Step tests the first half first.
bool SinkSpeedController::IsBetween(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// Fills only references that are empty or whose target is gone, so wired ones are kept.
// StartSinking repeats it, which picks up a player that appeared after OnCreate.
void SinkSpeedController::FindPlayer() {
    engine::World* w = GetWorld();
    if (!player.Get()) player = ScenePlayer(w);
    engine::Entity* p = player.Get() ? player.Get()->GetEntity() : nullptr;
    if (p && !playerStruggle.Get()) playerStruggle = p->GetComponentInChildren<PlayerStruggle>(true);
    if (p && !sinkAction.Get()) sinkAction = p->GetComponentInChildren<SinkAction>(true);
    if (!sinkValue.Get()) sinkValue = FindSinkValue(w);
    if (!speedValue.Get() && w) speedValue = w->FindObjectOfType<SpeedValue>(true);
}

void SinkSpeedController::OnCreate() { FindPlayer(); }

// Leaving a lane disables this component, and that is what empties the meter of a player who got
// out without sinking.
void SinkSpeedController::OnDisable() {
    if (SinkValue* v = sinkValue.Get()) v->SetValue(0.0f);  // ignored once the player has sunk
    wasInRegion2 = false;
}

// Gives a divisor above zero. A bad value is warned about once per component, though it is asked
// for on every visit.
int SinkSpeedController::NeedSpeedValue() {
    if (needSpeedValue > 0) return needSpeedValue;
    if (!warnedNeed_)
        engine::LogWarningF("SinkSpeedController: needSpeedValue {} on '{}' can't be divided by; {} is used",
                            needSpeedValue, Name(), kDefaultNeed);
    warnedNeed_ = true;
    return kDefaultNeed;
}

float SinkSpeedController::SinkDuration() {
    // NaN fails the first test and infinity the second. An infinite duration would make the fill
    // rate 0, and the meter would never rise.
    if (sinkDuration > 0.0f && std::isfinite(sinkDuration)) return sinkDuration;
    if (!warnedDuration_)
        engine::LogWarningF("SinkSpeedController: sinkDuration {} on '{}' can't be divided by; {} s is used",
                            sinkDuration, Name(), kDefaultSinkDuration);
    warnedDuration_ = true;
    return kDefaultSinkDuration;
}

void SinkSpeedController::StartSinking() {
    SetEnabled(true);
    FindPlayer();
    // Without a SpeedValue the player counts as having 0 points, which still gives the lowest
    // wading factor, 0.33.
    const float points = speedValue.Get() ? static_cast<float>(speedValue.Get()->allSpeedValue) : 0.0f;
    const float r = points / static_cast<float>(NeedSpeedValue());
    const float duration = SinkDuration();
    if (setSpeedWithPoint) {
        float distance = 0.0f;
        if (startPoint.Get() && midPoint.Get())
            distance = glm::length(midPoint.Get()->GetTransform().Position() - startPoint.Get()->GetTransform().Position());
        // The factor is 1.1 times the ratio of points to need, held between 0.33 and 3.3. With 50
        // points of 100 it is 0.55; over 40 units and 10 s that gives 0.55 * 40 / 10 * 0.5 = 1.1
        // units per second. At full input on level ground, a factor above 2 brings the player to
        // the middle before the plain fill completes.
        defaultWalkSpeed = WadeFactor(r) * distance / duration * 0.5f;
    }
    if (SinkAction* a = sinkAction.Get()) a->walkSpeed = defaultWalkSpeed;
    // Meter share per second: a duration of 10 s adds 0.1 each second, so an undisturbed fill from
    // 0 takes the whole duration.
    addValue1 = 1.0f / duration;
    wasInRegion2 = false;
    if (SinkValue* v = sinkValue.Get()) v->SetValue(0.0f);
}

void SinkSpeedController::Step(float dt) {
    engine::CharacterController* p = player.Get();
    SinkValue* v = sinkValue.Get();
    // The meter holds still unless the player, the meter and all three markers exist.
    if (!p || !v || !startPoint.Get() || !midPoint.Get() || !endPoint.Get()) return;
    const float z = p->GetTransform().Position().z;
    const float s = startPoint.Get()->GetTransform().Position().z;
    const float m = midPoint.Get()->GetTransform().Position().z;
    const float e = endPoint.Get()->GetTransform().Position().z;
    const PlayerStruggle* st = playerStruggle.Get();
    const bool struggling = st && st->IsStruggling();
    // First half: the meter only rises. At 0.1 per second and a 0.02 s step it gains 0.002, and
    // struggling scales that by struggleMultiplier.
    if (IsBetween(z, s, m)) {
        v->SetValue(v->value() + dt * addValue1 * (struggling ? struggleMultiplier : 1.0f));
    } else if (IsBetween(z, m, e)) {
        // Second half: the multiplier applies with or without a struggle, and struggling turns the
        // rise into an equal fall.
        const float change = dt * addValue1 * struggleMultiplier;
        v->SetValue(v->value() + (struggling ? -change : change));
        wasInRegion2 = true;
    } else {
        // Clears the meter once when the player leaves the second half forwards. With the middle
        // at 50 and the end at 100 the limit is 75: stepping out at 101 clears it, while a
        // teleport back to 0 does not.
        if (wasInRegion2 && z > (m + e) * 0.5f) v->SetValue(0.0f);
        wasInRegion2 = false;
    }
}

// ---- SinkingLevel --------------------------------------------------------------------

void SinkingLevel::FindPlayer() {
    engine::World* w = GetWorld();
    // Run again on each visit and exit, so a player created after the lane is still found;
    // references that are already live are kept.
    if (!player.Get()) player = ScenePlayer(w);
    engine::Entity* p = player.Get() ? player.Get()->GetEntity() : nullptr;
    if (p && !sinkAction.Get()) sinkAction = p->GetComponentInChildren<SinkAction>(true);
    if (p && !characterInput.Get()) characterInput = p->GetComponentInChildren<Characters::CharacterInput>(true);
}

void SinkingLevel::OnCreate() {
    FindPlayer();
    // Kept off until the player enters, so that a lane nobody is in doesn't write to the shared
    // meter.
    if (SinkSpeedController* c = sinkSpeedController.Get()) c->SetEnabled(false);
    if (LevelManager* m = LevelManager::Instance()) m->RegisterSinkingLevel(this);
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Subscribe(this, &SinkingLevel::OnLevelStart);
    if (EventSystems::EventSO* c = onRunLevelEnd.get()) c->Subscribe(this, &SinkingLevel::OnLevelEnd);
    subscribed_ = true;
}

void SinkingLevel::OnDestroy() {
    if (!subscribed_) return;
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Unsubscribe(this, &SinkingLevel::OnLevelStart);
    if (EventSystems::EventSO* c = onRunLevelEnd.get()) c->Unsubscribe(this, &SinkingLevel::OnLevelEnd);
    subscribed_ = false;
}

void SinkingLevel::OnLevelStart(SinkingRagion* region) {
    // The channels can carry any lane's region, so each lane answers only to its own.
    if (!region || region != sinkingRagion.Get()) return;
    RestartVisit();
}

// Begins a visit on entry, and also when SinkController places the player back inside the region,
// where no new trigger entry comes. The Sink action is added first, then StartSinking resets the
// speed and the meter.
void SinkingLevel::RestartVisit() {
    FindPlayer();
    if (Characters::CharacterInput* in = characterInput.Get()) in->AddAction(Characters::ActionName::Sink);
    SinkSpeedController* c = sinkSpeedController.Get();
    const std::string name = c ? c->GetEntity()->Name() : std::string("<none>");
    engine::LogInfoF("SinkingLevel {}: start sinking", levelIndex);
    engine::LogInfoF("SinkingLevel {}: speed controller '{}'", levelIndex, name);
    if (c) c->StartSinking();
}

// Runs for an exit on either side; whether the lane was completed is decided in
// LevelManager::RunLevelEnd. Disabling the controller also empties the meter, unless the player
// has sunk.
void SinkingLevel::OnLevelEnd(SinkingRagion* region) {
    if (!region || region != sinkingRagion.Get()) return;
    FindPlayer();
    if (Characters::CharacterInput* in = characterInput.Get()) in->RemoveAction(Characters::ActionName::Sink);
    if (SinkSpeedController* c = sinkSpeedController.Get()) c->SetEnabled(false);
    if (SinkAction* a = sinkAction.Get()) a->Exit();
    engine::LogInfo("Exit Sinking Level");
}

// ---- LevelManager --------------------------------------------------------------------

void LevelManager::OnCreate() {
    // The base goes first because it settles whether this is a duplicate. A duplicate doesn't
    // subscribe, so progress isn't counted twice, and OnDestroy then has nothing to undo.
    core::SingletonMono<LevelManager>::OnCreate();
    if (IsDuplicate()) return;
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Subscribe(this, &LevelManager::RunLevelStart);
    if (EventSystems::EventSO* c = onRunLevelEnd.get()) c->Subscribe(this, &LevelManager::RunLevelEnd);
    subscribed_ = true;
}

void LevelManager::OnDestroy() {
    if (!subscribed_) return;
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Unsubscribe(this, &LevelManager::RunLevelStart);
    if (EventSystems::EventSO* c = onRunLevelEnd.get()) c->Unsubscribe(this, &LevelManager::RunLevelEnd);
    subscribed_ = false;
}

bool LevelManager::RegisterSinkingLevel(SinkingLevel* level) {
    if (!level) return false;
    auto it = sinkingLevels.find(level->levelIndex);
    // The first live lane keeps its number and later ones get false. An entry whose lane was
    // destroyed can be taken over.
    if (it != sinkingLevels.end() && it->second.Get()) return false;
    sinkingLevels[level->levelIndex] = level;
    return true;
}

SinkingLevel* LevelManager::GetLevel(int index) const {
    auto it = sinkingLevels.find(index);
    return it == sinkingLevels.end() ? nullptr : it->second.Get();
}

// Null covers both an unknown lane and a lane without the point, so callers need a single check.
engine::Entity* LevelManager::RestartPointOf(int index) const {
    SinkingLevel* l = GetLevel(index);
    return l ? l->restartPoint.Get() : nullptr;
}

engine::Entity* LevelManager::TeleportPointOf(int index) const {
    SinkingLevel* l = GetLevel(index);
    return l ? l->teleportPoint.Get() : nullptr;
}

void LevelManager::RaiseMax(int index) {
    // The maximum never falls here, and the event is raised only on a real gain: with a maximum of
    // 5, lane 3 does nothing and lane 6 stores 6 before the listeners run.
    if (index <= maxLevelIndex) return;
    maxLevelIndex = index;
    onMaxLevelIndexChanged.Invoke(index);
}

void LevelManager::RunLevelStart(SinkingRagion* region) {
    SinkingLevel* level = region ? region->Level() : nullptr;
    if (!level) return;
    // Going back to an earlier lane lowers the current index but not the maximum, and the change
    // is saved at once.
    currentLevelIndex = level->levelIndex;
    RaiseMax(currentLevelIndex);
    engine::LogInfo("Start Level " + std::to_string(currentLevelIndex));
    WriteRunSave("LevelManager");
}

void LevelManager::RunLevelEnd(SinkingRagion* region) {
    SinkingLevel* level = region ? region->Level() : nullptr;
    if (!level) return;
    const int index = level->levelIndex;
    engine::CharacterController* p = ScenePlayer(GetWorld());
    SinkSpeedController* c = level->sinkSpeedController.Get();
    engine::Entity* end = c ? c->endPoint.Get() : nullptr;
    // An exit more than 0.5 short of the end point in z is no completion. With the end at 100,
    // leaving at 99.4 changes nothing and 99.6 counts. If the player or the end point can't be
    // found, the exit counts.
    if (p && end && p->GetTransform().Position().z - end->GetTransform().Position().z < -0.5f) return;
    // Finishing lane 2 makes 3 current even before the player enters it, and raises the maximum to
    // at least 3.
    currentLevelIndex = index + 1;
    RaiseMax(currentLevelIndex);
    WriteRunSave("LevelManager");
}

// Changes only its own two fields of the record it is handed; the rest passes through as it came.
RunSaveData LevelManager::Save(RunSaveData data) {
    data.currentLevelIndex = currentLevelIndex;
    data.maxLevelIndex = maxLevelIndex;
    return data;
}

// Takes the stored numbers as they are, without raising onMaxLevelIndexChanged. onLoad follows
// once both are set, so listeners read a matching pair.
void LevelManager::Load(const RunSaveData& data) {
    currentLevelIndex = data.currentLevelIndex;
    maxLevelIndex = data.maxLevelIndex;
    onLoad.Invoke();
}

// ---- SinkController ------------------------------------------------------------------

void SinkController::OnCreate() {
    engine::World* w = GetWorld();
    if (!player.Get()) player = ScenePlayer(w);
    // Both lookups need the player's entity, so without a player only the meter is connected.
    if (engine::CharacterController* p = player.Get()) {
        if (!characterTelesport.Get())
            characterTelesport = p->GetEntity()->GetComponentInChildren<Characters::CharacterTelesport>(true);
        if (!sinkAction.Get()) sinkAction = p->GetEntity()->GetComponentInChildren<SinkAction>(true);
    }
    if (!sinkValue.Get()) sinkValue = FindSinkValue(w);
    if (SinkValue* v = sinkValue.Get()) {
        v->onSink.Add(this, &SinkController::OnSink);
        v->onResetSink.Add(this, &SinkController::OnResetSink);
    }
    if (Characters::CharacterTelesport* t = characterTelesport.Get())
        t->OnComplete.Add(this, &SinkController::OnTeleported);
    subscribed_ = true;
}

void SinkController::OnDestroy() {
    // Set at the end of OnCreate, so a controller that was never created removes nothing, and a
    // second call does nothing.
    if (!subscribed_) return;
    if (SinkValue* v = sinkValue.Get()) {
        v->onSink.Remove(this, &SinkController::OnSink);
        v->onResetSink.Remove(this, &SinkController::OnResetSink);
    }
    if (Characters::CharacterTelesport* t = characterTelesport.Get())
        t->OnComplete.Remove(this, &SinkController::OnTeleported);
    subscribed_ = false;
}

void SinkController::OnSink() {
    engine::LogInfo("Player Sunk!");
    if (UI::AppearMany* a = appearMany.Get()) {
        // PanelAppear opens the panel when there is one, otherwise the panel shows itself;
        // ClosePanel makes the same choice.
        if (Panels::PanelAppear* p = panelAppear.Get())
            p->OpenPanel(a->GetEntity());
        else
            a->Appear();
    }
    // Holds the player in place while sunk. The next StartSinking writes a walking speed again.
    if (SinkAction* s = sinkAction.Get()) s->walkSpeed = 0.0f;
}

void SinkController::ClosePanel() {
    UI::AppearMany* a = appearMany.Get();
    // A panel that is already hidden is left alone, so no second close is sent.
    if (!a || !a->GetEntity()->ActiveInHierarchy()) return;
    if (Panels::PanelAppear* p = panelAppear.Get())
        p->ClosePanel(a->GetEntity());
    else
        a->GetEntity()->SetActive(false);
}

namespace {
// A reset or a landing that leaves the player inside the current lane starts
// that lane's visit again (the trigger sees no exit, so nothing else would).
void RestartIfInside(const glm::vec3& at) {
    LevelManager* m = LevelManager::Instance();
    SinkingLevel* level = m ? m->GetCurrentLevel() : nullptr;
    SinkingRagion* region = level ? level->sinkingRagion.Get() : nullptr;
    if (region && region->Contains(at)) level->RestartVisit();
}
}  // namespace

void SinkController::OnResetSink() {
    engine::LogInfo("Player Reset Sink!");
    // The flag is set by OnTeleported below. Without this return, the reset would drag the player
    // from the new place back to the restart point.
    if (clearingSunk_) return;  // someone else's teleport already placed the player
    LevelManager* m = LevelManager::Instance();
    SinkingLevel* level = m ? m->GetCurrentLevel() : nullptr;
    engine::Entity* restart = level ? level->restartPoint.Get() : nullptr;
    // With no current lane or no restart point, the player goes to the world origin.
    const glm::vec3 to = restart ? restart->GetTransform().Position() : glm::vec3(0.0f);
    if (Characters::CharacterTelesport* t = characterTelesport.Get()) {
        // Set before the call, so OnTeleported can recognise this jump when it completes. It is
        // set only when the teleporter has a velocity and is active: a flag left with no
        // completion to clear it would swallow the next teleport's.
        ownTeleport_ = t->velocity.Get() && t->GetEntity()->ActiveInHierarchy();
        t->Telesport(to);
    } else if (engine::CharacterController* p = player.Get()) {
        p->GetTransform().SetPosition(to);
    }
    RestartIfInside(to);
}

// A teleport started elsewhere while the player is sunk also ends the sunk state: the panel
// closes, the meter clears, and the visit restarts if the landing is inside the current lane.
void SinkController::OnTeleported() {
    if (ownTeleport_) {
        ownTeleport_ = false;
        return;
    }
    SinkValue* v = sinkValue.Get();
    if (!v || !v->Sunk()) return;
    // Covers the ResetSink call, whose onResetSink event comes straight back into OnResetSink.
    clearingSunk_ = true;
    ClosePanel();
    v->ResetSink();
    clearingSunk_ = false;
    if (engine::CharacterController* p = player.Get()) RestartIfInside(p->GetTransform().Position());
}

// ---- PlayerSinkAnime -----------------------------------------------------------------

void PlayerSinkAnime::OnCreate() {
    // The sinking depth is measured between the two markers; if either is missing, the registered
    // hight is used.
    if (highPoint.Get() && lowPoint.Get())
        hight = highPoint.Get()->GetTransform().Position().y - lowPoint.Get()->GetTransform().Position().y;
    if (!sinkValue.Get()) sinkValue = FindSinkValue(GetWorld());
    if (SinkValue* v = sinkValue.Get()) {
        v->onSinkValueChanged.Add(this, &PlayerSinkAnime::OnValueChanged);
        subscribed_ = true;
    }
}

void PlayerSinkAnime::OnDestroy() {
    if (!subscribed_) return;
    if (SinkValue* v = sinkValue.Get()) v->onSinkValueChanged.Remove(this, &PlayerSinkAnime::OnValueChanged);
    subscribed_ = false;
}

void PlayerSinkAnime::OnValueChanged(float v) {
    // Moves the model down in proportion: hight 1.5 at a value of 0.4 gives a local y of -0.6.
    // Local x and z are set to 0, so the model must be centred on its parent.
    if (engine::Entity* m = model.Get()) m->GetTransform().SetLocalPosition(glm::vec3(0.0f, -hight * v, 0.0f));
}

// ---- RunPlayerDeadAnchor -------------------------------------------------------------

void RunPlayerDeadAnchor::OnFixedUpdate() {
    engine::CharacterController* p = player.Get();
    engine::Entity* to = respawnPoint.Get();
    if (!p || !to) return;
    // Allows one unit below the anchor before acting: an anchor at y -5 returns the player below
    // -6. The teleporter is preferred over a plain move because its completion event lets
    // SinkController clear a sunk state.
    if (p->GetTransform().Position().y >= GetTransform().Position().y - 1.0f) return;
    if (auto* t = p->GetEntity()->GetComponentInChildren<Characters::CharacterTelesport>(true))
        t->Telesport(to->GetTransform().Position());
    else
        p->GetTransform().SetPosition(to->GetTransform().Position());
}

// ---- LevelBoard ----------------------------------------------------------------------

std::string LevelBoard::Text() const { return kLevelBoardText + std::to_string(needLevel); }

void LevelBoard::OnCreate() {
    engine::Entity* tpl = textObject.Get();
    engine::World* w = GetWorld();
    if (!tpl || !w) return;
    // The label is a copy placed beside its template, so boards sharing one template don't
    // overwrite each other's text.
    engine::Entity* label = w->Instantiate(*tpl, tpl->Parent());
    if (!label) return;
    label->SetName("LevelLabel");
    if (engine::Entity* at = textPosition.Get()) label->GetTransform().SetPosition(at->GetTransform().Position());
    // The identity in world space (w comes first), so a rotated board or parent doesn't turn the
    // text.
    label->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    label->SetActive(true);
    if (auto* t = label->GetComponent<engine::ui::WorldText>()) t->SetText(Text());
    label_ = label;
}

// ---- SinkMask ------------------------------------------------------------------------

void SinkMask::OnCreate() {
    // A mask without a wired image uses the one on its own entity.
    if (!maskImage.Get() && GetEntity()) maskImage = GetEntity()->GetComponent<engine::ui::Image>();
    if (!sinkValue.Get()) sinkValue = FindSinkValue(GetWorld());
    if (SinkValue* v = sinkValue.Get()) v->onSinkValueChanged.Add(this, &SinkMask::OnValueChanged);
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Subscribe(this, &SinkMask::OnLevelStart);
    subscribed_ = true;
}

void SinkMask::OnDestroy() {
    if (!subscribed_) return;
    if (SinkValue* v = sinkValue.Get()) v->onSinkValueChanged.Remove(this, &SinkMask::OnValueChanged);
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Unsubscribe(this, &SinkMask::OnLevelStart);
    subscribed_ = false;
}

void SinkMask::OnLevelStart(SinkingRagion* region) {
    engine::ui::Image* img = maskImage.Get();
    SinkingLevel* level = region ? region->Level() : nullptr;
    if (!img || !level) return;
    glm::vec4 c = level->levelColor;
    // Takes the lane's tint but starts fully transparent; OnValueChanged then raises the alpha
    // alone, so the tint lasts for the visit.
    c.a = 0.0f;
    img->SetColor(c);
}

void SinkMask::OnValueChanged(float v) {
    if (engine::ui::Image* img = maskImage.Get()) img->color.a = v;
}

}  // namespace Runs

// ResetSink and Sink are registered as methods so that they can be called by name.
ENGINE_TYPE(Runs::SinkValue, "Runs.SinkValue") {
    using T = Runs::SinkValue;
    type.Base<engine::Component>()
        .Field("lastValue", &T::lastValue)
        .Field("canSet", &T::canSet)
        .Method("ResetSink", &T::ResetSink)
        .Method("Sink", &T::Sink);
}

ENGINE_TYPE(Runs::PlayerStruggle, "Runs.PlayerStruggle") {
    using T = Runs::PlayerStruggle;
    type.Base<engine::Component>()
        .Field("isStruggling", &T::isStruggling)
        .Field("isAutoStruggling", &T::isAutoStruggling)
        .Field("struggleDuration", &T::struggleDuration)
        .Method("Struggle", &T::Struggle);
}

// Built on ActionState rather than Component, so the base supplies the action's own registered
// members. The spelling trunSharpness is part of the registered name and has to stay.
ENGINE_TYPE(Runs::SinkAction, "Runs.SinkAction") {
    using T = Runs::SinkAction;
    type.Base<Characters::ActionState>()
        .Field("inputVelocity", &T::inputVelocity)
        .Field("ground", &T::ground)
        .Field("walkSpeed", &T::walkSpeed)
        .Field("playerTransform", &T::playerTransform)
        .Field("trunSharpness", &T::trunSharpness);
}

ENGINE_TYPE(Runs::SinkingRagion, "Runs.SinkingRagion") {
    using T = Runs::SinkingRagion;
    type.Base<engine::Component>()
        .Field("onRunLevelStart", &T::onRunLevelStart)
        .Field("onRunLevelEnd", &T::onRunLevelEnd);
}

// The player, its struggle and its Sink action are not registered; FindPlayer looks them up while
// the game runs.
ENGINE_TYPE(Runs::SinkSpeedController, "Runs.SinkSpeedController") {
    using T = Runs::SinkSpeedController;
    type.Base<engine::Component>()
        .Field("setSpeedWithPoint", &T::setSpeedWithPoint)
        .Field("defaultWalkSpeed", &T::defaultWalkSpeed)
        .Field("startPoint", &T::startPoint)
        .Field("midPoint", &T::midPoint)
        .Field("endPoint", &T::endPoint)
        .Field("sinkDuration", &T::sinkDuration)
        .Field("speedValue", &T::speedValue)
        .Field("needSpeedValue", &T::needSpeedValue)
        .Field("sinkValue", &T::sinkValue)
        .Field("struggleMultiplier", &T::struggleMultiplier);
}

ENGINE_TYPE(Runs::SinkingLevel, "Runs.SinkingLevel") {
    using T = Runs::SinkingLevel;
    type.Base<engine::Component>()
        .Field("levelIndex", &T::levelIndex)
        .Field("teleportPoint", &T::teleportPoint)
        .Field("restartPoint", &T::restartPoint)
        .Field("sinkingRagion", &T::sinkingRagion)
        .Field("onRunLevelStart", &T::onRunLevelStart)
        .Field("onRunLevelEnd", &T::onRunLevelEnd)
        .Field("sinkSpeedController", &T::sinkSpeedController)
        .Field("levelColor", &T::levelColor);
}

// The lane map is not registered, as the lanes fill it through RegisterSinkingLevel.
ENGINE_TYPE(Runs::LevelManager, "Runs.LevelManager") {
    using T = Runs::LevelManager;
    type.Base<engine::Component>()
        .Field("currentLevelIndex", &T::currentLevelIndex)
        .Field("maxLevelIndex", &T::maxLevelIndex)
        .Field("onRunLevelStart", &T::onRunLevelStart)
        .Field("onRunLevelEnd", &T::onRunLevelEnd);
}

ENGINE_TYPE(Runs::SinkController, "Runs.SinkController") {
    using T = Runs::SinkController;
    type.Base<engine::Component>()
        .Field("sinkValue", &T::sinkValue)
        .Field("panelAppear", &T::panelAppear)
        .Field("appearMany", &T::appearMany)
        .Field("sinkAction", &T::sinkAction);
}

ENGINE_TYPE(Runs::PlayerSinkAnime, "Runs.PlayerSinkAnime") {
    using T = Runs::PlayerSinkAnime;
    type.Base<engine::Component>()
        .Field("model", &T::model)
        .Field("sinkValue", &T::sinkValue)
        .Field("highPoint", &T::highPoint)
        .Field("lowPoint", &T::lowPoint)
        .Field("hight", &T::hight);
}

ENGINE_TYPE(Runs::RunPlayerDeadAnchor, "Runs.RunPlayerDeadAnchor") {
    using T = Runs::RunPlayerDeadAnchor;
    type.Base<engine::Component>().Field("player", &T::player).Field("respawnPoint", &T::respawnPoint);
}

ENGINE_TYPE(Runs::LevelBoard, "Runs.LevelBoard") {
    using T = Runs::LevelBoard;
    type.Base<engine::Component>()
        .Field("needLevel", &T::needLevel)
        .Field("textPosition", &T::textPosition)
        .Field("textObject", &T::textObject);
}

ENGINE_TYPE(Runs::SinkMask, "Runs.SinkMask") {
    using T = Runs::SinkMask;
    type.Base<engine::Component>()
        .Field("sinkValue", &T::sinkValue)
        .Field("onRunLevelStart", &T::onRunLevelStart)
        .Field("maskImage", &T::maskImage);
}
