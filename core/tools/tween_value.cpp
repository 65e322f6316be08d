/*
 * Moves a float toward a target at constant speed, at most one step per frame. MoveTo stores the
 * run's state and takes the first step itself; Update takes the later ones. Once Step returns
 * false, Finish ends the run with value exactly on the target.
 */
#include "core/tools/tween_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/clock.h"
#include "engine/log.h"

namespace Tools {

bool Approximately(float a, float b) {
    // Keeps the tolerance above zero, so two zeros pass the strict comparison. Elsewhere it is
    // relative: near 1000 it is about 0.001.
    const float tiny = std::numeric_limits<float>::denorm_min() * 8.0f;
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), tiny);
}

void TweenValue::SetImmediate(float v) {
    Cancel();
    value = v;
}

void TweenValue::Cancel() {
    running_ = false;
    moving = false;
}

void TweenValue::MoveToIncrease(float target, float increaseSpeed, bool snap, float snapThreshold) {
    if (!(target > value)) {
        SetImmediate(target);
        return;
    }
    MoveTo(target, increaseSpeed, snap, snapThreshold);
}

void TweenValue::MoveToDecrease(float target, float decreaseSpeed, bool snap, float snapThreshold) {
    if (!(target < value)) {
        SetImmediate(target);
        return;
    }
    MoveTo(target, decreaseSpeed, snap, snapThreshold);
}

void TweenValue::MoveTo(float target, float moveSpeed, bool snap, float snapThreshold) {
    // Comes before the checks, so even an ignored move stops the running one and leaves value
    // where it was.
    Cancel();
    if (std::isnan(target) || std::isnan(moveSpeed) || std::isinf(target)) {
        // A move toward no number would never end and would carry the value off with it.
        engine::LogWarningF("TweenValue: move to {} at speed {} ignored", target, moveSpeed);
        return;
    }
    // A threshold of zero or less selects the default; without snap it is 0.
    const float threshold = snap ? (snapThreshold > 0.0f ? snapThreshold : defaultSnapThreshold) : 0.0f;
    if (std::fabs(target - value) <= threshold || Approximately(value, target)) {
        value = target;
        return;
    }

    moving = true;
    targetValue = target;
    speed = std::fabs(moveSpeed);
    snapOnClose = snap;
    if (Approximately(speed, 0.0f)) {
        value = target;
        Finish();
        return;
    }
    if (snap && std::fabs(target - value) <= threshold) {
        value = target;
        Finish();
        return;
    }
    direction_ = target - value >= 0.0f ? 1.0f : -1.0f;
    threshold_ = threshold;
    running_ = true;
    // Marks this frame as used, so an Update later in the same frame does not step twice.
    lastStepFrame_ = engine::Time().frameCount;
    if (!Step()) Finish();
}

void TweenValue::Update() {
    if (!running_) return;
    const std::int64_t frame = engine::Time().frameCount;
    if (frame == lastStepFrame_) return;
    lastStepFrame_ = frame;
    if (!Step()) Finish();
}

bool TweenValue::Step() {
    const float next = value + speed * engine::Time().deltaTime * direction_;
    // Comparing by direction catches overshoot: from 9.8 toward 10, a step of 0.5 gives 10.3, and
    // value is set to 10.
    const bool reached = direction_ > 0.0f ? next >= targetValue : next <= targetValue;
    if (reached) {
        value = targetValue;
        return false;
    }
    value = next;
    if (snapOnClose && std::fabs(next - targetValue) <= threshold_) {
        value = targetValue;
        return false;
    }
    return true;
}

void TweenValue::Finish() {
    running_ = false;
    moving = false;
}

}  // namespace Tools
