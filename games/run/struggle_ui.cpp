/*
 * Runs the struggle controls of a lane: a watched video turns automatic struggling on, lane events
 * swap the struggle and jump buttons, and two coroutine animations scale the button and the star.
 * The flag isAutoStruggling links the first two parts: OnVideoWatched sets it and StruggleButton
 * reads it at the next lane start. Each animation keeps its routine handle in a field, so a new
 * press can stop or ignore the running one. Targets are held as Refs and checked on use, because
 * they may be gone by then.
 */
#include "games/run/struggle_ui.h"

#include <algorithm>
#include <cmath>

#include "bridge/ad_manager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Runs {

namespace {
// A handle alone does not prove that a routine is alive, so the world's scheduler is asked too; an
// empty handle or no world counts as not running.
bool Running(const engine::Component& c, engine::RoutineHandle h) {
    engine::World* w = c.GetWorld();
    return h && w && w->Routines().IsRunning(h);
}
bool CanStart(const engine::Component& c) { return c.GetEntity() && c.GetEntity()->ActiveInHierarchy(); }
}  // namespace

// ---- AutoStruggle --------------------------------------------------------------------

void AutoStruggle::OnCreate() {
    if (!button.Get() && GetEntity()) button = GetEntity()->GetComponent<engine::ui::Button>();
    if (!playerStruggle.Get())
        if (engine::World* w = GetWorld()) playerStruggle = w->FindObjectOfType<PlayerStruggle>(false);
    // clickId_ guards against adding a second listener. The lambda holds a Ref instead of `this`,
    // so a click after the component is gone does nothing.
    if (engine::ui::Button* b = button.Get(); b && !clickId_) {
        engine::Ref<AutoStruggle> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (AutoStruggle* a = self.Get()) a->WatchVideo();
        });
    }
}

void AutoStruggle::OnDestroy() {
    if (engine::ui::Button* b = button.Get(); b && clickId_) b->onClick.RemoveListener(clickId_);
    clickId_ = 0;
}

void AutoStruggle::WatchVideo() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The video can end long after this call, so the callback checks that the component still
    // exists before it switches the automatic struggle on.
    engine::Ref<AutoStruggle> self(this);
    ads->ShowVideo([self] {
        if (AutoStruggle* a = self.Get()) a->OnVideoWatched();
    });
}

void AutoStruggle::OnVideoWatched() {
    if (engine::Entity* icon = videoIcon.Get()) icon->SetActive(false);
    isAutoStruggling = true;
    if (engine::ui::Button* b = button.Get()) b->interactable = false;
    // Second chance to find a player that OnCreate did not find.
    if (!playerStruggle.Get())
        if (engine::World* w = GetWorld()) playerStruggle = w->FindObjectOfType<PlayerStruggle>(false);
    if (PlayerStruggle* p = playerStruggle.Get()) p->isAutoStruggling = true;
    // Covers the lane in progress; in later lanes OnLevelStart keeps the button hidden through
    // AutoOn.
    if (engine::Entity* s = struggleButton.Get()) s->SetActive(false);
    if (engine::ui::Text* t = text.Get()) {
        t->SetText(kAutoStruggleOn);
        t->color.a = 0.8f;
    }
}

// ---- StruggleButton ------------------------------------------------------------------

void StruggleButton::InitUI() {
    if (!autoStruggle.Get())
        if (engine::World* w = GetWorld()) autoStruggle = w->FindObjectOfType<AutoStruggle>(false);
    // Hiding comes before the guard, so a repeated InitUI hides the button again but does not
    // subscribe twice.
    if (GetEntity()) GetEntity()->SetActive(false);
    if (subscribed_) return;
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Subscribe(this, &StruggleButton::OnLevelStart);
    if (EventSystems::EventSO* c = onRunLevelEnd.get()) c->Subscribe(this, &StruggleButton::OnLevelEnd);
    subscribed_ = true;
}

void StruggleButton::OnDestroy() {
    if (!subscribed_) return;
    if (EventSystems::EventSO* c = onRunLevelStart.get()) c->Unsubscribe(this, &StruggleButton::OnLevelStart);
    if (EventSystems::EventSO* c = onRunLevelEnd.get()) c->Unsubscribe(this, &StruggleButton::OnLevelEnd);
    subscribed_ = false;
}

bool StruggleButton::AutoOn() const {
    const AutoStruggle* a = autoStruggle.Get();
    return a && a->isAutoStruggling;
}

void StruggleButton::OnLevelStart(SinkingRagion*) {
    const bool automatic = AutoOn();
    if (GetEntity()) GetEntity()->SetActive(!automatic);
    if (engine::Entity* j = jumpButton.Get()) j->SetActive(automatic);
}

void StruggleButton::OnLevelEnd(SinkingRagion*) {
    if (GetEntity()) GetEntity()->SetActive(false);
    if (engine::Entity* j = jumpButton.Get()) j->SetActive(true);  // hidden by the lane start
}

// ---- StruggleButtonAnime -------------------------------------------------------------

void StruggleButtonAnime::OnCreate() {
    if (!GetEntity()) return;
    if (!image.Get()) image = GetEntity()->GetComponent<engine::ui::Image>();
    if (!rectTransform.Get()) rectTransform = GetEntity();
}

void StruggleButtonAnime::OnPointerDown(engine::ui::PointerEventData&) { Press(); }

// A press during the animation cancels it and starts over from the scale reached so far, since
// MoveTo reads the current scale. Nothing happens while the entity is inactive.
void StruggleButtonAnime::Press() {
    if (!rectTransform.Get() || !CanStart(*this)) return;
    StopRoutine(scaleCoroutine);
    scaleCoroutine = StartRoutine(ScaleRoutine());
}

void StruggleButtonAnime::ShowStar() {
    engine::Entity* r = rectTransform.Get();
    if (engine::Entity* s = starObject.Get(); s && r) s->SetActive(r->GetTransform().LocalScale().x > treashold);
}

engine::Routine StruggleButtonAnime::MoveTo(glm::vec3 target) {
    // A speed that would never arrive is taken as an instant step.
    const bool instant = !(speed > 0.0f) || !std::isfinite(speed);
    for (;;) {
        // Fetched anew on each pass, since the entity can be destroyed while the routine waits for
        // the next frame.
        engine::Entity* r = rectTransform.Get();
        if (!r) co_return;
        engine::Transform& t = r->GetTransform();
        if (instant || std::abs(t.LocalScale().x - target.x) <= 0.0001f) break;
        const glm::vec3 d = target - t.LocalScale();
        const float most = speed * engine::Time().deltaTime;
        const float len = glm::length(d);
        // A step that would reach or pass the target lands on it, so the scale cannot overshoot.
        t.SetLocalScale(len <= most || len <= 0.0f ? target : t.LocalScale() + d / len * most);
        ShowStar();
        co_await engine::NextFrame();
    }
    // Removes the remainder left by the 0.0001 tolerance and carries out the instant case.
    if (engine::Entity* r = rectTransform.Get()) r->GetTransform().SetLocalScale(target);
    ShowStar();
}

engine::Routine StruggleButtonAnime::ScaleRoutine() {
    co_await MoveTo(glm::vec3(scaleFactor));
    if (holdTime > 0.0f) co_await engine::WaitSeconds(holdTime);
    co_await MoveTo(glm::vec3(1.0f));
    scaleCoroutine = {};
}

// ---- StruggleStar --------------------------------------------------------------------

void StruggleStar::OnCreate() {
    if (!rectTransform.Get()) rectTransform = GetEntity();
}

void StruggleStar::SetScale(float s) {
    if (engine::Entity* r = rectTransform.Get()) r->GetTransform().SetLocalScale(glm::vec3(s));
}

float StruggleStar::Scale() const {
    const engine::Entity* r = rectTransform.Get();
    return r ? r->GetTransform().LocalScale().x : 0.0f;
}

bool StruggleStar::Playing() const { return Running(*this, playRoutine); }

// While the star plays, a press below playScale is ignored; from playScale up, the star drops back
// to it and pulses again. With 0.8, a press at 0.5 changes nothing and one at 1.0 restarts from
// 0.8.
void StruggleStar::Play() {
    if (Playing()) {
        if (Scale() < playScale) return;
        // Set before the new routine starts, because PlayStar takes its starting scale from here.
        SetScale(playScale);
        StopRoutine(playRoutine);
        playRoutine = {};
    }
    if (!CanStart(*this)) return;
    playRoutine = StartRoutine(PlayStar());
}

// Grows to 1, holds, then shrinks to 0. A phase without a positive duration is skipped, which also
// avoids dividing by zero.
engine::Routine StruggleStar::PlayStar() {
    const float s0 = std::clamp(Scale(), 0.0f, 1.0f);
    // Growing keeps the same pace from any start: from 0.8 with startDuration 0.15 it takes 0.2 *
    // 0.15 = 0.03 seconds.
    const float grow = (1.0f - s0) * startDuration;
    if (grow > 0.0f) {
        float t = 0.0f;
        while (t < grow) {
            SetScale(s0 + (1.0f - s0) * std::min(t / grow, 1.0f));
            co_await engine::NextFrame();
            t += engine::Time().deltaTime;
        }
    }
    // The loop ends without drawing its last step, so the full scale is set here.
    SetScale(1.0f);
    if (midDuration > 0.0f) co_await engine::WaitSeconds(midDuration);
    if (endDuration > 0.0f) {
        float t = 0.0f;
        while (t < endDuration) {
            SetScale(1.0f - std::min(t / endDuration, 1.0f));
            co_await engine::NextFrame();
            t += engine::Time().deltaTime;
        }
    }
    SetScale(0.0f);
    playRoutine = {};
}

}  // namespace Runs

// playerStruggle is not registered; OnCreate and OnVideoWatched look it up in the world.
ENGINE_TYPE(Runs::AutoStruggle, "Runs.AutoStruggle") {
    using T = Runs::AutoStruggle;
    type.Base<engine::Component>()
        .Field("isAutoStruggling", &T::isAutoStruggling)
        .Field("struggleButton", &T::struggleButton)
        .Field("videoIcon", &T::videoIcon)
        .Field("text", &T::text)
        .Field("button", &T::button)
        .Method("WatchVideo", &T::WatchVideo);
}

ENGINE_TYPE(Runs::StruggleButton, "Runs.StruggleButton") {
    using T = Runs::StruggleButton;
    type.Base<engine::Component>()
        .Field("onRunLevelStart", &T::onRunLevelStart)
        .Field("onRunLevelEnd", &T::onRunLevelEnd)
        .Field("jumpButton", &T::jumpButton);
}

// image and rectTransform are left out: OnCreate fills them from the component's own entity.
ENGINE_TYPE(Runs::StruggleButtonAnime, "Runs.StruggleButtonAnime") {
    using T = Runs::StruggleButtonAnime;
    type.Base<engine::Component>()
        .Field("speed", &T::speed)
        .Field("scaleFactor", &T::scaleFactor)
        .Field("holdTime", &T::holdTime)
        .Field("starObject", &T::starObject)
        .Field("treashold", &T::treashold);
}

ENGINE_TYPE(Runs::StruggleStar, "Runs.StruggleStar") {
    using T = Runs::StruggleStar;
    type.Base<engine::Component>()
        .Field("startDuration", &T::startDuration)
        .Field("midDuration", &T::midDuration)
        .Field("endDuration", &T::endDuration)
        .Field("rectTransform", &T::rectTransform)
        .Field("playScale", &T::playScale)
        .Method("Play", &T::Play);
}
