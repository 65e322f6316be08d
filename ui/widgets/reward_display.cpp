/*
 * Plays two reward animations: DisplayAnimation shows an icon over a mask until it is stopped, and
 * CoinAnimation moves a set of coins to its own object's position. Both keep handles of their
 * running routines in members, which are cleared when a routine ends or is stopped, so a new call
 * can deal with unfinished work. DisplayAnimation scales the icon from originalSize and puts that
 * size back on stopping. CoinAnimation records the coins' places at the start of a flight and
 * returns them there afterwards.
 */
#include "ui/widgets/reward_display.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/types.h"
#include "ui/widgets/ui_points.h"

// ---- DisplayAnimation -----------------------------------------------------------

void DisplayAnimation::OnCreate() {
    auto* img = image.Get();
    appearance = img ? UI::FindAppearance(img->GetEntity()) : nullptr;
    // The size is taken before FitIcon ever changes the rect, since it is the base for all later
    // scaling and the size that StopAnimation restores.
    if (img)
        if (auto* rt = img->GetEntity()->GetComponent<engine::ui::RectTransform>()) originalSize = rt->Size();
    if (auto* b = button.Get()) clickListener_ = b->onClick.AddListener([this] { StopAnimation(); });
    if (auto* t = text.Get()) t->SetText("");
}

void DisplayAnimation::OnDestroy() {
    // The listener holds a plain this pointer, so it must not outlive the component: a later click
    // would call into a destroyed object.
    if (auto* b = button.Get()) b->onClick.RemoveListener(clickListener_);
}

void DisplayAnimation::PlayAnimation() {
    if (!currentIcon) {
        // Nothing to show, and the close button sits on the icon: opening the
        // mask now would leave it over the screen with no way to close it.
        engine::LogWarning("当前图标未设置，无法显示动画");
        // If the icon of an earlier opening is still on screen, its button can close the mask, so
        // the mask stays. Otherwise the mask is switched off.
        auto* img = image.Get();
        bool open = img && img->GetEntity()->ActiveInHierarchy();
        if (!open)
            if (auto* m = mask.Get()) m->SetActive(false);
        return;
    }
    StopRoutine(maskOff_);  // a close still under way must not take the mask of this opening
    maskOff_ = {};
    if (auto* m = mask.Get()) m->SetActive(true);
    if (auto* fx = displayEffect.Get()) {
        fx->GetEntity()->SetActive(true);
        // The sound belongs to the display effect: without displayEffect it isn't played, even
        // when audioSource is set.
        if (auto* s = audioSource.Get()) s->Play();
    }
    if (auto* fw = fireworksEffect.Get()) fw->Play();
    // The sprite and size are set before the icon is shown, so the previous icon is not seen
    // first.
    FitIcon();
    if (auto* a = appearance.Get())
        a->Appear();
    else if (auto* img = image.Get())
        img->GetEntity()->SetActive(true);
}

void DisplayAnimation::FitIcon() {
    auto* img = image.Get();
    if (!img) return;
    img->SetSprite(currentIcon);
    if (!currentIcon) return;
    auto* rt = img->GetEntity()->GetComponent<engine::ui::RectTransform>();
    if (!rt) return;
    // The rect may have had no size at creation, so it is measured again here. If it still has
    // none, the sprite is set but the rect is left as it is.
    if (originalSize.x <= 0.0f || originalSize.y <= 0.0f) originalSize = rt->Size();
    if (originalSize.x <= 0.0f || originalSize.y <= 0.0f) return;
    glm::vec2 icon = currentIcon->PixelSize();
    float w = icon.x, h = icon.y;
    if (w <= 0.0f || h <= 0.0f) return;
    // The rect itself gets the sprite's proportions below, so the image needn't keep them.
    img->preserveAspect = false;
    float width, height;
    // A tall or square icon takes the full original height, a wide one the full original width,
    // and the other side follows the icon's ratio. With an original size of 200 x 200, a 50 x 100
    // icon becomes 100 x 200 and a 100 x 25 icon becomes 200 x 50.
    if (h >= w) {
        width = originalSize.y * w / h;
        height = originalSize.y;
    } else {
        width = originalSize.x;
        height = originalSize.x * h / w;
    }
    rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, width);
    rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, height);
}

void DisplayAnimation::StopAnimation() {
    if (auto* fx = displayEffect.Get()) fx->GetEntity()->SetActive(false);
    if (auto* img = image.Get()) {
        if (auto* rt = img->GetEntity()->GetComponent<engine::ui::RectTransform>())
            if (originalSize.x > 0.0f && originalSize.y > 0.0f) {
                rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, originalSize.x);
                rt->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, originalSize.y);
            }
        // The rect has its original proportions again, so the image must keep the sprite's ratio
        // itself or the icon would be stretched.
        img->preserveAspect = true;
    }
    if (auto* t = text.Get()) t->SetText("");
    if (auto* a = appearance.Get()) {
        a->Disappear();
        // Stopping twice in a row restarts the wait instead of leaving two routines that both
        // switch the mask off.
        StopRoutine(maskOff_);
        maskOff_ = UI::StartKept(*this, MaskOffLater(a->GetAppearDuration()));
        // With no routine kept on an inactive object, nothing would switch the mask off later, so
        // it is done at once.
        if (!maskOff_ && !GetEntity()->ActiveInHierarchy())
            if (auto* m = mask.Get()) m->SetActive(false);
    } else {
        if (auto* img = image.Get()) img->GetEntity()->SetActive(false);
        if (auto* m = mask.Get()) m->SetActive(false);
    }
}

engine::Routine DisplayAnimation::MaskOffLater(float wait) {
    co_await engine::WaitSeconds(wait);
    // The handle is cleared first, so a later StopRoutine doesn't refer to a routine that has
    // already run out.
    maskOff_ = {};
    if (auto* m = mask.Get()) m->SetActive(false);
}

// ---- CoinAnimation ----------------------------------------------------------------

namespace Slides {

void CoinAnimation::OnCreate() {
    for (auto& c : coinList)
        if (auto* rt = c.Get()) rt->GetEntity()->SetActive(false);
}

bool CoinAnimation::IsFlying() const {
    return UI::IsRoutineRunning(*this, flight_);
}

void CoinAnimation::ResetCoins() {
    // Positions are recorded only from the start of a flight to its end; without them the coins
    // have nowhere to be returned to. The loop checks both sizes because coinList may have changed
    // since the recording.
    if (!_startPositions) return;
    for (std::size_t i = 0; i < coinList.size() && i < _startPositions->size(); ++i)
        if (auto* rt = coinList[i].Get()) {
            UI::SetElementPoint(*rt->GetEntity(), (*_startPositions)[i]);
            rt->GetEntity()->SetActive(false);
        }
}

void CoinAnimation::PlayAnimation() {
    // The object is switched off after each finished or stopped flight, so it has to be active
    // again before the routines start.
    GetEntity()->SetActive(true);
    // On a restart in mid-flight the coins go back first; otherwise the new flight would record
    // their places in the air as the starting points.
    if (IsFlying()) {
        StopRoutine(flight_);
        flight_ = {};
        ResetCoins();  // the positions stay recorded
        if (auto* p = coinParticle.Get()) p->Stop();
    }
    if (auto* p = coinParticle.Get()) p->Play();
    // Sounds run in their own routine, so they are stopped whether or not a flight was under way;
    // two rounds would otherwise overlap.
    StopRoutine(sounds_);
    sounds_ = UI::StartKept(*this, Sounds());
    flight_ = UI::StartKept(*this, Flight());
}

void CoinAnimation::StopAnimation() {
    StopRoutine(flight_);
    StopRoutine(sounds_);
    flight_ = {};
    sounds_ = {};
    if (auto* p = coinParticle.Get()) p->Stop();
    // Must come before the record is dropped, as ResetCoins does nothing without it.
    ResetCoins();
    _startPositions.reset();
    GetEntity()->SetActive(false);
}

engine::Routine CoinAnimation::Sounds() {
    // Copy: the list may change while the sounds play.
    auto sources = audioSources;
    for (auto& ref : sources) {
        auto* s = ref.Get();
        // An empty entry is passed over without a pause, so it leaves no hole in the rhythm.
        if (!s) continue;
        s->Play();  // a source that can't play stays silent
        co_await engine::WaitSeconds(kSoundGap);
    }
    sounds_ = {};
}

engine::Routine CoinAnimation::Flight() {
    if (coinList.empty()) {
        flight_ = {};
        co_return;
    }
    // Entries match coinList by index; an empty coin keeps a zero entry so that those after it
    // stay aligned. The routine moves the coins from this local copy, while the member copy is
    // there for ResetCoins.
    std::vector<glm::vec3> starts(coinList.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i < coinList.size(); ++i)
        if (auto* rt = coinList[i].Get()) starts[i] = UI::ElementPoint(*rt->GetEntity());
    _startPositions = starts;
    for (auto& c : coinList)
        if (auto* rt = c.Get()) rt->GetEntity()->SetActive(true);

    co_await engine::WaitSeconds(kPause);
    // Read after the pause, so a move of this object during it still counts. From here on the
    // target is fixed for the whole flight.
    glm::vec3 target = UI::ElementPoint(*GetEntity());
    float elapsed = 0.0f;
    while (true) {
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
        // Clamping makes the last step land exactly: with a duration of 1 s, an elapsed time of
        // 1.02 s gives p = 1. A duration of zero or less gives 1 at once, so the flight ends in
        // its first frame.
        float p = animationDuration > 0.0f ? std::clamp(elapsed / animationDuration, 0.0f, 1.0f) : 1.0f;
        // Eases in and out: p = 0.25 gives 0.15625, p = 0.5 gives 0.5, and the ends stay at 0 and
        // 1.
        float s = 3.0f * p * p - 2.0f * p * p * p;
        for (std::size_t i = 0; i < coinList.size() && i < starts.size(); ++i)
            if (auto* rt = coinList[i].Get())
                UI::SetElementPoint(*rt->GetEntity(), starts[i] + (target - starts[i]) * s);
        if (elapsed >= animationDuration) break;
    }
    for (std::size_t i = 0; i < coinList.size() && i < starts.size(); ++i)
        if (auto* rt = coinList[i].Get()) UI::SetElementPoint(*rt->GetEntity(), target);
    // The coins return to their starts and are hidden while the record still exists. The object is
    // switched off last, when flight_ no longer marks a flight.
    ResetCoins();
    _startPositions.reset();
    flight_ = {};
    GetEntity()->SetActive(false);
}

}  // namespace Slides

ENGINE_TYPE(Slides::CoinAnimation, "Slides.CoinAnimation") {
    using C = Slides::CoinAnimation;
    type.Base<engine::Component>()
        .Field("coinList", &C::coinList)
        .Field("audioSources", &C::audioSources)
        .Field("animationDuration", &C::animationDuration)
        .Field("coinParticle", &C::coinParticle)
        .Method("PlayAnimation", &C::PlayAnimation)
        .Method("StopAnimation", &C::StopAnimation);
}

// The recorded size, the click listener and the pending mask routine are run-time state and are
// not registered.
ENGINE_TYPE(DisplayAnimation, "DisplayAnimation") {
    type.Base<engine::Component>()
        .Field("mask", &DisplayAnimation::mask)
        .Field("displayEffect", &DisplayAnimation::displayEffect)
        .Field("fireworksEffect", &DisplayAnimation::fireworksEffect)
        .Field("image", &DisplayAnimation::image)
        .Field("button", &DisplayAnimation::button)
        .Field("audioSource", &DisplayAnimation::audioSource)
        .Field("text", &DisplayAnimation::text)
        .Field("currentIcon", &DisplayAnimation::currentIcon)
        .Method("PlayAnimation", &DisplayAnimation::PlayAnimation)
        .Method("StopAnimation", &DisplayAnimation::StopAnimation);
}
