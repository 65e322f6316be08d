#pragma once
// Small components that scene designers put on menus, panels and buttons to
// ask the bridge for ads: banners and native ads when a panel opens, the start
// and end boxes, a cool-down for native ads, the channel-dependent extra
// buttons, and objects hidden on the work-time channel.
//
// MyAdManager applies the ad type (AdManager::adType) before calling the bridge.
// The boxes' tap-fast chest pop-up is CheckTouch (bridge/chest_touch.h).

#include <functional>
#include <limits>

#include "bridge/ad_manager.h"
#include "bridge/chest_touch.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/ui/events.h"

class MyAdManager : public core::MonoSingleton<MyAdManager> {
  public:
    // Each box is shown at most once per process.
    static inline bool isStartShowed = false;
    static inline bool isEndShowed = false;

    void MyShowBanner();
    void MyShowNative(float delay);
    void MyShowStartBox(std::function<void()> callBack);
    void MyShowEndBox(std::function<void()> callBack);
    void OnClickPause();

  private:
    engine::Routine EndBoxLater(std::function<void()> callBack);
};

class ExtraButton : public core::MonoSingleton<ExtraButton> {
  public:
    engine::Ref<engine::Entity> privacyBtn, moreGameBtn, quitBtn, addIconBtn;

    void OnStart() override;
    void PressPrivacyBtn();
    void PressMoreGamesBtn();
    void PressAddIconBtn();
    void PressQuitGameBtn();
    void PressBuyMoney();
};

class privacyBtn : public engine::Component {
  public:
    void OnCreate() override;
    void onPress();
};

class ShowBanner : public engine::Component {
  public:
    void OnEnable() override;
};

class ShowNative : public engine::Component {
  public:
    void OnEnable() override;
};

class ShowBox : public engine::Component {};

// One native-ad cool-down shared by every such component, on real time.
class ADOnEnableColdTime : public engine::Component {
  public:
    static inline float coldTime = 30.0f;
    static inline double lastAdTime = -std::numeric_limits<double>::infinity();
    void OnEnable() override;
};

// Its object shows only off the work-time channel (read once, when it starts).
class CaseHide : public engine::Component {
  public:
    void OnStart() override;
};

namespace ADTool {

class ADOnEnable : public engine::Component {
  public:
    bool needPause = false;
    void OnEnable() override;
};

class ADChestOnEnable : public engine::Component {
  public:
    bool isStartBox = true;
    engine::ui::UiEvent<> rewardCallBack;
    void OnEnable() override;
};

}  // namespace ADTool
