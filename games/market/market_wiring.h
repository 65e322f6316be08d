#pragma once
// The wiring the market's widgets repeat: a button taken from the widget's own
// object, one click listener on it, and one listener on another component's
// event, each added once and removed again when the widget goes.

#include <type_traits>
#include <utility>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"

namespace Markets::Wiring {

// The button on `owner`'s object when `b` is not set yet.
inline engine::ui::Button* OwnButton(engine::Component* owner, engine::Ref<engine::ui::Button>& b) {
    if (!b) b.Reset(owner->GetEntity()->GetComponent<engine::ui::Button>());
    return b.Get();
}

// The first text below `owner`'s object (inactive ones too) when `t` is not set yet.
inline engine::ui::Text* ChildText(engine::Component* owner, engine::Ref<engine::ui::Text>& t) {
    if (!t) t.Reset(owner->GetEntity()->GetComponentInChildren<engine::ui::Text>(true));
    return t.Get();
}

// `onClick` joins the clicks of `owner`'s button once; `listener` keeps its id (-1: none).
template <class Fn>
void ListenClick(engine::Component* owner, engine::Ref<engine::ui::Button>& b, int& listener, Fn&& onClick) {
    if (engine::ui::Button* x = OwnButton(owner, b); x && listener < 0)
        listener = x->onClick.AddListener(std::forward<Fn>(onClick));
}

// Takes the listener `listener` off the button again (while the button is there).
inline void StopClick(const engine::Ref<engine::ui::Button>& b, int& listener) {
    if (engine::ui::Button* x = b.Get(); x && listener >= 0) x->onClick.RemoveListener(listener);
    listener = -1;
}

// `method` of `self` joins `event` of `source` once (nothing without a source);
// `wired` remembers that it did.
template <class Source, class Event, class Self, class Method>
void Wire(std::type_identity_t<Source>* source, Event Source::*event, Self* self, Method method, bool& wired) {
    if (!source || wired) return;
    (source->*event).Add(self, method);
    wired = true;
}

// Undoes Wire.
template <class Source, class Event, class Self, class Method>
void Unwire(std::type_identity_t<Source>* source, Event Source::*event, Self* self, Method method, bool& wired) {
    if (source && wired) (source->*event).Remove(self, method);
    wired = false;
}

}  // namespace Markets::Wiring
