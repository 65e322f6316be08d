#pragma once
// SingletonUI<T>: one shared instance of a UI panel class, taken in the UI
// start-up step, so a panel that starts hidden is reachable all the same.
// Instance() neither searches nor creates: it is empty until some T ran
// InitUI, and empty again once that panel is gone. A second T running InitUI
// while the first lives destroys its own scene object.

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/world.h"
#include "ui/init/ui_init.h"

namespace Tools::Singletons {

template <class T>
class SingletonUI : public engine::Component, public UI::IUIInit {
  public:
    static T* Instance() { return instance.Get(); }

    void InitUI() override {
        if (T* current = instance.Get(); current && current != this) {
            if (auto* w = GetWorld()) w->Destroy(GetEntity());
            return;
        }
        instance.Reset(static_cast<T*>(this));
    }

  protected:
    static inline engine::Ref<T> instance;
};

}  // namespace Tools::Singletons
