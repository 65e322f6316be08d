/*
 * Drives the character's jump with its mid-air repeats, the ladder climb, the looped step sound,
 * an automatic presser of the jump button and a delayed scene reload. The two actions work in
 * enter, logic and exit calls: enter prepares the state, logic writes the vertical input velocity,
 * and exit turns the model back and undoes the set-up. The automatic presser never calls the jump
 * action; it presses the touch button, so its jumps meet the same cooldown and jump-count checks
 * as a finger's. The file-local routines hold references and look their object up again after a
 * wait, because it may be gone by then.
 */
#include "games/jump/jump_actions.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"
#include "shell/scenes/game_scene_manager.h"
#include "ui/binding/click.h"

namespace Jumps {

namespace {

// Keeps the jump cold for `seconds`. Only one of these may run per jump action, since the first to
// finish clears the flag for all; StartCooldown sees to that.
engine::Routine Cooldown(engine::Ref<AnimalJump> jump, float seconds) {
    if (AnimalJump* j = jump.Get()) j->isJumpCold = true;
    co_await engine::WaitSeconds(seconds);
    if (AnimalJump* j = jump.Get()) j->isJumpCold = false;
}

// One full turn of the model about its own x axis in `duration` seconds.
engine::Routine FlipOnce(engine::Ref<engine::Entity> model, float duration) {
    engine::Entity* m = model.Get();
    if (!m) co_return;
    glm::quat start = m->GetTransform().LocalRotation();
    float turned = 0.0f;
    // Degrees per second, so `duration` must be above zero, which StartRotateModelOneRound checks.
    // With the air flip's 0.2 seconds the rate is 1800, and a frame of 0.02 seconds turns the
    // model by 36 degrees, ten frames for the whole flip.
    float rate = 360.0f / duration;
    while (turned < 360.0f) {
        m = model.Get();
        if (!m) co_return;
        float step = rate * engine::Time().deltaTime;
        // The last step is cut to what is left of the turn: at 350 degrees a step of 36 becomes
        // 10, so the loop ends at a full circle whatever the frame rate.
        if (turned + step > 360.0f) step = 360.0f - turned;
        engine::Transform& t = m->GetTransform();
        t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(glm::radians(step), glm::vec3(1, 0, 0)));
        turned += step;
        co_await engine::NextFrame();
    }
    // Writing the saved rotation back removes the rounding error gathered over the many small
    // multiplications.
    if ((m = model.Get())) m->GetTransform().SetLocalRotation(start);  // a full turn: the same orientation
}

// Holds the on-screen "Jump" button for `seconds`, as a finger would. The rig's button
// reader drops every jump request that isn't a fresh press of that button, so a request
// written straight into the character's input would never reach the action choice. The
// press starts in a physics step, before the frame's readers, so they see its edge.
engine::Routine PressJumpButton(engine::Ref<AutoJumpButton> owner, float seconds) {
    // The release at the end of this routine would otherwise cut off the finger's own press.
    if (engine::Input::GetButton(engine::InputSource::Touch, AutoJumpButton::kJumpButton)) co_return;  // held by hand
    // Marked before the button goes down, so that OnUpdate already knows the coming edge as the
    // routine's own and does not take it for a manual jump.
    if (AutoJumpButton* a = owner.Get()) a->pressing = true;
    co_await engine::NextFixedStep();
    engine::Input::SetButton(engine::InputSource::Touch, AutoJumpButton::kJumpButton, true);
    co_await engine::WaitSeconds(seconds);
    // The release comes before the owner check and does not depend on it: the button is shared
    // input state and must come up even when the owner no longer exists.
    engine::Input::SetButton(engine::InputSource::Touch, AutoJumpButton::kJumpButton, false);
    if (AutoJumpButton* a = owner.Get()) a->pressing = false;
}

}  // namespace

// ---- AnimalJump --------------------------------------------------------------------

int AnimalJump::JumpCount() const {
    AnimalEvolution* e = animalEvolution.Get();
    return e && e->currentAnimal ? e->currentAnimal->jumpCount : 1;
}

// With a jump count of 3, air jumps are allowed while currentJump is 1 or 2, which makes three
// jumps with the take-off. With a count of 1 the comparison fails at once and there is no air
// jump.
bool AnimalJump::CanMoreJump() const {
    Characters::CharacterInput* in = characterInput.Get();
    return !isJumpCold && currentJump < JumpCount() && in &&
           in->inputAction.Contains(Characters::ActionName::Jump);
}

// The cooldown outlives the jump that started it, so a landing sooner than jumpInterval after the
// last jump also delays the next take-off.
bool AnimalJump::Condition() {
    return JumpAction::Condition() && !isJumpCold;
}

// An older wait is stopped first; left running, it would clear isJumpCold before the new interval
// is over. The flag is set here as well, so the block holds from this call on, whenever the
// routine gets its first turn.
void AnimalJump::StartCooldown() {
    StopRoutine(cooldown_);
    isJumpCold = true;
    if (GetEntity() && GetEntity()->ActiveInHierarchy())
        cooldown_ = StartRoutine(Cooldown(engine::Ref<AnimalJump>(this), jumpInterval));
}

void AnimalJump::PlayJumpSound() {
    if (engine::AudioSource* s = jumpAudioSource.Get()) s->Play();
}

void AnimalJump::OnEnter() {
    JumpAction::OnEnter();
    StartCooldown();
    currentJump = 1;
    resetVertical = false;
    PlayJumpSound();
}

// The order matters: ground movement first, then the vertical speed for this step, then landing,
// and last a further jump. An air jump raises currentJump after the speed was written, so its
// force takes effect from the next call.
void AnimalJump::OnLogic() {
    if (Characters::LocoAction* l = loco.Get()) l->OnLogic();
    Characters::InputVelocity* iv = inputVelocity.Get();
    if (!Characters::Needed(iv, reportedMissing_, *this, "input velocity")) return;
    // With a jumpForce of 10, the take-off writes 10 and each air jump 8, not a shrinking series.
    // Once resetVertical is set the value stays 0 until the action is left or entered again, air
    // jumps included.
    iv->SetVertical(resetVertical ? 0.0f : currentJump == 1 ? jumpForce : jumpForce * kAirJumpFactor);
    Characters::GroundRayCast* g = ground.Get();
    // While startJump is set the ground check is skipped, so a character that has not yet left the
    // ground is not counted as landed.
    if (!startJump && g && g->isGrounded()) {
        Quit();
        // Landed: the take-off is over, so a held button waits for the next ground jump
        // instead of adding a gain in the air that never comes.
        return;
    }
    if (CanMoreJump()) {
        OnJumpInvoke();
        ++currentJump;
        // The fall speed gathered so far is dropped; otherwise it would eat into the lift of the
        // air jump.
        if (Characters::GravityVelocity* gv = gravityVelocity.Get()) gv->ResetVelocity();
        StartCooldown();
        StartRotateModelOneRound(kAirFlipSeconds);
        PlayJumpSound();
    }
}

void AnimalJump::OnExit() {
    JumpAction::OnExit();
    currentJump = 1;
    // GLM's constructor takes w first, so this is the identity rotation: the model ends upright
    // even when the jump stops in the middle of a flip.
    if (engine::Entity* m = model.Get()) m->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    resetVertical = false;
}

void AnimalJump::StartRotateModelOneRound(float duration) {
    if (!model.Get() || duration <= 0.0f) return;
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) StartRoutine(FlipOnce(model, duration));
}

// ---- LadderAction ------------------------------------------------------------------

void LadderAction::OnEnter() {
    // OnExit has to mirror this method: a component, object or setting switched off here needs its
    // counterpart there, or it stays off after the climb.
    for (const auto& c : disableComponents)
        if (engine::Component* comp = c.Get()) comp->SetEnabled(false);
    if (Characters::InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(glm::vec3(0.0f));
    if (Characters::GravityVelocity* gv = gravityVelocity.Get()) {
        // Gravity is both cleared and disabled, so no earlier fall speed pulls on the climb or
        // returns when gravity is enabled at the end.
        gv->ResetVelocity();
        gv->SetEnabled(false);
    }
    if (engine::Entity* m = model.Get()) m->GetTransform().SetLocalEulerAngles(glm::vec3(-90.0f, 0.0f, 0.0f));
    for (const auto& o : lockedObjects)
        if (engine::Entity* e = o.Get()) e->SetActive(false);
}

void LadderAction::OnLogic() {
    Move();
    ChangeAnime();
}

// Replaces the whole velocity on each logic step, so the climb goes straight up at a constant
// speed and sideways input has no effect.
void LadderAction::Move() {
    if (Characters::InputVelocity* iv = inputVelocity.Get())
        iv->SetVelocity(glm::vec3(0.0f, climbVerticalSpeed, 0.0f));
}

void LadderAction::ChangeAnime() {
    // A fixed value keeps the animation running at one pace, independent of the input.
    if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", 1.0f);
}

void LadderAction::OnExit() {
    for (const auto& c : disableComponents)
        if (engine::Component* comp = c.Get()) comp->SetEnabled(true);
    if (Characters::GravityVelocity* gv = gravityVelocity.Get()) gv->SetEnabled(true);
    if (engine::Entity* m = model.Get()) m->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));
    for (const auto& o : lockedObjects)
        if (engine::Entity* e = o.Get()) e->SetActive(true);
}

// ---- StepAudio ---------------------------------------------------------------------

void StepAudio::OnFixedUpdate() {
    Characters::CStateMachine* sm = cStateMachine.Get();
    if (!sm) return;
    engine::AudioSource* source = audioSource.Get();
    if (!source) return;
    engine::Animator* a = animator.Get();
    // Both tests are needed: the ladder also writes a "Speed" of 1, and the action check keeps
    // steps silent outside Loco.
    bool walking = sm->CurrentAction() == Characters::ActionName::Loco && a && a->GetFloat("Speed") > 0.1f;
    if (walking) {
        // Play is called only on a silent source; calling it in each physics step would keep
        // restarting the clip.
        if (!source->IsPlaying()) source->Play();
    } else if (source->IsPlaying()) {
        source->Stop();
    }
}

// ---- AutoJumpButton ----------------------------------------------------------------

void AutoJumpButton::OnStart() {
    if (engine::ui::Button* b = button.Get()) {
        clickId_ = UI::BindClick(b, this, &AutoJumpButton::ToggleAutoJump);
    }
    // The start counts as a manual jump, so the automatic one also observes kManualPause after the
    // scene begins.
    lastManualJumpTime = engine::Time().time;
}

void AutoJumpButton::OnDisable() {
    // A press cut short (the object hidden, the scene ending) must not leave the button held.
    if (pressing) engine::Input::SetButton(engine::InputSource::Touch, kJumpButton, false);
    pressing = false;
}

void AutoJumpButton::OnDestroy() {
    // The listener points at this component, so it must go before the component does.
    if (engine::ui::Button* b = button.Get()) b->onClick.RemoveListener(clickId_);
}

void AutoJumpButton::ToggleAutoJump() {
    isAutoJumpActive = !isAutoJumpActive;
    // The label reads "auto is on" while active and "auto jump" while off.
    if (engine::ui::Text* t = text.Get()) t->SetText(isAutoJumpActive ? "已开启自动" : "自动跳跃");
    if (engine::ui::Image* m = mask.Get())
        if (engine::Entity* e = m->GetEntity()) e->SetActive(isAutoJumpActive);
}

// A manual press at second 10 holds the timer at zero until second 12; it then fills for
// kAutoInterval, so the first automatic jump comes at about second 13 and the next ones a second
// apart.
void AutoJumpButton::OnUpdate() {
    if (!isAutoJumpActive) return;
    float now = engine::Time().time;
    if (engine::Input::GetButtonDown(kJumpButton) && !pressing) {
        lastManualJumpTime = now;
        autoJumpTimer = 0.0f;
    } else if (now - lastManualJumpTime > kManualPause) {
        autoJumpTimer += engine::Time().deltaTime;
        if (autoJumpTimer >= kAutoInterval) {
            // Reset before the attempt, so a try refused in mid-air is not repeated next frame but
            // one interval later.
            autoJumpTimer = 0.0f;
            LetPlayerJump();
        }
    } else {
        autoJumpTimer = 0.0f;
    }
}

void AutoJumpButton::LetPlayerJump() {
    if (!isAutoJumpActive) return;
    Characters::GroundRayCast* g = ground.Get();
    if (!g || !g->isGrounded()) return;
    if (GetEntity() && GetEntity()->ActiveInHierarchy())
        StartRoutine(PressJumpButton(engine::Ref<AutoJumpButton>(this), kRequestSeconds));
}

// ---- AutoJumpSL --------------------------------------------------------------------

void AutoJumpSL::Load(const JumpSaveData& data) {
    if (!autoJumpData) {
        engine::LogWarning("AutoJumpSL: no auto-jump item set; the button stays as placed");
        return;
    }
    // One stack with the item's id is enough, and returning at the first match raises the event
    // once per load. Without a match the object is left as it is.
    for (const auto& stack : data.inventoryItems) {
        if (stack.id != autoJumpData->id) continue;
        Show();
        return;
    }
}

void AutoJumpSL::Show() {
    // Activated before the event, so listeners find the button already on.
    if (engine::Entity* e = GetEntity()) e->SetActive(true);
    onAutoJumpCollected.Invoke();
}

// ---- JumpRestart -------------------------------------------------------------------

void JumpRestart::Restart() {
    // Repeated calls during the delay are ignored, so one death gives one restart. The flag is
    // cleared again only where no restart can follow, which leaves a later call free to try.
    if (restarting_) return;
    restarting_ = true;
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) {
        StartRoutine(Wait());
    } else {
        engine::LogWarning("JumpRestart: inactive, the scene is not restarted");
        restarting_ = false;
    }
}

engine::Routine JumpRestart::Wait() {
    co_await engine::WaitSeconds(delay);
    engine::World* w = GetWorld();
    if (!w) co_return;
    // Run from the menu, the scene manager owns every change (fades, the event bus
    // clean-up); a scene started on its own (tools, tests) reloads directly.
    auto* scenes = w->FindObjectOfType<Managers::GameSceneManager>();
    // A manager that does not list sceneName is passed over too, and the scene is then loaded
    // directly.
    if (scenes && scenes->sceneDictionary.count(sceneName)) {
        scenes->LoadScene(sceneName, 0.3f, 0.5f);
    } else if (!w->LoadScene(sceneName)) {
        engine::LogError("JumpRestart: the scene \"" + sceneName + "\" could not be loaded");
        restarting_ = false;
    }
}

}  // namespace Jumps

// The strings are the names these members are known by outside the class, so a renamed member
// should keep its string. The private cooldown_ handle is runtime state and is not listed.
ENGINE_TYPE(Jumps::AnimalJump, "Jumps.AnimalJump") {
    using J = Jumps::AnimalJump;
    type.Base<Characters::JumpAction>()
        .Field("animalEvolution", &J::animalEvolution)
        .Field("characterInput", &J::characterInput)
        .Field("gravityVelocity", &J::gravityVelocity)
        .Field("currentJump", &J::currentJump)
        .Field("model", &J::model)
        .Field("jumpInterval", &J::jumpInterval)
        .Field("isJumpCold", &J::isJumpCold)
        .Field("resetVertical", &J::resetVertical)
        .Field("jumpAudioSource", &J::jumpAudioSource)
        .Method("StartRotateModelOneRound", &J::StartRotateModelOneRound);
}

ENGINE_TYPE(Jumps::LadderAction, "Jumps.LadderAction") {
    using L = Jumps::LadderAction;
    type.Base<Characters::ActionState>()
        .Field("disableComponents", &L::disableComponents)
        .Field("gravityVelocity", &L::gravityVelocity)
        .Field("inputVelocity", &L::inputVelocity)
        .Field("model", &L::model)
        .Field("climbVerticalSpeed", &L::climbVerticalSpeed)
        .Field("lateralSpeed", &L::lateralSpeed)
        .Field("lockedObjects", &L::lockedObjects);
}

ENGINE_TYPE(Jumps::StepAudio, "Jumps.StepAudio") {
    type.Base<engine::Component>()
        .Field("audioSource", &Jumps::StepAudio::audioSource)
        .Field("cStateMachine", &Jumps::StepAudio::cStateMachine)
        .Field("animator", &Jumps::StepAudio::animator);
}

// `pressing` is left out because it describes a press in progress, which has no meaning outside a
// running scene.
ENGINE_TYPE(Jumps::AutoJumpButton, "Jumps.AutoJumpButton") {
    using A = Jumps::AutoJumpButton;
    type.Base<engine::Component>()
        .Field("isAutoJumpActive", &A::isAutoJumpActive)
        .Field("button", &A::button)
        .Field("text", &A::text)
        .Field("mask", &A::mask)
        .Field("characterInput", &A::characterInput)
        .Field("ground", &A::ground)
        .Field("lastManualJumpTime", &A::lastManualJumpTime)
        .Field("autoJumpTimer", &A::autoJumpTimer)
        .Method("ToggleAutoJump", &A::ToggleAutoJump)
        .Method("LetPlayerJump", &A::LetPlayerJump);
}

ENGINE_TYPE(Jumps::AutoJumpSL, "Jumps.AutoJumpSL") {
    type.Base<engine::Component>()
        .Field("autoJumpData", &Jumps::AutoJumpSL::autoJumpData)
        .Field("onAutoJumpCollected", &Jumps::AutoJumpSL::onAutoJumpCollected)
        .Method("Show", &Jumps::AutoJumpSL::Show);
}

// Restart is registered by name so that the scene can connect it to an event.
ENGINE_TYPE(Jumps::JumpRestart, "Jumps.JumpRestart") {
    type.Base<engine::Component>()
        .Field("sceneName", &Jumps::JumpRestart::sceneName)
        .Field("delay", &Jumps::JumpRestart::delay)
        .Method("Restart", &Jumps::JumpRestart::Restart);
}
