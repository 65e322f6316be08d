#pragma once
// The one dynamic value type of the engine: JSON that keeps key order, so
// records written from the type registry list fields in declaration order.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}  // namespace engine

// Vectors are arrays [x, y, (z, (w))]; quaternions are [x, y, z, w].
namespace glm {
inline void to_json(engine::Json& j, const vec2& v) { j = engine::Json::array({v.x, v.y}); }
inline void to_json(engine::Json& j, const vec3& v) { j = engine::Json::array({v.x, v.y, v.z}); }
inline void to_json(engine::Json& j, const vec4& v) { j = engine::Json::array({v.x, v.y, v.z, v.w}); }
inline void to_json(engine::Json& j, const quat& q) { j = engine::Json::array({q.x, q.y, q.z, q.w}); }
inline void to_json(engine::Json& j, const ivec2& v) { j = engine::Json::array({v.x, v.y}); }
inline void from_json(const engine::Json& j, vec2& v) { v = {j.at(0).get<float>(), j.at(1).get<float>()}; }
inline void from_json(const engine::Json& j, vec3& v) {
    v = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}
inline void from_json(const engine::Json& j, vec4& v) {
    // Colours may be written with three components; alpha is then 1.
    v = {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>(), j.size() > 3 ? j.at(3).get<float>() : 1.0f};
}
inline void from_json(const engine::Json& j, quat& q) {
    q = quat(j.at(3).get<float>(), j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>());
}
inline void from_json(const engine::Json& j, ivec2& v) { v = {j.at(0).get<int>(), j.at(1).get<int>()}; }
}  // namespace glm
