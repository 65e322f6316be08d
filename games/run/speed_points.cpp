/*
 * Turns speed points into movement speed and computes the level a rebirth needs. A points event
 * reaches the controller, which asks the singleton map for a speed on a logarithmic curve and
 * writes it to the walking action and the animator. The original run speed has to be captured
 * before such an event overwrites it, because animation playback is scaled against it.
 */
#include "games/run/speed_points.h"

#include <algorithm>
#include <cmath>

#include "engine/types.h"

namespace Runs {

int RespawnSystem::GetRespawnNeedLevels(int times) {
    // Beyond 100,000 rebirths either way the need is far above the int range, so the
    // product is taken from the bound (it can't overflow) and still reads as the maximum.
    const std::int64_t t = std::clamp<std::int64_t>(times, -100000, 100000);
    // One of two neighbouring integers is even, so the halving is exact: 3 gives 3 * 4 * 5 / 2 +
    // 10 = 40.
    return Progress::ClampToInt(t * (t + 1) * 5 / 2 + 10);
}

float SpeedDataMap::GetSpeedFromValue(int value) const {
    if (value >= thresholdValue) return maxSpeed;
    const float v = value > 0 ? static_cast<float>(value) : 0.0f;
    // Dividing by this log makes the curve meet maxSpeed at the threshold. With the default
    // fields, 1000 points give 5 + ln(101) * 15 / ln(100001), about 11.0.
    const float top = std::log(k * static_cast<float>(thresholdValue) + 1.0f);
    // The negated test also catches NaN from a negative k; k = 0 gives log(1) = 0, which must not
    // become a divisor.
    if (!(top > 0.0f)) return minSpeed;
    return minSpeed + std::log(k * v + 1.0f) * ((maxSpeed - minSpeed) / top);
}

void RunSpeedController::OnCreate() {
    if (SpeedValue* v = speedValue.Get()) {
        v->OnSpeedValueChange.Add(this, &RunSpeedController::OnSpeedValueChanged);
        subscribed_ = true;
    }
    if (!animator.Get() && GetEntity()) animator = GetEntity()->GetComponentInChildren<engine::Animator>(true);
    if (Characters::LocoAction* l = locoAction.Get()) originalSpeed = l->runSpeed;
    if (!(originalSpeed > 0.0f) || !std::isfinite(originalSpeed)) {
        // The animator's playback speed is the run speed over this one.
        engine::LogWarningF("RunSpeedController: the walking action's run speed {} can't be divided by; 5 is used",
                            originalSpeed);
        originalSpeed = 5.0f;
    }
}

void RunSpeedController::OnDestroy() {
    if (!subscribed_) return;
    if (SpeedValue* v = speedValue.Get()) v->OnSpeedValueChange.Remove(this, &RunSpeedController::OnSpeedValueChanged);
    subscribed_ = false;
}

// The change amount is ignored and the total read again, so the events with 0 sent by Load and
// Reset refresh the speeds too. Speed 10 with originalSpeed 5 gives walking 5, running 10 and
// playback 2.
void RunSpeedController::OnSpeedValueChanged(int) {
    SpeedValue* v = speedValue.Get();
    SpeedDataMap* map = SpeedDataMap::Instance();
    if (!v || !map) return;
    const float speed = map->GetSpeedFromValue(v->allSpeedValue);
    if (Characters::LocoAction* l = locoAction.Get()) {
        l->walkSpeed = speed * 0.5f;
        l->runSpeed = speed;
    }
    if (engine::Animator* a = animator.Get())
        if (originalSpeed > 0.0f) a->speed = speed / originalSpeed;
}

}  // namespace Runs

ENGINE_TYPE(Runs::SpeedAttribute, "Runs.SpeedAttribute") {
    Runs::SpeedAttributeFields(type);
}

ENGINE_TYPE(Runs::SpeedValue, "Runs.SpeedValue") {
    Runs::SpeedValueFields(type);
}

ENGINE_TYPE(Runs::AddSpeed, "Runs.AddSpeed") {
    Runs::AddSpeedFields(type);
}

ENGINE_TYPE(Runs::RespawnSystem, "Runs.RespawnSystem") {
    Runs::RespawnFields(type);
}

ENGINE_TYPE(Runs::SpeedDataMap, "Runs.SpeedDataMap") {
    using T = Runs::SpeedDataMap;
    type.Base<engine::Component>()
        .Field("minSpeed", &T::minSpeed)
        .Field("maxSpeed", &T::maxSpeed)
        .Field("thresholdValue", &T::thresholdValue)
        .Field("k", &T::k);
}

ENGINE_TYPE(Runs::RunSpeedController, "Runs.RunSpeedController") {
    using T = Runs::RunSpeedController;
    // subscribed_ is not registered: it is runtime state that OnCreate sets.
    type.Base<engine::Component>()
        .Field("speedValue", &T::speedValue)
        .Field("locoAction", &T::locoAction)
        .Field("originalSpeed", &T::originalSpeed)
        .Field("animator", &T::animator);
}
