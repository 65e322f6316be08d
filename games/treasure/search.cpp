/*
 * Drives a treasure hunt from searching to digging. Entering a region adds the search action to
 * the character's input; that action starts the detector ring and hands the detector point to the
 * spawn manager, whose routine places cracks around it. A crack's trigger then opens the dig panel
 * through the event bus, and the panel's button calls back into the trigger, which starts the
 * crack, the dig bar and the dig animation. Progress returns over the bus with the trigger as the
 * key that ties an event to its crack. The crack must be started before its dig bar, because the
 * bar measures the treasure as it then lies.
 */
#include "games/treasure/search.h"

#include <algorithm>
#include <cmath>

#include "character/input/character_input.h"
#include "core/events/event_bus.h"
#include "core/events/string_id.h"
#include "core/tools/audio_manager.h"
#include "core/tools/transform_extension.h"
#include "engine/anim/animator.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/render/billboard.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/types.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/hand.h"
#include "games/treasure/inventory.h"
#include "games/treasure/tools.h"
#include "games/treasure/treasure_math.h"
#include "games/treasure/treasure_random.h"
#include "games/treasure/treasure_string.h"
#include "shell/effects/play_particle.h"
#include "shell/generals/shake.h"

namespace Treasures {

namespace {

constexpr const char* kInventoryFull = "背包满了！去清洗宝物吧！";

float ToolValue(ToolType type, AttributeName name) { return TreasureToolManager::ToolValue(type, name); }

// The rotation whose forward is `forward` and whose up is as near `up` as it can be.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    // Normalizing divides by the length, so `forward` must not be zero.
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    // With `up` parallel to `forward` the cross product vanishes and gives no right axis. World Y
    // then stands in, or world X when `forward` itself is nearly vertical, so the second cross
    // product is not degenerate.
    if (glm::dot(r, r) < 1e-8f) r = glm::cross(std::fabs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

void SetShown(engine::Entity* e, bool on) {
    if (e) e->SetActive(on);
}

// Turns the layer index into a one-bit mask, so layer 3 gives 8. Without a world or a "Ground"
// layer the mask is 0.
int GroundMaskOf(const engine::World* w) {
    const int layer = w ? w->LayerFromName("Ground") : -1;
    return layer >= 0 ? (1 << layer) : 0;
}

}  // namespace

// ---- SearchTreasureRegion ----------------------------------------------------------

// The player's input below `other` (none for anything else), no longer among
// the inputs inside, which also forget the ones that are gone.
Characters::CharacterInput* SearchTreasureRegion::PlayerInput(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag("Player")) return nullptr;
    auto* input = e->GetComponentInChildren<Characters::CharacterInput>(true);
    if (!input) return nullptr;
    // Dropping the character on enter as well as on exit keeps it in the list at most once, even
    // if two enters arrive without an exit between them.
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                                 [input](const auto& r) { return !r.Get() || r.Get() == input; }),
                  inside_.end());
    return input;
}

void SearchTreasureRegion::OnTriggerEnter(engine::Collider& other) {
    auto* input = PlayerInput(other);
    if (!input) return;
    inside_.emplace_back(input);
    input->AddAction(Characters::ActionName::SearchTreasure);
    lockObjects.Lock();
}

// PlayerInput has already taken the character off inside_, so only the action and the locked
// objects remain to be undone here.
void SearchTreasureRegion::OnTriggerExit(engine::Collider& other) {
    auto* input = PlayerInput(other);
    if (!input) return;
    input->RemoveAction(Characters::ActionName::SearchTreasure);
    lockObjects.Unlock();
}

// A disabled region must not go on counting as searchable ground in IsInside.
void SearchTreasureRegion::OnDisable() { inside_.clear(); }

// Asks every region found in the current world rather than one, so overlapping or neighbouring
// regions count as one field. CrackTrigger::PlayerExit relies on this to decide whether searching
// may resume.
bool SearchTreasureRegion::IsInside(const Characters::CharacterInput* input) {
    engine::World* w = engine::World::Current();
    if (!input || !w) return false;
    for (SearchTreasureRegion* r : w->FindObjectsOfType<SearchTreasureRegion>())
        for (const auto& ref : r->inside_)
            if (ref.Get() == input) return true;
    return false;
}

// ---- DetectPoint -------------------------------------------------------------------

void DetectPoint::OnCreate() {
    groundMask = GroundMaskOf(WorldOf(*this));
    ApplyRange();
}

void DetectPoint::ApplyRange() {
    const float range = ToolValue(ToolType::Detector, AttributeName::Detector_Rage);
    // The entity's scale of 1 stands for a radius of detectRangeStandard, 2 units; a detector
    // range of 3 therefore gives a scale of 1.5.
    const float s = range / detectRangeStandard;
    if (engine::Entity* e = GetEntity()) e->GetTransform().SetLocalScale(glm::vec3(s));
}

void DetectPoint::StartDetect() {
    // The radius may have changed since the last search (an upgrade, the load).
    ApplyRange();
    engine::World* w = WorldOf(*this);
    // A ring that still exists is reused, so a repeated start does not leave two rings behind.
    if (!currentRing.Get() && w && !ringPrefab.Empty()) {
        if (engine::Entity* ring = w->Instantiate(ringPrefab, GetEntity())) {
            // The ring starts at the detector point itself; OnFixedUpdate moves it onto the ground
            // once its ray hits.
            ring->GetTransform().SetLocalPosition(glm::vec3(0.0f));
            currentRing.Reset(ring);
        }
    }
    detecting = true;
}

void DetectPoint::StopDetect() {
    detecting = false;
    // Hidden before it is destroyed, so the ring is out of sight even if the destruction takes
    // effect later.
    if (engine::Entity* ring = currentRing.Get()) {
        ring->SetActive(false);
        if (engine::World* w = WorldOf(*this)) w->Destroy(ring);
    }
    currentRing.Reset();
}

void DetectPoint::OnFixedUpdate() {
    engine::Entity* ring = currentRing.Get();
    if (!detecting || !ring) return;
    engine::RaycastHit hit;
    // The ray begins slightly above the point, so a detector tip touching or just below the
    // surface can still find the ground. When nothing is hit, the ring keeps its last pose.
    const glm::vec3 from = GetEntity()->GetTransform().Position() + glm::vec3(0, 0.2f, 0);
    if (engine::Physics::Raycast(from, glm::vec3(0, -1, 0), hit, 10.0f, groundMask,
                                 engine::QueryTriggerInteraction::Ignore)) {
        ring->GetTransform().SetPosition(hit.point + glm::vec3(0, offsetY, 0));
        // The ring's forward axis becomes the ground normal. On flat ground the normal is (0,1,0),
        // and passing (0,0,1) as the up hint avoids the parallel case in LookRotation.
        ring->GetTransform().SetRotation(LookRotation(hit.normal, glm::vec3(0, 0, 1)));
    }
}

// ---- SearchTreasureAction ----------------------------------------------------------

DetectPoint* SearchTreasureAction::Point() const {
    // The lookup has to work while the hand slot is hidden too: OnExit hides the slot before it
    // asks for the point.
    engine::Entity* hand = detectorHandSlot.Get();
    return hand ? hand->GetComponentInChildren<DetectPoint>(true) : nullptr;
}

void SearchTreasureAction::OnEnter() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("SearchTreasure");
    // An assigned playerTransform is kept; otherwise the animator's entity is turned, or this
    // entity when there is no animator.
    if (!playerTransform.Get()) playerTransform.Reset(animator.Get() ? animator->GetEntity() : GetEntity());
    SetShown(detectorHandSlot.Get(), true);
    SetShown(detectorBackSlot.Get(), false);
    // Spawning depends on the detector point, as cracks are placed around it. Without one the
    // animation and the walking still run, but no crack is requested.
    if (DetectPoint* p = Point()) {
        p->StartDetect();
        if (TreasureSpawnManager* s = TreasureSpawnManager::Instance()) s->StartSpawn(p);
    }
    PlayTreasureSound("Detector");
}

void SearchTreasureAction::OnLogic() {
    Characters::Blackboard* b = bb.Get();
    currentInput = b ? b->GetVector3(Characters::BlackBoardKey::InputDirection) : glm::vec3(0.0f);
    if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", glm::length(currentInput));
    glm::vec3 v = currentInput * walkSpeed;
    // The ground check adapts the walking velocity before it is applied, so the movement and the
    // turn below both use the adapted value.
    if (Characters::GroundRayCast* g = ground.Get()) v = g->GetGroundVelocity(v);
    if (Characters::InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(v);
    TurnToward(playerTransform.Get(), v, trunSharpness);
    Characters::CharacterInput* in = characterInput.Get();
    // The action lasts as long as the input asks for it. Leaving the region or starting to dig
    // removes the request, and the next update ends the search; a missing input ends it as well.
    if (!in || !in->inputAction.Contains(Characters::ActionName::SearchTreasure))
        if (Characters::CStateMachine* m = stateMachine.Get()) m->ExitCurrentAction();
}

void SearchTreasureAction::OnExit() {
    if (engine::Animator* a = animator.Get()) {
        a->SetTrigger("StopSearching");
        a->SetFloat("Speed", 0.0f);
    }
    // Velocity is set anew on each update of the action, so it must be zeroed here or the last
    // walking speed would stay behind after the action ends.
    if (Characters::InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(glm::vec3(0.0f));
    SetShown(detectorHandSlot.Get(), false);
    SetShown(detectorBackSlot.Get(), true);
    if (DetectPoint* p = Point()) p->StopDetect();
    if (engine::World* w = WorldOf(*this)) {
        if (auto* s = w->FindObjectOfType<TreasureSpawnManager>()) s->StopSpawn();
        if (auto* a = w->FindObjectOfType<Tools::AudioManager>()) a->StopAudio("Detector");
    }
}

// ---- TreasureSpawnManager ----------------------------------------------------------

float TreasureSpawnManager::Range() const {
    return ToolValue(ToolType::Detector, AttributeName::Detector_Rage) * spawnRangeMultiplier;
}

float TreasureSpawnManager::DrawWait() const {
    // Sorting the two ends lets spawnTimeRange be entered in either order. For (2, 7) a random
    // value of 0.5 gives 2 + 5 * 0.5 = 4.5 seconds.
    const float lo = std::min(spawnTimeRange.x, spawnTimeRange.y), hi = std::max(spawnTimeRange.x, spawnTimeRange.y);
    return lo + (hi - lo) * TreasureRandom::Value();
}

void TreasureSpawnManager::StartSpawn(DetectPoint* point) {
    // Must be set before the routine starts, because SpawnRoutine ends at once when it finds no
    // point.
    detectPoint.Reset(point);
    // One routine at most: a stop and a start in the same frame must not leave two.
    StopRoutine(routine_);
    // Each start gets its own number. A routine from an earlier start sees that generation_ has
    // moved on, leaves its loop and does not touch spawning_, which by then belongs to the newer
    // one.
    const std::uint64_t generation = ++generation_;
    spawning_ = false;
    routine_ = StartRoutine(SpawnRoutine(generation));
}

// Dropping the point is the whole stop signal: the routine notices it at its next check and ends
// by itself. spawning_ can therefore stay true until the routine next runs.
void TreasureSpawnManager::StopSpawn() { detectPoint.Reset(); }

engine::Routine TreasureSpawnManager::SpawnRoutine(std::uint64_t generation) {
    if (!detectPoint.Get()) co_return;
    spawning_ = true;
    float wait = DrawWait();
    float elapsed = 0.0f;
    while (generation == generation_) {
        if (!detectPoint.Get()) break;
        // Time counts only while the character moves, so standing still pauses the wait instead of
        // resetting it. With a drawn wait of 4 seconds, 3 seconds of walking, a rest and 1 more
        // second of walking lead to the next attempt. Without an inputVelocity the time simply
        // runs.
        if (elapsed < wait) {
            Characters::InputVelocity* iv = inputVelocity.Get();
            if (!iv || glm::length(iv->velocity) > 0.01f) elapsed += engine::Time().deltaTime;
            co_await engine::NextFrame();
            continue;
        }
        TrySpawn();
        // TrySpawn calls the OnCrackSpawned listeners, and one of them may end the search; the
        // check keeps a new wait from being drawn for a stopped one.
        if (!detectPoint.Get()) break;
        wait = DrawWait();
        elapsed = 0.0f;
    }
    if (generation == generation_) spawning_ = false;
}

Crack* TreasureSpawnManager::TrySpawn() {
    DetectPoint* point = detectPoint.Get();
    engine::World* w = WorldOf(*this);
    if (!point || !w) return nullptr;
    // Up to ten random spots are tried. Only a spot that misses the ground or lies outside
    // spawnArea leads to another try; a missing prefab or a crack without treasure ends the call
    // at once.
    const int ground = GroundMaskOf(w);
    const float range = Range();
    const glm::vec3 tip = point->GetEntity()->GetTransform().Position();
    for (int attempt = 0; attempt < 10; ++attempt) {
        // A uniform point inside the unit circle.
        const float angle = 6.2831853f * TreasureRandom::Value();
        // The square root spreads the points evenly over the area. A random value of 0.25 gives
        // radius 0.5, and the circle of half the radius does hold a quarter of the area; without
        // the root the points would crowd around the centre.
        const float radius = std::sqrt(TreasureRandom::Value());
        const glm::vec2 u(std::cos(angle) * radius, std::sin(angle) * radius);
        engine::RaycastHit hit;
        // The ray starts 5 units above the detector and is 10 long, so it finds ground from 5
        // units above to 5 units below the detector's height.
        const glm::vec3 from = tip + glm::vec3(u.x * range, 5.0f, u.y * range);
        if (!engine::Physics::Raycast(from, glm::vec3(0, -1, 0), hit, 10.0f, ground,
                                      engine::QueryTriggerInteraction::Ignore))
            continue;
        // The area test uses the ground hit, not the random offset, so the height of the box
        // matters too. Without a spawnArea there is no limit.
        if (engine::BoxCollider* area = spawnArea.Get())
            if (!Tools::BoxColliderExtension::ContainsPoint(area, hit.point)) continue;
        if (crackPrefab.Empty()) return nullptr;
        engine::Entity* e = w->Instantiate(crackPrefab);
        Crack* crack = e ? e->GetComponent<Crack>() : nullptr;
        // Crack::OnCreate fills in the treasure, so this check relies on it having run by the time
        // Instantiate returns.
        if (!crack || !crack->treasure.Get()) {
            // No treasure to hide (Crack logged why): no crack at all.
            if (e) {
                e->SetActive(false);
                w->Destroy(e);
            }
            return nullptr;
        }
        // The treasure was aligned to the crack while the crack still stood at its creation pose.
        // As a child it follows this move, so it stays buried correctly below the final spot,
        // tilted with the slope.
        e->GetTransform().SetPosition(hit.point);
        e->GetTransform().SetRotation(FromTo(glm::vec3(0, 1, 0), glm::normalize(hit.normal)));
        OnCrackSpawned(crack);
        return crack;
    }
    return nullptr;
}

// ---- Crack -------------------------------------------------------------------------

float Crack::NeedDigValue() const {
    const Treasure* t = treasure.Get();
    return t ? t->needDigValue() : 0.0f;
}

void Crack::OnCreate() {
    engine::Entity* self = GetEntity();
    lightList.clear();
    lightOriginalDirections.clear();
    for (engine::Billboard* b : self->GetComponentsInChildren<engine::Billboard>(true)) {
        lightList.emplace_back(b->GetEntity());
        lightOriginalDirections.push_back(b->GetEntity()->GetTransform().Up());
    }
    mainCamera.Reset(engine::Camera::Main());
    TreasureFactory* factory = TreasureFactory::Instance();
    Treasure* tpl = factory ? factory->GetLuckTreasure() : nullptr;
    engine::World* w = WorldOf(*this);
    // Leaving early keeps `treasure` empty. TrySpawn discards such a crack, and OnStart starts no
    // expiry for it.
    if (!tpl || !tpl->GetEntity() || !w) {
        engine::LogError("Crack: no treasure to hide in a new crack (the catalogue has none for this pick)");
        return;
    }
    engine::Entity* copy = w->Instantiate(*tpl->GetEntity(), self);
    Treasure* t = copy ? copy->GetComponent<Treasure>() : nullptr;
    if (!t) return;
    copy->SetActive(true);
    treasure.Reset(t);
    // Moves the whole copy so that its upper point lies exactly at the crack with no rotation,
    // which leaves the body of the treasure below the surface. A treasure without an upper point
    // stays where Instantiate put it.
    if (engine::Entity* up = t->upperPoint())
        Tools::TransformExtension::MoveAncestorSoDescendantMatches(&copy->GetTransform(), &up->GetTransform(),
                                                                   self->GetTransform().Position(),
                                                                   glm::quat(1, 0, 0, 0));
    copy->SetActive(false);
    if (RarityDataManager* r = RarityDataManager::Instance()) {
        const glm::vec4 c = r->GetColorByRarity(t->rarity());
        for (const auto& l : lightList)
            if (engine::Entity* e = l.Get())
                for (engine::Renderer* mr : e->GetComponents<engine::Renderer>()) {
                    auto m = mr->GetMaterial();
                    m->color = glm::vec4(glm::vec3(c), m->color.a);  // the sprite keeps its own strength
                }
        // Scaling comes after the alignment and does not disturb it: the upper point sits at the
        // crack's own origin, and scaling leaves the origin in place.
        self->GetTransform().SetLocalScale(glm::vec3(r->GetScaleByRarity(t->rarity())));
    }
}

void Crack::OnStart() {
    // If digging has already begun by now, the countdown must not start, or the crack could vanish
    // under the player.
    if (treasure.Get() && !expiring_ && !treasureShown_) destroyCoroutine = StartRoutine(Expire());
}

engine::Routine Crack::Expire() {
    expiring_ = true;
    co_await engine::WaitSeconds(lifeTime);
    // Cleared before the destruction; from here on StopDig has to rely on its other checks to
    // avoid starting a new countdown.
    expiring_ = false;
    if (engine::World* w = WorldOf(*this)) w->Destroy(GetEntity());
}

bool Crack::Expiring() const { return expiring_; }

void Crack::StartDig() {
    StopRoutine(destroyCoroutine);
    // A stopped routine never reaches its own reset of the flag. Left set, it would make StopDig
    // believe a countdown is running, and the crack would stay for good.
    expiring_ = false;
    Treasure* t = treasure.Get();
    // Once per crack: a second start (after leaving and coming back) must not
    // flip the scale again or stack a second shaker.
    if (!t || treasureShown_) return;
    treasureShown_ = true;
    engine::Entity* e = t->GetEntity();
    e->SetActive(true);
    const glm::vec3 world = e->GetTransform().LossyScale();
    const glm::vec3 local = e->GetTransform().LocalScale();
    // Divides the local scale by the world scale to cancel what the parents add. With a parent
    // scale of 2 and a local scale of 1 the world scale is 2, so the local one becomes 0.5 and the
    // treasure shows at size 1. Axes with almost no world scale keep their local value instead of
    // dividing by zero.
    auto inv = [](float w, float l) { return std::fabs(w) < 1e-6f ? l : l / w; };
    e->GetTransform().SetLocalScale({inv(world.x, local.x), inv(world.y, local.y), inv(world.z, local.z)});
    auto* shake = e->GetComponent<Generals::ShakeObject>();
    if (!shake) shake = e->AddComponent<Generals::ShakeObject>();
    shake->StartShake();
}

void Crack::StopDig() {
    engine::Entity* e = GetEntity();
    // A countdown already under way continues, so walking through a crack without digging does not
    // prolong its life. The remaining checks matter because CrackTrigger::OnDestroy also leads
    // here, when the crack is going away and must not start a routine.
    if (expiring_ || !Enabled() || IsDestroying() || !e || !e->ActiveInHierarchy()) return;
    destroyCoroutine = StartRoutine(Expire());
}

// ---- CrackTrigger ------------------------------------------------------------------

void CrackTrigger::OnCreate() {
    crack.Reset(GetEntity()->GetComponent<Crack>());
    digCrack.Reset(GetEntity()->GetComponent<DigCrack>());
}

void CrackTrigger::OnTriggerEnter(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag("Player")) return;
    EventSystems::EventBus::EventTrigger<CrackTrigger*>(TreasureString::OnPlayerEnterCrackTrigger, this);
    player.Reset(e->GetComponentInChildren<engine::CharacterController>(true));
}

void CrackTrigger::OnTriggerExit(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag("Player")) return;
    // The player is forgotten only after the exit has been handled. OnDestroy treats a set player
    // as one still inside, so clearing it keeps the exit from being announced twice.
    PlayerExit();
    player.Reset();
}

void CrackTrigger::OnDestroy() {
    // A crack that expires or is dug out under the player gets no trigger exit of its own to rely
    // on; this closes the panel and gives the search action back.
    if (player.Get()) PlayerExit();
}

void CrackTrigger::PlayerExit() {
    EventSystems::EventBus::EventTrigger<CrackTrigger*>(TreasureString::OnPlayerExitCrackTrigger, this);
    digging = false;
    if (Crack* c = crack.Get()) c->StopDig();
    // playerInput is set by the first dig tap. A player who merely crossed the crack has none
    // here, so his actions stay as they are.
    if (Characters::CharacterInput* in = playerInput.Get()) {
        in->RemoveAction(Characters::ActionName::Dig);
        // Only where searching makes sense: a crack may lie at the edge of the field.
        if (SearchTreasureRegion::IsInside(in)) in->AddAction(Characters::ActionName::SearchTreasure);
    }
    if (DigAction* d = digAction.Get()) d->Exit();
}

void CrackTrigger::StartDig() {
    // Later taps: the action is asked for again in case it has run out, its time restarts in case
    // it has not, and the bar gets its push. `digging` stays set after a failed dig, so the next
    // tap also comes this way and DigCrack::Dig starts the bar anew.
    if (digging) {
        if (Characters::CharacterInput* in = playerInput.Get()) in->AddAction(Characters::ActionName::Dig);
        if (DigAction* d = digAction.Get()) d->startTime = engine::Time().time;
        if (DigCrack* dc = digCrack.Get()) dc->Dig();
        return;
    }
    digging = true;
    engine::Entity* body = player.Get() ? player->GetEntity() : nullptr;
    if (body) {
        playerInput.Reset(body->GetComponentInChildren<Characters::CharacterInput>(true));
        if (Characters::CharacterInput* in = playerInput.Get()) in->AddAction(Characters::ActionName::Dig);
        // Only the horizontal direction counts, so the character does not tilt towards a crack on
        // a slope. Standing almost exactly on the crack gives no usable direction, and the facing
        // is left alone.
        glm::vec3 to = GetEntity()->GetTransform().Position() - body->GetTransform().Position();
        to.y = 0.0f;
        if (glm::dot(to, to) > 1e-6f) {
            // The model turns; the controller's own object stays upright.
            engine::Entity* model = body->FindChild("Model");
            (model ? model : body)->GetTransform().SetRotation(LookRotation(to));
        }
    }
    // Runs before DigCrack::StartDig, which records the treasure's position and height: the
    // treasure has to be active and at its displayed scale by then.
    if (Crack* c = crack.Get()) c->StartDig();
    if (body) {
        digAction.Reset(body->GetComponentInChildren<DigAction>(true));
        if (DigAction* d = digAction.Get()) d->crack = crack;
    }
    if (DigCrack* dc = digCrack.Get()) dc->StartDig();
    if (body)
        if (HandItemSlot* hand = body->GetComponentInChildren<HandItemSlot>(true)) hand->UnequipAndDestroyTreasure();
}

// ---- DigCrack ----------------------------------------------------------------------

void DigCrack::OnCreate() { crack.Reset(GetEntity()->GetComponent<Crack>()); }

float DigCrack::needDigValue() const {
    const Crack* c = crack.Get();
    return c ? c->NeedDigValue() : 0.0f;
}

float DigCrack::strength() const { return ToolValue(ToolType::Shovel, AttributeName::Shovel_Strength); }

// Drains a full bar in decreaseTime seconds: a need of 50 over 10 seconds gives 5 per second. A
// decreaseTime of 0 or less means no drain.
float DigCrack::decreaseSpeed() const { return decreaseTime > 0.0f ? needDigValue() / decreaseTime : 0.0f; }

void DigCrack::Raise(const char* name, float value) {
    CrackTrigger* trigger = GetEntity()->GetComponent<CrackTrigger>();
    EventSystems::EventBus::EventTrigger<float, CrackTrigger*>(name, value, trigger);
}

void DigCrack::StartDig() {
    if (isDigging) return;
    isDigging = true;
    // The bar begins partly filled: with a ratio of 0.2 a need of 50 starts at 10. Starting at
    // zero would make Decay report a failed dig on its first pass.
    currentDigValue = needDigValue() * initialDigValueRatio;
    StopRoutine(decreaseCoroutine);
    decreaseCoroutine = StartRoutine(Decay());
    treasure.Reset(crack.Get() ? crack->treasure.Get() : nullptr);
    Treasure* t = treasure.Get();
    // The buried pose is taken once: a restart after a failed dig must not
    // take the risen pose as the new bottom.
    if (t && !hasOrigin_) {
        engine::Entity* up = t->upperPoint();
        engine::Entity* low = t->lowerPoint();
        // Both points are needed for the height. Without them hasOrigin_ stays false, and the bar
        // works while the treasure does not move.
        if (up && low) {
            treasureOriginalPosition = t->GetEntity()->GetTransform().Position();
            treasureHight = glm::length(up->GetTransform().Position() - low->GetTransform().Position());
            hasOrigin_ = true;
        }
    }
}

void DigCrack::Dig() {
    // With a need of 0 the first step of Rise would already count as a full bar.
    if (needDigValue() <= 0.0f) return;
    if (!isDigging) StartDig();
    // A tap refreshes the time rather than adding to it: tapping with 0.4 seconds left gives
    // increaseDuration again, not 0.4 more. The rising_ check below keeps quick taps from running
    // two rises at once.
    increaseTimeRemaining = increaseDuration;
    if (!rising_) increaseCoroutine = StartRoutine(Rise());
}

void DigCrack::EndDecay() {
    // Stopping the routine skips its own cleanup, so decaying_ is cleared by hand.
    StopRoutine(decreaseCoroutine);
    decaying_ = false;
}

engine::Routine DigCrack::Rise() {
    rising_ = true;
    while (increaseTimeRemaining > 0.0f) {
        // The last step is cut to the time left, so an uninterrupted rise adds strength times
        // increaseDuration whatever the interval. With a strength of 4, a duration of 1 and an
        // interval of 0.3 the steps last 0.3, 0.3, 0.3 and 0.1 seconds and add 4.
        const float s = std::min(updateInterval, increaseTimeRemaining);
        const float need = needDigValue();
        currentDigValue += strength() * s;
        if (currentDigValue >= need) {
            // The state is settled and the drain stopped before the result goes out, so listeners
            // do not see a dig in progress and Decay cannot report a second result.
            // PutIntoInventory runs first, as the argument, and its answer becomes the result of
            // the dig.
            currentDigValue = need;
            increaseTimeRemaining = 0.0f;
            rising_ = false;
            isDigging = false;
            EndDecay();
            Completed(PutIntoInventory());
            co_return;
        }
        Raise(TreasureString::OnDigValueChanged, need > 0.0f ? currentDigValue / need : 0.0f);
        increaseTimeRemaining -= s;
        co_await engine::WaitSeconds(s);
    }
    rising_ = false;
}

engine::Routine DigCrack::Decay() {
    decaying_ = true;
    while (true) {
        const float need = needDigValue();
        // Tested before draining, so a bar that reaches zero stays empty for one interval, in
        // which a tap can still raise it, before the dig counts as failed.
        if (currentDigValue <= 0.0f) {
            isDigging = false;
            decaying_ = false;
            EventSystems::EventBus::EventTrigger<bool, CrackTrigger*>(TreasureString::OnDigCompleted, false,
                                                                      GetEntity()->GetComponent<CrackTrigger>());
            co_return;
        }
        // The drain goes on while Rise is adding, so a tap gains only the difference. With a need
        // of 50, a decreaseTime of 10 and an interval of 0.1, each pass takes 0.5.
        currentDigValue -= (decreaseTime > 0.0f ? need / decreaseTime : 0.0f) * updateInterval;
        const float ratio = need > 0.0f ? currentDigValue / need : 0.0f;
        Raise(TreasureString::OnDigValueChanged, ratio);
        // The offset is measured from the starting ratio, so the treasure lies in its buried pose
        // at 0.2, rises above it with a fuller bar and sinks below it with an emptier one. At a
        // height of 0.5 and a ratio of 0.6 it stands 0.5 * 0.4 = 0.2 higher.
        if (Treasure* t = treasure.Get(); t && hasOrigin_)
            t->GetEntity()->GetTransform().SetPosition(treasureOriginalPosition + glm::vec3(0, 1, 0) * treasureHight *
                                                                                     (ratio - initialDigValueRatio));
        if (currentDigValue < 0.0f) currentDigValue = 0.0f;
        co_await engine::WaitSeconds(updateInterval);
    }
}

void DigCrack::Completed(bool success) {
    // Raised before the crack is destroyed, so listeners can still compare the trigger they
    // receive.
    EventSystems::EventBus::EventTrigger<bool, CrackTrigger*>(TreasureString::OnDigCompleted, success,
                                                              GetEntity()->GetComponent<CrackTrigger>());
    if (!success) {
        // Kept for later: the player makes room and digs again from the start.
        currentDigValue = 0.0f;
        return;
    }
    if (engine::World* w = WorldOf(*this)) w->Destroy(GetEntity());
}

bool DigCrack::PutIntoInventory() {
    engine::World* w = WorldOf(*this);
    // The reference taken in StartDig comes first; the crack's own is the fallback.
    Treasure* t = treasure.Get() ? treasure.Get() : (crack.Get() ? crack->treasure.Get() : nullptr);
    // A controller tagged "Player" is preferred. The first one found serves only when none carries
    // the tag.
    engine::CharacterController* cc = w ? w->FindObjectOfType<engine::CharacterController>() : nullptr;
    Inventory* inv = nullptr;
    if (w)
        for (engine::CharacterController* c : w->FindObjectsOfType<engine::CharacterController>())
            if (c->GetEntity()->CompareTag("Player")) {
                cc = c;
                break;
            }
    if (cc) inv = cc->GetEntity()->GetComponentInChildren<Inventory>(true);
    if (!t || !inv) {
        engine::LogWarning("DigCrack: no treasure or no player inventory to put the dug treasure into");
        return false;
    }
    // The inventory gets a record with the treasure's type, not the buried copy, which remains
    // part of the crack.
    TreasureInventoryData record{0, t->treasureType(), false};
    if (!inv->AddItem(record)) {
        // The places filled up while the bar rose: keep the crack and say why.
        ShowTreasurePrompt(*this, kInventoryFull, 2.0f);
        return false;
    }
    if (PlayParticle* p = w ? w->FindObjectOfType<PlayParticle>() : nullptr) {
        const engine::Entity* here = crack.Get() ? crack->GetEntity() : GetEntity();
        p->Play("Dig", here->GetTransform().Position());
    }
    return true;
}

// ---- DigAction ---------------------------------------------------------------------

void DigAction::OnEnter() {
    if (engine::Animator* a = animator.Get()) a->SetBool("IsDigging", true);
    SetShown(handSlot.Get(), true);
    SetShown(backSlot.Get(), false);
    startTime = engine::Time().time;
    if (Characters::CharacterInput* in = characterInput.Get()) {
        // The request is used up on entering, so another tap has to ask again. Removing the search
        // request as well keeps the character from going back to searching at the crack;
        // CrackTrigger::PlayerExit restores it.
        in->RemoveAction(Characters::ActionName::Dig);
        in->RemoveAction(Characters::ActionName::SearchTreasure);
    }
}

void DigAction::OnLogic() {
    // Counts from startTime, which CrackTrigger::StartDig moves forward on later taps, so steady
    // tapping holds the digging pose without a restart.
    if (engine::Time().time - startTime >= digDuration)
        if (Characters::CStateMachine* m = stateMachine.Get()) m->ExitCurrentAction();
}

void DigAction::OnExit() {
    if (engine::Animator* a = animator.Get()) a->SetBool("IsDigging", false);
    SetShown(handSlot.Get(), false);
    SetShown(backSlot.Get(), true);
}

void DigAction::Exit() {
    Characters::CStateMachine* m = stateMachine.Get();
    // Called when the player leaves the crack, possibly after another action has taken over; the
    // check keeps that action from being ended by mistake.
    if (m && m->CurrentAction() == Characters::ActionName::Dig) m->ExitCurrentAction();
}

void DigAction::RefreshTime() { startTime = engine::Time().time; }

// ---- DigUI -------------------------------------------------------------------------

void DigUI::Listen(bool on) {
    using EventSystems::EventBus;
    using EventSystems::StringId;
    // Adding and removing go through the same list, so the two cannot drift apart when an event is
    // added.
    auto each = [this, on](const auto& event, auto method) {
        if (on)
            EventBus::AddEventListener(event, this, method);
        else
            EventBus::RemoveEventListener(event, this, method);
    };
    each(TreasureString::OnPlayerEnterCrackTrigger, &DigUI::Show);
    each(TreasureString::OnPlayerExitCrackTrigger, &DigUI::Hide);
    each(StringId::Instance().GetId(TreasureString::OnDigValueChanged), &DigUI::UpdateDigBar);
    each(StringId::Instance().GetId(TreasureString::OnDigCompleted), &DigUI::OnDigCompleted);
}

void DigUI::InitUI() {
    // InitUI may run more than once. The flag prevents double registration on the bus, and the
    // button's previous listener is replaced, so one click does not count twice.
    if (!registered_) {
        Listen(true);
        registered_ = true;
    }
    if (engine::ui::Button* b = button.Get()) {
        b->onClick.RemoveListener(clickId_);
        // The click handler holds a reference rather than a bare `this`, so a button that outlives
        // the panel does nothing.
        engine::Ref<DigUI> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (DigUI* d = self.Get()) d->OnButtonClick();
        });
    }
}

void DigUI::OnDestroy() {
    if (!registered_) return;
    Listen(false);
    registered_ = false;
}

void DigUI::Show(CrackTrigger* trigger) {
    // The latest crack wins. Hide, UpdateDigBar and OnDigCompleted ignore events from other
    // cracks, so stepping from crack A into an overlapping crack B keeps the panel open when A
    // reports its exit.
    crackTrigger.Reset(trigger);
    if (engine::Entity* e = GetEntity()) e->SetActive(true);
    lockObjects.Lock();
}

void DigUI::HidePanel() {
    // The bar is hidden separately from the panel, so at the next crack the panel opens without it
    // until the first accepted tap shows it. The bus listeners stay registered meanwhile, which is
    // what lets Show open the panel again.
    if (Generals::IconBar* bar = digBar.Get()) SetShown(bar->GetEntity(), false);
    if (engine::Entity* e = GetEntity()) e->SetActive(false);
    lockObjects.Unlock();
}

void DigUI::Hide(CrackTrigger* trigger) {
    if (trigger != crackTrigger.Get()) return;
    HidePanel();
}

void DigUI::UpdateDigBar(float ratio, CrackTrigger* trigger) {
    if (trigger != crackTrigger.Get()) return;
    if (Generals::IconBar* bar = digBar.Get()) bar->UpdateBar(ratio);
}

// Success and failure close the panel alike, so the result itself is not used.
void DigUI::OnDigCompleted(bool, CrackTrigger* trigger) {
    if (trigger != crackTrigger.Get()) return;
    HidePanel();
}

void DigUI::OnButtonClick() {
    Inventory* inv = inventory.Get();
    // Checked before any digging, so a full inventory costs no effort. PutIntoInventory handles
    // the places filling up later, and without an assigned inventory that is the only check.
    if (inv && inv->IsFull()) {
        ShowTreasurePrompt(*this, kInventoryFull, 2.0f);
        return;
    }
    if (CrackTrigger* t = crackTrigger.Get()) t->StartDig();
    if (Generals::IconBar* bar = digBar.Get()) SetShown(bar->GetEntity(), true);
}

}  // namespace Treasures

// The registered names are strings of their own, so renaming a C++ member does not change them.
// The list of characters inside is runtime state and is not registered.
ENGINE_TYPE(Treasures::SearchTreasureRegion, "Treasures.SearchTreasureRegion") {
    type.Base<engine::Component>().Field("lockObjects", &Treasures::SearchTreasureRegion::lockObjects);
}

ENGINE_TYPE(Treasures::DetectPoint, "Treasures.DetectPoint") {
    type.Base<engine::Component>()
        .Field("ringPrefab", &Treasures::DetectPoint::ringPrefab)
        .Field("offsetY", &Treasures::DetectPoint::offsetY);
}

ENGINE_TYPE(Treasures::SearchTreasureAction, "Treasures.SearchTreasureAction") {
    using S = Treasures::SearchTreasureAction;
    type.Base<Characters::ActionState>()
        .Field("inputVelocity", &S::inputVelocity)
        .Field("ground", &S::ground)
        .Field("characterInput", &S::characterInput)
        .Field("walkSpeed", &S::walkSpeed)
        .Field("playerTransform", &S::playerTransform)
        .Field("trunSharpness", &S::trunSharpness)
        .Field("detectorHandSlot", &S::detectorHandSlot)
        .Field("detectorBackSlot", &S::detectorBackSlot)
        .Field("rangeCollider", &S::rangeCollider);
}

// Holds the settings of the spawner; the detector point is left out because StartSpawn supplies it
// at run time.
ENGINE_TYPE(Treasures::TreasureSpawnManager, "Treasures.TreasureSpawnManager") {
    using S = Treasures::TreasureSpawnManager;
    type.Base<engine::Component>()
        .Field("spawnArea", &S::spawnArea)
        .Field("spawnRangeMultiplier", &S::spawnRangeMultiplier)
        .Field("spawnTimeRange", &S::spawnTimeRange)
        .Field("crackPrefab", &S::crackPrefab)
        .Field("inputVelocity", &S::inputVelocity);
}

ENGINE_TYPE(Treasures::Crack, "Treasures.Crack") {
    type.Base<engine::Component>().Field("lifeTime", &Treasures::Crack::lifeTime);
}

ENGINE_TYPE(Treasures::CrackTrigger, "Treasures.CrackTrigger") { type.Base<engine::Component>(); }

// These values set the pace of the dig together. With the defaults a bar without further taps
// loses a hundredth of the need every 0.1 seconds, so the starting fifth is gone after about two
// seconds.
ENGINE_TYPE(Treasures::DigCrack, "Treasures.DigCrack") {
    using D = Treasures::DigCrack;
    type.Base<engine::Component>()
        .Field("updateInterval", &D::updateInterval)
        .Field("initialDigValueRatio", &D::initialDigValueRatio)
        .Field("decreaseTime", &D::decreaseTime)
        .Field("increaseDuration", &D::increaseDuration);
}

ENGINE_TYPE(Treasures::DigAction, "Treasures.DigAction") {
    using D = Treasures::DigAction;
    type.Base<Characters::ActionState>()
        .Field("backSlot", &D::backSlot)
        .Field("handSlot", &D::handSlot)
        .Field("digDuration", &D::digDuration)
        .Field("characterInput", &D::characterInput);
}

// crackTrigger is not registered, as Show sets it whenever a player enters a crack.
ENGINE_TYPE(Treasures::DigUI, "Treasures.DigUI") {
    type.Base<engine::Component>()
        .Field("button", &Treasures::DigUI::button)
        .Field("digBar", &Treasures::DigUI::digBar)
        .Field("lockObjects", &Treasures::DigUI::lockObjects)
        .Field("inventory", &Treasures::DigUI::inventory);
}
