#pragma once
// Value tweens: a value moved from where it is to a target over a duration
// along an ease, stepped once per frame by the world's TweenSystem.
//
//   engine::tween::ScaleTo(*panel, 1.0f, 0.2f)->SetEase(engine::tween::Ease::OutBack);
//
//   auto seq = engine::tween::MakeSequence();
//   seq->Append(engine::tween::ScaleTo(*toast, 1.0f, 0.2f)).AppendInterval(1.5f)
//       .Append(engine::tween::MoveYTo(*toast, y, 0.5f)).Join(engine::tween::ScaleTo(*toast, 0.0f, 0.5f));
//   seq->OnComplete([] { ... });
//
// A tween plays as soon as it is made: its first step comes with the next
// frame (the start value is read then, not when it is made), on the scaled
// game clock unless SetUnscaled. Appending a tween to a sequence hands it
// over: it then runs at its place on the sequence's timeline only.
// A tween on an object ends (without completing) once that object is
// destroyed; a sequence ends with any of its tweens' objects.
// Completion callbacks run on the main thread; a failing one is logged.

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"

namespace engine {
class Entity;
}

namespace engine::tween {

// Penner's overshoot for the back eases.
inline constexpr float kBackOvershoot = 1.70158f;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutSine,
    InBack,
    OutBack,
    InOutBack
};

// The eased fraction for t in [0, 1] (clamped); 0 -> 0 and 1 -> 1 for every ease.
float Evaluate(Ease ease, float t, float overshoot = kBackOvershoot);

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease, float overshoot = kBackOvershoot);
    Tween& SetUnscaled(bool unscaled = true);
    Tween& OnComplete(std::function<void()> callback);

    // Stops it where it is; the completion callback does not run.
    void Kill();
    // Jumps to the end and completes now.
    void Complete();

    bool IsPlaying() const { return !killed_ && !complete_; }
    bool IsComplete() const { return complete_; }
    bool IsKilled() const { return killed_; }
    virtual float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    bool Unscaled() const { return unscaled_; }
    bool Nested() const { return nested_; }

    // Advances by `seconds`; used by TweenSystem and sequences.
    void Advance(float seconds);
    // False once the object it moves is gone.
    virtual bool TargetAlive() const { return true; }

  protected:
    explicit Tween(float duration);
    // Reads the start value (first step).
    virtual void Begin() {}
    // Sets the value for the eased fraction.
    virtual void Apply(float eased) {}
    // A sequence's own stepping; returns true when the whole timeline is done.
    virtual bool Step(float elapsed);
    void Finish();

    Ease ease_ = Ease::Linear;
    float overshoot_ = kBackOvershoot;

  private:
    friend class Sequence;
    float duration_;
    float elapsed_ = 0;
    bool begun_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool unscaled_ = false;
    bool nested_ = false;
    std::function<void()> onComplete_;
};

using TweenPtr = std::shared_ptr<Tween>;

// A timeline of tweens, intervals and callbacks.
class Sequence : public Tween {
  public:
    Sequence();
    // After everything so far.
    Sequence& Append(TweenPtr tween);
    // Together with the last appended tween (same start).
    Sequence& Join(TweenPtr tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);

    float Duration() const override { return end_; }
    bool TargetAlive() const override;

  protected:
    bool Step(float elapsed) override;

  private:
    struct Entry {
        float start = 0;
        TweenPtr tween;                  // or
        std::function<void()> callback;  // at `start`
        bool done = false;
    };
    void Adopt(const TweenPtr& tween);
    std::vector<Entry> entries_;
    float end_ = 0;
    float lastStart_ = 0;
};

// Any vector value through a getter and a setter; `owner` (optional) ends the tween when it is gone.
TweenPtr To(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, glm::vec3 to,
            float duration, Object* owner = nullptr);
TweenPtr To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
            Object* owner = nullptr);

// Local scale of an object.
TweenPtr ScaleTo(Entity& target, glm::vec3 to, float duration);
TweenPtr ScaleTo(Entity& target, float to, float duration);
// Local (or world) position of an object.
TweenPtr MoveTo(Entity& target, glm::vec3 to, float duration, bool world = false);
TweenPtr MoveYTo(Entity& target, float y, float duration, bool world = false);

std::shared_ptr<Sequence> MakeSequence();

// The world service that steps every playing tween once per frame (at the
// start of the frame, after messages, with that frame's time).
class TweenSystem : public System {
  public:
    void BeginFrame(World& world) override;
    void Add(TweenPtr tween);
    // Playing tweens (top level; sequences count once).
    std::size_t Count() const;
    void KillAll();

  private:
    std::vector<TweenPtr> tweens_;
};

// The world's tween system (added on first use).
TweenSystem& Tweens(World& world);

}  // namespace engine::tween
