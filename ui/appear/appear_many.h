#pragma once
// AppearMany: plays the appearances of several elements as one group (pause
// panels). It is not itself an IAppearance: Disappear leaves the group's own
// object active. Registered as "UI.AppearMany".
//
// EventByEnableCount: raises `onCountArrived` on the targetCount-th time its
// object is enabled (counting from creation; Reset starts over). Registered
// as "UI.EventByEnableCount".

#include <vector>

#include "engine/ui/events.h"
#include "ui/appear/appearance.h"

namespace UI {

class AppearMany : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Entity>> appearObjects;
    std::vector<engine::Ref<IAppearance>> appearances;  // filled at creation
    bool appearWhenEnabled = false;
    float duration = 0.8f;

    void OnCreate() override;
    void OnEnable() override;

    float GetAppearDuration() const { return duration; }
    // Activates the group's object, then every collected Appear in order.
    void Appear();
    // Every collected Disappear in order; the group's object stays active.
    void Disappear();
    // The longest duration of the collected appearances; 0 without any.
    float GetMaxAppearDuration() const;
};

class EventByEnableCount : public engine::Component {
  public:
    int count = 0;
    int targetCount = 0;
    engine::ui::UiEvent<> onCountArrived;

    void OnCreate() override;
    void OnEnable() override;
    void Reset() { count = 0; }
};

}  // namespace UI
