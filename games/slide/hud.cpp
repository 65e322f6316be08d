/*
 * Turns climb events and live climb values into camera movement, sound, animation and panel
 * visibility. Most components subscribe to event channels when created or enabled and unsubscribe
 * in the matching teardown, while the gauge and the streaks poll the climb on every update. Timed
 * work runs in routines whose handles are mostly kept in a member, so that a new event can stop
 * the pending routine before starting another. Those routines look their object references up
 * again after a wait, because the objects may be gone by then. The registrations at the end
 * publish fields and methods by name.
 */
#include "games/slide/hud.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/camera/camera_rig.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/types.h"

namespace Slides {

namespace {

template <class T, class M>
void Listen(const Channel& channel, T* self, M method) {
    if (channel) channel->Subscribe(self, method);
}
// Must be given the same object and method as the matching Listen call, since that pair names the
// subscription to drop.
template <class T, class M>
void Unlisten(const Channel& channel, T* self, M method) {
    if (channel) channel->Unsubscribe(self, method);
}

bool Running(const engine::Component& owner, engine::RoutineHandle h) {
    return ::UI::IsRoutineRunning(owner, h);
}

}  // namespace

// ---- CameraOnSlide ------------------------------------------------------------------

void CameraOnSlide::OnCreate() {
    Listen(endClimb, this, &CameraOnSlide::OnEndClimb);
}

void CameraOnSlide::OnDestroy() {
    Unlisten(endClimb, this, &CameraOnSlide::OnEndClimb);
}

void CameraOnSlide::StartMoveCameraToTarget(float duration) {
    // This test comes before the stop, so a call without camera or target leaves the handle of a
    // glide as it was.
    if (!freeLookCamera.Get() || !target.Get()) return;
    StopMoveCameraToTarget();
    // The lower bound keeps the division in Move away from zero: a duration of 0 is treated as
    // 0.01 seconds.
    moveCameraCoroutine = ::UI::StartKept(*this, Move(std::max(duration, kMinDuration)));
}

void CameraOnSlide::StopMoveCameraToTarget() {
    if (moveCameraCoroutine) StopRoutine(moveCameraCoroutine);
    moveCameraCoroutine = {};
}

bool CameraOnSlide::IsMoving() const {
    return Running(*this, moveCameraCoroutine);
}

// Glides at a constant speed fixed at the start: 10 units in 0.5 seconds gives 20 units per
// second. A target that moves meanwhile is still followed, but the arrival time then shifts. The
// point p travels in a straight line and is never read back from the rig, which is merely moved to
// the place nearest to p; the rig's orbit therefore cannot hold up the progress.
engine::Routine CameraOnSlide::Move(float duration) {
    engine::FreeLookCamera* rig = freeLookCamera.Get();
    engine::Entity* goal = target.Get();
    glm::vec3 p = rig->GetEntity()->GetTransform().Position();
    const float speed = glm::length(p - goal->GetTransform().Position()) / duration;
    // The camera already stands at the target, so a single placement replaces the loop.
    if (speed <= std::numeric_limits<float>::min()) {
        Characters::FreeLookMoveToNearBy::MoveToNearest(rig, goal->GetTransform().Position(), kSamples);
        moveCameraCoroutine = {};
        co_return;
    }
    for (;;) {
        // Both references are fetched again each frame, since either object can vanish during the
        // wait.
        rig = freeLookCamera.Get();
        goal = target.Get();
        if (!rig || !goal) break;
        const glm::vec3 to = goal->GetTransform().Position();
        const glm::vec3 d = to - p;
        const float dist = glm::length(d);
        const float step = speed * engine::Time().deltaTime;
        // With 10 units left and a step of 0.4, p advances by 0.04 of d. A step that would reach
        // or pass the target lands exactly on it, and the zero-distance test avoids dividing by
        // zero.
        p = (dist <= step || dist <= 0.0f) ? to : p + d * (step / dist);
        Characters::FreeLookMoveToNearBy::MoveToNearest(rig, p, kSamples);
        const glm::vec3 left = to - p;
        // Compares squared lengths, so 1e-4 means within 0.01 units of the target.
        if (glm::dot(left, left) <= kArriveSquared) break;
        co_await engine::NextFrame();
    }
    moveCameraCoroutine = {};
}

// ---- SpeedInSlide -------------------------------------------------------------------

void SpeedInSlide::OnCreate() {
    r = GetEntity()->GetComponent<engine::Renderer>();
    Listen(endClimb, this, &SpeedInSlide::EnableRenderer);
    Listen(onSlideCompelet, this, &SpeedInSlide::DisableRenderer);
}

void SpeedInSlide::OnDestroy() {
    Unlisten(endClimb, this, &SpeedInSlide::EnableRenderer);
    Unlisten(onSlideCompelet, this, &SpeedInSlide::DisableRenderer);
}

// Maps climb speed 0 to 1000 onto streak speed 2 to 100, with values outside held at the ends: 500
// gives 2 + 98 * 0.5 = 51.
float SpeedInSlide::StreakSpeed(float climbSpeed) {
    return kMinStreak + kStreakRange * std::clamp(climbSpeed / kFullSpeed, 0.0f, 1.0f);
}

void SpeedInSlide::OnUpdate() {
    ::Speed* s = speedParticle.Get();
    ClimbSlideAction* a = climbSlideAction.Get();
    if (s && a) s->speed = StreakSpeed(a->climbSpeed);
}

void SpeedInSlide::EnableRenderer() {
    if (engine::Renderer* x = r.Get()) x->SetEnabled(true);
}

void SpeedInSlide::DisableRenderer() {
    if (engine::Renderer* x = r.Get()) x->SetEnabled(false);
}

// ---- WaterSlideAudio ----------------------------------------------------------------

void WaterSlideAudio::OnEnable() {
    Listen(endClimb, this, &WaterSlideAudio::OnSlide);
    Listen(slideCompelete, this, &WaterSlideAudio::OnSlideComplete);
}

void WaterSlideAudio::OnDisable() {
    Unlisten(endClimb, this, &WaterSlideAudio::OnSlide);
    Unlisten(slideCompelete, this, &WaterSlideAudio::OnSlideComplete);
}

void WaterSlideAudio::OnSlide() {
    engine::AudioSource* a = audioSource.Get();
    // The playing check keeps a repeated notice from starting the sound over.
    if (a && !a->IsPlaying()) a->Play();
}

void WaterSlideAudio::OnSlideComplete() {
    engine::AudioSource* a = audioSource.Get();
    if (a && a->IsPlaying()) a->Stop();
}

// ---- GetMoneyAnimation --------------------------------------------------------------

void GetMoneyAnimation::OnEnable() {
    Listen(startClimb, this, &GetMoneyAnimation::OnStartClimb);
    Listen(endClimb, this, &GetMoneyAnimation::OnEndClimb);
    // Both ways a climb can end lead to the same handler. If both channels fire, the second call
    // finds pulsing_ already false and leaves the scale alone.
    Listen(climbFinish, this, &GetMoneyAnimation::OnEndClimb);
}

void GetMoneyAnimation::OnDisable() {
    Unlisten(startClimb, this, &GetMoneyAnimation::OnStartClimb);
    Unlisten(endClimb, this, &GetMoneyAnimation::OnEndClimb);
    Unlisten(climbFinish, this, &GetMoneyAnimation::OnEndClimb);
    if (_playRoutine) StopRoutine(_playRoutine);
    _playRoutine = {};
    // Without listeners no end of climb would reach us: leave the icon at rest.
    StopCoinRoutine();
}

bool GetMoneyAnimation::IsPulsing() const {
    return Running(*this, _coinRoutine);
}

void GetMoneyAnimation::StartCoinRoutine() {
    // A start during a running pulse is ignored; otherwise the half-grown scale would be stored
    // below as the resting one.
    if (!scaleTarget.Get() || IsPulsing()) return;
    // An icon left mid-pulse (its loop ended with its object) goes back first,
    // so the pulse never builds on a grown scale.
    if (pulsing_) StopCoinRoutine();
    // The resting scale is read anew at each start, so a scale set between climbs is respected.
    _coinOriginalScale = scaleTarget->GetEntity()->GetTransform().LocalScale();
    pulsing_ = true;
    _coinRoutine = ::UI::StartKept(*this, CoinLoop());
    if (!_coinRoutine) pulsing_ = false;
}

void GetMoneyAnimation::StopCoinRoutine() {
    if (_coinRoutine) StopRoutine(_coinRoutine);
    _coinRoutine = {};
    // Without this flag, a stop with no pulse before it would overwrite the icon's scale with a
    // default or outdated one.
    if (pulsing_) {
        if (engine::ui::RectTransform* t = scaleTarget.Get())
            t->GetEntity()->GetTransform().SetLocalScale(_coinOriginalScale);
    }
    pulsing_ = false;
}

// Falls linearly from the longest pause to the shortest as speed rises. With the defaults, speed
// 500 gives 0.5 + (0.15 - 0.5) * 500 / 1000 = 0.325 seconds. Past the two early returns the speed
// lies strictly between the limits, so the divisor is above zero. Without a climb action the
// longest pause applies.
float GetMoneyAnimation::GetCoinInterval() const {
    const ClimbSlideAction* a = climb.Get();
    if (!a) return coinIntervalMax;
    const float speed = a->climbSpeed;
    if (speed <= coinIntervalSpeedMin) return coinIntervalMax;
    if (speed >= coinIntervalSpeedMax) return coinIntervalMin;
    return coinIntervalMax + (coinIntervalMin - coinIntervalMax) * (speed - coinIntervalSpeedMin) /
                                 (coinIntervalSpeedMax - coinIntervalSpeedMin);
}

void GetMoneyAnimation::PlaySoundOnce() {
    if (Tools::AudioGroup* g = audioGroup.Get()) g->Play();
}

// Each round plays the sound, grows and shrinks the icon, sets the exact resting scale and then
// pauses. It runs until StopCoinRoutine stops it or the icon disappears.
engine::Routine GetMoneyAnimation::CoinLoop() {
    for (;;) {
        if (!scaleTarget.Get()) break;
        float timer = 0.0f;
        PlaySoundOnce();
        const glm::vec3 base = _coinOriginalScale;
        const glm::vec3 peak = base * coinScaleMultiplier;
        while (timer < coinAnimationDuration) {
            engine::ui::RectTransform* t = scaleTarget.Get();
            if (!t) break;
            timer += engine::Time().deltaTime;
            const float a = std::clamp(timer / coinAnimationDuration, 0.0f, 1.0f);
            // The first half rises to the peak and the second half falls back. With a duration of
            // 0.2 and a multiplier of 1.2, the factor is 1.1 at 0.05 seconds, 1.2 at 0.1 and 1.1
            // again at 0.15.
            const glm::vec3 s = a <= 0.5f ? base + (peak - base) * std::clamp(2.0f * a, 0.0f, 1.0f)
                                          : peak + (base - peak) * std::clamp(2.0f * (a - 0.5f), 0.0f, 1.0f);
            t->GetEntity()->GetTransform().SetLocalScale(s);
            co_await engine::NextFrame();
        }
        engine::ui::RectTransform* t = scaleTarget.Get();
        // The break inside the animation leaves just the inner loop; this check ends the outer one
        // when the icon is gone.
        if (!t) break;
        t->GetEntity()->GetTransform().SetLocalScale(base);
        // Asked for after each pulse, so the rhythm follows speed changes during the climb.
        const float pause = GetCoinInterval();
        // A pause of zero still waits one frame. Otherwise, with an animation duration of zero,
        // the loop would never give control back.
        if (pause > 0.0f)
            co_await engine::WaitSeconds(pause);
        else
            co_await engine::NextFrame();
    }
    // Ending by itself, the loop must clear both members as StopCoinRoutine would, so that a later
    // start begins afresh.
    _coinRoutine = {};
    pulsing_ = false;
}

engine::Routine GetMoneyAnimation::PlayLoop() {
    // The text at the start is the reference, so the label's initial value makes no sound.
    std::string last = moneyText.Get() ? moneyText->text : std::string();
    for (;;) {
        co_await engine::WaitSeconds(kWatchInterval);
        engine::ui::Text* text = moneyText.Get();
        if (!text) continue;
        // Compares text every 0.2 seconds, so several changes within one interval give one sound.
        // A change to "0" is remembered but silent: "5" to "0" plays nothing, "0" to "3" plays.
        if (text->text != last) {
            last = text->text;
            if (last != "0") PlaySoundOnce();
        }
    }
}

void GetMoneyAnimation::StartPlayLoop() {
    // Stopping the earlier watcher first keeps one change from being sounded twice.
    if (_playRoutine) StopRoutine(_playRoutine);
    _playRoutine = ::UI::StartKept(*this, PlayLoop());
}

// ---- Tower --------------------------------------------------------------------------

void Tower::OnStart() {
    // A rectangle that was assigned beforehand wins over the one on this object.
    if (!rectTransform.Get()) rectTransform = GetEntity()->GetComponent<engine::ui::RectTransform>();
    MeasureGauge();
}

void Tower::MeasureGauge() {
    engine::ui::RectTransform* rt = rectTransform.Get();
    if (!rt) {
        engine::LogWarning("Tower: no rectangle for the gauge on '" + Name() + "'");
        return;
    }
    // The layout is computed from the parent chain on every read, so it is current.
    const auto corners = rt->CanvasCorners();
    // Starting from a real corner instead of 0 gives correct limits for a gauge lying wholly above
    // or below zero, whatever the order of the corners.
    highestY = lowestY = corners[0].y;
    for (const glm::vec2& c : corners) {
        highestY = std::max(highestY, c.y);
        lowestY = std::min(lowestY, c.y);
    }
}

// With lowestY 100 and highestY 500, a ratio of 0.25 gives 200. Ratios outside 0 to 1 stop at the
// ends.
float Tower::YAt(float t) const {
    return lowestY + std::clamp(t, 0.0f, 1.0f) * (highestY - lowestY);
}

void Tower::SetCurrentPointByRatio(float t) {
    engine::Entity* marker = currentPoint.Get();
    if (!marker) return;
    // Clamping would let NaN through, and it would end up in the marker's position.
    if (std::isnan(t)) t = 0.0f;
    const float y = YAt(t);
    glm::vec2 min, max;
    engine::ui::Affine2 toCanvas;
    engine::ui::RectTransform* rt = marker->GetComponent<engine::ui::RectTransform>();
    if (rt && engine::ui::ElementRect(*marker, min, max, toCanvas)) {
        // Move the pivot straight up or down in canvas units, through the parent's space.
        glm::vec2 parentMin, parentMax;
        engine::ui::Affine2 parentToCanvas;
        if (!rt->ParentRect(parentMin, parentMax, parentToCanvas)) return;
        // The pivot is the origin of the marker's local space, so mapping (0, 0) gives its present
        // canvas height.
        const float current = rt->LocalToCanvas().Apply(glm::vec2(0.0f)).y;
        auto inverse = parentToCanvas.Inverse();
        // A parent squashed to zero scale has no inverse; the marker then stays where it is.
        if (!inverse) return;
        // Only the difference is applied, as a vector, so the parent's own position plays no part.
        // Under a parent scaled by 2, a canvas offset of 40 changes anchoredPosition by 20.
        rt->anchoredPosition += inverse->ApplyVector(glm::vec2(0.0f, y - current));
        return;
    }
    // A marker without a usable UI rectangle is placed in world space, keeping its x and z.
    engine::Transform& tr = marker->GetTransform();
    glm::vec3 p = tr.Position();
    p.y = y;
    tr.SetPosition(p);
}

glm::vec3 Tower::MapY(float t, glm::vec3 position) const {
    position.y = YAt(t);
    return position;
}

std::string Tower::HeightText(float height) {
    // 12.7 becomes 12, while 9.9 floors to 9 and is shown as 0.
    double n = std::floor(static_cast<double>(height));
    if (!(n >= 10.0)) n = 0.0;  // also NaN
    // The cap keeps the conversion to long long defined for huge or infinite heights.
    n = std::min(n, 1e15);
    return fmt::format("{}米", static_cast<long long>(n));
}

void Tower::OnUpdate() {
    ClimbSlide* c = climb.Get();
    if (!c) return;
    // One reading serves both marker and label, so they agree within a frame. A height of 50 with
    // a final height of 200 puts the marker at 0.25.
    const float h = c->CurrentHightAnyTime();
    // A final height of zero would divide by zero: the marker stays at the bottom.
    SetCurrentPointByRatio(c->finalHightInValue > 0.0f ? h / c->finalHightInValue : 0.0f);
    if (engine::ui::Text* text = numberText.Get()) text->text = HeightText(h);
}

// ---- SlideStartPanel ----------------------------------------------------------------

void SlideStartPanel::InitUI() {
    GetEntity()->SetActive(true);
}

// ---- YouAreTired --------------------------------------------------------------------

namespace UI {

void YouAreTired::OnCreate() {
    appearance = ::UI::FindAppearance(panel.Get());
    if (!appearance.Get())
        engine::LogWarning("YouAreTired: the banner has no appearance on '" + Name() + "'");
    if (ClimbSlide* c = climbSlide.Get()) {
        c->OnTired.Add(this, &YouAreTired::OnTired);
        // Remembers the climb actually subscribed to, so OnDestroy unsubscribes from that one even
        // if climbSlide has been reassigned.
        listening_ = c;
    }
}

void YouAreTired::OnDestroy() {
    if (ClimbSlide* c = listening_.Get()) c->OnTired.Remove(this, &YouAreTired::OnTired);
    listening_ = nullptr;
}

void YouAreTired::OnTired() {
    ::UI::IAppearance* a = appearance.Get();
    // With no appearance there is nothing to show, so no hide timer is started either.
    if (!a) return;
    a->Appear();
    // A second notice restarts the two seconds instead of cutting the banner short.
    if (hide_) StopRoutine(hide_);
    hide_ = ::UI::StartKept(*this, HideLater());
}

engine::Routine YouAreTired::HideLater() {
    co_await engine::WaitSeconds(kShowSeconds);
    // The handle is cleared before the banner goes, so a later notice does not try to stop a
    // routine that is already past its wait.
    hide_ = {};
    if (::UI::IAppearance* a = appearance.Get()) a->Disappear();
}

}  // namespace UI

}  // namespace Slides

// ---- MoneyPrompt --------------------------------------------------------------------

void MoneyPrompt::OnCreate() {
    Slides::Listen(startClimb, this, &MoneyPrompt::PenelActive);
    Slides::Listen(slideCompelet, this, &MoneyPrompt::SlideCompelet);
}

void MoneyPrompt::OnDestroy() {
    Slides::Unlisten(startClimb, this, &MoneyPrompt::PenelActive);
    Slides::Unlisten(slideCompelet, this, &MoneyPrompt::SlideCompelet);
}

void MoneyPrompt::PenelActive() {
    // A close still pending from the last slide belongs to the last climb.
    if (close_) StopRoutine(close_);
    close_ = {};
    if (engine::Entity* p = panel.Get()) p->SetActive(true);
}

void MoneyPrompt::SlideCompelet() {
    // A repeated completion restarts the delay, leaving one close pending at most.
    if (close_) StopRoutine(close_);
    close_ = ::UI::StartKept(*this, CloseLater());
}

engine::Routine MoneyPrompt::CloseLater() {
    co_await engine::WaitSeconds(closeDelay);
    close_ = {};
    Slides::ClimbSlide* c = climbSlide.Get();
    // If a climb is running when the delay ends, the prompt stays up, and the next slide
    // completion schedules a new close. Without a climb reference the prompt is closed.
    if (c && c->isClimbing) co_return;
    if (engine::Entity* p = panel.Get()) p->SetActive(false);
}

// ---- SlidePause ---------------------------------------------------------------------

void SlidePause::OnCreate() {
    if (engine::ui::Button* b = continueButton.Get()) {
        // The callback captures this object, so it has to be removed before the object goes away.
        listener_ = b->onClick.AddListener([this] { Continue(); });
        // listener_ has meaning only for the button that issued it, so that button is remembered
        // apart from the assignable continueButton.
        bound_ = b;
    }
}

void SlidePause::OnDestroy() {
    if (engine::ui::Button* b = bound_.Get()) b->onClick.RemoveListener(listener_);
    bound_ = nullptr;
}

// The routine's handle is not kept, so a close once requested is not cancelled from here.
void SlidePause::Continue() {
    ::UI::StartKept(*this, CloseLater());
}

engine::Routine SlidePause::CloseLater() {
    // Real seconds: the game clock stands still while the pause panel is up.
    co_await engine::WaitRealSeconds(delayTime);
    if (engine::Entity* c = closeObject.Get()) c->SetActive(false);
    // Switching off its own object comes last, so closeObject is already hidden whatever this does
    // to the routine.
    GetEntity()->SetActive(false);
}

// ---- registration -------------------------------------------------------------------

ENGINE_TYPE(Slides::CameraOnSlide, "Slides.CameraOnSlide") {
    using T = Slides::CameraOnSlide;
    // StartMoveCameraToTarget is overloaded, so the cast selects the version without arguments,
    // which uses moveDuration.
    type.Base<engine::Component>()
        .Field("freeLookCamera", &T::freeLookCamera)
        .Field("target", &T::target)
        .Field("endClimb", &T::endClimb)
        .Field("moveDuration", &T::moveDuration)
        .Method("StartMoveCameraToTarget", static_cast<void (T::*)()>(&T::StartMoveCameraToTarget))
        .Method("StopMoveCameraToTarget", &T::StopMoveCameraToTarget);
}

ENGINE_TYPE(Slides::SpeedInSlide, "Slides.SpeedInSlide") {
    using T = Slides::SpeedInSlide;
    // The renderer r is left out because OnCreate looks it up on the object itself.
    type.Base<engine::Component>()
        .Field("endClimb", &T::endClimb)
        .Field("onSlideCompelet", &T::onSlideCompelet)
        .Field("speedParticle", &T::speedParticle)
        .Field("climbSlideAction", &T::climbSlideAction)
        .Method("EnableRenderer", &T::EnableRenderer)
        .Method("DisableRenderer", &T::DisableRenderer);
}

ENGINE_TYPE(Slides::WaterSlideAudio, "Slides.WaterSlideAudio") {
    using T = Slides::WaterSlideAudio;
    type.Base<engine::Component>()
        .Field("audioSource", &T::audioSource)
        .Field("slideCompelete", &T::slideCompelete)
        .Field("endClimb", &T::endClimb)
        .Method("OnSlide", &T::OnSlide)
        .Method("OnSlideComplete", &T::OnSlideComplete);
}

ENGINE_TYPE(Slides::GetMoneyAnimation, "Slides.GetMoneyAnimation") {
    using T = Slides::GetMoneyAnimation;
    // The routine handles, the resting scale and pulsing_ are running state and are not
    // registered.
    type.Base<engine::Component>()
        .Field("startClimb", &T::startClimb)
        .Field("endClimb", &T::endClimb)
        .Field("climbFinish", &T::climbFinish)
        .Field("audioGroup", &T::audioGroup)
        .Field("climb", &T::climb)
        .Field("scaleTarget", &T::scaleTarget)
        .Field("coinAnimationDuration", &T::coinAnimationDuration)
        .Field("coinScaleMultiplier", &T::coinScaleMultiplier)
        .Field("coinIntervalMin", &T::coinIntervalMin)
        .Field("coinIntervalMax", &T::coinIntervalMax)
        .Field("coinIntervalSpeedMin", &T::coinIntervalSpeedMin)
        .Field("coinIntervalSpeedMax", &T::coinIntervalSpeedMax)
        .Field("moneyText", &T::moneyText)
        .Method("OnStartClimb", &T::OnStartClimb)
        .Method("OnEndClimb", &T::OnEndClimb)
        .Method("PlaySoundOnce", &T::PlaySoundOnce)
        .Method("StartPlayLoop", &T::StartPlayLoop);
}

ENGINE_TYPE(Slides::Tower, "Slides.Tower") {
    using T = Slides::Tower;
    // highestY and lowestY are overwritten at start when a rectangle is found; without one, the
    // values set here stay in force.
    type.Base<engine::Component>()
        .Field("rectTransform", &T::rectTransform)
        .Field("highestY", &T::highestY)
        .Field("lowestY", &T::lowestY)
        .Field("currentPoint", &T::currentPoint)
        .Field("numberText", &T::numberText)
        .Field("climb", &T::climb)
        .Method("SetCurrentPointByRatio", &T::SetCurrentPointByRatio);
}

ENGINE_TYPE(Slides::SlideStartPanel, "Slides.SlideStartPanel") {
    type.Base<engine::Component>();
}

ENGINE_TYPE(Slides::UI::YouAreTired, "Slides.UI.YouAreTired") {
    using T = Slides::UI::YouAreTired;
    // The appearance is not registered, since OnCreate derives it from panel.
    type.Base<engine::Component>()
        .Field("climbSlide", &T::climbSlide)
        .Field("panel", &T::panel)
        .Method("OnTired", &T::OnTired);
}

ENGINE_TYPE(MoneyPrompt, "MoneyPrompt") {
    using T = MoneyPrompt;
    // The strings repeat the members' spelling exactly; changing one changes the name the member
    // is registered under.
    type.Base<engine::Component>()
        .Field("startClimb", &T::startClimb)
        .Field("slideCompelet", &T::slideCompelet)
        .Field("panel", &T::panel)
        .Field("closeDelay", &T::closeDelay)
        .Field("climbSlide", &T::climbSlide)
        .Method("PenelActive", &T::PenelActive)
        .Method("SlideCompelet", &T::SlideCompelet);
}

ENGINE_TYPE(SlidePause, "SlidePause") {
    using T = SlidePause;
    type.Base<engine::Component>()
        .Field("delayTime", &T::delayTime)
        .Field("closeObject", &T::closeObject)
        .Field("continueButton", &T::continueButton)
        .Method("Continue", &T::Continue);
}
