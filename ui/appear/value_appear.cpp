/*
 * Joins an element's show and hide animation to its window and registers the animation types with
 * the engine. Init finds both components and hooks the window's open and close events. Appear and
 * Disappear first go through Resolve, which runs Init again when a reference is empty. Closing
 * starts the hide animation, then a routine that waits it out and calls ForceClose.
 */
#include "ui/appear/value_appear.h"

#include "engine/log.h"
#include "engine/types.h"

namespace UIFrame {

void UIAppearAnimation::Init() {
    if (auto* e = GetEntity()) {
        if (!appearAnimation.Get()) appearAnimation.Reset(e->GetComponent<UIAppearBase>());
        if (!windowOpenClose.Get()) windowOpenClose.Reset(e->GetComponent<WindowOpenClose>());
    }
    auto* window = windowOpenClose.Get();
    // Init can run again from Resolve, so without this flag a second run would add the listeners
    // twice and one opening would call Appear twice.
    if (!window || listening_) return;
    engine::Ref<UIAppearAnimation> self(this);
    window->onOpenWindow.AddListener([self] {
        if (auto* s = self.Get()) s->Appear();
    });
    window->onCloseWindow.AddListener([self] {
        if (auto* s = self.Get()) s->Disappear();
    });
    listening_ = true;
}

// Retries the lookup, so a component added after OnCreate is still found; logs an error and
// returns false while either is absent.
bool UIAppearAnimation::Resolve() {
    if (!appearAnimation.Get() || !windowOpenClose.Get()) Init();
    if (appearAnimation.Get() && windowOpenClose.Get()) return true;
    engine::LogError(
        "UIAppearAnimation requires a component that implements IUIAppear and WindowOpenClose on the same "
        "object.");
    return false;
}

void UIAppearAnimation::Appear() {
    if (!Resolve()) return;
    windowOpenClose.Get()->closeImmediately = false;  // the disappear animation closes it from now on
    appearAnimation.Get()->Appear();
}

void UIAppearAnimation::Disappear() {
    if (!Resolve()) return;
    auto* appear = appearAnimation.Get();
    appear->Disappear();
    // With disappearDuration 0.2 the window closes after 0.21 s. An inactive object runs no
    // routine, so it is closed in this call.
    if (GetEntity()->ActiveInHierarchy())
        StartRoutine(CloseAfter(appear->DisappearDuration() + 0.01f));
    else if (auto* w = windowOpenClose.Get())
        w->ForceClose();
}

engine::Routine UIAppearAnimation::CloseAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    // Looks everything up again, because the entity or window may have gone during the wait.
    if (auto* e = GetEntity())
        if (auto* w = e->GetComponent<WindowOpenClose>()) w->ForceClose();
}

}  // namespace UIFrame

namespace {
// The animation template between UIAppearBase and the concrete types is not registered itself, so
// its members are added to each concrete type here.
template <class T>
void AppearFields(engine::TypeBuilder<T>& type) {
    type.Field("restartAppearWhenTriggeredDuringAppear", &T::restartAppearWhenTriggeredDuringAppear)
        .Method("Appear", &T::Appear)
        .Method("Disappear", &T::Disappear);
}
}  // namespace

ENGINE_TYPE(UIFrame::UIAppearBase, "UIFrame.UIAppearBase") {
    using UIFrame::UIAppearBase;
    type.Base<engine::Component>()
        .Field("appearDuration", &UIAppearBase::appearDuration)
        .Field("disappearDuration", &UIAppearBase::disappearDuration);
}

ENGINE_TYPE(UIFrame::UIFadeAppear, "UIFrame.UIFadeAppear") {
    type.Base<UIFrame::UIAppearBase>();
    AppearFields(type);
}

ENGINE_TYPE(UIFrame::UIMoveAppear, "UIFrame.UIMoveAppear") {
    using UIFrame::UIMoveAppear;
    type.Base<UIFrame::UIAppearBase>();
    AppearFields(type);
    type.Field("moveOffset", &UIMoveAppear::moveOffset)
        .Field("disappearUsesNegativeOffset", &UIMoveAppear::disappearUsesNegativeOffset)
        .Field("moveEaseCurve", &UIMoveAppear::moveEaseCurve);
}

ENGINE_TYPE(UIFrame::UIScaleAppear, "UIFrame.UIScaleAppear") {
    type.Base<UIFrame::UIAppearBase>();
    AppearFields(type);
}

ENGINE_TYPE(UIFrame::UIAppearAnimation, "UIFrame.UIAppearAnimation") {
    using UIFrame::UIAppearAnimation;
    type.Base<engine::Component>()
        .Field("appearAnimation", &UIAppearAnimation::appearAnimation)
        .Field("windowOpenClose", &UIAppearAnimation::windowOpenClose)
        .Method("Appear", &UIAppearAnimation::Appear)
        .Method("Disappear", &UIAppearAnimation::Disappear);
}
