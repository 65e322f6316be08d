/*
 * Keeps the Jump game's on-screen readouts in step with the game: value and health bars, figures
 * that pop up on a gain, the hurt flash, item counts, the height readout and the evolution marker.
 * Components with an event source add a handler to it and keep that source in a second reference,
 * so that OnDestroy detaches from the object really subscribed to, even if the scene reference has
 * changed. The others read their sources in a physics step or in a timed loop that runs between
 * OnEnable and OnDisable. Animations are coroutines that look their element up again after every
 * wait, since it may be gone by then.
 */
#include "games/jump/hud.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/tools/number_type.h"
#include "engine/physics/physics.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"
#include "games/jump/jump_value.h"

namespace Jumps {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The pivot of an element in canvas units.
glm::vec2 CanvasPosition(const engine::ui::RectTransform& rt) {
    return rt.LocalToCanvas().Apply(glm::vec2(0.0f));
}

// Moves an element so that its pivot sits on a canvas point.
void SetCanvasPosition(engine::ui::RectTransform& rt, glm::vec2 point) {
    // The offset is measured in canvas units, but anchoredPosition counts in the parent's space,
    // so the offset goes through the inverse of the parent's transform, as a vector and thus
    // without its translation. Under a parent scaled by 2, a canvas offset of (40, 0) adds (20,
    // 0). Without a parent rect, or with a transform that has no inverse, the canvas offset is
    // used as it is.
    const glm::vec2 delta = point - CanvasPosition(rt);
    glm::vec2 local = delta;
    engine::Entity* parent = rt.GetEntity()->Parent();
    if (auto* prt = parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr)
        if (auto inv = prt->LocalToCanvas().Inverse()) local = inv->ApplyVector(delta);
    rt.anchoredPosition += local;
}

}  // namespace

// Formats a ratio as a whole percentage. Going through 15 significant digits removes binary noise
// before the rounding: 1.005 * 100 is 100.49999999999999 in a double, which prints as 100.5 and so
// gives "101 %" instead of "100 %".
std::string PercentP0(double ratio) {
    if (!std::isfinite(ratio)) return ratio != ratio ? "NaN" : (ratio > 0 ? "Infinity" : "-Infinity");
    // Halves away from zero, on the value's own decimal digits.
    const double percent = std::round(std::stod(fmt::format("{:.15g}", ratio * 100.0)));
    // Rounding -0.4 yields negative zero, which would print as "-0"; it compares equal to 0.0 and
    // is replaced by plain zero.
    return fmt::format("{:.0f} %", percent == 0.0 ? 0.0 : percent);
}

// Rounds as PercentP0 does, but on tenths and with 7 significant digits, about what a float holds.
// 0.35f is really 0.34999999; ten times that prints as 3.5, rounds to 4 and gives "0.4", where
// rounding the raw product would give "0.3".
std::string OneDecimal(float value) {
    if (!std::isfinite(value)) return Tools::NumberType::FormatFloat(value);
    const double tenths = std::round(std::stod(fmt::format("{:.7g}", static_cast<double>(value) * 10.0)));
    return fmt::format("{:.1f}", (tenths == 0.0 ? 0.0 : tenths) / 10.0);
}

// Cuts a height down to whole units and never returns a negative number. 12.37 becomes 123 tenths
// and then 12; -0.5 becomes -5 tenths, which the integer division turns into 0.
int HeightNumber(float height) {
    const double scaled = std::floor(static_cast<double>(height) * 10.0);
    if (!(scaled > -10.0)) return 0;  // also NaN
    // Converting a double beyond the int range is undefined behaviour, so the cap must come before
    // the cast. The largest result is therefore 214748364.
    const double capped = std::min(scaled, 2147483647.0);
    return static_cast<int>(capped) / 10;
}

// ---- JumpValueBar ----------------------------------------------------------------------------

void JumpValueBar::OnCreate() {
    animalFactory.Reset(AnimalFactory::Instance());
    if (::JumpValue* v = jumpValue.Get()) {
        // UpdateBar is overloaded, so the cast is needed to pick the overload that matches the
        // event's argument; the removals in OnDestroy name the same overloads.
        v->onValueAdd.Add(this, static_cast<void (JumpValueBar::*)(float)>(&JumpValueBar::UpdateBar));
        subscribedValue_.Reset(v);
    }
    if (AnimalEvolution* e = evolution.Get()) {
        e->onAnimalEvoluted.Add(this, static_cast<void (JumpValueBar::*)(AnimalType)>(&JumpValueBar::UpdateBar));
        subscribedEvolution_.Reset(e);
    }
    // Draws the present state once, since the event reports only later raises.
    UpdateBar(0.0f);
}

void JumpValueBar::OnDestroy() {
    if (::JumpValue* v = subscribedValue_.Get())
        v->onValueAdd.Remove(this, static_cast<void (JumpValueBar::*)(float)>(&JumpValueBar::UpdateBar));
    if (AnimalEvolution* e = subscribedEvolution_.Get())
        e->onAnimalEvoluted.Remove(this, static_cast<void (JumpValueBar::*)(AnimalType)>(&JumpValueBar::UpdateBar));
}

// The fill is held within 0..1 but the text is not: 150 out of 100 shows a full bar and, with
// type1 set, "150 %". A maximum of 0 counts as a ratio of 0, which avoids the division.
void JumpValueBar::Show(float value, float max) {
    if (engine::ui::Image* f = barFill.Get()) f->fillAmount = Clamp01(max != 0.0f ? value / max : 0.0f);
    if (engine::ui::Text* t = valueText.Get()) {
        if (type1)
            t->text = fmt::format("{0}({1})", Tools::NumberType::FormatFloat(value),
                                  PercentP0(max != 0.0f ? static_cast<double>(value) / max : 0.0));
        else
            t->text = Tools::NumberType::FormatFloat(value) + "/" + Tools::NumberType::FormatFloat(max);
    }
}

// The amount carried by the event is ignored; value and maximum are both read afresh from the jump
// value. Without a jump value the bar keeps what it last showed.
void JumpValueBar::UpdateBar(float) {
    ::JumpValue* v = jumpValue.Get();
    if (!v) return;
    maxValue = v->maxValue;
    Show(v->value, maxValue);
}

// Switches the bar to another animal's maximum. If there is no factory or the factory gives no
// animal for the type, the previous maximum stays in use.
void JumpValueBar::UpdateBar(AnimalType type) {
    animalType = type;
    // The reference taken in OnCreate is empty if no factory existed at that time, so the
    // singleton is asked again here.
    AnimalFactory* f = animalFactory.Get() ? animalFactory.Get() : AnimalFactory::Instance();
    AnimalSO* animal = f ? f->GetAnimal(type) : nullptr;
    if (animal) maxValue = animal->maxJumpValue;
    // The maximum is set aside because UpdateBar(float) overwrites maxValue with the jump value's
    // own, which may still belong to the previous animal.
    const float animalMax = maxValue;
    UpdateBar(0.0f);
    // A new animal starts empty, out of its own maximum (the jump value may hear
    // of the new animal after this bar); the value's next raise shows what it holds.
    maxValue = animalMax;
    Show(0.0f, animalMax);
}

// ---- JumpValuePrompt -------------------------------------------------------------------------

void JumpValuePrompt::InitUI() {
    // The animation is optional; without one on this entity, ShowPrompt falls back to clearing the
    // text after a delay.
    anime.Reset(GetEntity()->GetComponent<UI::Animation::IAnimation>());
}

void JumpValuePrompt::ShowPrompt(float newValue) {
    engine::ui::Text* t = text.Get();
    if (t) t->text = "+" + Tools::NumberType::FormatFloat(newValue);
    if (UI::Animation::IAnimation* a = anime.Get()) {
        a->PlayAnimation();
        return;
    }
    // No animation to take the figure away: it goes after a while.
    StopRoutine(clear_);
    // Stopping the earlier timer gives a new figure its full time; otherwise the old timer would
    // clear it early.
    clear_ = {};
    // An inactive prompt still gets its text but no timer, so the figure stays until a later call.
    if (t && IsActiveAndEnabled()) clear_ = StartRoutine(ClearLater(kShownSeconds));
}

engine::Routine JumpValuePrompt::ClearLater(float seconds) {
    co_await engine::WaitSeconds(seconds);
    if (engine::ui::Text* t = text.Get()) t->text.clear();
}

// ---- JumpValuePrompt1 ------------------------------------------------------------------------

void JumpValuePrompt1::OnCreate() {
    if (::JumpValue* v = jumpValue.Get()) {
        v->onValueAdd.Add(this, &JumpValuePrompt1::ShowPrompt);
        subscribed_.Reset(v);
    }
}

void JumpValuePrompt1::OnStart() {
    // ShowPrompt may have run already and the element may be in flight. The flag keeps a position
    // taken in mid-flight from becoming the origin for later flights.
    if (engine::ui::RectTransform* rt = rectTransform.Get(); rt && !originTaken_) {
        originPos = rt->anchoredPosition;
        originTaken_ = true;
    }
}

void JumpValuePrompt1::OnDestroy() {
    if (::JumpValue* v = subscribed_.Get()) v->onValueAdd.Remove(this, &JumpValuePrompt1::ShowPrompt);
}

void JumpValuePrompt1::ShowPrompt(float newValue) {
    engine::ui::RectTransform* rt = rectTransform.Get();
    engine::ui::Text* t = text.Get();
    if (!rt || !t) return;
    if (!originTaken_) {
        // A raise before the start step (a load): the element still stands at its origin.
        originPos = rt->anchoredPosition;
        originTaken_ = true;
    }
    t->text = fmt::format("+{}", newValue);
    // Fly hides this object when it ends. It has to be shown before the activity check below,
    // because the component may sit on or under it and would then count as inactive.
    rt->GetEntity()->SetActive(true);
    // A raise during a flight restarts it from the origin, so flights do not add up to a drift.
    rt->anchoredPosition = originPos;
    StopRoutine(playRoutine);
    if (IsActiveAndEnabled()) playRoutine = StartRoutine(Fly());
}

// Moves the element like a body thrown straight up, with height v*t - g*t²/2 above the origin.
// With initialVelocity 100 and gravity 200 it peaks 25 units up after 0.5 s and is back at the
// origin after 1 s; past that it sinks below until lifeTime is over.
engine::Routine JumpValuePrompt1::Fly() {
    float t = 0.0f;
    for (;;) {
        engine::ui::RectTransform* rt = rectTransform.Get();
        if (!rt) co_return;
        // Tested before the move, so a lifeTime of 0 or less hides the element on the first pass.
        // The position is put back first, leaving the element at its origin while hidden.
        if (t >= lifeTime) {
            rt->anchoredPosition = originPos;
            rt->GetEntity()->SetActive(false);
            co_return;
        }
        rt->anchoredPosition = originPos + glm::vec2(0.0f, initialVelocity * t - 0.5f * gravity * t * t);
        co_await engine::NextFrame();
        t += engine::Time().deltaTime;
    }
}

// ---- OneCoinPrompt ---------------------------------------------------------------------------

void OneCoinPrompt::OnCreate() {
    // The start point is kept in canvas units because the prompt and its target may have different
    // parents, whose anchored positions could not be compared.
    if (engine::ui::RectTransform* p = prompt.Get()) promptOriginalPos = CanvasPosition(*p);
    if (onCoinCollected) {
        onCoinCollected->Subscribe(this, &OneCoinPrompt::ShowPrompt);
        subscribed_ = onCoinCollected;
    }
}

void OneCoinPrompt::OnDestroy() {
    if (subscribed_) subscribed_->Unsubscribe(this, &OneCoinPrompt::ShowPrompt);
    subscribed_.reset();
}

void OneCoinPrompt::ShowPrompt(int coinCount) {
    engine::ui::RectTransform* p = prompt.Get();
    engine::ui::Text* t = promptText.Get();
    engine::ui::RectTransform* to = target.Get();
    // Only a gain is shown; a count of 0 or less leaves a running flight alone.
    if (coinCount <= 0 || !p || !t || !to) return;
    t->text = fmt::format("+{}", coinCount);
    p->GetEntity()->SetActive(true);
    // The prompt must be back at its start before the flight is created, because the start point
    // is read from its current position. The target's position is also read just once here, so a
    // target that moves later is not followed.
    SetCanvasPosition(*p, promptOriginalPos);
    StopRoutine(flight_);
    if (IsActiveAndEnabled()) flight_ = StartRoutine(Flight(CanvasPosition(*p), CanvasPosition(*to)));
}

// Moves the prompt in a straight line at constant speed. With a moveDuration of 0.5 s, 0.125 s
// have elapsed at a quarter of the way.
engine::Routine OneCoinPrompt::Flight(glm::vec2 start, glm::vec2 end) {
    float elapsed = 0.0f;
    for (;;) {
        engine::ui::RectTransform* p = prompt.Get();
        if (!p) co_return;
        // The last frame usually overshoots the duration, so the end point is set exactly before
        // the prompt is hidden. A duration of 0 or less comes here at once, without a division.
        if (elapsed >= moveDuration) {
            SetCanvasPosition(*p, end);
            p->GetEntity()->SetActive(false);
            co_return;
        }
        SetCanvasPosition(*p, start + (end - start) * Clamp01(elapsed / std::max(moveDuration, 0.0001f)));
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
    }
}

// ---- HurtPrompt / HealthBar ------------------------------------------------------------------

void HurtPrompt::OnCreate() {
    if (Health* h = health.Get()) {
        h->onHealthChanged.Add(this, &HurtPrompt::OnHurt);
        subscribed_.Reset(h);
    }
}

void HurtPrompt::OnDestroy() {
    if (Health* h = subscribed_.Get()) h->onHealthChanged.Remove(this, &HurtPrompt::OnHurt);
}

// Reacts to losses only; healing has a positive amount and leaves the mask as it is. Each hit sets
// the mask back to full, so hits 0.1 s apart with a fadeDuration of 0.5 s let it drop only to
// about 0.8 in between, and it fades out fully after the last one.
void HurtPrompt::OnHurt(float, float amount) {
    engine::ui::Image* mask = hurtMask.Get();
    if (amount >= 0.0f || !mask) return;
    StopRoutine(fade_);
    mask->color.a = 1.0f;
    if (IsActiveAndEnabled()) fade_ = StartRoutine(Fade());
}

engine::Routine HurtPrompt::Fade() {
    float elapsed = 0.0f;
    for (;;) {
        engine::ui::Image* mask = hurtMask.Get();
        if (!mask) co_return;
        // Sets the alpha to exactly 0 whatever the last frame's length, and ends at once for a
        // fadeDuration of 0 or less.
        if (elapsed >= fadeDuration) {
            mask->color.a = 0.0f;
            co_return;
        }
        mask->color.a = 1.0f - Clamp01(elapsed / std::max(fadeDuration, 0.0001f));
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
    }
}

void HealthBar::OnStart() {
    if (Health* h = health.Get()) {
        h->onHealthChanged.Add(this, &HealthBar::UpdateHealthBar);
        subscribed_.Reset(h);
        if (engine::ui::Image* f = barfill.Get()) f->fillAmount = h->maxHealth != 0.0f ? h->maxHealth / h->maxHealth : 0.0f;
    }
}

void HealthBar::OnDestroy() {
    if (Health* h = subscribed_.Get()) h->onHealthChanged.Remove(this, &HealthBar::UpdateHealthBar);
}

// Damage and healing are handled alike, since the fill comes from the new health and not from the
// change. With a maxHealth of 100, a health of 25 gives 0.25 and a health of -5 gives 0.
void HealthBar::UpdateHealthBar(float currentHealth, float) {
    Health* h = health.Get();
    engine::ui::Image* f = barfill.Get();
    if (!h || !f) return;
    // A fill outside 0..1 (health below zero) draws nothing sensible: keep it in range.
    f->fillAmount = h->maxHealth != 0.0f ? Clamp01(currentHealth / h->maxHealth) : 0.0f;
}

// ---- ItemCountUI -----------------------------------------------------------------------------

void ItemCountUI::OnCreate() {
    if (Items::Inventory* inv = inventory.Get()) {
        // One handler serves both events, because it counts again instead of adding or
        // subtracting.
        inv->OnItemAdded.Add(this, &ItemCountUI::UpdateCount);
        inv->OnItemRemoved.Add(this, &ItemCountUI::UpdateCount);
        subscribed_.Reset(inv);
    }
}

void ItemCountUI::OnDestroy() {
    if (Items::Inventory* inv = subscribed_.Get()) {
        inv->OnItemAdded.Remove(this, &ItemCountUI::UpdateCount);
        inv->OnItemRemoved.Remove(this, &ItemCountUI::UpdateCount);
    }
}

// The event's arguments are ignored: the total for itemSO is asked from the inventory again, so a
// change to another item merely rewrites the same number.
void ItemCountUI::UpdateCount(std::int64_t, int) {
    Items::Inventory* inv = inventory.Get();
    engine::ui::Text* t = text.Get();
    if (!itemSO || !t || !inv) return;
    const std::int64_t total = inv->GetTotalQuantity(itemSO->id);
    // Totals above the int range read in the 64-bit form rather than wrapping.
    t->text = total <= 2147483647 ? Tools::NumberType::Format(static_cast<int>(total))
                                  : Tools::NumberType::FormatLong(total);
}

// ---- JumpHightUI -----------------------------------------------------------------------------

void JumpHightUI::OnFixedUpdate() {
    engine::CharacterController* p = player.Get();
    engine::Entity* g = groundPoint.Get();
    engine::ui::Text* t = text.Get();
    if (!p || !g || !t) return;
    // The height is the vertical distance between the player and the ground point. A player at
    // 15.8 over a ground point at 3.2 is 12.6 up and reads 12; below the ground point it reads 0.
    const float h = p->GetEntity()->GetTransform().Position().y - g->GetTransform().Position().y;
    t->text = std::to_string(HeightNumber(h)) + " 米";
}

// ---- AttributeDisplay ------------------------------------------------------------------------

void AttributeDisplay::OnStart() {
    // One extra refresh a frame later picks up values that other components set during their own
    // start, without waiting for the next interval. It runs apart from updateRoutine, which holds
    // the loop alone.
    StartRoutine(UpdateNextFrame());
}

void AttributeDisplay::OnEnable() {
    // Stopping the stored loop first keeps two of them from running side by side.
    StopRoutine(updateRoutine);
    updateRoutine = StartRoutine(UpdateLoop());
}

void AttributeDisplay::OnDisable() {
    StopRoutine(updateRoutine);
    updateRoutine = {};
}

engine::Routine AttributeDisplay::UpdateNextFrame() {
    co_await engine::NextFrame();
    UpdateValues();
}

engine::Routine AttributeDisplay::UpdateLoop() {
    for (;;) {
        // Updating before the wait makes the values current as soon as the display is enabled. A
        // negative interval counts as 0.
        UpdateValues();
        co_await engine::WaitSeconds(std::max(updateInterval, 0.0f));
    }
}

// The two readouts are independent: a missing source or label leaves that one text unchanged and
// the other still updates.
void AttributeDisplay::UpdateValues() {
    if (JumpMoneyMultiplier* m = jumpMoneyMultiplier.Get())
        if (engine::ui::Text* t = moneyMultiplierText.Get())
            t->text = "x" + Tools::NumberType::FormatFloat(m->AttributeValue());
    if (::JumpValue* v = jumpValue.Get())
        if (engine::ui::Text* t = jumpValueText.Get()) t->text = "x" + Tools::NumberType::FormatFloat(v->GetAddValue());
}

// ---- EvoluteRedPointTrigger ------------------------------------------------------------------

void EvoluteRedPointTrigger::OnEnable() {
    StopRoutine(checkRoutine);
    checkRoutine = StartRoutine(CheckLoop());
}

void EvoluteRedPointTrigger::OnDisable() {
    StopRoutine(checkRoutine);
    checkRoutine = {};
}

// The marker depends on the jump value, the panel's current animal and the coin total, so the loop
// polls them together instead of following their events. A change can thus take up to
// checkInterval to show.
engine::Routine EvoluteRedPointTrigger::CheckLoop() {
    for (;;) {
        CheckRedPointStatus();
        co_await engine::WaitSeconds(std::max(checkInterval, 0.0f));
    }
}

void EvoluteRedPointTrigger::CheckRedPointStatus() {
    engine::ui::Image* point = redPoint.Get();
    if (!point) return;
    ::JumpValue* v = jumpValue.Get();
    // Both conditions must hold: the jump value is at its maximum and the coins cover the cost. A
    // missing jump value hides the marker.
    const bool ready = v && v->IsMaxValue() && isMoneyEnough();
    // The image is switched, not its object: the marker may sit on this component's own object.
    if (point->Enabled() != ready) point->SetEnabled(ready);
}

// Any missing piece counts as not enough, which keeps the marker hidden while the scene is only
// partly set up.
bool EvoluteRedPointTrigger::isMoneyEnough() const {
    const EvolutionPanel* panel = evolutionPanel.Get();
    AnimalFactory* f = AnimalFactory::Instance();
    if (!panel || !f) return false;
    AnimalSO* animal = f->GetAnimal(panel->currentAnimalType);
    if (!animal) return false;
    // At the last animal there is nothing to evolve into: no marker.
    if (!f->GetNextAnimalType(panel->currentAnimalType)) return false;
    const Items::Inventory* inv = inventory.Get();
    if (!inv || !coinSO) return false;
    // The cost is that of the current animal, not of the one it turns into. An exact match is
    // enough: 100 coins cover a cost of 100.
    return inv->GetTotalQuantity(coinSO->id) >= animal->evolutionCost;
}

// ---- JumpPauseOpenClose ----------------------------------------------------------------------

void JumpPauseOpenClose::InitUI() {
    PanelOpenClose::InitUI();
    appearMany.Reset(GetEntity()->GetComponent<UI::AppearMany>());
}

void JumpPauseOpenClose::OpenPanel() {
    engine::ui::MakeModal(*GetEntity());
    // A close still waiting would hide the panel just opened.
    StopRoutine(close_);
    close_ = {};
    // The panel is made active before its pieces are told to appear, since a finished close has
    // left it inactive.
    GetEntity()->SetActive(true);
    if (UI::AppearMany* a = appearMany.Get()) a->Appear();
}

void JumpPauseOpenClose::ClosePanel() {
    UI::AppearMany* a = appearMany.Get();
    if (a) a->Disappear();
    // The panel has to outlast its pieces' animation, so it waits for the longest duration plus a
    // small margin: 0.3 s gives 0.35 s. Without an AppearMany only the 0.05 s remain.
    const float wait = (a ? a->GetMaxAppearDuration() : 0.0f) + 0.05f;
    StopRoutine(close_);
    // An inactive panel has no animation to wait for, so it is hidden directly instead of through
    // a routine.
    if (IsActiveAndEnabled())
        close_ = StartRoutine(CloseLater(wait));
    else
        GetEntity()->SetActive(false);
}

engine::Routine JumpPauseOpenClose::CloseLater(float seconds) {
    // Real seconds: the pause holds the game clock at 0.
    co_await engine::WaitRealSeconds(seconds);
    GetEntity()->SetActive(false);
}

}  // namespace Jumps

// Registers the bar's settings under string names, which do not follow a rename of the C++
// members. animalFactory is left out because OnCreate fills it.
ENGINE_TYPE(Jumps::JumpValueBar, "Jumps.JumpValueBar") {
    using T = Jumps::JumpValueBar;
    type.Base<engine::Component>()
        .Field("barFill", &T::barFill)
        .Field("valueText", &T::valueText)
        .Field("jumpValue", &T::jumpValue)
        .Field("evolution", &T::evolution)
        .Field("maxValue", &T::maxValue)
        .Field("type1", &T::type1)
        .Field("animalType", &T::animalType);
}

ENGINE_TYPE(Jumps::JumpValuePrompt, "Jumps.JumpValuePrompt") {
    using T = Jumps::JumpValuePrompt;
    type.Base<engine::Component>().Field("text", &T::text).Method("ShowPrompt", &T::ShowPrompt);
}

// originPos is not registered, as it is measured from the element at run time.
ENGINE_TYPE(Jumps::JumpValuePrompt1, "Jumps.JumpValuePrompt1") {
    using T = Jumps::JumpValuePrompt1;
    type.Base<engine::Component>()
        .Field("rectTransform", &T::rectTransform)
        .Field("text", &T::text)
        .Field("jumpValue", &T::jumpValue)
        .Field("initialVelocity", &T::initialVelocity)
        .Field("gravity", &T::gravity)
        .Field("lifeTime", &T::lifeTime)
        .Method("ShowPrompt", &T::ShowPrompt);
}

// The flight's start point is left out here, since OnCreate measures it from the prompt.
ENGINE_TYPE(Jumps::OneCoinPrompt, "Jumps.OneCoinPrompt") {
    using T = Jumps::OneCoinPrompt;
    type.Base<engine::Component>()
        .Field("target", &T::target)
        .Field("prompt", &T::prompt)
        .Field("promptText", &T::promptText)
        .Field("moveDuration", &T::moveDuration)
        .Field("onCoinCollected", &T::onCoinCollected)
        .Method("ShowPrompt", &T::ShowPrompt);
}

ENGINE_TYPE(Jumps::CoinPrompt, "Jumps.CoinPrompt") {
    type.Base<engine::Component>();
}

ENGINE_TYPE(Jumps::HurtPrompt, "Jumps.HurtPrompt") {
    using T = Jumps::HurtPrompt;
    type.Base<engine::Component>()
        .Field("health", &T::health)
        .Field("hurtMask", &T::hurtMask)
        .Field("fadeDuration", &T::fadeDuration);
}

ENGINE_TYPE(Jumps::HealthBar, "Jumps.HealthBar") {
    type.Base<engine::Component>().Field("barfill", &Jumps::HealthBar::barfill).Field("health", &Jumps::HealthBar::health);
}

ENGINE_TYPE(Jumps::ItemCountUI, "Jumps.ItemCountUI") {
    using T = Jumps::ItemCountUI;
    type.Base<engine::Component>().Field("itemSO", &T::itemSO).Field("inventory", &T::inventory).Field("text", &T::text);
}

ENGINE_TYPE(Jumps::JumpHightUI, "Jumps.JumpHightUI") {
    using T = Jumps::JumpHightUI;
    type.Base<engine::Component>().Field("player", &T::player).Field("groundPoint", &T::groundPoint).Field("text", &T::text);
}

ENGINE_TYPE(Jumps::AttributeDisplay, "Jumps.AttributeDisplay") {
    using T = Jumps::AttributeDisplay;
    type.Base<engine::Component>()
        .Field("jumpMoneyMultiplier", &T::jumpMoneyMultiplier)
        .Field("jumpValue", &T::jumpValue)
        .Field("moneyMultiplierText", &T::moneyMultiplierText)
        .Field("jumpValueText", &T::jumpValueText)
        .Field("updateInterval", &T::updateInterval)
        .Method("UpdateValues", &T::UpdateValues);
}

ENGINE_TYPE(Jumps::EvoluteRedPointTrigger, "Jumps.EvoluteRedPointTrigger") {
    using T = Jumps::EvoluteRedPointTrigger;
    type.Base<engine::Component>()
        .Field("evolutionPanel", &T::evolutionPanel)
        .Field("jumpValue", &T::jumpValue)
        .Field("inventory", &T::inventory)
        .Field("coinSO", &T::coinSO)
        .Field("redPoint", &T::redPoint)
        .Field("checkInterval", &T::checkInterval)
        .Method("CheckRedPointStatus", &T::CheckRedPointStatus);
}

// The base is PanelOpenClose, whose InitUI this type extends. It adds no fields of its own, as
// appearMany is looked up on the entity.
ENGINE_TYPE(Jumps::JumpPauseOpenClose, "Jumps.JumpPauseOpenClose") {
    type.Base<UI::PanelFrame::PanelOpenClose>();
}
