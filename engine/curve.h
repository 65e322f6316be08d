#pragma once
// Keyframed curves: a value over time through keys with in/out slopes, cubic
// Hermite between neighbouring keys, held flat before the first key and after
// the last. Used for eased motion evaluated at a normalised time.
//
//   engine::Curve c = engine::Curve::EaseInOut(0, 0, 1, 1);
//   float k = c.Evaluate(0.25f);   // 0.15625: slow start
//
// Scene data: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]}.
// Keys are kept in time order.

#include <vector>

namespace engine {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving it
};

class Curve {
  public:
    std::vector<CurveKey> keys;

    Curve() = default;
    explicit Curve(std::vector<CurveKey> k);

    // Flat slopes at both ends: slow in, slow out.
    static Curve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // 0 for a curve without keys.
    float Evaluate(float time) const;
    // Inserts in time order (a key at an existing time replaces it); returns its index.
    int AddKey(const CurveKey& key);
    void SortKeys();
    float StartTime() const { return keys.empty() ? 0.0f : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }
};

}  // namespace engine
