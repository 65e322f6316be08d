/*
 * Runs the obstacles of the lanes, which strike, burn, chase or roll, and puts them back for the
 * next try. Lane hazards listen to the level events and act only when the reported region is their
 * own; their repeated work runs in coroutines, and the stored handle tells whether one is already
 * going. Knife and Barrel pass a hit on to the SinkValue, whose reset event makes them, and the
 * monster, ready again. Handlers added in OnCreate are taken off in OnDestroy, with a flag that
 * records whether there is anything to undo. Targets are fetched and checked again after a wait,
 * since they may vanish while a coroutine sleeps.
 */
#include "games/run/hazards.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics/rigidbody_turn.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Runs {

namespace {
// A collider without an entity counts as not being the player.
bool IsPlayer(const engine::Collider& c) { return c.GetEntity() && c.GetEntity()->CompareTag("Player"); }
// A stored handle alone proves nothing, as its routine may have finished or been stopped; the
// world's routine list has the last word.
bool Running(const engine::Component& c, engine::RoutineHandle h) {
    engine::World* w = c.GetWorld();
    return h && w && w->Routines().IsRunning(h);
}
// Asked before StartRoutine, so a hazard that is inactive, itself or through a parent, starts no
// routine.
bool CanStart(const engine::Component& c) { return c.GetEntity() && c.GetEntity()->ActiveInHierarchy(); }

// Adds both lane handlers once; C has to provide OnLevelStart and OnLevelEnd. The flag is set even
// when both event assets are missing, so it says that this step ran, not that an event was found.
template <class C>
void SubscribeLane(engine::AssetRef<EventSystems::EventSO>& start, engine::AssetRef<EventSystems::EventSO>& end,
                   C* self, bool& subscribed) {
    if (subscribed) return;
    if (EventSystems::EventSO* c = start.get()) c->Subscribe(self, &C::OnLevelStart);
    if (EventSystems::EventSO* c = end.get()) c->Subscribe(self, &C::OnLevelEnd);
    subscribed = true;
}
// Clears the flag, which lets a later SubscribeLane work again. A caller that also uses the flag
// for other handlers has to remove those before this call.
template <class C>
void UnsubscribeLane(engine::AssetRef<EventSystems::EventSO>& start, engine::AssetRef<EventSystems::EventSO>& end,
                     C* self, bool& subscribed) {
    if (!subscribed) return;
    if (EventSystems::EventSO* c = start.get()) c->Unsubscribe(self, &C::OnLevelStart);
    if (EventSystems::EventSO* c = end.get()) c->Unsubscribe(self, &C::OnLevelEnd);
    subscribed = false;
}
}  // namespace

// -1 stands for no lane: a null region, or one without a level, matches no hazard whose index is 0
// or more.
int LaneOf(const SinkingRagion* region) {
    const SinkingLevel* level = region ? region->Level() : nullptr;
    return level ? level->levelIndex : -1;
}

// ---- Knife ---------------------------------------------------------------------------

void Knife::OnCreate() {
    // A collider set beforehand is kept; the entity's own is only the fallback.
    if (!col.Get() && GetEntity()) col = GetEntity()->GetComponent<engine::Collider>();
    if (!sinkValue.Get()) sinkValue = FindSinkValue(GetWorld());
    if (SinkValue* v = sinkValue.Get()) {
        v->onResetSink.Add(this, &Knife::Reset);
        subscribed_ = true;
    }
}

void Knife::OnDestroy() {
    if (!subscribed_) return;
    if (SinkValue* v = sinkValue.Get()) v->onResetSink.Remove(this, &Knife::Reset);
    subscribed_ = false;
}

void Knife::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (engine::Collider* c = col.Get()) {
        if (!c->Enabled()) return;  // already struck; waits for the reset
        // Switched off before Sink, so a further entry finds the knife already spent. Without a
        // collider there is no such latch, and each entry of the player sinks.
        c->SetEnabled(false);
    }
    if (!sinkValue.Get()) sinkValue = FindSinkValue(GetWorld());
    if (SinkValue* v = sinkValue.Get()) v->Sink();
}

void Knife::Reset() {
    if (engine::Collider* c = col.Get()) c->SetEnabled(true);
}

// ---- Barrel --------------------------------------------------------------------------

void Barrel::Subscribe() {
    // Called from OnCreate and again on triggers, since the SinkValue may turn up only later; the
    // flag keeps the handler from being added twice.
    if (subscribed_) return;
    if (SinkValue* v = sinkValue.Get()) {
        v->onResetSink.Add(this, &Barrel::OnResetSink);
        subscribed_ = true;
    }
}

void Barrel::OnCreate() {
    if (!sinkValue.Get()) sinkValue = FindSinkValue(GetWorld());
    Subscribe();
}

void Barrel::OnDestroy() {
    if (!subscribed_) return;
    if (SinkValue* v = sinkValue.Get()) v->onResetSink.Remove(this, &Barrel::OnResetSink);
    subscribed_ = false;
}

void Barrel::OnTriggerEnter(engine::Collider& other) {
    // Any collider may complete the late lookup and subscription; only the player sets the barrel
    // off.
    if (!sinkValue.Get()) sinkValue = FindSinkValue(GetWorld());
    if (!sinkValue.Get()) {
        engine::LogWarning(kNoSinkValue);
        return;
    }
    Subscribe();
    if (!IsPlayer(other) || !CanStart(*this)) return;
    // The sink waits sinkDelay seconds inside the routine while onBlowUp is raised now: with a
    // delay of 0.5 the barrel bursts half a second before the sink.
    StartRoutine(SinkCoroutine());
    onBlowUp.Invoke();
}

engine::Routine Barrel::SinkCoroutine() {
    co_await engine::WaitSeconds(sinkDelay);
    // Fetched after the wait, as the SinkValue may be gone by then.
    if (SinkValue* v = sinkValue.Get()) v->Sink();
}

// Passes the reset on, so BarrelBlowUp needs to know only its barrel and not the SinkValue.
void Barrel::OnResetSink() { onReset.Invoke(); }

// ---- BarrelBlowUp --------------------------------------------------------------------

void BarrelBlowUp::OnCreate() {
    if (!barrel.Get() && GetEntity()) barrel = GetEntity()->GetComponent<Barrel>();
    if (Barrel* b = barrel.Get()) {
        // Both handlers go to the same barrel, so one flag covers the pair.
        b->onBlowUp.Add(this, &BarrelBlowUp::OnBlowUp);
        b->onReset.Add(this, &BarrelBlowUp::OnReset);
        subscribed_ = true;
    }
}

void BarrelBlowUp::OnDestroy() {
    if (!subscribed_) return;
    if (Barrel* b = barrel.Get()) {
        b->onBlowUp.Remove(this, &BarrelBlowUp::OnBlowUp);
        b->onReset.Remove(this, &BarrelBlowUp::OnReset);
    }
    subscribed_ = false;
}

// Hides the barrel through its renderer alone. The entity stays active, so the Barrel's waiting
// sink routine is not disturbed.
void BarrelBlowUp::OnBlowUp() {
    if (engine::Renderer* r = barrelRenderer.Get()) r->SetEnabled(false);
    if (engine::ParticleSystem* p = particle.Get()) p->Play();
    if (engine::AudioSource* a = audioSource.Get()) a->Play();
}

// Undoes OnBlowUp, and also cuts off an effect or a sound that is still playing when the reset
// comes early.
void BarrelBlowUp::OnReset() {
    if (engine::Renderer* r = barrelRenderer.Get()) r->SetEnabled(true);
    if (engine::ParticleSystem* p = particle.Get()) p->Stop();
    if (engine::AudioSource* a = audioSource.Get()) a->Stop();
}

// ---- ShootKnife ----------------------------------------------------------------------

void ShootKnife::OnCreate() {
    // The moving part is a separate entity, not the shooter itself; with none set, the first child
    // is taken.
    if (!knife.Get() && GetEntity() && !GetEntity()->Children().empty()) knife = GetEntity()->Children().front().get();
    if (engine::Entity* k = knife.Get()) initialLocalPosition = k->GetTransform().LocalPosition();
}

bool ShootKnife::Flying() const { return Running(*this, shootCoroutine); }

void ShootKnife::Shoot() {
    engine::Entity* k = knife.Get();
    if (!k) return;
    // A shot in flight is cut short and its knife put back first. Otherwise the mid-flight
    // position would be recorded below as the start, and later shots would begin from there.
    if (Flying()) {
        StopRoutine(shootCoroutine);
        shootCoroutine = {};
        k->GetTransform().SetLocalPosition(initialLocalPosition);
    }
    initialLocalPosition = k->GetTransform().LocalPosition();
    if (!CanStart(*this)) return;
    shootCoroutine = StartRoutine(Fly());
}

// One flight. The path is measured in world space from worldStart, so a parent that moves
// meanwhile doesn't bend it, while the return uses the local position and so follows the parent.
engine::Routine ShootKnife::Fly() {
    engine::Entity* k = knife.Get();
    if (!k) co_return;
    const glm::vec3 localStart = k->GetTransform().LocalPosition();
    const glm::vec3 worldStart = k->GetTransform().Position();
    const float len = glm::length(direction);
    // A direction of almost no length isn't divided by. The knife then stays in place, but the
    // travelled distance still counts up and ends the shot.
    const glm::vec3 dir = len > 1e-5f ? direction / len : glm::vec3(0.0f);
    float travelled = 0.0f;
    for (;;) {
        k = knife.Get();
        if (!k) break;
        // A speed that can't carry the knife ends the shot at once.
        if (travelled >= distance || !(speed > 0.0f)) {
            k->GetTransform().SetLocalPosition(localStart);
            break;
        }
        // Capped so that the last step lands exactly on distance; the pass after it puts the knife
        // back. With speed 10, distance 5 and frames of 0.2 s, the knife stands at 2, 4 and 5,
        // then returns.
        travelled = std::min(travelled + speed * engine::Time().deltaTime, distance);
        k->GetTransform().SetPosition(worldStart + dir * travelled);
        co_await engine::NextFrame();
    }
    shootCoroutine = {};
}

// ---- KnifePort -----------------------------------------------------------------------

bool KnifePort::Shooting() const { return Running(*this, shootCoroutine); }

// Restarts rather than joins a running loop, so a new lane start begins with the configured point
// again and two loops don't overlap.
void KnifePort::StartKnifeShoot() {
    StopRoutine(shootCoroutine);
    shootCoroutine = {};
    nextIsPoint1 = startFromPoint1;
    if (!CanStart(*this)) return;
    shootCoroutine = StartRoutine(ShootLoop());
}

engine::Routine KnifePort::ShootLoop() {
    // An interval of zero or less would leave no real pause between shots, so 1.5 s takes its
    // place. With startFromPoint1 set and that wait, point1 shoots at 0 s, point2 at 1.5 s and
    // point1 again at 3 s.
    const float wait = shootInterval > 0.0f ? shootInterval : 1.5f;
    for (;;) {
        // Both points are read anew each round. If one is missing, the other takes its turns as
        // well; the loop ends by itself only when both are gone.
        ShootKnife* a = point1.Get();
        ShootKnife* b = point2.Get();
        if (!a && !b) break;
        ShootKnife* gun = nextIsPoint1 ? a : b;
        if (!gun) gun = nextIsPoint1 ? b : a;
        if (gun) gun->Shoot();
        nextIsPoint1 = !nextIsPoint1;
        co_await engine::WaitSeconds(wait);
    }
    shootCoroutine = {};
}

// ---- Kinfes --------------------------------------------------------------------------

void Kinfes::OnCreate() {
    // Cleared first, so a repeated OnCreate doesn't list a port twice.
    knifePorts.clear();
    if (GetEntity())
        for (KnifePort* p : GetEntity()->GetComponentsInChildren<KnifePort>(false)) knifePorts.emplace_back(p);
    if (EventSystems::EventSO* c = onRunLevelStart.get()) {
        c->Subscribe(this, &Kinfes::OnLevelStart);
        subscribed_ = true;
    }
}

void Kinfes::OnDestroy() {
    if (!subscribed_) return;
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Unsubscribe(this, &Kinfes::OnLevelStart);
    subscribed_ = false;
}

void Kinfes::OnLevelStart(SinkingRagion* region) {
    // Starts of other lanes arrive through the same event and are dropped here.
    if (LaneOf(region) != levelIndex) return;
    for (const auto& p : knifePorts)
        if (KnifePort* port = p.Get()) port->StartKnifeShoot();
}

// ---- LevelFire -----------------------------------------------------------------------

void LevelFire::OnCreate() { SubscribeLane(onRunLevelStart, onRunLevelEnd, this, subscribed_); }
void LevelFire::OnDestroy() { UnsubscribeLane(onRunLevelStart, onRunLevelEnd, this, subscribed_); }

bool LevelFire::Burning() const { return Running(*this, fireRoutine); }

// Entities already in the wanted state are skipped, so SetActive is called only for a real change.
void LevelFire::SetFireObjectsActive(bool on) {
    for (const auto& f : fireObjects)
        if (engine::Entity* e = f.Get(); e && e->ActiveSelf() != on) e->SetActive(on);
}

void LevelFire::OnLevelStart(SinkingRagion* region) {
    if (LaneOf(region) != levelIndex) return;
    // A repeated start leaves a running cycle in its rhythm instead of adding a second one.
    // fakeFire stays on until the lane ends, while the cycle switches fireObjects on and off.
    if (!Burning() && CanStart(*this)) fireRoutine = StartRoutine(FireCycle());
    if (engine::Entity* f = fakeFire.Get()) f->SetActive(true);
}

void LevelFire::OnLevelEnd(SinkingRagion* region) {
    if (LaneOf(region) != levelIndex) return;
    // The routine may be stopped in its burning phase, and its own switch-off would then not come,
    // so the fires are put out here explicitly.
    StopRoutine(fireRoutine);
    fireRoutine = {};
    if (engine::Entity* f = fakeFire.Get()) f->SetActive(false);
    SetFireObjectsActive(false);
}

// Has no exit of its own and runs until it is stopped. Fire comes first: with fireDuration 2 and
// timeInterval 3 it burns from 0 to 2 s, rests until 5 s and burns again.
engine::Routine LevelFire::FireCycle() {
    for (;;) {
        SetFireObjectsActive(true);
        co_await engine::WaitSeconds(fireDuration);
        SetFireObjectsActive(false);
        co_await engine::WaitSeconds(timeInterval);
    }
}

// ---- MonsterMove ---------------------------------------------------------------------

void MonsterMove::OnCreate() {
    // Sets subscribed_ even without event assets; OnDestroy relies on that to remove the SinkValue
    // handlers added below.
    SubscribeLane(onRunLevelStart, onRunLevelEnd, this, subscribed_);
    if (engine::World* w = GetWorld(); w && !player.Get())
        if (engine::Entity* p = w->FindWithTag("Player")) player = p->GetComponent<engine::CharacterController>();
    // Searched on the player's entity and its children, so it depends on the player lookup above
    // having succeeded.
    if (engine::CharacterController* p = player.Get(); p && !sinkValue.Get())
        sinkValue = p->GetEntity()->GetComponentInChildren<SinkValue>(true);
    if (!rb.Get() && GetEntity()) rb = GetEntity()->GetComponent<engine::Rigidbody>();
    if (SinkValue* v = sinkValue.Get()) {
        v->onSink.Add(this, &MonsterMove::OnSink);
        v->onResetSink.Add(this, &MonsterMove::OnResetSink);
    }
    // Recorded before a chase can move the monster; this is the pose that Place restores.
    originalPosition = GetTransform().Position();
    originalRotation = GetTransform().Rotation();
}

void MonsterMove::OnDestroy() {
    // The SinkValue handlers go first, because UnsubscribeLane clears subscribed_ and this check
    // would then skip them.
    if (subscribed_)
        if (SinkValue* v = sinkValue.Get()) {
            v->onSink.Remove(this, &MonsterMove::OnSink);
            v->onResetSink.Remove(this, &MonsterMove::OnResetSink);
        }
    UnsubscribeLane(onRunLevelStart, onRunLevelEnd, this, subscribed_);
}

// Compares the region object itself, where Kinfes and LevelFire compare a lane index. A null
// region matches nothing, not even a level whose own region is unset.
bool MonsterMove::OwnRegion(const SinkingRagion* region) const {
    const SinkingLevel* l = sinkingLevel.Get();
    return region && l && l->sinkingRagion.Get() == region;
}

void MonsterMove::OnLevelStart(SinkingRagion* region) {
    if (OwnRegion(region)) StartMove();
}

void MonsterMove::OnLevelEnd(SinkingRagion* region) {
    if (OwnRegion(region)) StopMove();
}

bool MonsterMove::Chasing() const { return Running(*this, moveRoutine); }

void MonsterMove::StartMove() {
    // A second call during a chase changes nothing, so one chase runs at a time.
    if (Chasing() || !CanStart(*this)) return;
    moveRoutine = StartRoutine(Chase());
}

void MonsterMove::StopMove() {
    StopRoutine(moveRoutine);
    moveRoutine = {};
    // Stopping the routine ends only the steering; the velocity is cleared too, so the body
    // doesn't drift on.
    if (engine::Rigidbody* r = rb.Get()) r->SetVelocity(glm::vec3(0.0f));
}

// One step towards the player in the ground plane. The height difference is dropped, so the
// monster keeps its own y on slopes and during jumps.
void MonsterMove::ChaseStep(float dt) {
    engine::CharacterController* p = player.Get();
    if (!p) return;
    engine::Transform& t = GetTransform();
    const glm::vec3 self = t.Position();
    glm::vec3 v = p->GetTransform().Position() - self;
    v.y = 0.0f;
    const float c = glm::length(v);
    // Practically on the player there is no direction to normalize, so the monster neither turns
    // nor moves.
    if (c <= 0.001f) return;
    const glm::vec3 dir = v / c;
    // Builds a rotation whose z axis faces the player from three perpendicular axes. For dir (0,
    // 0, 1), r is (1, 0, 0) and the third axis (0, 1, 0), which is no turn at all. dir is
    // horizontal, so its cross product with the up axis can't be zero.
    const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), dir));
    const glm::quat look = glm::quat_cast(glm::mat3(r, glm::cross(dir, r), dir));
    // Turns by a share of the remaining angle, not by a fixed angle: rotateSpeed 5 with a step of
    // 0.02 s covers a tenth of it. The cap at 1 prevents turning past the player.
    const glm::quat turned = glm::slerp(t.Rotation(), look, std::min(1.0f, rotateSpeed * dt));
    engine::Rigidbody* body = rb.Get();
    if (body)
        engine::MoveRotation(*body, turned);
    else
        t.SetRotation(turned);
    const glm::vec3 step = dir * moveSpeed * dt;
    // With moveSpeed 4 and a dt of 0.02 the step is 0.08. At a distance of 0.05 the monster
    // therefore lands on the player's x and z instead of running past and turning back.
    glm::vec3 to = c < glm::length(step) ? glm::vec3(p->GetTransform().Position().x, self.y, p->GetTransform().Position().z)
                                         : self + step;
    to.y = self.y;
    if (body)
        body->MovePosition(to);
    else
        t.SetPosition(to);
}

// Steps once per fixed step with the matching fixedDeltaTime, so the pace doesn't hang on the
// frame rate. The chase ends by itself when the player is gone.
engine::Routine MonsterMove::Chase() {
    for (;;) {
        if (!player.Get()) break;
        ChaseStep(engine::Time().fixedDeltaTime);
        co_await engine::NextFixedStep();
    }
    moveRoutine = {};
}

void MonsterMove::Place() {
    if (engine::Rigidbody* r = rb.Get()) {
        r->MovePosition(originalPosition);
        engine::MoveRotation(*r, originalRotation);
    } else {
        GetTransform().SetPosition(originalPosition);
        GetTransform().SetRotation(originalRotation);
    }
}

// The immediate placing is all that an inactive monster gets; an active one is placed again by
// ReturnHome.
void MonsterMove::OnResetSink() {
    Place();
    if (CanStart(*this)) StartRoutine(ReturnHome());
}

// Places the monster again after a fixed step, so a move that took effect in between is
// overwritten.
engine::Routine MonsterMove::ReturnHome() {
    Place();
    co_await engine::NextFixedStep();
    Place();
    co_await engine::NextFixedStep();
}

// ---- Roadrollers ---------------------------------------------------------------------

void Roadrollers::OnCreate() { SubscribeLane(onRunLevelStart, onRunLevelEnd, this, subscribed_); }
void Roadrollers::OnDestroy() { UnsubscribeLane(onRunLevelStart, onRunLevelEnd, this, subscribed_); }

bool Roadrollers::Rolling() const { return Running(*this, rrLoopCoroutine); }

void Roadrollers::OnLevelStart(SinkingRagion* region) {
    if (LaneOf(region) == levelIndex) StartRoadrollers();
}

void Roadrollers::OnLevelEnd(SinkingRagion* region) {
    if (LaneOf(region) == levelIndex) StopRoadrollers();
}

// Brings the rollers to the start line and records where each run begins. x and y stay the
// roller's own and only z comes from the start point, so rollers side by side keep their columns:
// (3, 1, 20) with the start at z 0 becomes (3, 1, 0).
void Roadrollers::StartRoadrollers() {
    engine::LogInfo("Start Roadrollers");
    if (RRList.empty()) return;
    rrLoopStartPositions.clear();
    const engine::Entity* start = RRStartPoint.Get();
    for (const auto& r : RRList) {
        engine::Entity* roller = r.Get();
        if (!roller) {
            // A placeholder keeps the positions index for index with RRList; leaving it out would
            // hand later rollers a neighbour's start. LoopStart recognises it by the NaN in x.
            rrLoopStartPositions.push_back(glm::vec3(std::numeric_limits<float>::quiet_NaN()));
            continue;
        }
        roller->SetActive(true);
        glm::vec3 p = roller->GetTransform().Position();
        if (start) p.z = start->GetTransform().Position().z;
        roller->GetTransform().SetPosition(p);
        rrLoopStartPositions.push_back(p);
    }
    // The positions are complete before the loop starts; a loop already running picks up the new
    // ones through LoopStart.
    if (!Rolling() && CanStart(*this)) rrLoopCoroutine = StartRoutine(Loop());
}

void Roadrollers::StopRoadrollers() {
    engine::LogInfo("End Roadrollers");
    StopRoutine(rrLoopCoroutine);
    rrLoopCoroutine = {};
    for (const auto& r : RRList)
        if (engine::Entity* roller = r.Get()) roller->SetActive(false);
}

// Gives the recorded start. A roller without one, such as an entry that was empty at recording,
// gets its current x with the start point's y and z; with no start point either, it stays where it
// is.
glm::vec3 Roadrollers::LoopStart(size_t i, const engine::Entity& roller) const {
    if (i < rrLoopStartPositions.size() && !std::isnan(rrLoopStartPositions[i].x)) return rrLoopStartPositions[i];
    glm::vec3 p = roller.GetTransform().Position();
    if (const engine::Entity* s = RRStartPoint.Get()) {
        p.y = s->GetTransform().Position().y;
        p.z = s->GetTransform().Position().z;
    }
    return p;
}

// Rests for timeInterval, rolls to the end and jumps back, until it is stopped. Each place is
// computed from the elapsed share p rather than added to the last one, so errors don't build up:
// start z 0, end z 40, moveDuration 4 and 1 s elapsed give p 0.25 and z 10.
engine::Routine Roadrollers::Loop() {
    for (;;) {
        co_await engine::WaitSeconds(timeInterval);
        float elapsed = 0.0f;
        for (;;) {
            // A duration of zero or less gives p 1 at once and avoids the division. The run is
            // then a single jump, and the wait for timeInterval is the loop's only pause.
            const float p = moveDuration > 0.0f ? std::clamp(elapsed / moveDuration, 0.0f, 1.0f) : 1.0f;
            const engine::Entity* end = RREndPoint.Get();
            for (size_t i = 0; i < RRList.size(); ++i) {
                engine::Entity* roller = RRList[i].Get();
                // Without an end point the rollers stand still while the timing goes on. x is left
                // out of the blend below, so each roller keeps its column.
                if (!roller || !end) continue;
                const glm::vec3 s = LoopStart(i, *roller);
                const glm::vec3 e = end->GetTransform().Position();
                roller->GetTransform().SetPosition(glm::vec3(s.x, s.y + (e.y - s.y) * p, s.z + (e.z - s.z) * p));
            }
            if (p >= 1.0f) break;
            co_await engine::NextFrame();
            elapsed += engine::Time().deltaTime;
        }
        // There is no wait after the last step, so the rollers return to the start in the same
        // frame in which they reach the end.
        for (size_t i = 0; i < RRList.size(); ++i)
            if (engine::Entity* roller = RRList[i].Get()) roller->GetTransform().SetPosition(LoopStart(i, *roller));
    }
}

// ---- RollOnGround --------------------------------------------------------------------

void RollOnGround::OnFixedUpdate() {
    if (isRolling) Step(engine::Time().fixedDeltaTime);
}

// Carries the elements along the line from startPoint to endPoint and feeds them in again at the
// other end, like a conveyor belt. Both points are read on each step, so a track that moves is
// followed.
void RollOnGround::Step(float dt) {
    const engine::Entity* s = startPoint.Get();
    const engine::Entity* e = endPoint.Get();
    if (!s || !e || rollElements.empty()) return;
    const glm::vec3 start = s->GetTransform().Position();
    const glm::vec3 track = e->GetTransform().Position() - start;
    const float L = glm::length(track);
    // Points in the same place give no direction. The negated test also returns when the length is
    // NaN.
    if (!(L > std::numeric_limits<float>::min())) return;
    const glm::vec3 d = track / L;
    for (const auto& el : rollElements) {
        engine::Entity* x = el.Get();
        if (!x) continue;
        const glm::vec3 offset = x->GetTransform().Position() - start;
        // h is the distance along the track and side the remainder at a right angle to it. Only h
        // is changed, so an element's height and sideways offset survive the wrap.
        const float h = glm::dot(offset, d);
        const glm::vec3 side = offset - d * h;
        float r = h + rollSpeed * dt;
        // An infinite or NaN distance would spoil the transform, so the element is left where it
        // is.
        if (!std::isfinite(r)) continue;
        // Stepping back (or on) by whole track lengths until inside [0, L].
        if (r > L) {
            // With L 10, 10.5 becomes 0.5. A whole multiple such as 20 leaves 0 and is set to 10,
            // so it stays at the end.
            r = std::fmod(r, L);
            if (r == 0.0f) r = L;
        } else if (r < 0.0f) {
            // fmod keeps the sign, so with L 10 a value of -0.5 stays -0.5 and adding L gives 9.5.
            // This serves a negative rollSpeed and elements that lie before the start.
            r = std::fmod(r, L);
            if (r < 0.0f) r += L;
        }
        x->GetTransform().SetPosition(start + d * r + side);
    }
}

// ---- RunVelocityTrap -----------------------------------------------------------------

void RunVelocityTrap::OnCreate() {
    // References that are already set are kept; the lookups only fill the gaps.
    if (!addVelocityTrigger.Get() && GetEntity()) addVelocityTrigger = GetEntity()->GetComponent<Jumps::AddVelocityTrigger>();
    engine::World* w = GetWorld();
    if (!speedValue.Get() && w) speedValue = w->FindObjectOfType<SpeedValue>(true);
    if (!locoAction.Get() && w)
        if (engine::Entity* p = w->FindWithTag("Player")) locoAction = p->GetComponentInChildren<Characters::LocoAction>(true);
}

// The push falls in a straight line as the points grow: half the run speed at halfSpeedValue,
// nothing from twice that value on. With halfSpeedValue 200, runSpeed 8 and 100 points, x is 0.25,
// the share 0.75 and the push 6.
float RunVelocityTrap::PushSpeed(int points) {
    float half = halfSpeedValue;
    // Catches zero, negative and NaN values. The field itself is not changed, so later calls fall
    // back again, but only the first one warns.
    if (!(half > 0.0f)) {
        if (!warned_)
            engine::LogWarningF("RunVelocityTrap: halfSpeedValue {} on '{}' can't be divided by; 200 is used",
                                halfSpeedValue, Name());
        warned_ = true;
        half = 200.0f;
    }
    const float x = static_cast<float>(points) / (half * 2.0f);
    // Negative points would push the share above 1, so they count as the full push. Without a
    // LocoAction the result is 0 whatever the share.
    const float share = x < 0.0f ? 1.0f : 1.0f - std::min(x, 1.0f);
    const Characters::LocoAction* l = locoAction.Get();
    return share * (l ? l->runSpeed : 0.0f);
}

void RunVelocityTrap::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    Jumps::AddVelocityTrigger* t = addVelocityTrigger.Get();
    if (!t) return;
    const SpeedValue* v = speedValue.Get();
    // Set on each entry of the player, so the push matches the points held at that moment. A
    // missing SpeedValue counts as 0 points and gives the full run speed.
    t->speed = PushSpeed(v ? v->allSpeedValue : 0);
}

}  // namespace Runs

ENGINE_TYPE(Runs::Knife, "Runs.Knife") {
    using T = Runs::Knife;
    // The strings are the names by which fields and calls are looked up, so a renamed member has
    // to keep its string.
    type.Base<engine::Component>().Field("sinkValue", &T::sinkValue).Field("col", &T::col).Method("Reset", &T::Reset);
}

ENGINE_TYPE(Runs::Barrel, "Runs.Barrel") {
    using T = Runs::Barrel;
    type.Base<engine::Component>().Field("sinkValue", &T::sinkValue).Field("sinkDelay", &T::sinkDelay);
}

ENGINE_TYPE(Runs::BarrelBlowUp, "Runs.BarrelBlowUp") {
    using T = Runs::BarrelBlowUp;
    type.Base<engine::Component>()
        .Field("barrel", &T::barrel)
        .Field("barrelRenderer", &T::barrelRenderer)
        .Field("particle", &T::particle)
        .Field("audioSource", &T::audioSource);
}

ENGINE_TYPE(Runs::ShootKnife, "Runs.ShootKnife") {
    using T = Runs::ShootKnife;
    // initialLocalPosition is left out because OnCreate and Shoot fill it from the knife.
    type.Base<engine::Component>()
        .Field("speed", &T::speed)
        .Field("distance", &T::distance)
        .Field("direction", &T::direction)
        .Field("knife", &T::knife)
        .Method("Shoot", &T::Shoot);
}

ENGINE_TYPE(Runs::KnifePort, "Runs.KnifePort") {
    using T = Runs::KnifePort;
    type.Base<engine::Component>()
        .Field("point1", &T::point1)
        .Field("point2", &T::point2)
        .Field("startFromPoint1", &T::startFromPoint1)
        .Field("shootInterval", &T::shootInterval)
        .Method("StartKnifeShoot", &T::StartKnifeShoot);
}

ENGINE_TYPE(Runs::Kinfes, "Runs.Kinfes") {
    using T = Runs::Kinfes;
    // knifePorts is not registered, since OnCreate rebuilds it from the children.
    type.Base<engine::Component>().Field("levelIndex", &T::levelIndex).Field("onRunLevelStart", &T::onRunLevelStart);
}

ENGINE_TYPE(Runs::LevelFire, "Runs.LevelFire") {
    using T = Runs::LevelFire;
    type.Base<engine::Component>()
        .Field("fireObjects", &T::fireObjects)
        .Field("fakeFire", &T::fakeFire)
        .Field("timeInterval", &T::timeInterval)
        .Field("fireDuration", &T::fireDuration)
        .Field("levelIndex", &T::levelIndex)
        .Field("onRunLevelStart", &T::onRunLevelStart)
        .Field("onRunLevelEnd", &T::onRunLevelEnd);
}

ENGINE_TYPE(Runs::MonsterMove, "Runs.MonsterMove") {
    using T = Runs::MonsterMove;
    // player, sinkValue and rb are not registered; OnCreate looks them up when they are empty.
    type.Base<engine::Component>()
        .Field("sinkingLevel", &T::sinkingLevel)
        .Field("onRunLevelStart", &T::onRunLevelStart)
        .Field("onRunLevelEnd", &T::onRunLevelEnd)
        .Field("moveSpeed", &T::moveSpeed)
        .Field("rotateSpeed", &T::rotateSpeed)
        .Method("StartMove", &T::StartMove)
        .Method("StopMove", &T::StopMove);
}

ENGINE_TYPE(Runs::Roadrollers, "Runs.Roadrollers") {
    using T = Runs::Roadrollers;
    // The recorded start positions are run-time state that StartRoadrollers rebuilds, so they are
    // not listed.
    type.Base<engine::Component>()
        .Field("RRStartPoint", &T::RRStartPoint)
        .Field("RREndPoint", &T::RREndPoint)
        .Field("RRList", &T::RRList)
        .Field("moveDuration", &T::moveDuration)
        .Field("timeInterval", &T::timeInterval)
        .Field("onRunLevelStart", &T::onRunLevelStart)
        .Field("onRunLevelEnd", &T::onRunLevelEnd)
        .Field("levelIndex", &T::levelIndex);
}

ENGINE_TYPE(Runs::RollOnGround, "Runs.RollOnGround") {
    using T = Runs::RollOnGround;
    type.Base<engine::Component>()
        .Field("rollSpeed", &T::rollSpeed)
        .Field("startPoint", &T::startPoint)
        .Field("endPoint", &T::endPoint)
        .Field("startOnAwake", &T::startOnAwake)
        .Field("rollElements", &T::rollElements)
        .Method("StartRoll", &T::StartRoll)
        .Method("StopRoll", &T::StopRoll);
}

ENGINE_TYPE(Runs::RunVelocityTrap, "Runs.RunVelocityTrap") {
    using T = Runs::RunVelocityTrap;
    // addVelocityTrigger is not registered; OnCreate takes it from the same entity.
    type.Base<engine::Component>()
        .Field("halfSpeedValue", &T::halfSpeedValue)
        .Field("speedValue", &T::speedValue)
        .Field("locoAction", &T::locoAction);
}
