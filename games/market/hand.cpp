/*
 * Keeps the stack of goods the player carries and drives what reacts to it. HandSlot holds a
 * last-in, first-out list and raises an event for each change or refusal; HandAnime flies goods to
 * their stack points, DiscardAction lets dropped ones fall, and the sounds, labels and buttons
 * follow the same events. PickUpButton brings the aim ray's target into the hand, and PlaceButton
 * passes the placed object on to ContainerManager. HandAnime keeps a second stack parallel to
 * HandSlot's, so goods must enter and leave through HandSlot's methods.
 */
#include "games/market/hand.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/market/shelves.h"
#include "games/market/skills.h"

namespace Markets {

namespace {

// A stored handle may outlive its routine, so the scheduler is asked. A missing component or world
// and an empty handle count as not running.
bool Running(const engine::Component* c, engine::RoutineHandle h) {
    engine::World* w = c ? c->GetWorld() : nullptr;
    return h && w && w->Routines().IsRunning(h);
}

void SetLayerTree(engine::Entity* e, int layer) {
    if (!e) return;
    e->Visit([layer](engine::Entity& x) { x.SetLayer(layer); }, true);
}

// The fallback 2 is the layer CameraEventSender::RayMask() leaves out when "Character" doesn't
// exist. The two must agree, or the aim ray would hit the goods in the hand.
int CharacterLayer(engine::World* w) {
    int l = w ? w->LayerFromName("Character") : -1;
    return l >= 0 ? l : 2;
}

// The rotation carrying unit vector a onto unit vector b along the shortest arc.
glm::quat FromTo(const glm::vec3& a, const glm::vec3& b) {
    // Rounding can push the dot product of unit vectors slightly past 1, where acos gives NaN.
    float d = glm::clamp(glm::dot(a, b), -1.0f, 1.0f);
    if (d > 1.0f - 1e-6f) return glm::quat(1, 0, 0, 0);
    // Opposite vectors have a zero cross product that can't be normalized, so this makes a half
    // turn about some perpendicular axis. For a = (1,0,0) the first cross product vanishes too,
    // and the second gives (0,0,1).
    if (d < -1.0f + 1e-6f) {
        glm::vec3 axis = glm::cross(a, glm::vec3(1, 0, 0));
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(a, glm::vec3(0, 1, 0));
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(a, b)));
}

}  // namespace

// ---- HandSlot -------------------------------------------------------------------------------

void HandSlot::Add(MarketObj* marketObj) {
    // A full hand only raises OnFull: the object's state is left as it was and nothing is stored.
    if (!marketObj) return;
    if (IsFull()) {
        OnFull();
        return;
    }
    marketObjects_.emplace_back(marketObj);
    // Set before OnAdd, because the turn that HandAnime starts there ends as soon as the state
    // isn't Picked.
    marketObj->state = MarketObj::ObjectState::Picked;
    OnAdd(marketObj);
}

// Takes the object added last. It is popped and its state set before the event, so listeners that
// read Count() or Peek() see what is left.
void HandSlot::Place() {
    if (marketObjects_.empty()) return;
    MarketObj* top = marketObjects_.back().Get();
    marketObjects_.pop_back();
    if (!top) return;
    top->state = MarketObj::ObjectState::Placed;
    OnPlace(top);
}

// Same order as Place(), but the object becomes Idle, the one state PickUpButton accepts, so a
// discarded object can be picked up again and a placed one can't.
void HandSlot::Discard() {
    if (marketObjects_.empty()) return;
    MarketObj* top = marketObjects_.back().Get();
    marketObjects_.pop_back();
    if (!top) return;
    top->state = MarketObj::ObjectState::Idle;
    OnDiscard(top);
}

MarketObj* HandSlot::Peek() const { return marketObjects_.empty() ? nullptr : marketObjects_.back().Get(); }

bool HandSlot::Contains(const MarketObj* marketObj) const {
    return marketObj && std::any_of(marketObjects_.begin(), marketObjects_.end(),
                                    [&](const engine::Ref<MarketObj>& r) { return r.Get() == marketObj; });
}

// ---- FlyAnime -------------------------------------------------------------------------------

FlyAnime::FlyAnime(HandAnime* owner, engine::Entity* high) : highPoint(high), owner_(owner) {}

// The routine runs on the owning HandAnime. The caller needs the returned handle to stop this
// flight, as flyCoroutine remembers just the latest one.
engine::RoutineHandle FlyAnime::Fly(engine::Entity* endPoint, engine::Entity* target) {
    HandAnime* o = owner_.Get();
    if (!o) return {};
    flyCoroutine = o->StartRoutine(FlyRoutine(endPoint, target));
    return flyCoroutine;
}

engine::Routine FlyAnime::FlyRoutine(engine::Entity* endPoint, engine::Entity* targetRaw) {
    // Held as Refs because either entity may be destroyed between two fixed steps.
    engine::Ref<engine::Entity> target(targetRaw), point(endPoint);
    if (!target.Get()) co_return;
    target->SetParent(nullptr, true);
    while (target.Get() && point.Get()) {
        // Read anew at each step: the point belongs to the hand and moves with it while the object
        // is in the air.
        glm::vec3 goal = point->GetTransform().Position();
        glm::vec3 at = target->GetTransform().Position();
        glm::vec3 diff = goal - at;
        if (glm::dot(diff, diff) < 1e-10f) break;
        float step = speed * engine::Time().fixedDeltaTime;
        float len = glm::length(diff);
        // The last step lands on the goal instead of passing it. With a step of 0.1 and 0.25 to
        // go, the distance left is 0.15, then 0.05, then 0.
        target->GetTransform().SetPosition(len <= step ? goal : at + diff / len * step);
        co_await engine::NextFixedStep();
    }
    // Closes the tiny gap the loop tolerates. If the point is gone, the object stays where it is,
    // but the flight is still reported as completed.
    if (target.Get() && point.Get()) target->GetTransform().SetPosition(point->GetTransform().Position());
    flyCoroutine = {};
    if (engine::Entity* t = target.Get()) OnFlyCompleted(t);
}

// Finds the world rotation that lays the object's short axis along the point's up direction and,
// if it has usable long points, its long axis along the point's right. False means no turn: a
// missing point, a degenerate axis, or a short axis already within 0.1 degrees of up. The
// threshold is a squared length, so 1e-4 asks for short points at least 0.01 apart.
bool FlyAnime::DesiredRotation(MarketObj* m, engine::Entity* nextPoint, float threshold, glm::quat& out) {
    if (!m || !nextPoint || !m->shortPoint1.Get() || !m->shortPoint2.Get()) return false;
    glm::vec3 s = m->shortPoint1->GetTransform().Position() - m->shortPoint2->GetTransform().Position();
    if (glm::dot(s, s) < threshold) return false;
    s = glm::normalize(s);
    const auto& pt = nextPoint->GetTransform();
    glm::vec3 u = pt.Up();
    if (glm::dot(u, u) < 1e-12f) return false;
    u = glm::normalize(u);
    glm::quat turn;
    bool framed = false;
    if (m->longPoint1.Get() && m->longPoint2.Get()) {
        glm::vec3 l = m->longPoint1->GetTransform().Position() - m->longPoint2->GetTransform().Position();
        // Removes the part of the long axis that runs along the short one, since the frame below
        // needs perpendicular axes. If almost nothing remains, the turn falls back to FromTo.
        l -= s * glm::dot(l, s);
        if (glm::dot(l, l) >= 1e-6f) {
            l = glm::normalize(l);
            glm::vec3 r = pt.Right();
            r -= u * glm::dot(r, u);
            // Right has no usable part perpendicular to up, so one is built from world Y, or from
            // world X when up itself is along Y.
            if (glm::dot(r, r) < 1e-6f) {
                r = glm::cross(u, glm::vec3(0, 1, 0));
                if (glm::dot(r, r) < 1e-6f) r = glm::cross(u, glm::vec3(1, 0, 0));
            }
            r = glm::normalize(r);
            // Both matrices have orthonormal columns with the third as the cross product of the
            // first two. The transpose is therefore the inverse, and the product is a pure
            // rotation taking l to r and s to u, without mirroring.
            glm::mat3 source(l, s, glm::normalize(glm::cross(l, s)));
            glm::mat3 dest(r, u, glm::normalize(glm::cross(r, u)));
            turn = glm::normalize(glm::quat_cast(dest * glm::transpose(source)));
            framed = true;
        }
    }
    if (!framed) turn = FromTo(s, u);
    float angle = glm::degrees(std::acos(glm::clamp(glm::dot(s, u), -1.0f, 1.0f)));
    if (angle < 0.1f) return false;
    // The turn is in world space, so it multiplies from the left.
    out = glm::normalize(turn * m->GetTransform().Rotation());
    return true;
}

engine::RoutineHandle FlyAnime::RotateAnime(MarketObj* marketObj, engine::Entity* nextPoint) {
    HandAnime* o = owner_.Get();
    if (!o || !marketObj || !nextPoint) return {};
    rotateCoroutine = o->StartRoutine(RotateColliderRoutine(marketObj, nextPoint));
    return rotateCoroutine;
}

// The turn in one go, without a routine. It accepts short points ten times closer together than
// the animated turn does.
void FlyAnime::RotateNow(MarketObj* marketObj, engine::Entity* nextPoint) {
    glm::quat q;
    if (DesiredRotation(marketObj, nextPoint, 1e-6f, q)) marketObj->GetTransform().SetRotation(q);
}

// The goal rotation is worked out once at the start; each frame then blends from the starting
// rotation towards it.
engine::Routine FlyAnime::RotateColliderRoutine(MarketObj* raw, engine::Entity* nextPoint) {
    engine::Ref<MarketObj> m(raw);
    glm::quat desired;
    if (!DesiredRotation(raw, nextPoint, 1e-4f, desired)) co_return;
    glm::quat from = raw->GetTransform().Rotation();
    // Keeps the division below valid when rotateDuration is 0.
    float d = std::max(rotateDuration, 1e-4f);
    float elapsed = 0.0f;
    while (true) {
        co_await engine::NextFrame();
        MarketObj* g = m.Get();
        // Once the object is placed or discarded, its rotation is no longer the hand's to change.
        if (!g || g->state != MarketObj::ObjectState::Picked) co_return;
        elapsed += engine::Time().deltaTime;
        if (elapsed >= d) {
            g->GetTransform().SetRotation(desired);
            co_return;
        }
        g->GetTransform().SetRotation(glm::slerp(from, desired, std::clamp(elapsed / d, 0.0f, 1.0f)));
    }
}

// ---- HandAnime ------------------------------------------------------------------------------

void HandAnime::OnStart() {
    // Must exist before the subscriptions below: HandleAdd uses it without a check.
    flyAnime_ = std::make_unique<FlyAnime>(this, highPoint.Get());
    flyAnime_->OnFlyCompleted.Add(this, &HandAnime::HandleFlyCompleted);
    if (!handSlot) handSlot.Reset(HandSlot::Instance());
    if (HandSlot* h = handSlot.Get()) {
        h->OnAdd.Add(this, &HandAnime::HandleAdd);
        h->OnPlace.Add(this, &HandAnime::HandleRemove);
        h->OnDiscard.Add(this, &HandAnime::HandleRemove);
    }
}

void HandAnime::OnDestroy() {
    if (HandSlot* h = handSlot.Get()) {
        h->OnAdd.Remove(this, &HandAnime::HandleAdd);
        h->OnPlace.Remove(this, &HandAnime::HandleRemove);
        h->OnDiscard.Remove(this, &HandAnime::HandleRemove);
    }
}

bool HandAnime::IsFlying(const MarketObj* m) const {
    auto it = flyCoroutines_.find(m);
    return it != flyCoroutines_.end() && Running(this, it->second);
}

// A missing point yields the other one; at equal height the first is returned.
engine::Entity* HandAnime::GetHigherPoint(engine::Entity* a, engine::Entity* b) {
    if (!a) return b;
    if (!b) return a;
    return b->GetTransform().Position().y > a->GetTransform().Position().y ? b : a;
}

engine::Entity* HandAnime::GetLowerPoint(engine::Entity* a, engine::Entity* b) {
    if (!a) return b;
    if (!b) return a;
    return b->GetTransform().Position().y < a->GetTransform().Position().y ? b : a;
}

// Makes a stack point for the new object above those already held, then sends the object there.
// The object joins objectStack_ only after the height is summed, so its own thickness isn't
// counted.
void HandAnime::HandleAdd(MarketObj* g) {
    if (!g) return;
    auto diff = [&](const engine::Ref<engine::Entity>& p) {
        const MarketObj::PointMessage* m = g->Message(p.Get());
        return m ? std::abs(m->localDiff) : 0.0f;
    };
    auto dist = [](const engine::Ref<engine::Entity>& a, const engine::Ref<engine::Entity>& b) {
        return a.Get() && b.Get() ? glm::distance(a->GetTransform().Position(), b->GetTransform().Position()) : 0.0f;
    };
    // Half the long side less the offset of longPoint1: a side of 0.4 and an offset of 0.15 put
    // the point at x = 0.05.
    float x = dist(g->longPoint1, g->longPoint2) * 0.5f - diff(g->longPoint1);
    // Starts from the smaller short-point offset and adds the thickness of each object below. An
    // offset of 0.05 over objects 0.1 and 0.2 thick gives y = 0.35.
    float y = std::min(diff(g->shortPoint1), diff(g->shortPoint2));
    for (auto& r : objectStack_)
        if (MarketObj* o = r.Get()) y += dist(o->shortPoint1, o->shortPoint2);
    engine::World* w = GetWorld();
    engine::Entity* point = w->CreateEntity("nextPoint_" + std::to_string(nextPoints_.size()), GetEntity());
    point->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    point->GetTransform().SetLocalPosition(glm::vec3(x, y, 0.0f));
    objectStack_.emplace_back(g);
    nextPoints_.emplace_back(point);
    ++pointsMade_;
    // On this layer, held goods are passed over by the aim ray and by the floor rays of
    // DiscardAction.
    SetLayerTree(g->GetEntity(), CharacterLayer(w));
    // An object picked up while still falling would otherwise be moved by the fall and the flight
    // at once.
    if (DiscardAction* d = w->FindObjectOfType<DiscardAction>(true)) d->StopSettle(g);
    if (auto it = flyCoroutines_.find(g); it != flyCoroutines_.end()) {
        StopRoutine(it->second);
        flyCoroutines_.erase(it);
    }
    flyCoroutines_[g] = flyAnime_->Fly(point, g->GetEntity());
    flyAnime_->RotateAnime(g, point);
}

// The argument isn't needed: HandSlot removes from the end of its list, so the object meant is the
// last one here as well.
void HandAnime::HandleRemove(MarketObj*) {
    if (objectStack_.empty()) return;
    MarketObj* g = objectStack_.back().Get();
    // The flight is stopped before its point is destroyed; left running, it would end at the loss
    // of the point and report completion.
    if (auto it = flyCoroutines_.find(g); it != flyCoroutines_.end()) {
        StopRoutine(it->second);
        flyCoroutines_.erase(it);
    }
    objectStack_.pop_back();
    engine::Entity* point = nextPoints_.back().Get();
    nextPoints_.pop_back();
    if (point)
        if (engine::World* w = GetWorld()) w->Destroy(point);
    if (!g) return;
    g->GetEntity()->SetParent(nullptr, true);
    // Back on layer 0, the object can be hit by the aim ray again.
    SetLayerTree(g->GetEntity(), 0);
}

void HandAnime::HandleFlyCompleted(engine::Entity* target) {
    MarketObj* g = target ? target->GetComponent<MarketObj>() : nullptr;
    if (!g) return;
    HandSlot* h = handSlot.Get();
    // From here on the object moves with the hand as its child; during the flight it had no
    // parent. One that is no longer held stays free.
    if (h && h->Contains(g)) target->SetParent(GetEntity(), true);
    flyCoroutines_.erase(g);
}

// ---- DiscardAction --------------------------------------------------------------------------

void DiscardAction::OnStart() {
    hand_.Reset(HandSlot::Instance());
    if (HandSlot* h = hand_.Get()) h->OnDiscard.Add(this, &DiscardAction::Discard);
}

void DiscardAction::OnDestroy() {
    if (HandSlot* h = hand_.Get()) h->OnDiscard.Remove(this, &DiscardAction::Discard);
}

// The object falls from this component's position, not from the hand. An earlier fall is stopped
// first, so two routines never lower the same object.
void DiscardAction::Discard(MarketObj* g) {
    if (!g) return;
    g->GetTransform().SetPosition(GetTransform().Position());
    StopSettle(g);
    discardCoroutines_[g] = StartRoutine(Settle(g));
}

// HandAnime calls this as well when it takes an object back into the hand. An object that isn't
// falling is ignored.
void DiscardAction::StopSettle(MarketObj* g) {
    auto it = discardCoroutines_.find(g);
    if (it == discardCoroutines_.end()) return;
    StopRoutine(it->second);
    discardCoroutines_.erase(it);
}

bool DiscardAction::IsSettling(const MarketObj* g) const {
    auto it = discardCoroutines_.find(g);
    return it != discardCoroutines_.end() && Running(this, it->second);
}

glm::vec3 DiscardAction::GetRandomPositionOnDisk() const {
    static std::mt19937 rng{std::random_device{}()};
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // The square root spreads the points evenly over the area; without it they would crowd at the
    // centre. A draw of 0.25 gives half the radius, which encloses a quarter of the disk.
    float r = radius * std::sqrt(u(rng));
    float a = u(rng) * glm::two_pi<float>();
    return GetTransform().Position() + glm::vec3(std::cos(a) * r, 0.0f, std::sin(a) * r);
}

// Drops the object step by step until its underside meets a floor or settleSeconds have passed.
// The object is looked up again after each wait, as it may have been destroyed meanwhile.
engine::Routine DiscardAction::Settle(MarketObj* raw) {
    engine::Ref<MarketObj> ref(raw);
    float velocity = 0.0f;
    float elapsed = 0.0f;
    engine::World* w = GetWorld();
    // Leaves out the player and the goods in the hand, so nothing comes to rest on them.
    int mask = ~(1 << CharacterLayer(w));
    while (elapsed < settleSeconds) {
        co_await engine::NextFixedStep();
        MarketObj* g = ref.Get();
        if (!g) co_return;
        float dt = engine::Time().fixedDeltaTime;
        elapsed += dt;
        engine::Collider* body = g->col.Get();
        auto& t = g->GetTransform();
        float bottom = body ? body->GetBounds().Min().y : t.Position().y;
        glm::vec3 from = t.Position();
        // Starting slightly above the underside lets the ray still find a floor the object already
        // touches.
        from.y = bottom + 0.05f;
        // Stands for no floor: the object then keeps falling until the time is up.
        float floor = -1.0e6f;
        if (auto* physics = engine::PhysicsWorld::Of(w))
            for (const auto& h : physics->RaycastAll(from, glm::vec3(0, -1, 0), 100.0f, mask,
                                                     engine::QueryTriggerInteraction::Ignore)) {
                engine::Entity* e = h.collider ? h.collider->GetEntity() : nullptr;
                // The object's own colliders are skipped. The first other hit is taken as the
                // floor, which relies on the hits coming nearest first.
                if (!e || e == g->GetEntity() || e->IsDescendantOf(g->GetEntity())) continue;
                floor = h.point.y;
                break;
            }
        // Gravity has to be negative to pull down. With -10 and a step of 0.02, the velocity
        // becomes -0.2 and the drop 0.004; in the next step they are -0.4 and 0.008.
        velocity += gravity * dt;
        float drop = -velocity * dt;
        // Tested before moving, so the object can't sink in. With the underside at 0.003, the
        // floor at 0 and a drop of 0.008, it is lowered by just 0.003.
        if (bottom - drop <= floor) {
            t.SetPosition(t.Position() + glm::vec3(0.0f, floor - bottom, 0.0f));
            break;
        }
        t.SetPosition(t.Position() - glm::vec3(0.0f, drop, 0.0f));
    }
    // The pointer serves only as a key here.
    discardCoroutines_.erase(raw);
}

// ---- PlaceAudio -----------------------------------------------------------------------------

void PlaceAudio::OnStart() {
    // The slot is remembered so that OnDestroy unsubscribes from the same one. OnPlace has no
    // listener here, so placing makes no sound through this component.
    hand_.Reset(HandSlot::Instance());
    if (HandSlot* h = hand_.Get()) {
        h->OnAdd.Add(this, &PlaceAudio::Added);
        h->OnDiscard.Add(this, &PlaceAudio::Discarded);
    }
}

void PlaceAudio::OnDestroy() {
    if (HandSlot* h = hand_.Get()) {
        h->OnAdd.Remove(this, &PlaceAudio::Added);
        h->OnDiscard.Remove(this, &PlaceAudio::Discarded);
    }
}

void PlaceAudio::Added(MarketObj*) {
    if (auto* a = addAudioSource.Get()) a->Play();
}

void PlaceAudio::Discarded(MarketObj*) {
    if (auto* a = discardAudioSource.Get()) a->Play();
}

// ---- CartPrompt -----------------------------------------------------------------------------

void CartPrompt::InitUI() {
    hand_.Reset(HandSlot::Instance());
    // Raised by HandSlot::Add when the hand is full, so the prompt appears once per refused
    // object.
    if (HandSlot* h = hand_.Get()) h->OnFull.Add(this, &CartPrompt::Full);
}

void CartPrompt::OnDestroy() {
    if (HandSlot* h = hand_.Get()) h->OnFull.Remove(this, &CartPrompt::Full);
}

void CartPrompt::Full() {
    if (auto* p = textPrompt.Get()) p->Show(kCartFullText, 2.0f);
}

// ---- TopObject ------------------------------------------------------------------------------

void TopObject::InitUI() {
    hand_.Reset(HandSlot::Instance());
    // No event has arrived yet, so the labels are filled once from the current state.
    WriteCount();
    if (auto* t = topObjectName.Get()) {
        MarketObj* top = hand_.Get() ? hand_->Peek() : nullptr;
        t->SetText(top && top->itemCategory ? top->itemCategory->displayName : "");
    }
    if (HandSlot* h = hand_.Get()) {
        h->OnAdd.Add(this, &TopObject::Changed);
        h->OnPlace.Add(this, &TopObject::Changed);
        h->OnDiscard.Add(this, &TopObject::Changed);
    }
    // The large cart's level changes the capacity (its own listener runs first).
    if (auto* cart = dynamic_cast<MarketSkillBase*>(marketSkillBase.Get()))
        cart->OnLevelChanged.Add(this, &TopObject::CapacityChanged);
}

// Waits a frame before reading the capacity, so it doesn't depend on other listeners of the level
// having run. An inactive entity writes at once instead of starting a routine.
void TopObject::CapacityChanged(int) {
    StopRoutine(count_);
    if (GetEntity()->ActiveInHierarchy())
        count_ = StartRoutine(CountNextFrame());
    else
        WriteCount();
}

void TopObject::OnDestroy() {
    if (auto* cart = dynamic_cast<MarketSkillBase*>(marketSkillBase.Get()))
        cart->OnLevelChanged.Remove(this, &TopObject::CapacityChanged);
    if (HandSlot* h = hand_.Get()) {
        h->OnAdd.Remove(this, &TopObject::Changed);
        h->OnPlace.Remove(this, &TopObject::Changed);
        h->OnDiscard.Remove(this, &TopObject::Changed);
    }
}

void TopObject::Refresh() {
    HandSlot* h = hand_.Get();
    if (auto* t = topObjectName.Get()) {
        MarketObj* top = h ? h->Peek() : nullptr;
        t->SetText(top && top->itemCategory ? "当前物品:\n" + top->itemCategory->displayName : "");
    }
    // Drops a write still pending, so several changes in one frame end in a single update of the
    // count.
    StopRoutine(count_);
    if (GetEntity()->ActiveInHierarchy())
        count_ = StartRoutine(CountNextFrame());
    else
        WriteCount();
}

void TopObject::WriteCount() {
    HandSlot* h = hand_.Get();
    if (auto* t = cartText.Get())
        t->SetText(std::to_string(h ? h->Count() : 0) + "/" + std::to_string(h ? h->capacity : 0));
}

engine::Routine TopObject::CountNextFrame() {
    co_await engine::NextFrame();
    WriteCount();
}

// ---- Buttons --------------------------------------------------------------------------------

void PickUpButton::InitUI() {
    if (!button) button.Reset(GetEntity()->GetComponent<engine::ui::Button>());
    if (!button) engine::LogErrorF("PickUpButton: no button on '{}'", GetEntity()->Name());
    // The sender calls its listeners whether or not their entity is active, which is what lets
    // this button show itself again after hiding.
    if (auto* s = CameraEvent::CameraEventSender::Instance()) s->RegisterListener(this);
    if (auto* b = button.Get()) listener_ = b->onClick.AddListener([this] { Click(); });
}

void PickUpButton::OnDestroy() {
    if (auto* b = button.Get(); b && listener_ >= 0) b->onClick.RemoveListener(listener_);
}

// Runs only when the target changes, not when its state does. Picking an object up still hides the
// button, because the object moves to a layer the ray ignores and the target changes.
void PickUpButton::OnCameraTargetChanged(engine::Collider* target) {
    bool show = false;
    if (target && target->GetEntity()->CompareTag("MarketObject"))
        if (MarketObj* m = MarketObjOf(target)) show = m->state == MarketObj::ObjectState::Idle;
    GetEntity()->SetActive(show);
}

void PickUpButton::Click() {
    auto* s = CameraEvent::CameraEventSender::Instance();
    MarketObj* m = s ? MarketObjOf(s->CurrentTarget()) : nullptr;
    // The state is checked again because a second click can come before the next ray, while the
    // target is already in the hand.
    if (!m || m->state != MarketObj::ObjectState::Idle) return;
    if (HandSlot* h = HandSlot::Instance()) h->Add(m);
}

void PlaceButton::InitUI() {
    if (!button) button.Reset(GetEntity()->GetComponent<engine::ui::Button>());
    if (auto* b = button.Get()) listener_ = b->onClick.AddListener([this] { Click(); });
    // These events are what shows and hides the button; without a findContainer it keeps the state
    // it has.
    if (FindContainer* f = findContainer.Get()) {
        f->OnContainerFound.Add(this, &PlaceButton::Found);
        f->OnContainerMismatch.Add(this, &PlaceButton::NotFound);
        f->OnContainerNotFound.Add(this, &PlaceButton::NotFoundNone);
    }
}

void PlaceButton::OnDestroy() {
    if (auto* b = button.Get(); b && listener_ >= 0) b->onClick.RemoveListener(listener_);
    if (FindContainer* f = findContainer.Get()) {
        f->OnContainerFound.Remove(this, &PlaceButton::Found);
        f->OnContainerMismatch.Remove(this, &PlaceButton::NotFound);
        f->OnContainerNotFound.Remove(this, &PlaceButton::NotFoundNone);
    }
}

void PlaceButton::Found(MarketContainer*) { GetEntity()->SetActive(true); }
// A container that doesn't suit and no container at all both hide the button.
void PlaceButton::NotFound(MarketContainer*) { GetEntity()->SetActive(false); }
void PlaceButton::NotFoundNone() { GetEntity()->SetActive(false); }

void PlaceButton::Click() {
    HandSlot* h = HandSlot::Instance();
    // Fetched before Place(), which pops it, because Collect_Save needs the placed object
    // afterwards.
    MarketObj* top = h ? h->Peek() : nullptr;
    if (!top) return;  // a second click in the same frame: the hand is already empty
    h->Place();
    // The object on top has changed, so the search is refreshed for the new one.
    if (FindContainer* f = findContainer.Get()) f->Refresh();
    if (ContainerManager* c = ContainerManager::Instance()) c->Collect_Save(top);
}

void DiscardButton::InitUI() {
    if (!button) button.Reset(GetEntity()->GetComponent<engine::ui::Button>());
    // A slot set beforehand is kept; the singleton is just the fallback.
    if (!handSlot) handSlot.Reset(HandSlot::Instance());
    if (auto* b = button.Get()) listener_ = b->onClick.AddListener([this] { Click(); });
    if (HandSlot* h = handSlot.Get()) {
        h->OnAdd.Add(this, &DiscardButton::Added);
        h->OnPlace.Add(this, &DiscardButton::Removed);
        h->OnDiscard.Add(this, &DiscardButton::Removed);
    }
}

void DiscardButton::OnDestroy() {
    if (auto* b = button.Get(); b && listener_ >= 0) b->onClick.RemoveListener(listener_);
    if (HandSlot* h = handSlot.Get()) {
        h->OnAdd.Remove(this, &DiscardButton::Added);
        h->OnPlace.Remove(this, &DiscardButton::Removed);
        h->OnDiscard.Remove(this, &DiscardButton::Removed);
    }
}

void DiscardButton::Click() {
    if (HandSlot* h = handSlot.Get()) h->Discard();
}

void DiscardButton::Added(MarketObj*) { GetEntity()->SetActive(true); }

void DiscardButton::Removed(MarketObj*) {
    // HandSlot pops before it raises the event, so Count() is what remains: removing one of two
    // objects keeps the button, removing the last hides it.
    HandSlot* h = handSlot.Get();
    if (!h || h->Count() == 0) GetEntity()->SetActive(false);
}

}  // namespace Markets

// Just the capacity is registered; the list of held objects is filled at run time.
ENGINE_TYPE(Markets::HandSlot, "Markets.HandSlot") {
    type.Base<engine::Component>().Field("capacity", &Markets::HandSlot::capacity);
}

ENGINE_TYPE(Markets::HandAnime, "Markets.HandAnime") {
    using H = Markets::HandAnime;
    // handSlot may be left unset, as OnStart then takes the singleton.
    type.Base<engine::Component>().Field("handSlot", &H::handSlot).Field("highPoint", &H::highPoint);
}

ENGINE_TYPE(Markets::DiscardAction, "Markets.DiscardAction") {
    using D = Markets::DiscardAction;
    type.Base<engine::Component>()
        .Field("radius", &D::radius)
        .Field("gravity", &D::gravity)
        .Field("settleSeconds", &D::settleSeconds);
}

ENGINE_TYPE(Markets::PlaceAudio, "Markets.PlaceAudio") {
    using P = Markets::PlaceAudio;
    type.Base<engine::Component>()
        .Field("addAudioSource", &P::addAudioSource)
        .Field("discardAudioSource", &P::discardAudioSource);
}

ENGINE_TYPE(Markets::CartPrompt, "Markets.CartPrompt") {
    type.Base<engine::Component>().Field("textPrompt", &Markets::CartPrompt::textPrompt);
}

ENGINE_TYPE(Markets::TopObject, "Markets.TopObject") {
    using T = Markets::TopObject;
    type.Base<engine::Component>()
        .Field("cartText", &T::cartText)
        .Field("topObjectName", &T::topObjectName)
        .Field("marketSkillBase", &T::marketSkillBase);
}

ENGINE_TYPE(Markets::PickUpButton, "Markets.PickUpButton") {
    type.Base<engine::Component>().Field("button", &Markets::PickUpButton::button).Method("Click", &Markets::PickUpButton::Click);
}

ENGINE_TYPE(Markets::PlaceButton, "Markets.PlaceButton") {
    using P = Markets::PlaceButton;
    type.Base<engine::Component>().Field("findContainer", &P::findContainer).Field("button", &P::button).Method("Click", &P::Click);
}

ENGINE_TYPE(Markets::DiscardButton, "Markets.DiscardButton") {
    using D = Markets::DiscardButton;
    type.Base<engine::Component>().Field("button", &D::button).Field("handSlot", &D::handSlot).Method("Click", &D::Click);
}
