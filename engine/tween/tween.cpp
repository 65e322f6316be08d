/*
 * Moves values over time along easing curves. The functions that make tweens register them with
 * the current world's TweenSystem, whose BeginFrame advances them by the frame's time. Advance
 * adds that time and calls Step, which reads the start value once, applies the eased value and
 * reports whether the end is reached; Finish then runs the completion callback. A Sequence
 * replaces Step to place its entries on its own timeline, and tweens given to it are marked nested
 * so that the system leaves them alone.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"

namespace engine::tween {

// The overshoot s matters only to the Back curves, which leave the range 0 to 1. With s = 1.7 and
// t = 0.5, InBack gives -0.0875 and OutBack 1.0875.
float Evaluate(Ease ease, float t, float s) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * 3.14159265358979f));
        case Ease::InBack:
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half runs its own curve, with u going from 0 to 1 and then from -1 to 0; both
            // give 0.5 in the middle, so there is no jump.
            const float k = s * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * (u * u * ((k + 1.0f) * u - k));
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }
    }
    return t;
}

// ---- Tween -----------------------------------------------------------------

Tween::Tween(float duration) : duration_(std::max(0.0f, duration)) {}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    ease_ = ease;
    overshoot_ = overshoot;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

// There is room for one callback; a later call replaces the earlier one.
Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

// Only sets a flag: the value stays where it is and the completion callback doesn't run. The
// system drops the tween in its next BeginFrame.
void Tween::Kill() {
    killed_ = true;
}

void Tween::Complete() {
    if (!IsPlaying()) return;
    if (!TargetAlive()) {
        Kill();
        return;
    }
    // Jumps to the end but doesn't move back a tween that is already past it. A tween that hasn't
    // started still reads its start value in Step first.
    elapsed_ = std::max(elapsed_, Duration());
    Step(elapsed_);
    Finish();
}

void Tween::Advance(float seconds) {
    if (!IsPlaying()) return;
    if (!TargetAlive()) {
        Kill();
        return;
    }
    // Negative time counts as zero, so a tween doesn't run backwards.
    elapsed_ += std::max(0.0f, seconds);
    if (Step(elapsed_)) Finish();
}

bool Tween::Step(float elapsed) {
    // The start value is read on the first step, not at creation, so a tween late in a sequence
    // starts from where the earlier ones left its target.
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    // A zero duration goes straight to the end instead of dividing by zero. Otherwise 0.5 s of 2 s
    // gives t = 0.25, which OutQuad turns into 0.4375.
    const float t = duration_ > 0.0f ? std::min(1.0f, elapsed / duration_) : 1.0f;
    Apply(t >= 1.0f ? 1.0f : Evaluate(ease_, t, overshoot_));
    return elapsed >= duration_;
}

void Tween::Finish() {
    // The setter called by the last step may have killed the tween; then the completion callback
    // must not run.
    if (complete_ || killed_) return;
    complete_ = true;
    if (!onComplete_) return;
    // Already marked complete and with the callback moved out, the tween can't run it a second
    // time if the callback calls Complete(). An exception is logged so that the other tweens still
    // get their frame.
    auto callback = std::move(onComplete_);
    try {
        callback();
    } catch (const std::exception& e) {
        LogError(std::string("Tween: completion callback failed: ") + e.what());
    } catch (...) {
        LogError("Tween: completion callback failed");
    }
}

// ---- Sequence --------------------------------------------------------------

Sequence::Sequence() : Tween(0.0f) {}

// The tween was usually registered with the system when it was made. Without this mark BeginFrame
// would advance it as well as the sequence.
void Sequence::Adopt(const TweenPtr& tween) {
    tween->nested_ = true;
}

// Appending 2 s, joining 3 s and appending 1 s gives starts 0, 0 and 3 and an end of 4. The
// duration is taken as it is now; a nested sequence that grows later doesn't push back what
// follows.
Sequence& Sequence::Append(TweenPtr tween) {
    if (!tween || tween.get() == this) return *this;
    Adopt(tween);
    lastStart_ = end_;
    end_ += tween->Duration();
    entries_.push_back({lastStart_, std::move(tween), {}, false});
    return *this;
}

Sequence& Sequence::Join(TweenPtr tween) {
    if (!tween || tween.get() == this) return *this;
    Adopt(tween);
    end_ = std::max(end_, lastStart_ + tween->Duration());
    entries_.push_back({lastStart_, std::move(tween), {}, false});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    end_ += std::max(0.0f, seconds);
    // A Join after the pause starts when the pause ends, not with the tween before it.
    lastStart_ = end_;
    return *this;
}

// Takes no time and leaves lastStart_ alone, so a following Join still starts together with the
// last tween.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    entries_.push_back({end_, nullptr, std::move(callback), false});
    return *this;
}

// One unfinished entry whose target is gone, even one that hasn't started, ends the whole
// sequence, including its remaining callbacks. Finished entries no longer count.
bool Sequence::TargetAlive() const {
    return std::all_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.done || !e.tween || e.tween->TargetAlive(); });
}

// Runs whatever is due at this time in the order it was added, so one long frame can pass through
// several entries. The sequence's own ease is not used; each tween follows its own.
bool Sequence::Step(float elapsed) {
    bool allDone = true;
    // Index loop: a callback may append.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.done) continue;
        // Later entries can start earlier, so the loop goes on: append 2 s, add a callback (start
        // 2), then join a tween (start 0).
        if (elapsed < e.start) {
            allDone = false;
            continue;
        }
        if (e.tween) {
            Tween& t = *e.tween;
            // A tween killed or completed from elsewhere no longer holds the sequence up, though
            // its time still counts in end_.
            if (!t.IsPlaying()) {
                e.done = true;
                continue;
            }
            // Set from the sequence's time rather than added up: at 2.3 s, an entry that starts at
            // 2 is 0.3 s in. The tween's own unscaled setting has no effect here.
            t.elapsed_ = elapsed - e.start;
            if (t.Step(t.elapsed_)) {
                e.done = true;
                t.Finish();
            } else {
                allDone = false;
            }
        } else {
            // Marking the entry and copying its callback come before the call, because the
            // callback may append, which can move the entries and leave e dangling.
            e.done = true;
            auto callback = entries_[i].callback;
            try {
                if (callback) callback();
            } catch (const std::exception& ex) {
                LogError(std::string("Tween: sequence callback failed: ") + ex.what());
            }
        }
    }
    // The time test makes a pause at the end count. With no entries and no pause this is true at
    // once.
    return allDone && elapsed >= end_;
}

// ---- value tweens ----------------------------------------------------------

namespace {

class VectorTween : public Tween {
  public:
    VectorTween(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, glm::vec3 to,
                float duration, Object* owner)
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), to_(to), bound_(owner != nullptr) {
        if (owner) owner_ = owner->weak_from_this();
    }
    bool TargetAlive() const override {
        // An empty weak pointer can't tell a tween made without an owner, which stays alive, from
        // one whose owner is gone; bound_ does.
        if (!bound_) return true;
        auto o = owner_.lock();
        return o && !o->IsDestroying();
    }

  protected:
    void Begin() override { from_ = get_ ? get_() : glm::vec3(0.0f); }
    // With a Back curve e can lie outside 0 to 1 and the value passes its ends: from 0 to 10,
    // 1.0875 gives 10.875.
    void Apply(float e) override {
        if (set_) set_(from_ + (to_ - from_) * e);
    }

  private:
    std::function<glm::vec3()> get_;
    std::function<void(const glm::vec3&)> set_;
    glm::vec3 from_{0.0f};
    glm::vec3 to_;
    bool bound_;
    std::weak_ptr<Object> owner_;
};

// The tween is returned even when no world runs, so callers can go on setting it up.
TweenPtr Play(TweenPtr t) {
    if (World* w = World::Current())
        Tweens(*w).Add(t);
    else
        LogWarning("Tween: no world runs; the tween will not play");
    return t;
}

}  // namespace

TweenPtr To(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, glm::vec3 to,
            float duration, Object* owner) {
    return Play(std::make_shared<VectorTween>(std::move(get), std::move(set), to, duration, owner));
}

// The number travels in x of a vector tween, with y and z at 0, so both kinds share one
// implementation.
TweenPtr To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
            Object* owner) {
    auto g = [get = std::move(get)] { return glm::vec3(get ? get() : 0.0f, 0.0f, 0.0f); };
    auto s = [set = std::move(set)](const glm::vec3& v) {
        if (set) set(v.x);
    };
    return To(std::move(g), std::move(s), glm::vec3(to, 0.0f, 0.0f), duration, owner);
}

TweenPtr ScaleTo(Entity& target, glm::vec3 to, float duration) {
    Ref<Entity> ref(&target);
    return To([ref] { return ref ? ref->GetTransform().LocalScale() : glm::vec3(1.0f); },
              [ref](const glm::vec3& v) {
                  if (ref) ref->GetTransform().SetLocalScale(v);
              },
              to, duration, &target);
}

TweenPtr ScaleTo(Entity& target, float to, float duration) {
    return ScaleTo(target, glm::vec3(to), duration);
}

// In world space each step converts the position through the parent as it stands then, so a moving
// parent doesn't shift the goal.
TweenPtr MoveTo(Entity& target, glm::vec3 to, float duration, bool world) {
    Ref<Entity> ref(&target);
    return To(
        [ref, world] {
            if (!ref) return glm::vec3(0.0f);
            return world ? ref->GetTransform().Position() : ref->GetTransform().LocalPosition();
        },
        [ref, world](const glm::vec3& v) {
            if (!ref) return;
            if (world)
                ref->GetTransform().SetPosition(v);
            else
                ref->GetTransform().SetLocalPosition(v);
        },
        to, duration, &target);
}

TweenPtr MoveYTo(Entity& target, float y, float duration, bool world) {
    Ref<Entity> ref(&target);
    auto read = [ref, world] {
        if (!ref) return glm::vec3(0.0f);
        return world ? ref->GetTransform().Position() : ref->GetTransform().LocalPosition();
    };
    // Only y moves; x and z are read fresh on every step.
    return To([read] { return read().y; },
              [ref, read, world](float v) {
                  if (!ref) return;
                  glm::vec3 p = read();
                  p.y = v;
                  if (world)
                      ref->GetTransform().SetPosition(p);
                  else
                      ref->GetTransform().SetLocalPosition(p);
              },
              y, duration, &target);
}

// It is registered while still empty, and an empty sequence finishes on its first advance, so fill
// it before the next BeginFrame.
std::shared_ptr<Sequence> MakeSequence() {
    auto s = std::make_shared<Sequence>();
    Play(s);
    return s;
}

// ---- TweenSystem -------------------------------------------------------------

void TweenSystem::BeginFrame(World&) {
    const Clock& c = Time();
    // Callbacks may add tweens or call KillAll, which would upset a loop over tweens_ itself. The
    // copy also keeps each tween alive meanwhile; tweens added now start next frame.
    auto playing = tweens_;
    for (auto& t : playing) {
        if (t->Nested() || !t->IsPlaying()) continue;
        t->Advance(t->Unscaled() ? c.unscaledDeltaTime : c.deltaTime);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const TweenPtr& t) { return t->Nested() || !t->IsPlaying(); }),
                  tweens_.end());
}

void TweenSystem::Add(TweenPtr tween) {
    if (tween) tweens_.push_back(std::move(tween));
}

// Finished and nested tweens stay in the list until the next BeginFrame, so its size would be too
// high.
std::size_t TweenSystem::Count() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return !t->Nested() && t->IsPlaying(); }));
}

void TweenSystem::KillAll() {
    // A BeginFrame under way goes through its own copy; the flag makes it skip these tweens, which
    // clearing the list alone would not.
    for (auto& t : tweens_) t->Kill();
    tweens_.clear();
}

TweenSystem& Tweens(World& world) {
    if (auto* s = world.GetSystem<TweenSystem>()) return *s;
    return *world.AddSystem(std::make_unique<TweenSystem>());
}

}  // namespace engine::tween
