/*
 * Plays the gain pop-up, shows timed prompts, runs the start panel with its delayed hint, and
 * registers the HUD widgets with the engine. A pop-up request sets the text, resets the element to
 * its rest place, and starts a routine that grows, holds, then moves and shrinks it. The routine
 * handle and the stored rest position are the state shared between runs, so a new request can cut
 * off one in progress. The bar, button and message widgets have their logic in header templates,
 * and only their registration is here.
 */
#include "games/run/speed_hud.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"
#include "ui/widgets/text_prompt.h"

namespace Runs {

bool ShowRunPrompt(const engine::Component& from, const std::string& text, float seconds) {
    engine::World* w = from.GetWorld();
    if (!w) return false;
    UI::JumpTextPrompt* prompt = w->FindObjectOfType<UI::JumpTextPrompt>(true);
    if (!prompt) return false;
    prompt->Show(text, seconds);
    return true;
}

// ---- SpeedValueGetAnime ---------------------------------------------------------------

void SpeedValueGetAnime::PlayAnime(int value) {
    if (engine::ui::Text* t = text.Get()) t->SetText("+" + Tools::NumberType::Format(value));
    Restart();
}

// The handle is cleared when the animation finishes, and the scheduler check covers a routine that
// ended some other way.
bool SpeedValueGetAnime::Playing() const {
    engine::World* w = GetWorld();
    return animeCoroutine && w && w->Routines().IsRunning(animeCoroutine);
}

// The element is activated first because a finished run leaves it inactive.
void SpeedValueGetAnime::Restart() {
    engine::ui::RectTransform* rt = childRect.Get();
    if (!rt) return;
    rt->GetEntity()->SetActive(true);
    // The rest position is taken once, before any run has moved the element. Reading it on each
    // restart would make a mid-flight position the new starting place.
    if (!hasInitPos) {
        initAnchoredPos = rt->anchoredPosition;
        hasInitPos = true;
    }
    StopRoutine(animeCoroutine);
    animeCoroutine = {};
    rt->SetAnchoredPosition(initAnchoredPos);
    rt->GetTransform().SetLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
    // With this component's entity inactive no routine starts, and the element stays at scale 0.
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) animeCoroutine = StartRoutine(AnimeRoutine());
}

// Measures centre to centre on screen, then divides by the canvas scale: 200 screen pixels at
// factor 2 become 100 anchored units. Without a parent element or canvas the target is the current
// position, so the pop-up shrinks in place.
glm::vec2 SpeedValueGetAnime::TargetAnchoredPosition() const {
    engine::ui::RectTransform* rt = childRect.Get();
    if (!rt) return glm::vec2(0.0f);
    engine::Entity* parent = GetEntity() ? GetEntity()->Parent() : nullptr;
    auto* target = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr;
    engine::ui::Canvas* canvas = rt->RootCanvas();
    if (!target || !canvas) return rt->anchoredPosition;
    const auto to = target->ScreenCorners();
    const auto from = rt->ScreenCorners();
    const glm::vec2 delta = (to[0] + to[2]) * 0.5f - (from[0] + from[2]) * 0.5f;
    const float factor = canvas->ScaleFactor();
    return rt->anchoredPosition + (factor > 0.0f ? delta / factor : delta);
}

namespace {
float Progress01(float elapsed, float duration) {
    // Written as a negated test so that NaN, like zero or less, counts as finished and never
    // reaches the division.
    if (!(duration > 0.0f)) return 1.0f;
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}
void SetScale(engine::ui::RectTransform* rt, float s) {
    if (rt) rt->GetTransform().SetLocalScale(glm::vec3(s, s, 1.0f));
}
}  // namespace

engine::Routine SpeedValueGetAnime::AnimeRoutine() {
    float elapsed = 0.0f;
    while (elapsed < scaleDuration) {
        SetScale(childRect.Get(), Progress01(elapsed, scaleDuration));
        co_await engine::NextFrame();
        elapsed += engine::Time().unscaledDeltaTime;
    }
    // The loop ends before drawing full size: with 0.2 s and 0.06 s frames, the last scale drawn
    // is 0.9.
    SetScale(childRect.Get(), 1.0f);
    if (holdDuration > 0.0f) co_await engine::WaitRealSeconds(holdDuration);
    engine::ui::RectTransform* rt = childRect.Get();
    if (!rt) co_return;
    const glm::vec2 start = rt->anchoredPosition;
    const glm::vec2 target = TargetAnchoredPosition();
    elapsed = 0.0f;
    while (elapsed < moveDuration) {
        const float p = Progress01(elapsed, moveDuration);
        // Looked up again after each wait, since the element may be destroyed while the routine is
        // suspended.
        if ((rt = childRect.Get())) {
            rt->SetAnchoredPosition(start + (target - start) * p);
            SetScale(rt, 1.0f - p);
        }
        co_await engine::NextFrame();
        elapsed += engine::Time().unscaledDeltaTime;
    }
    if ((rt = childRect.Get())) {
        rt->SetAnchoredPosition(target);
        SetScale(rt, 0.0f);
        rt->GetEntity()->SetActive(false);
    }
    animeCoroutine = {};
}

}  // namespace Runs

// ---- RunGamePrompt ---------------------------------------------------------------------

void RunGamePrompt::OnStart() {
    if (engine::Entity* p = promptPanel.Get()) p->SetActive(true);
}

void RunGamePrompt::StartGame() {
    if (engine::Entity* p = promptPanel.Get()) p->SetActive(false);
    // The panel is hidden before this check, so this component must not sit on or under the panel,
    // or the hint would not start.
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) StartRoutine(HintLater(delayTime));
}

engine::Routine RunGamePrompt::HintLater(float delay) {
    co_await engine::WaitSeconds(delay);
    Runs::ShowRunPrompt(*this, kHint, 2.0f);
}

// ---- registration ----------------------------------------------------------------------

ENGINE_TYPE(Runs::AllSpeedUI, "Runs.AllSpeedUI") {
    Runs::AllSpeedUIFields(type);
}

ENGINE_TYPE(Runs::SpeedValueBar, "Runs.SpeedValueBar") {
    Runs::SpeedValueBarFields(type);
}

ENGINE_TYPE(Runs::RespawnBar, "Runs.RespawnBar") {
    Runs::RespawnBarFields(type);
}

ENGINE_TYPE(Runs::RespawnRedPoint, "Runs.RespawnRedPoint") {
    Runs::RespawnRedPointFields(type);
}

ENGINE_TYPE(Runs::RespawnButton, "Runs.RespawnButton") {
    Runs::RespawnButtonFields(type);
}

ENGINE_TYPE(Runs::AdRespawnButton, "Runs.AdRespawnButton") {
    Runs::AdRespawnButtonFields(type);
}

ENGINE_TYPE(Runs::RespawnValueMessage, "Runs.RespawnValueMessage") {
    Runs::RespawnValueMessageFields(type);
}

// The pop-up list is not registered because OnCreate rebuilds it from the children.
ENGINE_TYPE(Runs::GetSpeedValueSet, "Runs.GetSpeedValueSet") {
    Runs::GetSpeedValueSetFields(type);
}

ENGINE_TYPE(Runs::SpeedValueGetAnime, "Runs.SpeedValueGetAnime") {
    using T = Runs::SpeedValueGetAnime;
    type.Base<engine::Component>()
        .Field("childRect", &T::childRect)
        .Field("text", &T::text)
        .Field("scaleDuration", &T::scaleDuration)
        .Field("moveDuration", &T::moveDuration)
        .Field("holdDuration", &T::holdDuration)
        .Method("PlayAnime", &T::PlayAnime);
}

ENGINE_TYPE(RunGamePrompt, "RunGamePrompt") {
    type.Base<engine::Component>()
        .Field("delayTime", &RunGamePrompt::delayTime)
        .Field("promptPanel", &RunGamePrompt::promptPanel)
        .Method("StartGame", &RunGamePrompt::StartGame);
}
