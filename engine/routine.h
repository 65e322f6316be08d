#pragma once
// Resumable routines on C++20 coroutines.
//
//   engine::Routine Blink() {
//       for (;;) {
//           co_await engine::WaitSeconds(0.5f);
//           ...
//       }
//   }
//   StartRoutine(Blink());
//
// The first step runs at once inside StartRoutine; later steps run after a
// wait. A routine belongs to a component and ends when that component's object
// is deactivated or destroyed; it can't be started on an inactive object.
// Waits: WaitSeconds (game time), WaitRealSeconds (unscaled), NextFrame,
// EndOfFrame, NextFixedStep, WaitUntil / WaitWhile (checked once a frame), and
// `co_await OtherRoutine()` (runs the inner routine to its end first).
//
// Coroutine lambdas must not capture: their captures die with the lambda.
// Pass what they need as parameters (those are copied into the routine).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

struct RoutineWait {
    enum class Kind { None, Frame, EndOfFrame, FixedStep, ScaledSeconds, RealSeconds, Condition, Child };
    Kind kind = Kind::None;
    double until = 0.0;
    std::int64_t sinceFrame = 0;   // Frame: suspended during this frame
    std::int64_t sinceStep = 0;    // FixedStep: suspended at this step count
    std::function<bool()> condition;  // Condition: resume when true
    std::uint64_t child = 0;       // Child: resume when this routine has ended
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct ChildAwaiter;

    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        RoutineScheduler* scheduler = nullptr;
        Component* owner = nullptr;
        std::uint64_t id = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        ChildAwaiter await_transform(Routine&& child);
        template <class A>
        A&& await_transform(A&& awaitable) noexcept {
            return std::forward<A>(awaitable);
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return ChildAwaiter{std::move(child)};
}

// Identifies a started routine; stopping an ended one does nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct SimpleWait {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Game seconds (stand still while the time scale is 0). 0 or less: next frame.
detail::SimpleWait WaitSeconds(float seconds);
// Real seconds, whatever the time scale.
detail::SimpleWait WaitRealSeconds(float seconds);
detail::SimpleWait NextFrame();
// After every component's late frame call and the frame's drawing.
detail::SimpleWait EndOfFrame();
// After the next physics step.
detail::SimpleWait NextFixedStep();
detail::SimpleWait WaitUntil(std::function<bool()> condition);
detail::SimpleWait WaitWhile(std::function<bool()> condition);

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once. owner may be nullptr (a routine of the world).
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    // Called by the world at the points of its frame.
    void ResumeFrame();       // next-frame, seconds, condition and child waits
    void ResumeFixedStep();   // after a physics step
    void ResumeEndOfFrame();

private:
    friend struct Routine::ChildAwaiter;
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint64_t parent = 0;
        bool running = false;
        bool stopped = false;
    };
    Entry* Find(std::uint64_t id) const;
    RoutineHandle StartChild(Component* owner, Routine routine, std::uint64_t parent, bool& finished);
    // Resumes one step; returns false when the routine has ended.
    bool Step(Entry& e);
    void Finish(Entry& e);
    void Kill(Entry& e);
    template <class Pred>
    void ResumeWhere(Pred pred);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int passDepth_ = 0;
};

}  // namespace engine
