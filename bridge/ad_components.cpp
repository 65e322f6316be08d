#include "bridge/ad_components.h"

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/types.h"

ENGINE_TYPE(MyAdManager, "MyAdManager") {
    type.Base<engine::Component>().Method("OnClickPause", &MyAdManager::OnClickPause);
}
ENGINE_TYPE(ExtraButton, "ExtraButton") {
    type.Base<engine::Component>()
        .Field("privacyBtn", &ExtraButton::privacyBtn)
        .Field("moreGameBtn", &ExtraButton::moreGameBtn)
        .Field("quitBtn", &ExtraButton::quitBtn)
        .Field("addIconBtn", &ExtraButton::addIconBtn)
        .Method("PressPrivacyBtn", &ExtraButton::PressPrivacyBtn)
        .Method("PressMoreGamesBtn", &ExtraButton::PressMoreGamesBtn)
        .Method("PressAddIconBtn", &ExtraButton::PressAddIconBtn)
        .Method("PressQuitGameBtn", &ExtraButton::PressQuitGameBtn)
        .Method("PressBuyMoney", &ExtraButton::PressBuyMoney);
}
ENGINE_TYPE(privacyBtn, "privacyBtn") {
    type.Base<engine::Component>().Method("onPress", &privacyBtn::onPress);
}
ENGINE_TYPE(ShowBanner, "ShowBanner") {
    type.Base<engine::Component>();
}
ENGINE_TYPE(ShowNative, "ShowNative") {
    type.Base<engine::Component>();
}
ENGINE_TYPE(ShowBox, "ShowBox") {
    type.Base<engine::Component>();
}
ENGINE_TYPE(ADOnEnableColdTime, "ADOnEnableColdTime") {
    type.Base<engine::Component>();
}
ENGINE_TYPE(CaseHide, "CaseHide") {
    type.Base<engine::Component>();
}
ENGINE_TYPE(ADTool::ADOnEnable, "ADTool.ADOnEnable") {
    type.Base<engine::Component>().Field("needPause", &ADTool::ADOnEnable::needPause);
}
ENGINE_TYPE(ADTool::ADChestOnEnable, "ADTool.ADChestOnEnable") {
    type.Base<engine::Component>()
        .Field("isStartBox", &ADTool::ADChestOnEnable::isStartBox)
        .Field("rewardCallBack", &ADTool::ADChestOnEnable::rewardCallBack);
}

namespace {
AdManager* Bridge() {
    return AdManager::Instance();
}
void Run(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

// ---- MyAdManager ---------------------------------------------------------------

void MyAdManager::MyShowBanner() {
    if (AdManager::adType == AdType::Formal) return;
    if (auto* b = Bridge()) b->ShowBanner();
}

void MyAdManager::MyShowNative(float delay) {
    if (AdManager::adType == AdType::Formal) return;
    if (auto* b = Bridge()) b->ShowNative(delay);
}

void MyAdManager::MyShowStartBox(std::function<void()> callBack) {
    if (!isStartShowed && AdManager::adType == AdType::Chest) {
        CheckTouch::Show(std::move(callBack));
        isStartShowed = true;
        return;
    }
    Run(callBack);
}

void MyAdManager::MyShowEndBox(std::function<void()> callBack) {
    if (isEndShowed || AdManager::adType != AdType::Chest) {
        if (auto* b = Bridge()) {
            b->ShowNative(1.0f);
            b->AddDesktopIcon();
        }
        Run(callBack);
        return;
    }
    isEndShowed = true;
    StartRoutine(EndBoxLater(std::move(callBack)));
}

engine::Routine MyAdManager::EndBoxLater(std::function<void()> callBack) {
    co_await engine::WaitSeconds(1.0f);
    CheckTouch::Show(std::move(callBack));
}

void MyAdManager::OnClickPause() {
    auto* b = Bridge();
    if (!b) return;
    b->ShowNative(0.0f);
    if (AdManager::adType != AdType::Chest) b->AddDesktopIcon();
}

// ---- ExtraButton and privacyBtn ---------------------------------------------------

void ExtraButton::OnStart() {
    if (auto* b = Bridge()) b->AddBtn(privacyBtn.Get(), moreGameBtn.Get(), quitBtn.Get(), addIconBtn.Get());
}

void ExtraButton::PressPrivacyBtn() {
    if (auto* b = Bridge()) b->Hide();
}
void ExtraButton::PressMoreGamesBtn() {
    if (auto* b = Bridge()) b->MoreGame();
}
void ExtraButton::PressAddIconBtn() {
    if (auto* b = Bridge()) b->AddDesktopIcon();
}
void ExtraButton::PressQuitGameBtn() {
    if (auto* b = Bridge()) b->Quit();
}
void ExtraButton::PressBuyMoney() {
    if (auto* b = Bridge()) b->ShowVideo([] {});
}

void privacyBtn::OnCreate() {
    if (GetEntity()) GetEntity()->SetActive(true);
}

void privacyBtn::onPress() {
    if (auto* b = Bridge()) b->Hide();
}

// ---- on-enable ads -------------------------------------------------------------------

void ShowBanner::OnEnable() {
    if (auto* m = MyAdManager::Instance()) m->MyShowBanner();
}

void ShowNative::OnEnable() {
    if (auto* m = MyAdManager::Instance()) m->MyShowNative(1.0f);
}

void ADOnEnableColdTime::OnEnable() {
    const double now = engine::Time().unscaledTime;
    if (now - lastAdTime < coldTime) return;
    Bridge();
    if (auto* m = MyAdManager::Instance()) m->MyShowNative(1.0f);
    lastAdTime = now;
}

void CaseHide::OnStart() {
    if (GetEntity()) GetEntity()->SetActive(!AdManager::IsOpenWorkTimeShield);
}

void ADTool::ADOnEnable::OnEnable() {
    if (needPause) {
        if (auto* b = Bridge()) b->ShowNative(0.0f);
    } else if (auto* m = MyAdManager::Instance()) {
        m->MyShowNative(1.0f);
    }
}

void ADTool::ADChestOnEnable::OnEnable() {
    engine::Ref<ADChestOnEnable> self(this);
    auto callBack = [self] {
        if (auto* c = self.Get()) c->rewardCallBack.Invoke();
    };
    auto* m = MyAdManager::Instance();
    if (!m) return;
    if (isStartBox)
        m->MyShowStartBox(callBack);
    else
        m->MyShowEndBox(callBack);
}
