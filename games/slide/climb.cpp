/*
 * Carries the player from the start zone up the track until the climb ends in a slide down or in
 * an exit at the top. Entering the zone raises the start channel; SlideManager then requests the
 * Climb action and starts ClimbSlide, which every frame turns the height gained into an energy
 * ratio and a speed for ClimbSlideAction to apply. ClimbSlide::isClimbing is the state they share:
 * the climb model, the top exit and the money counter run only while it is set. The end channel or
 * the top exit clears it, and the counted money is paid when the slide-complete channel is raised.
 */
#include "games/slide/climb.h"

#include <algorithm>
#include <cmath>

#include "bridge/ad_manager.h"
#include "character/regions/regions.h"
#include "core/tools/number_type.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/types.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "shell/scenes/environment_lighting.h"
#include "ui/binding/click.h"

namespace Slides {

namespace {

// A null entity is ignored, so callers can pass optional scene references straight from Get().
void SetShown(engine::Entity* e, bool shown) {
    if (e) e->SetActive(shown);
}

float Now() {
    return static_cast<float>(engine::Time().time);
}

// An unset channel is skipped, so a component with a missing asset still runs, just without that
// event. Each Listen in an OnCreate needs its Unlisten with the same method in OnDestroy.
template <class T, class M>
void Listen(const engine::AssetRef<EventSystems::EventSO>& channel, T* self, M method) {
    if (channel) channel->Subscribe(self, method);
}
template <class T, class M>
void Unlisten(const engine::AssetRef<EventSystems::EventSO>& channel, T* self, M method) {
    if (channel) channel->Unsubscribe(self, method);
}

}  // namespace

// ---- SlideStartTrigger --------------------------------------------------------------

void SlideStartTrigger::OnTriggerEnter(engine::Collider& other) {
    // Only a collider whose own entity carries the Player tag counts; a tagged parent is not
    // looked up.
    engine::Entity* e = other.GetEntity();
    if (!e || !e->CompareTag("Player")) return;
    // The teleport is requested before the start channel is raised, because the climb that the
    // channel starts measures its height from a start point.
    if (auto* tp = e->GetComponent<Characters::CharacterTelesport>())
        if (engine::Entity* p = startPoint.Get()) tp->Telesport(p->GetTransform().Position());
    if (startSlide) startSlide->Invoke();
    // Stays set until the player's collider leaves the zone; StartSlideButton refuses to end the
    // climb while it is set.
    playerInTrigger = true;
}

void SlideStartTrigger::OnTriggerExit(engine::Collider& other) {
    engine::Entity* e = other.GetEntity();
    if (e && e->CompareTag("Player")) playerInTrigger = false;
}

// ---- SlideAnimeControl --------------------------------------------------------------

void SlideAnimeControl::SetSlideSpeed(float speed) {
    // The clamp keeps the factor at 1 or more, so a slow climb never plays slower than normal: 0.4
    // becomes 1, 7 becomes 5.
    if (Characters::CharacterAnimator* a = animator.Get())
        a->SetFloat(slideTriggerName, std::clamp(speed, 1.0f, 5.0f));
}

// ---- ClimbSlide ---------------------------------------------------------------------

float ClimbSlide::CurrentHightAnyTime() const {
    // Without the player or the start point the last computed height is returned, which keeps the
    // energy and the money steady instead of dropping them to zero.
    engine::Entity* p = playerTransform.Get();
    engine::Entity* s = startPoint.Get();
    if (!p || !s) return currentHight;
    // The scene height is divided by valueToRealDistance to get value units: with 0.5, a rise of
    // 10 scene units counts as 20. Below the start point the result is negative.
    return (p->GetTransform().Position().y - s->GetTransform().Position().y) *
           valueScale.RealDistanceToValue();
}

// Resets the per-climb state. displaySpeed is left alone, so a speed bought through DoubleSpeed
// carries over to later climbs.
void ClimbSlide::StartClimb() {
    if (UI::ScaleValueBar* bar = energyScale.Get()) bar->Init();
    currentHight = 0.0f;
    isClimbing = true;
    isTired = false;
    // ClimbStep measures the first second of the climb from here, during which OnTired is held
    // back.
    startTime = Now();
}

// Without attributes the strength is 0, which still leaves the base energy and the base speed to
// climb with.
float ClimbSlide::Strength() const {
    SlideAttributes* a = attribute.Get();
    return a ? a->GetAttributeValue(SlideAttribute::AddSpeed) : 0.0f;
}

// Energy is not drained over time; it follows from the height alone. Strength 100 gives a span of
// 100 x 7.42 + 104 = 846, so at height 423 the ratio is 0.5. Coming back down would raise it
// again.
float ClimbSlide::CalculateEnergyRatio() {
    // Stored as well as used: MoneyWhenClimb reads currentHight and relies on this refresh each
    // frame.
    currentHight = CurrentHightAnyTime();
    const float span = Strength() * kEnergyPerStrength + kEnergyBase;
    if (span <= 0.0f) return 0.0f;  // a strength so low that there is no energy at all
    // The clamp covers both ends: a player below the start point has a full bar, and one above the
    // span has an empty one.
    return std::clamp(1.0f - currentHight / span, 0.0f, 1.0f);
}

// Full speed above energyThreshold, then a straight line down to minClimbSpeed at a ratio of 0.01.
// With the defaults 0.2 and 0.01, a ratio of 0.105 gives t = 0.095 / 0.19 = 0.5 and a multiplier
// of 0.01 + 0.99 x 0.5 = 0.505. The pieces meet at both ends, so the speed does not jump.
float ClimbSlide::GetSpeedMultiplier(float ratio) const {
    const float r = std::clamp(ratio, 0.0f, 1.0f);
    if (r > energyThreshold) return 1.0f;
    if (r <= 0.01f) return minClimbSpeed;
    const float range = energyThreshold - 0.01f;
    const float t = range == 0.0f ? 0.0f : std::clamp((r - 0.01f) / range, 0.0f, 1.0f);
    return minClimbSpeed + (1.0f - minClimbSpeed) * t;
}

float ClimbSlide::CalculatePlayerSpeed(float ratio) const {
    // The added 10 lets a player without strength climb. At strength 50 the full speed is 60, and
    // with no energy left it is 60 x 0.01 = 0.6, which the default floor of 8 replaces, so an
    // exhausted player slows down but does not stop.
    const float s = GetSpeedMultiplier(ratio) * (Strength() + 10.0f);
    return std::max(s, minimumBaseSpeed);
}

// The ratio comes first because computing it also refreshes currentHight; the bar, the tired event
// and the speed then all use the same value.
void ClimbSlide::ClimbStep() {
    const float r = CalculateEnergyRatio();
    if (UI::ScaleValueBar* bar = energyScale.Get()) bar->SetValue(r);
    // isTired makes this a one-time event per climb, and it stays set until StartClimb even if the
    // energy rises again.
    if (!isTired && r < energyThreshold && Now() - startTime > 1.0f) {
        isTired = true;
        OnTired.Invoke();
    }
    // displaySpeed multiplies after the floor, so a doubled speed doubles the minimum too: 2 x 8 =
    // 16 value units per second, then scaled to scene units.
    const float speed = displaySpeed * CalculatePlayerSpeed(r) * valueScale.valueToRealSpeed;
    // Only stored here; ClimbSlideAction::OnLogic turns it into movement while the action runs.
    if (ClimbSlideAction* c = climb.Get()) c->climbSpeed = speed;
}

void ClimbSlide::OnUpdate() {
    if (isClimbing) ClimbStep();
}

// ---- ClimbSlideAction ---------------------------------------------------------------

void ClimbSlideAction::OnEnter() {
    // The character faces up the track (heading only). After a slide it still faces
    // down the slide, and its cliff probe and the push onto the end platform follow
    // its forward axis.
    if (engine::Entity* s = slide.Get()) {
        // The entity to turn is the state machine's, else this action's parent, else the action's
        // own entity.
        Characters::CStateMachine* sm = stateMachine.Get();
        engine::Entity* body = sm                      ? sm->GetEntity()
                               : GetEntity()->Parent() ? GetEntity()->Parent()
                                                       : GetEntity();
        glm::vec3 f = s->GetTransform().Forward();
        f.y = 0.0f;
        // A track pointing straight up has no heading once y is removed, and normalizing that zero
        // vector would give invalid numbers, so the facing is then left as it is.
        if (body && glm::length(f) > 1e-5f) body->GetTransform().SetForward(glm::normalize(f));
    }
    if (Characters::CharacterAnimator* a = animator.Get()) {
        a->SetBool("Jump", false);
        a->SetFloat("Speed", 1.0f);
    }
    // Only the model is tilted and lowered, not the body that moves. Quit sets both back to zero,
    // so a change to this pose needs no matching value there.
    if (engine::Entity* m = playerModle.Get()) {
        m->GetTransform().SetLocalEulerAngles({playerSlop, 0.0f, 0.0f});
        m->GetTransform().SetLocalPosition({0.0f, -0.6f, 0.0f});
    }
    // The animation follows the square root of strength: 400 gives 20 / 10 = 2. SetSlideSpeed
    // clamps the result, so 100 or less plays at 1 and 2500 or more at 5. Negative strength is
    // raised to 0 first, as its root is not a number.
    const float strength =
        slideAttributes.Get() ? slideAttributes->GetAttributeValue(SlideAttribute::AddSpeed) : 0.0f;
    if (SlideAnimeControl* a = animeControl.Get())
        a->SetSlideSpeed(std::sqrt(std::max(strength, 0.0f)) / 10.0f);
    if (ISlideCamera* c = slideCamera.Get()) c->Climb();
}

// Writes the velocity anew on each call, so a changed climbSpeed takes effect at once. If the
// input or the track is missing, the previous velocity stays.
void ClimbSlideAction::OnLogic() {
    Characters::InputVelocity* iv = inputVelocity.Get();
    engine::Entity* s = slide.Get();
    if (!iv || !s) return;
    const glm::vec3 up = s->GetTransform().Forward() * climbSpeed;
    // With a ground probe the velocity is passed through it first; without one the track's own
    // direction is used unchanged.
    iv->SetVelocity(ground.Get() ? ground->GetGroundVelocity(up) : up);
}

// Undoes what OnEnter set up: animation factor, model pose and camera. EndSlide and TryExitClimb
// both call it after clearing isClimbing.
void ClimbSlideAction::Quit() {
    if (SlideAnimeControl* a = animeControl.Get()) a->SetSlideSpeed(1.0f);
    engine::Entity* m = playerModle.Get();
    if (m) m->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Only the climb itself is ended: a quit while another action runs leaves it alone.
    if (Characters::CStateMachine* sm = stateMachine.Get(); sm && sm->CurrentAction() == actionStateName)
        sm->ExitCurrentAction();
    // The climb's input velocity would otherwise keep pushing up the track.
    if (Characters::InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(glm::vec3(0.0f));
    if (m) m->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    if (ISlideCamera* c = slideCamera.Get()) c->ResetRadius();
}

// ---- SlideManager -------------------------------------------------------------------

void SlideManager::OnCreate() {
    Listen(startSlide, this, &SlideManager::StartSlide);
    Listen(endSlide, this, &SlideManager::EndSlide);
    // The climb UI starts hidden, whatever the scene has saved; StartSlide shows it.
    SetShown(slideUI.Get(), false);
}

void SlideManager::OnStart() {
    if (engine::World* w = GetWorld()) Scenes::RefreshEnvironmentLighting(*w);
}

void SlideManager::OnDestroy() {
    Unlisten(startSlide, this, &SlideManager::StartSlide);
    Unlisten(endSlide, this, &SlideManager::EndSlide);
}

// The top is checked only during a climb, so standing on the end platform afterwards does not
// trigger the exit again.
void SlideManager::OnUpdate() {
    if (ClimbSlide* c = climbSlide.Get(); c && c->isClimbing) TryExitClimb();
}

// Withdraws the request once the state machine has had time to see it, and lifts the block that
// StartSlide put on EndSlide.
engine::Routine SlideManager::RemoveRequest(Characters::ActionName name) {
    co_await engine::WaitSeconds(kRequestSeconds);
    if (Characters::CharacterInput* ci = characterInput.Get()) ci->RemoveAction(name);
    isChanging = false;
}

engine::Routine SlideManager::ShowWalls() {
    co_await engine::WaitSeconds(0.5f);
    SetShown(endPlatformWalls.Get(), true);
}

// The request, the model and the UI start together. isChanging is set only when there is an input
// to hold the request, since RemoveRequest is what clears it.
void SlideManager::StartSlide() {
    if (Characters::CharacterInput* ci = characterInput.Get()) {
        isChanging = true;
        ci->AddAction(Characters::ActionName::Climb);
        StartRoutine(RemoveRequest(Characters::ActionName::Climb));
    }
    if (ClimbSlide* c = climbSlide.Get()) c->StartClimb();
    SetShown(slideUI.Get(), true);
    SetShown(needInActiveOnStartClimb.Get(), false);
}

void SlideManager::EndSlide() {
    // An end request in the first half second of a climb is dropped, not queued, so the Climb
    // request is gone before SlideDown is added.
    if (isChanging) return;
    ClimbSlide* c = climbSlide.Get();
    // Nothing to end: a second request, or one raised after the top exit, must not
    // start a slide (and a payout) of its own.
    if (!c || !c->isClimbing) return;
    // Cleared before Quit, so that neither ClimbStep nor TryExitClimb goes on working on a climb
    // that is being ended.
    c->isClimbing = false;
    SetShown(slideUI.Get(), false);
    // The climb action is ended before the slide is requested, and its upward velocity is zeroed
    // with it.
    if (ClimbSlideAction* a = climbAction.Get()) a->Quit();
    if (Characters::CharacterInput* ci = characterInput.Get()) {
        ci->AddAction(Characters::ActionName::SlideDown);
        StartRoutine(RemoveRequest(Characters::ActionName::SlideDown));
    }
}

// The exit at the top, without a SlideDown request: the climb is ended and a short push follows
// instead. The end channel is not raised on this path; climbFinish is.
void SlideManager::TryExitClimb() {
    engine::Entity* anchor = endAnchor.Get();
    ClimbSlideAction* action = climbAction.Get();
    ClimbSlide* c = climbSlide.Get();
    if (!anchor || !action || !c) return;
    const float anchorY = anchor->GetTransform().Position().y;
    // An anchor at height 100 or lower switches the top exit off. With an anchor at 250 the climb
    // ends as soon as the action's own position reaches 250.
    if (anchorY <= kMinAnchorHeight || action->GetTransform().Position().y < anchorY) return;
    c->isClimbing = false;
    SetShown(slideUI.Get(), false);
    action->Quit();
    // Comes after Quit, which sets the input velocity to zero.
    if (SlideVelocity* v = slideVelocity.Get()) v->ShortSlide(kShortSlideSpeed);
    // The prompt gates more than itself: without it neither the platform walls nor the
    // climb-finish channel follow. The walls appear half a second after the push begins.
    if (engine::Entity* prompt = moneyPrompt.Get()) {
        prompt->SetActive(false);
        StartRoutine(ShowWalls());
        if (climbFinish) climbFinish->Invoke();
    }
}

// ---- MoneyWhenClimb -----------------------------------------------------------------

void MoneyWhenClimb::OnCreate() {
    Listen(onSlideCompelete, this, &MoneyWhenClimb::AddMoney);
    lastUpdateTime_ = Now();
    // Taken from the climb so that the first update does not mistake the existing state for a
    // change.
    if (ClimbSlide* c = climb.Get()) prevClimbingState_ = c->isClimbing;
}

// Restarts the interval, so time spent disabled does not count and the next amount comes a full
// updateInterval later.
void MoneyWhenClimb::OnEnable() {
    lastUpdateTime_ = Now();
}
void MoneyWhenClimb::OnDisable() {
    lastUpdateTime_ = Now();
}
void MoneyWhenClimb::OnDestroy() {
    Unlisten(onSlideCompelete, this, &MoneyWhenClimb::AddMoney);
}

void MoneyWhenClimb::OnUpdate() {
    ClimbSlide* c = climb.Get();
    if (!c) return;
    const float now = Now();
    // A start or an end of the climb restarts the interval, so the first amount appears one
    // updateInterval after the start is noticed.
    if (c->isClimbing != prevClimbingState_) {
        lastUpdateTime_ = now;
        prevClimbingState_ = c->isClimbing;
    }
    // Nothing is recomputed once the climb is over, so the last amount shown is the one that
    // AddMoney later pays.
    if (c->isClimbing && now - lastUpdateTime_ >= updateInterval) {
        // The amount is recomputed from the current height, not added up. The limits below matter
        // because converting a float outside the int range is undefined in C++; 2147483520 is the
        // largest float below 2^31.
        const float money = CalculateMoney();
        // Truncated toward zero; beyond the 32-bit range it stops at the range's ends.
        curentMoney = money >= 2147483520.0f    ? 2147483647
                      : money <= -2147483648.0f ? -2147483647 - 1
                                                : static_cast<int>(money);
        if (engine::ui::Text* t = numberText.Get()) t->text = Tools::NumberType::FormatPlus(curentMoney);
        lastUpdateTime_ = now;
    }
}

float MoneyWhenClimb::CalculateBasicMoney() const {
    ClimbSlide* c = climb.Get();
    return c ? c->currentHight * kMoneyPerHeight : 0.0f;
}

// Height 100 gives 35, and a multiplier of 2 makes it 70. Without attributes the multiplier is 1,
// so the basic amount is still paid.
float MoneyWhenClimb::CalculateMoney() const {
    SlideAttributes* a = attributes.Get();
    const float multiplier = a ? a->GetAttributeValue(SlideAttribute::MoneyMultiplier) : 1.0f;
    return CalculateBasicMoney() * multiplier;
}

void MoneyWhenClimb::AddMoney() {
    // The amount is handed to the payment and cleared, so one climb is paid once
    // even when the slide-complete channel is raised again.
    const int amount = curentMoney;
    curentMoney = 0;
    // The amount travels by value, so a new climb that starts counting during the pay delay cannot
    // change it. The coin animation below plays even when there is nothing to pay.
    if (amount > 0) StartRoutine(Pay(amount));
    if (CoinAnimation* c = coinAnimation.Get()) c->PlayAnimation();
}

engine::Routine MoneyWhenClimb::Pay(int amount) {
    co_await engine::WaitSeconds(kPayDelay);
    // Looked up after the wait, not before it; the assigned manager wins over the shared instance.
    MoneyManager* m = moneyManager.Get() ? moneyManager.Get() : MoneyManager::Instance();
    if (m) m->AddMoney(amount);
}

// ---- OutoButton ---------------------------------------------------------------------

void OutoButton::OnCreate() {
    if (engine::ui::Toggle* t = toggle.Get()) {
        // The toggle's listener is not removed in OnDestroy, so it holds a Ref and checks it on
        // each call instead of using a bare pointer.
        engine::Ref<OutoButton> self(this);
        t->onValueChanged.AddListener([self](bool on) {
            if (OutoButton* s = self.Get()) s->OnToggleValueChanged(on);
        });
        // Copies the toggle's state without running the handler, so a toggle that starts on asks
        // for no video at creation.
        isAuto = t->isOn;
    }
    Listen(endClimb, this, &OutoButton::OnClimbEnd);
    Listen(startClimb, this, &OutoButton::OnClimbStart);
}

void OutoButton::OnDestroy() {
    Unlisten(endClimb, this, &OutoButton::OnClimbEnd);
    Unlisten(startClimb, this, &OutoButton::OnClimbStart);
}

void OutoButton::OnToggleValueChanged(bool isOn) {
    isAuto = isOn;
    SetShown(pressedObject.Get(), isOn);
    SetShown(unpressedObject.Get(), !isOn);
    // firstThouch is cleared only by the reward, so until then each change of the toggle asks for
    // the video again.
    if (firstThouch) Ad();
}

void OutoButton::Ad() {
    if (!firstThouch) return;
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The video may finish after this component is gone, so the callback checks the Ref before
    // using it.
    engine::Ref<OutoButton> self(this);
    ads->ShowVideo([self] {
        if (OutoButton* s = self.Get()) s->OnFirstTouch();
    });
}

void OutoButton::OnFirstTouch() {
    firstThouch = false;
    if (engine::ui::Image* i = videoIcon.Get()) i->GetEntity()->SetActive(false);
    MoveText();
}

// Shifts the label left by two thirds of the z component of the icon's rect: 60 moves it by 40.
// The shift is relative, so a second call would move it again; clearing firstThouch keeps it to
// one reward.
void OutoButton::MoveText() {
    engine::ui::Text* text = unPressedText.Get();
    engine::ui::Image* icon = videoIcon.Get();
    if (!text || !icon) return;
    auto* textRect = text->GetEntity()->GetComponent<engine::ui::RectTransform>();
    auto* iconRect = icon->GetEntity()->GetComponent<engine::ui::RectTransform>();
    if (!textRect || !iconRect) return;
    glm::vec2 p = textRect->anchoredPosition;
    p.x -= iconRect->Rect().z * 2.0f / 3.0f;
    textRect->SetAnchoredPosition(p);
}

// Auto mode ends the climb when the fill's x scale falls below 0.02, rather than waiting for
// exactly zero. The same channel calls OnClimbEnd, which clears climbing and so stops further
// raises.
void OutoButton::OnUpdate() {
    if (!isAuto || !climbing) return;
    engine::Entity* fill = barfill.Get();
    if (fill && fill->GetTransform().LocalScale().x < kEmptyFill && endClimb) endClimb->Invoke();
}

}  // namespace Slides

// ---- StartSlideButton, DoubleSpeed ----------------------------------------------------

void StartSlideButton::OnCreate() {
    if (engine::ui::Button* b = button.Get()) {
        UI::BindClick(b, this, &StartSlideButton::EndClimb);
    }
}

void StartSlideButton::EndClimb() {
    // In the start zone the button does nothing; without an assigned trigger this check is
    // skipped.
    if (Slides::SlideStartTrigger* t = slideStartTrigger.Get(); t && t->playerInTrigger) return;
    if (endClimb) endClimb->Invoke();
}

void DoubleSpeed::OnCreate() {
    if (engine::ui::Button* b = button.Get()) {
        UI::BindClick(b, this, &DoubleSpeed::AD);
    }
}

// Only asks for the video; the speed changes in DoubleSpeedButton, once the callback runs.
void DoubleSpeed::AD() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<DoubleSpeed> self(this);
    ads->ShowVideo([self] {
        if (DoubleSpeed* s = self.Get()) s->DoubleSpeedButton();
    });
}

void DoubleSpeed::DoubleSpeedButton() {
    // Sets the factor instead of multiplying it, so repeated rewards do not stack: 2 stays 2.
    if (Slides::ClimbSlide* c = climb.Get()) c->displaySpeed = multiplier;
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(false);
    if (engine::Entity* e = interactableObject.Get()) e->SetActive(false);
    if (engine::Entity* e = uninteractableObject.Get()) e->SetActive(true);
}

// ---- registrations --------------------------------------------------------------------

ENGINE_TYPE(Slides::SlideStartTrigger, "Slides.SlideStartTrigger") {
    using T = Slides::SlideStartTrigger;
    type.Base<engine::Component>()
        .Field("startPoint", &T::startPoint)
        .Field("startSlide", &T::startSlide)
        .Field("playerInTrigger", &T::playerInTrigger);
}

ENGINE_TYPE(Slides::SlideAnimeControl, "Slides.SlideAnimeControl") {
    using T = Slides::SlideAnimeControl;
    type.Base<engine::Component>()
        .Field("animator", &T::animator)
        .Field("slideTriggerName", &T::slideTriggerName)
        .Method("SetSlideSpeed", &T::SetSlideSpeed);
}

// A plain struct, so it has no component base; ClimbSlide holds it by value in valueScale.
ENGINE_TYPE(Slides::ClimbSlide::ValueScale, "Slides.ClimbSlide.ValueScale") {
    using V = Slides::ClimbSlide::ValueScale;
    type.Field("valueToRealSpeed", &V::valueToRealSpeed)
        .Field("valueToRealDistance", &V::valueToRealDistance);
}

// currentHight, isTired and startTime are not registered: StartClimb sets them afresh for each
// climb.
ENGINE_TYPE(Slides::ClimbSlide, "Slides.ClimbSlide") {
    using T = Slides::ClimbSlide;
    type.Base<engine::Component>()
        .Field("finalHightInValue", &T::finalHightInValue)
        .Field("valueScale", &T::valueScale)
        .Field("energyScale", &T::energyScale)
        .Field("playerTransform", &T::playerTransform)
        .Field("startPoint", &T::startPoint)
        .Field("attribute", &T::attribute)
        .Field("climb", &T::climb)
        .Field("isClimbing", &T::isClimbing)
        .Field("energyThreshold", &T::energyThreshold)
        .Field("minClimbSpeed", &T::minClimbSpeed)
        .Field("minimumBaseSpeed", &T::minimumBaseSpeed)
        .Field("displaySpeed", &T::displaySpeed)
        .Method("StartClimb", &T::StartClimb)
        .Method("EndClimb", &T::EndClimb);
}

ENGINE_TYPE(Slides::ClimbSlideAction, "Slides.ClimbSlideAction") {
    using T = Slides::ClimbSlideAction;
    type.Base<Characters::ActionState>()
        .Field("inputVelocity", &T::inputVelocity)
        .Field("ground", &T::ground)
        .Field("slide", &T::slide)
        .Field("playerModle", &T::playerModle)
        .Field("playerSlop", &T::playerSlop)
        .Field("climbSpeed", &T::climbSpeed)
        .Field("animeControl", &T::animeControl)
        .Field("slideAttributes", &T::slideAttributes)
        .Field("slideCamera", &T::slideCamera)
        .Method("Quit", &T::Quit);
}

ENGINE_TYPE(Slides::SlideManager, "Slides.SlideManager") {
    using T = Slides::SlideManager;
    type.Base<engine::Component>()
        .Field("startSlide", &T::startSlide)
        .Field("endSlide", &T::endSlide)
        .Field("characterInput", &T::characterInput)
        .Field("climbSlide", &T::climbSlide)
        .Field("slideUI", &T::slideUI)
        .Field("needInActiveOnStartClimb", &T::needInActiveOnStartClimb)
        .Field("climbAction", &T::climbAction)
        .Field("slideVelocity", &T::slideVelocity)
        .Field("endAnchor", &T::endAnchor)
        .Field("endPlatformWalls", &T::endPlatformWalls)
        .Field("moneyPrompt", &T::moneyPrompt)
        .Field("climbFinish", &T::climbFinish)
        .Method("StartSlide", &T::StartSlide)
        .Method("EndSlide", &T::EndSlide);
}

ENGINE_TYPE(Slides::MoneyWhenClimb, "Slides.MoneyWhenClimb") {
    using T = Slides::MoneyWhenClimb;
    type.Base<engine::Component>()
        .Field("climb", &T::climb)
        .Field("numberText", &T::numberText)
        .Field("attributes", &T::attributes)
        .Field("moneyManager", &T::moneyManager)
        .Field("coinAnimation", &T::coinAnimation)
        .Field("onSlideCompelete", &T::onSlideCompelete)
        .Field("curentMoney", &T::curentMoney)
        .Field("updateInterval", &T::updateInterval)
        .Method("AddMoney", &T::AddMoney);
}

ENGINE_TYPE(Slides::OutoButton, "Slides.OutoButton") {
    using T = Slides::OutoButton;
    type.Base<engine::Component>()
        .Field("toggle", &T::toggle)
        .Field("pressedObject", &T::pressedObject)
        .Field("unpressedObject", &T::unpressedObject)
        .Field("isAuto", &T::isAuto)
        .Field("barfill", &T::barfill)
        .Field("endClimb", &T::endClimb)
        .Field("startClimb", &T::startClimb)
        .Field("firstThouch", &T::firstThouch)
        .Field("videoIcon", &T::videoIcon)
        .Field("unPressedText", &T::unPressedText)
        .Method("OnToggleValueChanged", &T::OnToggleValueChanged);
}

// This type and DoubleSpeed live outside the Slides namespace, so their registered names carry no
// prefix.
ENGINE_TYPE(StartSlideButton, "StartSlideButton") {
    type.Base<engine::Component>()
        .Field("button", &StartSlideButton::button)
        .Field("endClimb", &StartSlideButton::endClimb)
        .Field("slideStartTrigger", &StartSlideButton::slideStartTrigger)
        .Method("EndClimb", &StartSlideButton::EndClimb);
}

ENGINE_TYPE(DoubleSpeed, "DoubleSpeed") {
    type.Base<engine::Component>()
        .Field("button", &DoubleSpeed::button)
        .Field("climb", &DoubleSpeed::climb)
        .Field("interactableObject", &DoubleSpeed::interactableObject)
        .Field("uninteractableObject", &DoubleSpeed::uninteractableObject)
        .Field("multiplier", &DoubleSpeed::multiplier)
        .Method("AD", &DoubleSpeed::AD)
        .Method("DoubleSpeedButton", &DoubleSpeed::DoubleSpeedButton);
}
