/*
 * Builds and samples keyframe curves. Evaluate finds the two keys around a time by binary search,
 * so keys must be in time order. The constructor sorts them and AddKey inserts in place; code that
 * changes the public vector directly has to call SortKeys before the next lookup.
 */
#include "engine/curve.h"

#include <algorithm>
#include <cmath>

#include "engine/types.h"

namespace engine {

Curve::Curve(std::vector<CurveKey> k) : keys(std::move(k)) {
    SortKeys();
}

Curve Curve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return Curve({{timeStart, valueStart, 0, 0}});
    return Curve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero in the slope; a single key gives a constant valueStart.
    if (timeStart == timeEnd) return Curve({{timeStart, valueStart, 0, 0}});
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return Curve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

void Curve::SortKeys() {
    // Stable, so keys sharing a time keep their given order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

int Curve::AddKey(const CurveKey& key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const CurveKey& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys.insert(it, key);
    }
    return static_cast<int>(it - keys.begin());
}

float Curve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    // NaN fails both range checks below and the search would then return end().
    if (std::isnan(time)) return keys.front().value;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    // Either slope infinite: a step, held until the next key.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    // Slopes are per unit of time, so dt scales them to the segment. Linear(0, 0, 2, 10) at 0.5
    // has slope 5 and s = 0.25: 1.40625 + 1.5625 - 0.46875 = 2.5.
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine

ENGINE_TYPE(engine::CurveKey, "CurveKey") {
    type.Field("time", &engine::CurveKey::time)
        .Field("value", &engine::CurveKey::value)
        .Field("inTangent", &engine::CurveKey::inTangent)
        .Field("outTangent", &engine::CurveKey::outTangent);
}

ENGINE_TYPE(engine::Curve, "Curve") {
    type.Field("keys", &engine::Curve::keys);
}
