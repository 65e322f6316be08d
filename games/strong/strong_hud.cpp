/*
 * Turns strength changes into text, bar fill and pop-ups. StrongValue raises OnStrongValueChange,
 * and the number, the level bar and the pop-up set listen to it from OnCreate until OnDestroy,
 * with subscribed_ recording that there is something to remove. The number and the bar read the
 * total back from StrongValue, while the pop-up set uses the change itself to decide whether to
 * play. The gain multiplier polls once a second instead of listening.
 */
#include "games/strong/strong_hud.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "ui/widgets/text_prompt.h"

namespace Strongs {

namespace {
void PlaySound(const char* name) {
    if (Tools::AudioManager* a = Tools::AudioManager::Instance()) a->PlayAudio(name);
}
}  // namespace

// ---- AllStrongUI ------------------------------------------------------------------------

void AllStrongUI::OnCreate() {
    if (StrongValue* v = speedValue.Get()) {
        v->OnStrongValueChange.Add(this, &AllStrongUI::OnChange);
        subscribed_ = true;
    }
}

void AllStrongUI::OnDestroy() {
    if (StrongValue* v = speedValue.Get(); v && subscribed_) v->OnStrongValueChange.Remove(this, &AllStrongUI::OnChange);
    subscribed_ = false;
}

// The amount in the event is ignored and the total read afresh, so one missed event is made good
// by the next.
void AllStrongUI::OnChange(std::int64_t) {
    StrongValue* v = speedValue.Get();
    engine::ui::Text* t = speedNumberText.Get();
    if (v && t) t->SetText(Tools::NumberType::FormatLong(v->allStrongValue));
}

// ---- StrongValueBar ---------------------------------------------------------------------

float StrongValueBar::Fill(std::int64_t strength, std::int64_t min, std::int64_t max) {
    // A level without width would divide by zero below. Otherwise a strength of 150 in a level
    // from 100 to 300 gives 50 / 200 = 0.25.
    if (max <= min) return 0.0f;
    const float f = static_cast<float>(strength - min) / static_cast<float>(max - min);
    return std::clamp(f, 0.0f, 1.0f);
}

void StrongValueBar::OnCreate() {
    // The two events split the drawing: OnChange covers totals below the cap, OnMax the cap
    // itself.
    if (StrongValue* v = speedValue.Get()) {
        v->OnStrongValueChange.Add(this, &StrongValueBar::OnChange);
        v->OnMaxValue.Add(this, &StrongValueBar::OnMax);
        subscribed_ = true;
    }
}

void StrongValueBar::OnDestroy() {
    if (StrongValue* v = speedValue.Get(); v && subscribed_) {
        v->OnStrongValueChange.Remove(this, &StrongValueBar::OnChange);
        v->OnMaxValue.Remove(this, &StrongValueBar::OnMax);
    }
    subscribed_ = false;
}

void StrongValueBar::OnChange(std::int64_t) {
    StrongValue* v = speedValue.Get();
    // At the cap the bar belongs to OnMax; drawing here as well would replace the kAtCap text with
    // numbers.
    if (!v || v->allStrongValue >= v->MaxValue()) return;
    const int level = v->Level();
    // A level runs from the previous level's maximum to its own. With maxima of 100 and 300 and a
    // total of 150, the text shows 50 of 200.
    const std::int64_t min = v->GetMaxLevelValue(level - 1);
    const std::int64_t max = v->GetMaxLevelValue(level);
    if (engine::ui::Text* t = levelText.Get()) t->SetText(fmt::format("等级{}", level));
    if (engine::ui::Image* i = barFill.Get()) i->SetFillAmount(Fill(v->allStrongValue, min, max));
    if (engine::ui::Text* t = barText.Get())
        t->SetText("(" + Tools::NumberType::FormatLong(v->allStrongValue - min) + "/" +
                   Tools::NumberType::FormatLong(max - min) + ")");
}

// The fill and the cap text are set even when StrongValue is gone; the level number alone depends
// on it.
void StrongValueBar::OnMax() {
    StrongValue* v = speedValue.Get();
    if (engine::ui::Image* i = barFill.Get()) i->SetFillAmount(1.0f);
    if (engine::ui::Text* t = levelText.Get(); t && v) t->SetText(fmt::format("等级{}", v->Level()));
    if (engine::ui::Text* t = barText.Get()) t->SetText(kAtCap);
}

// ---- MuscelMutiplierDisplay -------------------------------------------------------------

void MuscelMutiplierDisplay::OnEnable() {
    if (!text.Get() || !strongAttribute.Get()) {
        engine::LogWarning("MuscelMutiplierDisplay: text 或 strongAttribute 未设置。");
        return;
    }
    if (!GetEntity() || !GetEntity()->ActiveInHierarchy()) return;
    // The loop has no end of its own, so its handle is kept for OnDisable. The second routine
    // finishes after one refresh and needs no handle.
    updateCoroutine = StartRoutine(UpdateLoop());
    StartRoutine(RefreshAfterTwoFrames());
}

// Each enable starts a new loop, so the old one must end here or two would run side by side.
void MuscelMutiplierDisplay::OnDisable() {
    StopRoutine(updateCoroutine);
    updateCoroutine = {};
}

void MuscelMutiplierDisplay::Refresh() {
    engine::ui::Text* t = text.Get();
    StrongAttribute* a = strongAttribute.Get();
    if (t && a) t->SetText("x" + Tools::NumberType::FormatFloatEnsureDecimal(a->Value()));
}

engine::Routine MuscelMutiplierDisplay::UpdateLoop() {
    for (;;) {
        Refresh();
        co_await engine::WaitSeconds(1.0f);
    }
}

// Picks up a value that settles within the first two frames, which the loop would show only a
// second later.
engine::Routine MuscelMutiplierDisplay::RefreshAfterTwoFrames() {
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    Refresh();
}

// ---- StrongRespawnButton ----------------------------------------------------------------

void StrongRespawnButton::OnClick() {
    StrongRespawn* r = respawnSystem.Get();
    if (!r) return;
    if (r->TryRespawn()) {
        ShowStrongPrompt(*this, kRespawnDone, 2.0f);
        // The success sound goes with the particle: without one, the prompt appears silently.
        if (engine::ParticleSystem* p = particle.Get()) {
            p->Play();
            PlaySound("Success");
        }
        return;
    }
    // A refusal has two explanations: beyond kNormalRespawnLimit rebirths the player is told about
    // the limit, otherwise about the level.
    const bool atLimit = r->respawnTimes > StrongRespawn::kNormalRespawnLimit;
    if (ShowStrongPrompt(*this, atLimit ? kRespawnAtLimit : kRespawnTooLow, 2.0f)) PlaySound("Gain");
}

// ---- StrongValueGetAnime ----------------------------------------------------------------

void StrongValueGetAnime::OnCreate() {
    if (!strongAttribute.Get())
        if (engine::World* w = GetWorld()) strongAttribute = w->FindObjectOfType<StrongAttribute>(true);
}

// Reads the attribute as a float, so a fraction that the whole-number change event cannot carry
// stays visible. Without an attribute the text shows a gain of zero.
std::string StrongValueGetAnime::GainText() const {
    const StrongAttribute* a = strongAttribute.Get();
    return "+" + Tools::NumberType::FormatFloatEnsureDecimal(a ? a->Value() : 0.0f);
}

// The cast selects the 64-bit overload; without it this method would call itself.
void StrongValueGetAnime::PlayAnime(int value) { PlayAnime(static_cast<std::int64_t>(value)); }

// The amount is unused, because the text comes from GainText.
void StrongValueGetAnime::PlayAnime(std::int64_t) {
    if (engine::ui::Text* t = text.Get()) t->SetText(GainText());
    Restart();
}

// ---- GetStrongValueSet ------------------------------------------------------------------

void GetStrongValueSet::OnCreate() {
    // The list is filled before subscribing, so the first change already finds its pop-ups.
    speedValueGetAnimes.clear();
    if (GetEntity())
        for (Runs::SpeedValueGetAnime* a : GetEntity()->GetComponentsInChildren<Runs::SpeedValueGetAnime>(true))
            speedValueGetAnimes.emplace_back(a);
    nextIndex = 0;
    if (StrongValue* v = speedValue.Get()) {
        v->OnStrongValueChange.Add(this, &GetStrongValueSet::OnChange);
        subscribed_ = true;
    }
}

void GetStrongValueSet::OnDestroy() {
    if (StrongValue* v = speedValue.Get(); v && subscribed_)
        v->OnStrongValueChange.Remove(this, &GetStrongValueSet::OnChange);
    subscribed_ = false;
}

void GetStrongValueSet::OnChange(std::int64_t change) {
    // Losses and zero changes show nothing, and an empty list would make the modulo below divide
    // by zero.
    if (change < 1 || speedValueGetAnimes.empty()) return;
    const int n = static_cast<int>(speedValueGetAnimes.size());
    // nextIndex is a public field, so it is brought back into range before it is used.
    if (nextIndex >= n || nextIndex < 0) nextIndex = 0;
    if (Runs::SpeedValueGetAnime* a = speedValueGetAnimes[nextIndex].Get()) {
        PlaySound("Gain");
        // A pop-up of the plain run type gets the sound but no animation.
        if (auto* s = dynamic_cast<StrongValueGetAnime*>(a)) s->PlayAnime(change);
    }
    // Moves on even when the pop-up at this index is gone. With three pop-ups successive gains use
    // 0, 1, 2, 0, so quick gains show side by side instead of restarting one.
    nextIndex = (nextIndex + 1) % n;
}

}  // namespace Strongs

using namespace Strongs;

ENGINE_TYPE(Strongs::AllStrongUI, "Strongs.AllStrongUI") {
    Runs::AllSpeedUIFields(type);
}

ENGINE_TYPE(Strongs::StrongValueBar, "Strongs.StrongValueBar") {
    Runs::SpeedValueBarFields(type);
}

ENGINE_TYPE(Strongs::MuscelMutiplierDisplay, "Strongs.MuscelMutiplierDisplay") {
    type.Base<engine::Component>()
        .Field("strongAttribute", &MuscelMutiplierDisplay::strongAttribute)
        .Field("text", &MuscelMutiplierDisplay::text);
}

ENGINE_TYPE(Strongs::StrongValuePanelBar, "Strongs.StrongValuePanelBar") {
    Runs::RespawnBarFields(type);
}

ENGINE_TYPE(Strongs::StrongValueRedPoint, "Strongs.StrongValueRedPoint") {
    Runs::RespawnRedPointFields(type);
}

ENGINE_TYPE(Strongs::SDisplayValue, "Strongs.SDisplayValue") {
    Runs::RespawnValueMessageFields(type);
}

ENGINE_TYPE(Strongs::StrongRespawnButton, "Strongs.StrongRespawnButton") {
    Runs::RespawnButtonFields(type)
        .Field("particle", &StrongRespawnButton::particle)
        .Method("OnClick", &StrongRespawnButton::OnClick);
}

ENGINE_TYPE(Strongs::SADRespawnButton, "Strongs.SADRespawnButton") {
    Runs::AdRespawnButtonFields(type).Method("OnClick", &SADRespawnButton::OnClick);
}

ENGINE_TYPE(Strongs::StrongValueGetAnime, "Strongs.StrongValueGetAnime") {
    using T = StrongValueGetAnime;
    type.Base<Runs::SpeedValueGetAnime>().Field("strongAttribute", &T::strongAttribute);
}

// The pop-up list and nextIndex are not registered, since OnCreate sets both.
ENGINE_TYPE(Strongs::GetStrongValueSet, "Strongs.GetStrongValueSet") {
    type.Base<engine::Component>().Field("speedValue", &GetStrongValueSet::speedValue);
}
