/*
 * Animates food and station parts with coroutines that advance once per frame. BreadAnime and
 * FryingPanAnime subscribe to their station's start and stop events: a start runs the model's
 * animation, a stop puts the model back to rest and sends the item flying to the plate's top
 * point. There the item is destroyed and the plate's RenderOne is called. An item can disappear
 * during any wait, so coroutines hold it by Ref and look it up again after resuming. Turns and
 * model animations keep a handle to their running coroutine, which is stopped before a new one
 * starts.
 */
#include "games/hamburger/animations.h"

#include <algorithm>
#include <cmath>

#include "core/tools/audio_manager.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/hamburger/plate.h"
#include "games/hamburger/stations.h"

namespace Hamburgers {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Without an audio manager the sound is skipped and the animation goes on.
void Play(const char* sound) {
    if (auto* a = Tools::AudioManager::Instance()) a->PlayAudio(sound);
}

void Stop(const char* sound) {
    if (auto* a = Tools::AudioManager::Instance()) a->StopAudio(sound);
}

// The scene's plate, without making one when there is none.
Plate* ScenePlate(engine::World* w) { return w ? w->FindObjectOfType<Plate>(true) : nullptr; }

// Tested before each StartRoutine here, so no coroutine is begun on a component whose entity is
// missing or inactive in the hierarchy.
bool CanRun(const engine::Component& c) { return c.GetEntity() && c.GetEntity()->ActiveInHierarchy(); }

// Returns the item's existing FoodAnime where there is one, so successive turns share one
// coroutine handle and a new turn replaces the running one instead of adding to it.
FoodAnime* FoodAnimeOf(HamburgerItem& item) {
    engine::Entity* e = item.GetEntity();
    if (!e) return nullptr;
    if (auto* f = e->GetComponent<FoodAnime>()) return f;
    return e->AddComponent<FoodAnime>();
}

}  // namespace

// Moves the item in a straight line at constant speed, in world space. Start and target are fixed
// at the beginning, so a target that moves later isn't followed. With a duration of 0.5, an
// elapsed time of 0.125 puts the item a quarter of the way. Ends quietly if the item goes away.
engine::Routine MoveItem(engine::Ref<HamburgerItem> item, glm::vec3 target, float duration) {
    HamburgerItem* food = item.Get();
    if (!food || !food->GetEntity()) co_return;
    // Written as a negated test so that NaN, like zero and negative durations, jumps straight to
    // the target and never reaches the division below.
    if (!(duration > 0.0f)) {
        food->GetEntity()->GetTransform().SetPosition(target);
        co_return;
    }
    const glm::vec3 start = food->GetEntity()->GetTransform().Position();
    float elapsed = 0.0f;
    while (true) {
        co_await engine::NextFrame();
        food = item.Get();
        if (!food || !food->GetEntity()) co_return;
        elapsed += engine::Time().deltaTime;
        auto& tr = food->GetEntity()->GetTransform();
        // The last step sets the target itself, so a long final frame neither overshoots nor stops
        // short.
        if (elapsed >= duration) {
            tr.SetPosition(target);
            co_return;
        }
        tr.SetPosition(glm::mix(start, target, Clamp01(elapsed / duration)));
    }
}

// ---- FoodAnime ----------------------------------------------------------------------------------

void FoodAnime::RotateAnime(glm::vec3 axis, float duration, float angle) {
    // A near-zero axis can't be normalized without dividing by about zero. The call is then
    // ignored, and a turn already running carries on.
    if (glm::dot(axis, axis) < 1e-6f) return;
    axis = glm::normalize(axis);
    if (!GetEntity()) return;
    // The turn is relative to the current rotation, so the whole angle can be applied at once,
    // even on top of a turn in progress.
    if (!(duration > 0.0f)) {
        auto& tr = GetEntity()->GetTransform();
        tr.SetRotation(glm::normalize(glm::angleAxis(glm::radians(angle), axis) * tr.Rotation()));
        return;
    }
    if (_rotateCoroutine) StopRoutine(_rotateCoroutine);
    _rotateCoroutine = {};
    if (CanRun(*this)) _rotateCoroutine = StartRoutine(Rotate(axis, duration, angle));
}

// Adds small turns to the current rotation instead of blending between two rotations, because a
// full 360-degree turn starts and ends at the same rotation and a blend would show no motion. The
// turn multiplies from the left, so the axis is a world axis.
engine::Routine FoodAnime::Rotate(glm::vec3 axis, float duration, float angle) {
    float elapsed = 0.0f, applied = 0.0f;
    auto& tr = GetEntity()->GetTransform();
    while (true) {
        co_await engine::NextFrame();
        const float dt = engine::Time().deltaTime;
        elapsed += dt;
        if (elapsed >= duration) {
            // The last step applies what is still missing, so the sum is the requested angle
            // whatever the frame times. For 360 degrees over 0.5 s at 0.125 s a frame, three steps
            // of 90 are applied and the rest is 90.
            const float rest = angle - applied;
            if (std::abs(rest) > 1e-6f) tr.SetRotation(glm::normalize(glm::angleAxis(glm::radians(rest), axis) * tr.Rotation()));
            break;
        }
        const float step = angle * dt / duration;
        applied += step;
        tr.SetRotation(glm::normalize(glm::angleAxis(glm::radians(step), axis) * tr.Rotation()));
    }
    // Cleared at the end so that the next turn doesn't try to stop a coroutine that has already
    // finished.
    _rotateCoroutine = {};
}

void FoodAnime::RotateToTarget(engine::Entity* target, float duration) {
    if (!target || !GetEntity()) return;
    // Stopped even when the goal is set at once: this rotation is absolute, and a turn still
    // running would change it again on the next frame.
    if (_rotateCoroutine) StopRoutine(_rotateCoroutine);
    _rotateCoroutine = {};
    // The goal is copied here, so the turn ends at the rotation the target has now, even if the
    // target turns or is destroyed meanwhile.
    const glm::quat goal = target->GetTransform().Rotation();
    if (!(duration > 0.0f)) {
        GetEntity()->GetTransform().SetRotation(goal);
        return;
    }
    if (CanRun(*this)) _rotateCoroutine = StartRoutine(RotateTo(goal, duration));
}

// Blends from the rotation at the start to the goal along the shorter arc, then sets the goal
// exactly. Unlike Rotate, it overwrites the rotation each frame, so other changes made during the
// turn are lost.
engine::Routine FoodAnime::RotateTo(glm::quat goal, float duration) {
    auto& tr = GetEntity()->GetTransform();
    const glm::quat start = tr.Rotation();
    float elapsed = 0.0f;
    while (true) {
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
        if (elapsed >= duration) {
            tr.SetRotation(goal);
            break;
        }
        tr.SetRotation(glm::normalize(glm::slerp(start, goal, Clamp01(elapsed / duration))));
    }
    _rotateCoroutine = {};
}

// ---- ModelAnime ------------------------------------------------------------------------------------

void ModelAnime::StopAnime() {
    if (animeCoroutine) StopRoutine(animeCoroutine);
    animeCoroutine = {};
}

// OnStartAnime runs before the check for parts, so its sound plays even when there is nothing to
// move. The HasParts check has to come before Anime starts: BreadModelAnime::Anime uses its lever
// and knob at the top without testing them.
void ModelAnime::StartAnime(float duration) {
    StopAnime();
    OnStartAnime();
    if (!HasParts()) return;
    if (CanRun(*this)) animeCoroutine = StartRoutine(Anime(duration));
}

void ModelAnime::Reset() {
    // Stopping comes first; a running Anime would write its own pose over the rest pose on the
    // next frame.
    StopAnime();
    RestPose();
}

// ---- BreadModelAnime ------------------------------------------------------------------------------

void BreadModelAnime::OnCreate() {
    // The lever's rest pose is taken in world space, so it holds for a model that stays where it
    // was created. The knob's is local and follows its parent.
    if (engine::Entity* l = lever.Get()) {
        leverInitialPosition = l->GetTransform().Position();
        leverInitialRotation = l->GetTransform().Rotation();
    }
    if (engine::Entity* k = knobe.Get()) knobeInitialLocalRotation = k->GetTransform().LocalRotation();
}

void BreadModelAnime::OnStartAnime() { Play("PushBread"); }

// Pushes the lever to leverPoint while the knob turns by -90 degrees. The pose is set before the
// wait, so a duration of zero gives t = 1 and the end pose in a single pass. With a duration of 2,
// an elapsed time of 0.5 gives t = 0.25 and a knob angle of -22.5 degrees.
engine::Routine BreadModelAnime::Anime(float duration) {
    const glm::vec3 leverStart = lever.Get()->GetTransform().Position();
    const glm::quat knobStart = knobe.Get()->GetTransform().LocalRotation();
    glm::vec3 axis(0, 0, 1);
    if (knobeAxis == KnobeAxis::X) axis = glm::vec3(1, 0, 0);
    if (knobeAxis == KnobeAxis::Y) axis = glm::vec3(0, 1, 0);
    float elapsed = 0.0f;
    while (true) {
        engine::Entity* l = lever.Get();
        engine::Entity* k = knobe.Get();
        engine::Entity* p = leverPoint.Get();
        if (!l || !k || !p) break;
        const float t = duration > 0.0f ? Clamp01(elapsed / duration) : 1.0f;
        // The point is read again each frame, so the lever still arrives if leverPoint moves. The
        // knob's turn multiplies from the right, which makes its axis the knob's own.
        l->GetTransform().SetPosition(glm::mix(leverStart, p->GetTransform().Position(), t));
        k->GetTransform().SetLocalRotation(glm::normalize(knobStart * glm::angleAxis(glm::radians(-90.0f * t), axis)));
        if (t >= 1.0f) break;
        elapsed += engine::Time().deltaTime;
        co_await engine::NextFrame();
    }
    animeCoroutine = {};
}

void BreadModelAnime::RestPose() {
    if (engine::Entity* l = lever.Get()) {
        l->GetTransform().SetPosition(leverInitialPosition);
        l->GetTransform().SetRotation(leverInitialRotation);
    }
    if (engine::Entity* k = knobe.Get()) k->GetTransform().SetLocalRotation(knobeInitialLocalRotation);
}

// ---- FryingModelAnime --------------------------------------------------------------------------------

void FryingModelAnime::OnCreate() {
    if (engine::Entity* k = fryingKnobe.Get()) fryingKnobeInitialRotation = k->GetTransform().Rotation();
}

// Builds each pose from the rest rotation and not from the current one, so rounding doesn't add up
// and a restart begins at rest. The turn goes from 0 to 90 degrees about a world axis; a zero
// worldAxis can't be normalized and is replaced by Y.
engine::Routine FryingModelAnime::Anime(float duration) {
    const glm::vec3 axis = glm::dot(worldAxis, worldAxis) > 0.0f ? glm::normalize(worldAxis) : glm::vec3(0, 1, 0);
    float elapsed = 0.0f;
    while (true) {
        engine::Entity* k = fryingKnobe.Get();
        if (!k) break;
        const float t = duration > 0.0f ? Clamp01(elapsed / duration) : 1.0f;
        k->GetTransform().SetRotation(glm::normalize(glm::angleAxis(glm::radians(90.0f * t), axis) * fryingKnobeInitialRotation));
        if (t >= 1.0f) break;
        elapsed += engine::Time().deltaTime;
        co_await engine::NextFrame();
    }
    animeCoroutine = {};
}

void FryingModelAnime::RestPose() {
    if (engine::Entity* k = fryingKnobe.Get()) k->GetTransform().SetRotation(fryingKnobeInitialRotation);
}

// ---- BreadAnime ------------------------------------------------------------------------------------------

void BreadAnime::OnCreate() {
    // A station set in the scene data wins; otherwise the one on the same entity is used.
    if (!breadMaker.Get() && GetEntity()) breadMaker = engine::Ref<BreadMaker>(GetEntity()->GetComponent<BreadMaker>());
    if (BreadMaker* b = breadMaker.Get()) {
        breadTopPoint = b->breadTopPoint;
        breadBottomPoint = b->breadBottomPoint;
        b->OnCookingStart.Add(this, &BreadAnime::StartCookingAnimation);
        b->OnCookingStop.Add(this, &BreadAnime::StopCookingAnimation);
        // Records that the handlers were added, so OnDestroy removes them only in that case.
        subscribed_ = true;
    }
    if (GetEntity()) breadModelAnime = engine::Ref<BreadModelAnime>(GetEntity()->GetComponentInChildren<BreadModelAnime>(true));
}

void BreadAnime::OnDestroy() {
    if (!subscribed_) return;
    // The station may be destroyed before this component, so the Ref is tested again before the
    // handlers are removed.
    if (BreadMaker* b = breadMaker.Get()) {
        b->OnCookingStart.Remove(this, &BreadAnime::StartCookingAnimation);
        b->OnCookingStop.Remove(this, &BreadAnime::StopCookingAnimation);
    }
}

void BreadAnime::StartCookingAnimation(float) {
    BreadMaker* b = breadMaker.Get();
    HamburgerItem* item = b ? b->CurrentItem() : nullptr;
    // Without an item nothing moves, not even the lever, and the push sound isn't played.
    if (!item || !item->GetEntity()) return;
    if (cookingAnimCoroutine) StopRoutine(cookingAnimCoroutine);
    cookingAnimCoroutine = {};
    engine::Entity* bottom = breadBottomPoint.Get();
    // With no bottom point the target is the item's own position, so the move leaves it in place.
    const glm::vec3 target = bottom ? bottom->GetTransform().Position() : item->GetEntity()->GetTransform().Position();
    if (CanRun(*this)) cookingAnimCoroutine = StartRoutine(MoveItem(engine::Ref<HamburgerItem>(item), target, startDuration));
    if (BreadModelAnime* m = breadModelAnime.Get()) m->StartAnime(startDuration);
}

void BreadAnime::StopCookingAnimation() {
    BreadMaker* b = breadMaker.Get();
    HamburgerItem* item = b ? b->CurrentItem() : nullptr;
    // The lowering move has to end before the item rises, or two coroutines would set its position
    // in the same frames.
    if (cookingAnimCoroutine) StopRoutine(cookingAnimCoroutine);
    cookingAnimCoroutine = {};
    // Read now, before the station hands the item to the plate.
    float distance = 10.0f;
    // The rise is the height from the item to the plate's top point, but at least 10. With the top
    // at y = 14 and the item at y = 1 it is 13; with the top at y = 5 it would be 4 and becomes
    // 10. Without a plate or a top point it stays 10.
    if (item && item->GetEntity()) {
        Plate* plate = ScenePlate(GetWorld());
        engine::Entity* top = plate ? plate->GetTopTransform() : nullptr;
        if (top) distance = std::max(top->GetTransform().Position().y - item->GetEntity()->GetTransform().Position().y, 10.0f);
    }
    if (BreadModelAnime* m = breadModelAnime.Get()) m->Reset();
    Play("Ding");
    // This handle isn't kept in cookingAnimCoroutine, so starting the next item doesn't cut off
    // the flight of this one.
    if (item && CanRun(*this)) StartRoutine(Land(engine::Ref<HamburgerItem>(item), distance));
}

// Lifts the item straight up by distance, flies it to the plate's top point while it turns to the
// point's rotation, then replaces it through RenderOne. With a startDuration of 0.5 the rise takes
// 0.5 s and the flight 0.75 s. If the item disappears on the way, the coroutine ends and RenderOne
// isn't called.
engine::Routine BreadAnime::Land(engine::Ref<HamburgerItem> item, float distance) {
    if (!item.Get()) co_return;
    const glm::vec3 from = item.Get()->GetEntity()->GetTransform().Position();
    co_await MoveItem(item, from + glm::vec3(0, distance, 0), startDuration);
    HamburgerItem* food = item.Get();
    if (!food) co_return;
    Plate* plate = ScenePlate(GetWorld());
    // Looked up after the rise, since the plate may have changed meanwhile, and held by Ref
    // because it is used again after the flight.
    engine::Ref<engine::Entity> top(plate ? plate->GetTopTransform() : nullptr);
    const float flight = startDuration * 1.5f;
    if (engine::Entity* t = top.Get()) {
        if (FoodAnime* turn = food->GetEntity()->AddComponent<FoodAnime>()) turn->RotateToTarget(t, flight);
        co_await MoveItem(item, t->GetTransform().Position(), flight);
    }
    food = item.Get();
    if (!food) co_return;
    // MoveItem flew to the position the point had at take-off; this puts the item where the point
    // is now.
    if (engine::Entity* t = top.Get()) food->GetEntity()->GetTransform().SetPosition(t->GetTransform().Position());
    if (engine::World* w = GetWorld()) w->Destroy(food->GetEntity());
    // The plate is looked up once more, because the pointer from before the flight may no longer
    // be valid.
    if ((plate = ScenePlate(GetWorld()))) plate->RenderOne();
}

// ---- FryingPanAnime ----------------------------------------------------------------------------------------

void FryingPanAnime::OnCreate() {
    if (!fryingPan.Get() && GetEntity()) fryingPan = engine::Ref<FryingPan>(GetEntity()->GetComponent<FryingPan>());
    if (GetEntity()) {
        animator = engine::Ref<engine::Animator>(GetEntity()->GetComponent<engine::Animator>());
        fryingModelAnime = engine::Ref<FryingModelAnime>(GetEntity()->GetComponentInChildren<FryingModelAnime>(true));
    }
    if (FryingPan* p = fryingPan.Get()) {
        p->OnCookingStart.Add(this, &FryingPanAnime::StartCookingAnimation);
        p->OnCookingStop.Add(this, &FryingPanAnime::StopCookingAnimation);
        subscribed_ = true;
    }
}

void FryingPanAnime::OnDestroy() {
    if (!subscribed_) return;
    if (FryingPan* p = fryingPan.Get()) {
        p->OnCookingStart.Remove(this, &FryingPanAnime::StartCookingAnimation);
        p->OnCookingStop.Remove(this, &FryingPanAnime::StopCookingAnimation);
    }
}

void FryingPanAnime::StartCookingAnimation(float) {
    // The frying sound depends on the model being there, while the stop handler silences it in
    // either case.
    if (FryingModelAnime* m = fryingModelAnime.Get()) {
        m->StartAnime(startDuration);
        Play("Frying");
    }
}

void FryingPanAnime::StopCookingAnimation() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("EndCooking");
    if (FryingModelAnime* m = fryingModelAnime.Get()) m->Reset();
    Stop("Frying");
    Play("Ding");
    FryingPan* p = fryingPan.Get();
    // The item is taken during the event and passed on as a Ref, because Throw first waits and the
    // station's current item may be another one by then.
    HamburgerItem* item = p ? p->CurrentItem() : nullptr;
    if (item && CanRun(*this)) StartRoutine(Throw(engine::Ref<HamburgerItem>(item)));
}

// Waits kThrowDelay, tosses the item up with a full turn, then flies it to the plate with a second
// one. With a startDuration of 0.5 the toss takes 0.5 s and the flight 1 s; at 0.5 s into the
// flight the turn to the plate's rotation begins, so both end at about the same time.
engine::Routine FryingPanAnime::Throw(engine::Ref<HamburgerItem> item) {
    co_await engine::WaitSeconds(kThrowDelay);
    HamburgerItem* food = item.Get();
    if (!food || !food->GetEntity()) co_return;
    engine::Entity* e = food->GetEntity();
    // Detached before the toss, so that movement of the former parent no longer carries the item
    // along.
    e->SetParent(nullptr, true);
    const glm::vec3 axis = GetTransform().Right();
    // The toss follows the pan's forward direction, or this entity's own when no pan is set. A
    // zero vector is left as it is, since normalizing it would give NaN.
    glm::vec3 up = pan.Get() ? pan.Get()->GetTransform().Forward() : GetTransform().Forward();
    if (glm::dot(up, up) > 0.0f) up = glm::normalize(up);
    if (FoodAnime* turn = FoodAnimeOf(*food)) turn->RotateAnime(axis, startDuration, 360.0f);
    co_await MoveItem(item, e->GetTransform().Position() + up * kThrowDistance, startDuration);

    food = item.Get();
    if (!food) co_return;
    // Fetched again after the wait; the pointer from before the toss isn't used past this point.
    e = food->GetEntity();
    Plate* plate = ScenePlate(GetWorld());
    engine::Ref<engine::Entity> top(plate ? plate->GetTopTransform() : nullptr);
    const glm::vec3 start = e->GetTransform().Position();
    // Without a plate or a top point the target is the item's own position: it turns in place for
    // the flight's duration and is then removed as usual.
    const glm::vec3 target = top.Get() ? top.Get()->GetTransform().Position() : start;
    if (FoodAnime* turn = FoodAnimeOf(*food)) turn->RotateAnime(axis, startDuration, 360.0f);
    const float flight = startDuration * 2.0f;
    // Once startDuration of the flight has passed, a further turn brings it to the point's rotation.
    bool turnedToPlate = false;
    // The flight is written out here instead of awaiting MoveItem, because the turn to the plate
    // has to start partway through it.
    float elapsed = 0.0f;
    while (flight > 0.0f) {
        co_await engine::NextFrame();
        food = item.Get();
        if (!food) co_return;
        elapsed += engine::Time().deltaTime;
        if (elapsed >= flight) break;
        food->GetEntity()->GetTransform().SetPosition(glm::mix(start, target, Clamp01(elapsed / flight)));
        if (!turnedToPlate && elapsed >= startDuration) {
            turnedToPlate = true;
            if (FoodAnime* last = food->GetEntity()->AddComponent<FoodAnime>()) last->RotateToTarget(top.Get(), startDuration);
        }
    }
    // The item is known to exist here: it was checked after the last wait, and leaving the loop by
    // break involves no further wait. This also sets the exact target, which the loop leaves out.
    food->GetEntity()->GetTransform().SetPosition(target);
    // Covers a flight in which the loop never started the turn: a duration of zero, or one long
    // frame, such as elapsed going from 0.4 to 1.1 with a startDuration of 0.5 and a flight of 1.
    if (!turnedToPlate)
        if (FoodAnime* last = food->GetEntity()->AddComponent<FoodAnime>()) last->RotateToTarget(top.Get(), startDuration);
    // Leaves the item at the plate for one more frame before it is replaced.
    co_await engine::NextFrame();
    food = item.Get();
    if (food)
        if (engine::World* w = GetWorld()) w->Destroy(food->GetEntity());
    // Reached even if the item disappeared during that last frame, whereas a loss earlier in the
    // throw returns without calling RenderOne.
    if ((plate = ScenePlate(GetWorld()))) plate->RenderOne();
}

}  // namespace Hamburgers

// ---- registration ------------------------------------------------------------------------------------------

ENGINE_TYPE(Hamburgers::FoodAnime, "Hamburgers.FoodAnime") { type.Base<engine::Component>(); }

ENGINE_TYPE(Hamburgers::BreadModelAnime, "Hamburgers.BreadModelAnime") {
    using B = Hamburgers::BreadModelAnime;
    type.Base<engine::Component>()
        .Field("lever", &B::lever)
        .Field("knobe", &B::knobe)
        .Field("leverPoint", &B::leverPoint)
        .Field("knobeAxis", &B::knobeAxis);
}

ENGINE_TYPE(Hamburgers::FryingModelAnime, "Hamburgers.FryingModelAnime") {
    using F = Hamburgers::FryingModelAnime;
    type.Base<engine::Component>().Field("fryingKnobe", &F::fryingKnobe).Field("worldAxis", &F::worldAxis);
}

// The two bread points and breadModelAnime aren't registered as fields, because OnCreate fills
// them from the station and the child entities.
ENGINE_TYPE(Hamburgers::BreadAnime, "Hamburgers.BreadAnime") {
    using B = Hamburgers::BreadAnime;
    type.Base<engine::Component>().Field("breadMaker", &B::breadMaker).Field("startDuration", &B::startDuration);
}

ENGINE_TYPE(Hamburgers::FryingPanAnime, "Hamburgers.FryingPanAnime") {
    using F = Hamburgers::FryingPanAnime;
    type.Base<engine::Component>()
        .Field("fryingPan", &F::fryingPan)
        .Field("pan", &F::pan)
        .Field("startDuration", &F::startDuration);
}
