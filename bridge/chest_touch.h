#pragma once
// CheckTouch: the tap-fast chest pop-up of the level boxes. Show(action) is the
// box's entry: off the chest ad type, or with a native ad in its place, the
// action runs at once; otherwise the pop-up (template "templates/ChestTouch.json",
// made once and kept across scene loads) is shown and the action runs when it
// closes. While shown the slider loses 0.005 per physics step and each tap
// (TouchCheck) adds 0.1; above 0.5 the video icon shows, at 0.6 a rewarded
// video is requested once per showing and the pop-up closes 1 s later.

#include <functional>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ui/controls.h"

class CheckTouch : public engine::Component {
  public:
    static constexpr const char* kTemplate = "templates/ChestTouch.json";
    static constexpr float kDrainPerStep = 0.005f;
    static constexpr float kTapStep = 0.1f;
    static constexpr float kIconAbove = 0.5f;
    static constexpr float kVideoAt = 0.6f;
    static constexpr float kCloseDelay = 1.0f;

    // The live pop-up.
    static inline engine::Ref<CheckTouch> Instance;

    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::Entity> vedioIcon;
    std::function<void()> action;
    bool isGet = false;
    bool isDone = false;

    static void Show(std::function<void()> action);

    void OnStart() override;
    void OnEnable() override;
    void OnFixedUpdate() override;

    void TouchCheck();
    void CheckValue();
    void Close();
};
