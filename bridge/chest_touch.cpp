/*
 * Decides how a box is presented before its callback runs, and drives the tap-fast pop-up when one
 * is used. Show prepares a single reused pop-up and activates it; taps then raise the slider while
 * each fixed step drains it. Once CheckValue sees the slider high enough, it requests a video and
 * schedules Close, which runs the stored action and hides the pop-up.
 */
#include "bridge/chest_touch.h"

#include <utility>

#include "bridge/ad_manager.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

ENGINE_TYPE(CheckTouch, "CheckTouch") {
    type.Base<engine::Component>()
        .Field("slider", &CheckTouch::slider)
        .Field("vedioIcon", &CheckTouch::vedioIcon)
        .Field("isGet", &CheckTouch::isGet)
        .Field("isDone", &CheckTouch::isDone)
        .Method("TouchCheck", &CheckTouch::TouchCheck)
        .Method("CheckValue", &CheckTouch::CheckValue)
        .Method("Close", &CheckTouch::Close);
}

namespace {

engine::Entity* RootOf(engine::Entity* e) {
    while (e && e->Parent()) e = e->Parent();
    return e;
}

}  // namespace

void CheckTouch::Show(std::function<void()> action) {
    if (AdManager::adType != AdType::Chest) {
        if (action) action();
        return;
    }
    if (AdManager::IsNativeReplace) {
        // The native ad is requested with a one-second delay, but the action below runs at once
        // and doesn't wait for it.
        if (auto* b = AdManager::Instance()) b->ShowNative(1.0f);
        if (action) action();
        return;
    }
    CheckTouch* popup = Instance.Get();
    if (!popup) {
        engine::World* world = engine::World::Current();
        engine::Entity* made = world ? world->Instantiate(engine::TemplateRef{kTemplate}) : nullptr;
        popup = made ? made->GetComponentInChildren<CheckTouch>(true) : nullptr;
        if (!popup) {
            engine::LogError(std::string("CheckTouch: the chest pop-up '") + kTemplate +
                             "' can't be made; the box's callback does not run");
            if (made) world->Destroy(made);
            return;
        }
        world->MarkPersistent(RootOf(made));
        Instance = popup;
    }
    // All three conditions mean a showing is still open. If box A is waiting when B arrives,
    // closing runs A's callback, then B's; otherwise the new action replaces the old one.
    if (popup->action && !popup->isDone && popup->GetEntity()->ActiveInHierarchy()) {
        // Shown again before it closed: both boxes' callbacks run on closing.
        popup->action = [first = std::move(popup->action), second = std::move(action)] {
            if (first) first();
            if (second) second();
        };
    } else {
        popup->action = std::move(action);
    }
    if (auto* s = popup->slider.Get()) s->SetValueWithoutNotify(0.0f);
    popup->isGet = false;
    popup->GetEntity()->SetActive(true);
}

void CheckTouch::OnStart() {
    if (!Instance.Get()) Instance = this;
    if (engine::World* w = GetWorld()) {
        engine::Entity* root = RootOf(GetEntity());
        if (root->GetScene() != w->PersistentScene()) w->MarkPersistent(root);
    }
}

void CheckTouch::OnEnable() {
    isDone = false;
}

void CheckTouch::OnFixedUpdate() {
    if (auto* s = slider.Get()) s->SetValue(s->GetValue() - kDrainPerStep);
}

void CheckTouch::TouchCheck() {
    if (auto* s = slider.Get()) s->SetValue(s->GetValue() + kTapStep);
    CheckValue();
}

void CheckTouch::CheckValue() {
    auto* s = slider.Get();
    if (!s) return;
    const float v = s->GetValue();
    if (v > kIconAbove)
        if (engine::Entity* icon = vedioIcon.Get()) icon->SetActive(true);
    // The small tolerance absorbs float rounding from repeated taps and drains. isGet allows one
    // video per showing. The video's own callback is empty: the box's action depends on Close, not
    // on the video being finished.
    if (v >= kVideoAt - 1e-4f && !isGet) {
        isGet = true;
        if (auto* b = AdManager::Instance()) b->ShowVideo([] {});
        Invoke("Close", kCloseDelay);
    }
}

void CheckTouch::Close() {
    if (isDone) return;  // the action runs once per showing
    if (engine::Entity* icon = vedioIcon.Get()) icon->SetActive(false);
    isDone = true;
    // Moved out and cleared first, so the pop-up no longer holds the action while it runs.
    auto run = std::move(action);
    action = nullptr;
    if (run) run();
    GetEntity()->SetActive(false);
}
