#pragma once
// Idle objects for the play benchmarks: copies of a scene's still course
// objects, placed far from the player so nothing in them ever moves or
// touches anything. `copies` is the total count (1: the scene as it is).

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "engine/entity.h"
#include "engine/world.h"

namespace bench {

// Returns the number of objects added.
inline std::size_t AddIdleCopies(engine::World& w, std::initializer_list<std::string_view> names, int copies) {
    std::size_t added = 0;
    for (int k = 1; k < copies; ++k)
        for (std::string_view name : names) {
            engine::Entity* source = w.Find(name);
            if (!source) continue;
            engine::Entity* copy = w.Instantiate(*source);
            if (!copy) continue;
            glm::vec3 p = copy->GetTransform().Position();
            copy->GetTransform().SetPosition(p + glm::vec3(400.0f * static_cast<float>(k), 0.0f, 0.0f));
            copy->Visit([&](engine::Entity&) { ++added; }, true);
        }
    return added;
}

}  // namespace bench
