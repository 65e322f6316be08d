#pragma once
// A button's click bound to a member function, through a weak handle: a click
// after the owner is gone does nothing. Keep the returned id and unbind it when
// the owner goes (the button may outlive it).

#include "engine/object.h"
#include "engine/ui/controls.h"

namespace UI {

// Binds; 0 (nothing bound) without a button.
template <class T>
int BindClick(engine::ui::Button* b, T* owner, void (T::*method)()) {
    if (!b) return 0;
    engine::Ref<T> self(owner);
    return b->onClick.AddListener([self, method] {
        if (T* p = self.Get()) (p->*method)();
    });
}

// Removes the binding `id` from `button` (when both are still there); id becomes 0.
inline void UnbindClick(const engine::Ref<engine::ui::Button>& button, int& id) {
    if (engine::ui::Button* b = button.Get(); b && id) b->onClick.RemoveListener(id);
    id = 0;
}

}  // namespace UI
