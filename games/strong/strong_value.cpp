/*
 * Keeps the player's strength and everything that feeds or limits it. A lift goes from
 * AddStrength, which rounds the attribute's value, to StrongValue, which adds it, applies the
 * rebirth cap and raises its events. Fitness regions change the attribute through one shared buff,
 * and the unlock button opens those regions in list order after a video. Strength is the only
 * stored number of StrongValue; level and cap are worked out from it on demand, with lastLevel
 * kept just to notice a change.
 */
#include "games/strong/strong_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "bridge/ad_manager.h"
#include "core/tools/number_type.h"
#include "core/tools/saturating.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/run/speed_hud.h"


namespace Strongs {

bool ShowStrongPrompt(const engine::Component& from, const std::string& text, float seconds) {
    return Runs::ShowRunPrompt(from, text, seconds);
}

// ---- StrongAttribute ------------------------------------------------------------------

StrongAttribute::Modifier* StrongAttribute::EnsureStrongBuff() {
    // OnCreate, OnStart and outside callers may all come through here in any order; the null check
    // ensures that the base buff is added once. baseStrong is read only at that first call, so
    // changing it later does not alter the buff.
    if (!strongBuff) {
        strongBuff = std::make_shared<Modifier>("StrongBuff", AttributeName::Strong, MultiplierType::Base, baseStrong,
                                                0.0f, 0.0f);
        AddBuff(strongBuff);
    }
    return strongBuff.get();
}

// ---- StrongValue ------------------------------------------------------------------------

int StrongValue::LevelOf(std::int64_t strength, std::int64_t base) {
    // Levels start at 1, so zero or negative strength, or a base below 1, never reaches the rule.
    if (base < 1 || strength < 1) return 1;
    // The result L is meant to satisfy Threshold(L - 1) < strength <= Threshold(L). Strength equal
    // to a threshold therefore still belongs to that level, and a player standing exactly at the
    // cap is at the cap level, not one above it.
    int level = kRule.Level(strength, base);
    // The walk corrects the estimate by a level or two; the bounds only guard
    // against thresholds that stop growing (the saturated top of the range).
    for (int i = 0; i < 64 && level > 1 && Threshold(level - 1, base) >= strength; ++i) --level;
    // The int limit is tested before the increment, so the level cannot overflow while climbing.
    for (int i = 0; i < 64 && Threshold(level, base) < strength && level < std::numeric_limits<int>::max(); ++i)
        ++level;
    return level < 1 ? 1 : level;
}

int StrongValue::CapLevel() const {
    const StrongRespawn* r = strongRespawn.Get();
    if (!r) return 10;
    // The product is formed in 64 bits before it is clamped, since a large rebirth count times 10
    // would overflow an int. A count of 3 gives level 30; a count of 0 gives level 0, whose
    // threshold is 0.
    const std::int64_t level = static_cast<std::int64_t>(r->respawnTimes) * 10;
    return static_cast<int>(std::clamp<std::int64_t>(level, 0, std::numeric_limits<int>::max()));
}

// The cap is applied before any event goes out, so listeners read the final strength. OnMaxValue
// is raised on each call that ends at the cap, not just the first. The change event carries the
// requested amount, not the part that fitted: with 95 of 100 and a gain of 20, strength becomes
// 100 and listeners receive 20.
void StrongValue::AddSpeedValue(std::int64_t changeValue) {
    allStrongValue = Tools::SaturatingAdd(allStrongValue, changeValue);
    const std::int64_t cap = MaxValue();
    if (allStrongValue >= cap) {
        allStrongValue = cap;
        OnMaxValue.Invoke();
    }
    OnStrongValueChange.Invoke(changeValue);
    TryLevelChange();
}

// A gain that crosses several levels raises one event. It is raised before lastLevel is updated,
// so a listener can still read the old level there and compare it with Level().
void StrongValue::TryLevelChange() {
    const int level = Level();
    if (level == lastLevel) return;
    OnLevelChanged.Invoke();
    lastLevel = level;
}

// Both events are raised unconditionally, even if strength was already 0, so displays refresh. The
// 0 passed to the change event means that nothing was gained.
void StrongValue::Reset() {
    allStrongValue = 0;
    OnStrongValueChange.Invoke(0);
    OnLevelChanged.Invoke();
}

// The first event reaches listeners that are already subscribed; the routine repeats the news for
// those that subscribe during the next two frames.
void StrongValue::OnStart() {
    lastLevel = Level();
    OnLevelChanged.Invoke();
    StartRoutine(PublishAfterTwoFrames());
}

engine::Routine StrongValue::PublishAfterTwoFrames() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    OnLevelChanged.Invoke();
    // A save loaded at the cap would otherwise stay unannounced until the next lift, because
    // OnMaxValue is elsewhere raised only by AddSpeedValue.
    if (IsMaxValue()) OnMaxValue.Invoke();
    OnStrongValueChange.Invoke(0);
}

// The record comes in by value and only the strength field is replaced, so what other components
// wrote into it passes through unchanged.
StrongSaveData StrongValue::Save(StrongSaveData data) {
    data.allStrongValue = allStrongValue;
    return data;
}

// No event is raised here; OnStart publishes the loaded state. Strength above the cap is kept as
// loaded and is cut back by the next AddSpeedValue.
void StrongValue::Load(const StrongSaveData& data) {
    allStrongValue = data.allStrongValue;
    if (allStrongValue < 0) {
        engine::LogWarningF("StrongValue: the saved allStrongValue was negative ({}); read as 0", allStrongValue);
        allStrongValue = 0;
    }
    // Must follow the correction of a negative value, so that lastLevel matches the strength in
    // use and the first lift does not report a false level change.
    lastLevel = Level();
}

// ---- AddStrength ----------------------------------------------------------------------

std::int64_t AddStrength::GainOf(float value) {
    // 2.5 pays 3 and 0.4 pays 0, so a small attribute value can make a lift worth nothing.
    const double v = std::round(static_cast<double>(value));
    // Written as a negated comparison because NaN fails every ordering test; `v <= 0.0` would let
    // it through to the cast.
    if (!(v > 0.0)) return 0;
    // The bound lies a little below 2^63, about 9.22e18. Casting a double beyond the int64 range
    // is undefined, so large values are answered before the cast.
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(v);
}

void AddStrength::AddValue() {
    StrongValue* v = speedValue.Get();
    if (!v) return;
    const StrongAttribute* a = speedAttribute.Get();
    // Without an attribute the gain is 0, but AddSpeedValue still runs and raises its change
    // event.
    v->AddSpeedValue(GainOf(a ? a->Value() : 0.0f));
}

// ---- StrongRespawn --------------------------------------------------------------------

int StrongRespawn::GetRespawnNeedLevels(int times) {
    // Widened before multiplying: 4 rebirths need level 40, while 300,000,000 would overflow an
    // int and is held at the limit instead.
    return Progress::ClampToInt(static_cast<std::int64_t>(times) * 10);
}

void StrongRespawn::AfterReset() {
    if (StartPoint* p = StartPoint::Instance()) p->Reset();
}

// ---- StartPoint -----------------------------------------------------------------------

void StartPoint::OnCreate() {
    core::SingletonMono<StartPoint>::OnCreate();
    engine::World* w = GetWorld();
    if (!w) return;
    // References set in the scene take priority; the world search only fills empty ones.
    if (!telesport.Get()) telesport = w->FindObjectOfType<Characters::CharacterTelesport>();
    if (!freeLook.Get()) freeLook = w->FindObjectOfType<engine::FreeLookCamera>();
}

void StartPoint::Reset() {
    engine::Entity* self = GetEntity();
    if (!self) return;
    // The start point's own transform is the destination, so moving this entity in the scene moves
    // where the player lands.
    const glm::vec3 pos = self->GetTransform().Position();
    if (Characters::CharacterTelesport* t = telesport.Get()) {
        t->Telesport(pos);
        t->GetEntity()->GetTransform().SetRotation(self->GetTransform().Rotation());
    }
    // Player and camera are handled separately, so a scene lacking one of them still resets the
    // other.
    if (engine::FreeLookCamera* f = freeLook.Get()) {
        f->xAxisValue = orbitX;
        f->yAxisValue = orbitY;
    }
}

// ---- fitness ---------------------------------------------------------------------------

void FitnessManager::OnCreate() {
    // Not registered here: Instance finds it in the scene on first use.
    if (!fitnessBuff)
        fitnessBuff = std::make_shared<StrongAttribute::Modifier>("FitnessBuff", AttributeName::None,
                                                                  MultiplierType::Fitness, 0.0f, 0.0f, 0.0f);
    // The buff starts with all amounts at 0. UpdateFitnessBuff later writes into this same
    // modifier, so regions never add or remove buffs.
    if (StrongAttribute* a = strongAttribute.Get()) a->AddBuff(fitnessBuff);
}

void FitnessManager::UpdateFitnessBuff(float newValue) {
    if (fitnessBuff) fitnessBuff->additivePercents = newValue;
}

void FitnessRegion::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetEntity()->CompareTag("Player")) return;
    // The share is set, not added, so entering again does not stack it.
    if (FitnessManager* m = FitnessManager::Instance()) m->UpdateFitnessBuff(fitnessBuffValue);
    // The prompt shows the total factor while the buff holds only the extra share: a value of 1.0
    // reads as 2 times. It appears even without a FitnessManager.
    ShowStrongPrompt(*this, "健身效果" + Tools::NumberType::FormatFloat2(fitnessBuffValue + 1.0f) + "倍", 2.0f);
}

void FitnessRegion::OnTriggerExit(engine::Collider& other) {
    if (!other.GetEntity()->CompareTag("Player")) return;
    // Leaving puts the shared buff back to a zero share, the value it was created with.
    if (FitnessManager* m = FitnessManager::Instance()) m->UpdateFitnessBuff(0.0f);
}

void UnlockRegion::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetEntity()->CompareTag("Player")) return;
    if (UnlocFitnessButton* b = fitnessButton.Get()) b->SetUp(this);
}

void UnlockRegion::OnTriggerExit(engine::Collider& other) {
    if (!hideOnExit || !other.GetEntity()->CompareTag("Player")) return;
    if (UnlocFitnessButton* b = fitnessButton.Get())
        if (b->GetEntity()) b->GetEntity()->SetActive(false);
}

void UnlocFitnessButton::InitUI() {
    if (!button.Get() && GetEntity()) button = GetEntity()->GetComponent<engine::ui::Button>();
    // A nonzero clickId_ marks the listener as added, so repeated InitUI calls do not make one
    // click count twice. The listener holds a Ref instead of a bare pointer and does nothing once
    // this component is gone.
    if (engine::ui::Button* b = button.Get(); b && !clickId_) {
        engine::Ref<UnlocFitnessButton> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (UnlocFitnessButton* u = self.Get()) u->OnClick();
        });
    }
}

void UnlocFitnessButton::OnDestroy() {
    if (engine::ui::Button* b = button.Get(); b && clickId_) b->onClick.RemoveListener(clickId_);
    clickId_ = 0;
}

// Selects the list entry whose unlock collider sits on the region's entity, then shows either the
// offer or a demand to unlock the previous entry first. A null region, or one matching no entry,
// keeps the earlier selection.
void UnlocFitnessButton::SetUp(UnlockRegion* region) {
    if (GetEntity()) GetEntity()->SetActive(true);
    if (region) {
        engine::Collider* c = region->GetEntity()->GetComponent<engine::Collider>();
        for (int i = 0; i < static_cast<int>(fitnessColliderSets.size()); ++i)
            if (c && fitnessColliderSets[i].unlockCollider.Get() == c) {
                currentUnlock = fitnessColliderSets[i].unlockCollider;
                currentFitness = fitnessColliderSets[i].fitnessCollider;
                currentIndex = i;
                break;
            }
    }
    // currentIndex is -1 until a first match, and the list may be shorter than a kept index; text
    // and button then stay as they are.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(fitnessColliderSets.size())) return;
    engine::ui::Text* t = descriptionText.Get();
    engine::ui::Button* b = button.Get();
    // Regions open in list order. Entry 2 looks at entry 1, and entry 0 has no predecessor and can
    // always be offered.
    const FitnessColliderSet* previous = currentIndex > 0 ? &fitnessColliderSets[currentIndex - 1] : nullptr;
    engine::Collider* prevFitness = previous ? previous->fitnessCollider.Get() : nullptr;
    // A fitness collider that is not yet a trigger is still locked; OnVideoWatched sets that flag.
    // A previous entry without a collider does not block the offer.
    if (prevFitness && !prevFitness->isTrigger) {
        if (t) {
            t->SetColor({1, 0, 0, 1});
            t->SetText(fmt::format("请先解锁{}倍健身区", previous->value));
        }
        if (b) b->interactable = false;
    } else {
        if (t) {
            t->SetColor({1, 1, 1, 1});
            t->SetText(fmt::format("解锁{}倍健身区", fitnessColliderSets[currentIndex].value));
        }
        if (b) b->interactable = true;
    }
}

void UnlocFitnessButton::OnClick() {
    // Checked before the video, so the player is not shown one when there is nothing to unlock.
    if (!currentUnlock.Get() || !currentFitness.Get()) return;
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<UnlocFitnessButton> self(this);
    ads->ShowVideo([self] {
        if (UnlocFitnessButton* u = self.Get()) u->OnVideoWatched();
    });
}

void UnlocFitnessButton::OnVideoWatched() {
    engine::Collider* unlock = currentUnlock.Get();
    engine::Collider* fitness = currentFitness.Get();
    // Looked up again because either collider may have gone while the video played.
    if (!unlock || !fitness) return;
    // Turning off the unlock collider retires the offer region. Making the fitness collider a
    // trigger lets the player walk in and marks the entry as open for SetUp's order check. Rebuild
    // has to come after the flag is set.
    unlock->SetEnabled(false);
    fitness->isTrigger = true;
    fitness->Rebuild();
    if (GetEntity()) GetEntity()->SetActive(false);
}

}  // namespace Strongs

ENGINE_TYPE(Strongs::StrongAttribute, "Strongs.StrongAttribute") {
    using T = Strongs::StrongAttribute;
    type.Base<engine::Component>().Field("allowNegative", &T::allowNegative).Field("baseStrong", &T::baseStrong);
}

ENGINE_TYPE(Strongs::StrongValue, "Strongs.StrongValue") {
    using T = Strongs::StrongValue;
    type.Base<engine::Component>()
        .Field("allStrongValue", &T::allStrongValue)
        .Field("maxValueBase", &T::maxValueBase)
        .Field("strongRespawn", &T::strongRespawn)
        .Field("lastLevel", &T::lastLevel)
        .Method("AddSpeedValue", &T::AddSpeedValue)
        .Method("Reset", &T::Reset);
}

ENGINE_TYPE(Strongs::AddStrength, "Strongs.AddStrength") {
    using T = Strongs::AddStrength;
    type.Base<engine::Component>()
        .Field("speedValue", &T::speedValue)
        .Field("speedAttribute", &T::speedAttribute)
        .Method("AddValue", &T::AddValue);
}

ENGINE_TYPE(Strongs::StrongRespawn, "Strongs.StrongRespawn") {
    Runs::RespawnFields(type);
}

ENGINE_TYPE(Strongs::StartPoint, "Strongs.StartPoint") {
    using T = Strongs::StartPoint;
    type.Base<engine::Component>()
        .Field("telesport", &T::telesport)
        .Field("freeLook", &T::freeLook)
        .Field("orbitX", &T::orbitX)
        .Field("orbitY", &T::orbitY)
        .Method("Reset", &T::Reset);
}

ENGINE_TYPE(Strongs::FitnessManager, "Strongs.FitnessManager") {
    type.Base<engine::Component>().Field("strongAttribute", &Strongs::FitnessManager::strongAttribute);
}

ENGINE_TYPE(Strongs::FitnessRegion, "Strongs.FitnessRegion") {
    type.Base<engine::Component>().Field("fitnessBuffValue", &Strongs::FitnessRegion::fitnessBuffValue);
}

ENGINE_TYPE(Strongs::UnlockRegion, "Strongs.UnlockRegion") {
    type.Base<engine::Component>()
        .Field("fitnessButton", &Strongs::UnlockRegion::fitnessButton)
        .Field("hideOnExit", &Strongs::UnlockRegion::hideOnExit);
}

ENGINE_TYPE(Strongs::UnlocFitnessButton::FitnessColliderSet, "Strongs.UnlocFitnessButton.FitnessColliderSet") {
    using S = Strongs::UnlocFitnessButton::FitnessColliderSet;
    type.Field("value", &S::value).Field("unlockCollider", &S::unlockCollider).Field("fitnessCollider", &S::fitnessCollider);
}

ENGINE_TYPE(Strongs::UnlocFitnessButton, "Strongs.UnlocFitnessButton") {
    using T = Strongs::UnlocFitnessButton;
    // The current selection and click id are left out of the registered fields, being runtime
    // state that SetUp and InitUI fill in.
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("fitnessColliderSets", &T::fitnessColliderSets)
        .Field("descriptionText", &T::descriptionText)
        .Method("OnClick", &T::OnClick);
}
