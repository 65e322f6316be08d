#pragma once
// Rows of scene places (slots, labels, tools) are gathered when their owner is
// created, from the objects below it that are switched on, in hierarchy order.
// While the owner's object is being switched on its children may not be marked
// active yet, so the test looks at their own flags up to the owner.

#include <vector>

#include "engine/entity.h"

namespace Treasures {

template <class T>
std::vector<T*> ActiveBelow(const engine::Entity& owner) {
    std::vector<T*> out;
    for (T* c : owner.GetComponentsInChildren<T>(true)) {
        const engine::Entity* e = c->GetEntity();
        bool on = true;
        for (; e && e != &owner; e = e->Parent())
            if (!e->ActiveSelf()) {
                on = false;
                break;
            }
        if (on) out.push_back(c);
    }
    return out;
}

}  // namespace Treasures
