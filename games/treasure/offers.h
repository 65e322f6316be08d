#pragma once
// The three video offers of the museum: double income for good
// (DoubleMoneyWindow), one more point of luck for good (MoreLuckyWindow) and
// three minutes of income at once (MoreMoneyWindow). A taken offer hides its
// "video" marks and shows its "taken" marks; the boosts' own events tell the
// windows, also when the save is loaded.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "shell/generals/lock_objects.h"
#include "ui/init/ui_init.h"

namespace Treasures {

class ExhibitMoneyManager;
class DoubleManager;

class DoubleMoneyWindow : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> doubleMoneyButton;
    Generals::LockObjects lockObjects;
    Generals::LockObjects unlockObjects;

    void InitUI() override;
    void OnDestroy() override;
    void OnButtonClick();
    void UnlockUI(bool isDoubleMoney);

  private:
    engine::Ref<engine::Component> subscribed_;
    int clickId_ = 0;
};

// Listens from its creation on: it must exist before the save is loaded.
class MoreLuckyWindow : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> claimButton;
    Generals::LockObjects lockObjects;
    Generals::LockObjects unlockObjects;

    void OnCreate() override;
    void OnDestroy() override;
    void OnClaimButtonClicked();
    void UnlockUI(int additionalLuckyValue);

  private:
    engine::Ref<engine::Component> subscribed_;
    int clickId_ = 0;
};

class MoreMoneyWindow : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<engine::ui::Button> moreMoneyButton;
    engine::Ref<ExhibitMoneyManager> exhibitMoneyManager;

    static constexpr int kPayments = 60;  // three minutes of payments every 3 s

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    void OnMoreMoneyButtonClick();

  private:
    int clickId_ = 0;
};

}  // namespace Treasures
