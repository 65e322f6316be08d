/*
 * Each window ties a button to a video and grants its reward inside the callback passed to
 * ShowVideo. The two boost windows change nothing on screen at the click: the callback sets a
 * value on DoubleManager, whose event brings UnlockUI, which swaps the marks, disables the button
 * and saves. The money window has no such event; it pays straight into TreasureMoneyManager and
 * leaves its button usable.
 */
#include "games/treasure/offers.h"

#include <limits>

#include "bridge/ad_manager.h"
#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/types.h"
#include "games/treasure/money.h"
#include "games/treasure/museum.h"
#include "ui/binding/click.h"

namespace Treasures {

namespace {

// The money of `payments` payments now, held at the top of the range.
std::int64_t Payments(ExhibitMoneyManager* m, int payments) {
    // Without a manager the offer is worth 0. Otherwise one payment of 250 and 60 payments give
    // 15000.
    if (!m) return 0;
    const std::int64_t one = m->GetTotalExhibitMoney();
    std::int64_t out = 0;
    // With a positive count the sign of one payment tells which end was passed: 153722867280912931
    // x 60 no longer fits, so the maximum is returned.
    if (__builtin_mul_overflow(one, static_cast<std::int64_t>(payments), &out))
        return one > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

}  // namespace

// ---- DoubleMoneyWindow -------------------------------------------------------------

void DoubleMoneyWindow::InitUI() {
    // The old binding goes first, so running InitUI twice does not leave two handlers on the
    // button.
    UI::UnbindClick(doubleMoneyButton, clickId_);
    clickId_ = UI::BindClick(doubleMoneyButton.Get(), this, &DoubleMoneyWindow::OnButtonClick);
    // Guards against adding the handler twice. If no DoubleManager exists yet, the field stays
    // empty and a later InitUI tries again.
    if (subscribed_.Get()) return;
    if (DoubleManager* d = DoubleManager::Instance()) {
        subscribed_.Reset(d);
        d->OnDoubleMoneyChanged.Add(this, &DoubleMoneyWindow::UnlockUI);
    }
}

void DoubleMoneyWindow::OnDestroy() {
    UI::UnbindClick(doubleMoneyButton, clickId_);
    // Unsubscribes from the manager remembered at subscription, since Instance() may by now return
    // a different one or null.
    if (auto* d = dynamic_cast<DoubleManager*>(subscribed_.Get()))
        d->OnDoubleMoneyChanged.Remove(this, &DoubleMoneyWindow::UnlockUI);
    subscribed_.Reset();
}

void DoubleMoneyWindow::OnButtonClick() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The lambda captures nothing and looks the manager up when it runs, so it does not depend on
    // this window outliving the video.
    ads->ShowVideo([] {
        if (DoubleManager* d = DoubleManager::Instance()) d->SetDoubleMoney(true);
    });
}

void DoubleMoneyWindow::UnlockUI(bool isDoubleMoney) {
    if (!isDoubleMoney) return;
    lockObjects.Lock();
    unlockObjects.Unlock();
    if (engine::ui::Button* b = doubleMoneyButton.Get()) b->SetInteractable(false);
    // The click callback does not save by itself; it relies on this write.
    WriteTreasureSave("DoubleMoneyWindow");
}

// ---- MoreLuckyWindow ---------------------------------------------------------------

void MoreLuckyWindow::OnCreate() {
    UI::UnbindClick(claimButton, clickId_);
    clickId_ = UI::BindClick(claimButton.Get(), this, &MoreLuckyWindow::OnClaimButtonClicked);
    if (subscribed_.Get()) return;
    if (DoubleManager* d = DoubleManager::Instance()) {
        subscribed_.Reset(d);
        d->OnAdditionalLuckyValueChanged.Add(this, &MoreLuckyWindow::UnlockUI);
    }
}

void MoreLuckyWindow::OnDestroy() {
    UI::UnbindClick(claimButton, clickId_);
    if (auto* d = dynamic_cast<DoubleManager*>(subscribed_.Get()))
        d->OnAdditionalLuckyValueChanged.Remove(this, &MoreLuckyWindow::UnlockUI);
    subscribed_.Reset();
}

void MoreLuckyWindow::OnClaimButtonClicked() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    ads->ShowVideo([] {
        // Sets the value to 1 instead of adding to it, so a second video would not stack.
        if (DoubleManager* d = DoubleManager::Instance()) d->SetAdditionalLuckyValue(1);
        WriteTreasureSave("MoreLuckyWindow");
    });
}

void MoreLuckyWindow::UnlockUI(int additionalLuckyValue) {
    if (additionalLuckyValue <= 0) return;
    lockObjects.Lock();
    unlockObjects.Unlock();
    if (engine::ui::Button* b = claimButton.Get()) b->SetInteractable(false);
    WriteTreasureSave("MoreLuckyWindow");
}

// ---- MoreMoneyWindow ---------------------------------------------------------------

void MoreMoneyWindow::OnCreate() {
    UI::UnbindClick(moreMoneyButton, clickId_);
    clickId_ = UI::BindClick(moreMoneyButton.Get(), this, &MoreMoneyWindow::OnMoreMoneyButtonClick);
}

void MoreMoneyWindow::OnDestroy() { UI::UnbindClick(moreMoneyButton, clickId_); }

void MoreMoneyWindow::OnEnable() {
    // Worked out at each enabling, so the text can differ from what is paid later. The "3分钟" is
    // fixed text matching 60 payments of 3 s; it does not follow a change of kPayments or
    // updateInterval.
    if (engine::ui::Text* t = descriptionText.Get())
        t->text = "看视频领取\n$" + Tools::NumberType::FormatLong(Payments(exhibitMoneyManager.Get(), kPayments)) +
                  "\n(3分钟收益)";
}

void MoreMoneyWindow::OnMoreMoneyButtonClick() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // A copy of the reference goes into the callback, which therefore never uses this window.
    engine::Ref<ExhibitMoneyManager> manager = exhibitMoneyManager;
    ads->ShowVideo([manager] {
        // Worked out again now: the exhibits may have changed while the video ran.
        if (TreasureMoneyManager* m = TreasureMoneyManager::Instance())
            m->AddMoney_NoSave(Payments(manager.Get(), kPayments));
        // Must come after the payment, or the written save would lack it.
        WriteTreasureSave("MoreMoneyWindow");
    });
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::DoubleMoneyWindow, "Treasures.DoubleMoneyWindow") {
    using C = Treasures::DoubleMoneyWindow;
    type.Base<engine::Component>()
        .Field("doubleMoneyButton", &C::doubleMoneyButton)
        .Field("lockObjects", &C::lockObjects)
        .Field("unlockObjects", &C::unlockObjects)
        .Method("OnButtonClick", &C::OnButtonClick);
}

ENGINE_TYPE(Treasures::MoreLuckyWindow, "Treasures.MoreLuckyWindow") {
    using C = Treasures::MoreLuckyWindow;
    type.Base<engine::Component>()
        .Field("claimButton", &C::claimButton)
        .Field("lockObjects", &C::lockObjects)
        .Field("unlockObjects", &C::unlockObjects)
        .Method("OnClaimButtonClicked", &C::OnClaimButtonClicked);
}

ENGINE_TYPE(Treasures::MoreMoneyWindow, "Treasures.MoreMoneyWindow") {
    using C = Treasures::MoreMoneyWindow;
    // kPayments is not registered here, so it can only be changed in code.
    type.Base<engine::Component>()
        .Field("descriptionText", &C::descriptionText)
        .Field("moreMoneyButton", &C::moreMoneyButton)
        .Field("exhibitMoneyManager", &C::exhibitMoneyManager)
        .Method("OnMoreMoneyButtonClick", &C::OnMoreMoneyButtonClick);
}
