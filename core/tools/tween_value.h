#pragma once
// One float moved toward a target at a constant speed, one step per frame on
// the scaled game clock, optionally snapping to the target once it is close.
//
// A move takes its first step inside MoveTo (so IsMoving is true on return
// unless it already finished) and then one step per frame from Update(). A
// paused clock (time scale 0) freezes the move. Steps are counted per frame:
// Update() in the frame the move started, or a second Update() in one frame,
// does nothing.

#include <cstdint>

namespace Tools {

class TweenValue {
public:
    float Value() const { return value; }
    bool IsMoving() const { return moving; }

    // Stops a running move and sets the value.
    void SetImmediate(float v);
    // Moves toward target at |moveSpeed| units per second. A snapThreshold above 0
    // replaces defaultSnapThreshold for this move; without snap no snapping happens.
    void MoveTo(float target, float moveSpeed, bool snap = true, float snapThreshold = 0.0f);
    // A target not above the value is taken at once; otherwise as MoveTo.
    void MoveToIncrease(float target, float increaseSpeed, bool snap = true, float snapThreshold = 0.0f);
    // A target not below the value is taken at once; otherwise as MoveTo.
    void MoveToDecrease(float target, float decreaseSpeed, bool snap = true, float snapThreshold = 0.0f);
    // Stops a running move; the value stays where it is.
    void Cancel();

    // The per-frame step of a running move.
    void Update();

    float value = 0.0f;
    float defaultSnapThreshold = 0.01f;
    float targetValue = 0.0f;
    float speed = 0.0f;
    bool moving = false;
    bool snapOnClose = true;

private:
    // Takes one step; false once the move is done.
    bool Step();
    void Finish();

    // The running move: its direction, threshold and the frame of its last step.
    bool running_ = false;
    float direction_ = 1.0f;
    float threshold_ = 0.0f;
    std::int64_t lastStepFrame_ = 0;
};

// True when a and b differ by less than a millionth of the larger magnitude, or
// by a vanishingly small amount near zero.
bool Approximately(float a, float b);

}  // namespace Tools
