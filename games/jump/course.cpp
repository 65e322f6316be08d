/*
 * Runs the parts of the jump course: ladders to buy, push zones, fading steps, timed traps, and
 * health with its damage and sound. A ladder switch opens the shared panel, whose button takes the
 * price and unlocks the switch; the switch's onUnlock then lets the manager retire the lower
 * ladders. The fading parts share the material helpers at the top. A damage trigger drains a
 * Health step by step, and each change is announced to listeners such as the hurt sound. Timed
 * work runs in routines whose handles are kept, so that a new start can stop the earlier run
 * first.
 */
#include "games/jump/course.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/tools/audio_manager.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"
#include "ui/binding/click.h"

namespace Jumps {

namespace {

// Also false when the collider has no entity, so callers may use other.GetEntity() without another
// check once this has passed.
bool IsPlayer(const engine::Collider& other, const std::string& tag = "Player") {
    const engine::Entity* e = other.GetEntity();
    return e && e->Tag() == tag;
}

// Every renderer's own material copy under `root`, inactive objects included.
std::vector<std::shared_ptr<engine::Material>> OwnMaterials(engine::Entity& root) {
    std::vector<std::shared_ptr<engine::Material>> out;
    for (engine::Renderer* r : root.GetComponentsInChildren<engine::Renderer>(true))
        if (auto m = r->GetMaterial()) out.push_back(std::move(m));
    return out;
}

// The lower limit on duration avoids a division by zero. 0.5 s of 2 s gives 0.25, and 3 s of 2 s
// is held at 1.
float Ratio(float elapsed, float duration) {
    return std::clamp(elapsed / std::max(duration, 0.0001f), 0.0f, 1.0f);
}

}  // namespace

// Materials with another shader name keep their transparency setting.
void MakeSeeThrough(engine::Material& material) {
    if (material.shader == "Lit" || material.shader == "Unlit") material.transparent = true;
}

void SetAlpha(const std::vector<std::shared_ptr<engine::Material>>& materials, float alpha) {
    for (const auto& m : materials) {
        if (!m) continue;
        // The colour is read first and only its alpha replaced, so the tint survives a fade.
        glm::vec4 c = m->GetColor("_Color");
        c.a = alpha;
        m->SetColor("_Color", c);
    }
}

// ---- SwitchHat -------------------------------------------------------------------------------

void SwitchHat::Press() {
    if (!switchHat.Get()) return;
    // The collider goes off even if this component is inactive; only the movement below needs it
    // active.
    if (auto* c = GetEntity()->GetComponent<engine::Collider>()) c->SetEnabled(false);
    if (!IsActiveAndEnabled()) return;
    // Two routines moving the same cap would pull it between their positions, so the earlier one
    // is stopped.
    StopRoutine(press_);
    press_ = StartRoutine(PressRoutine());
}

engine::Routine SwitchHat::PressRoutine() {
    engine::Entity* cap = switchHat.Get();
    if (!cap) co_return;
    if (pressedMaterial)
        if (auto* r = cap->GetComponent<engine::Renderer>()) r->SetMaterial(pressedMaterial);
    engine::Transform& t = cap->GetTransform();
    const glm::vec3 start = t.LocalPosition();
    // The cap's right axis in its parent's frame, where the local position lives.
    const glm::vec3 right = t.LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    // The cap moves against its right axis; a negative moveDistance moves it along that axis
    // instead.
    const glm::vec3 end = start - right * moveDistance;
    // A speed of zero or less would give no usable duration, so the cap goes straight to its end
    // position.
    if (moveDistance == 0.0f || moveSpeed <= 0.0f) {
        t.SetLocalPosition(end);
        co_return;
    }
    // The absolute value keeps the duration positive for a negative distance: 0.2 units at 0.4 per
    // second take 0.5 s either way.
    const float duration = std::abs(moveDistance) / moveSpeed;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += engine::Time().deltaTime;
        // Looked up again each pass, because the cap can be destroyed while the routine waits for
        // the next frame.
        if (engine::Entity* c = switchHat.Get())
            c->GetTransform().SetLocalPosition(start + (end - start) * Ratio(elapsed, duration));
        else
            co_return;
        co_await engine::NextFrame();
    }
    // Ratio treats durations under 0.0001 s as 0.0001 and may stop short of 1, so the end position
    // is set outright.
    if (engine::Entity* c = switchHat.Get()) c->GetTransform().SetLocalPosition(end);
}

// ---- LadderSwitch ----------------------------------------------------------------------------

void LadderSwitch::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    LadderUnlockPanel* panel = LadderUnlockPanel::Instance();
    if (!panel) {
        engine::LogWarning("LadderSwitch: no LadderUnlockPanel in the scene");
        return;
    }
    panel->OpenFor(this);
}

// Takes no payment: the panel charges before it calls this, and Load calls it for a ladder already
// bought. The listeners come last, so they find isUnlocked set and the ladder shown.
void LadderSwitch::UnlockLadder() {
    isUnlocked = true;
    if (SwitchHat* h = switchHat.Get()) h->Press();
    // With the switch's own collider off, stepping on it no longer opens the panel.
    if (auto* c = GetEntity()->GetComponent<engine::Collider>()) c->SetEnabled(false);
    if (engine::Entity* l = ladder.Get()) l->SetActive(true);
    onUnlock.Invoke(ladderIndex);
}

// Moves the hat without setting isUnlocked or raising onUnlock, so the manager can call it from
// its own onUnlock handler without starting another round.
void LadderSwitch::OnlyPressSwitch() {
    if (SwitchHat* h = switchHat.Get()) h->Press();
}

// ---- LadderSwitchManager ---------------------------------------------------------------------

void LadderSwitchManager::OnCreate() {
    SingletonMono::OnCreate();
    // A duplicate manager must not subscribe, or each unlock would be handled twice.
    if (IsDuplicate()) return;
    for (auto& ref : ladderSwitches) {
        LadderSwitch* s = ref.Get();
        if (!s) continue;
        s->onUnlock.Add(this, &LadderSwitchManager::OnLadderUnlocked);
        // Remembers the switches really subscribed to, so OnDestroy removes the right handlers
        // even if ladderSwitches has changed since.
        subscribed_.emplace_back(s);
    }
}

void LadderSwitchManager::OnDestroy() {
    for (auto& ref : subscribed_)
        if (LadderSwitch* s = ref.Get()) s->onUnlock.Remove(this, &LadderSwitchManager::OnLadderUnlocked);
    subscribed_.clear();
}

// Compares ladderIndex, not list position: unlocking index 2 hides the ladders of 0 and 1 and
// presses their switches, while 2 itself and 3 are left alone.
void LadderSwitchManager::OnLadderUnlocked(int index) {
    for (auto& ref : ladderSwitches) {
        LadderSwitch* s = ref.Get();
        if (!s || s->ladderIndex >= index) continue;
        if (engine::Entity* l = s->ladder.Get()) l->SetActive(false);
        s->OnlyPressSwitch();
    }
}

// Adds to the list already in data and returns the extended copy; the caller has to use the return
// value.
JumpSaveData LadderSwitchManager::Save(JumpSaveData data) {
    for (auto& ref : ladderSwitches)
        if (LadderSwitch* s = ref.Get(); s && s->isUnlocked) data.unlockedLadders.push_back(s->ladderIndex);
    return data;
}

// The saved numbers are ladderIndex values but are used here as positions in ladderSwitches, so
// the two must agree. With four switches and {0, 2, 7} saved, 7 is dropped, switch 2 is unlocked
// and 0 is only pressed.
void LadderSwitchManager::Load(const JumpSaveData& data) {
    const int count = static_cast<int>(ladderSwitches.size());
    if (data.unlockedLadders.empty() || count == 0) return;
    int highest = -1;
    for (int v : data.unlockedLadders)
        if (v >= 0 && v < count) highest = std::max(highest, v);
    // Still -1 means that no saved number fits the list, and nothing is restored.
    if (highest < 0) return;
    // Keeps a number saved twice from unlocking the same ladder twice.
    bool unlockedHighest = false;
    for (int v : data.unlockedLadders) {
        if (v < 0 || v >= count) continue;
        LadderSwitch* s = ladderSwitches[static_cast<std::size_t>(v)].Get();
        if (!s) continue;
        if (v == highest && !unlockedHighest) {
            // Its unlock hides and presses every lower switch.
            unlockedHighest = true;
            s->UnlockLadder();
        } else if (v != highest) {
            // This doesn't set isUnlocked, so a later Save may list the highest ladder alone. That
            // is enough, since loading the highest also retires the lower ones.
            s->OnlyPressSwitch();
        }
    }
}

// ---- LadderUnlockPanel -----------------------------------------------------------------------

void LadderUnlockPanel::InitUI() {
    SingletonUI::InitUI();
    // A second instance never binds the button, and bound_ keeps a repeated InitUI from binding it
    // again and running the handler twice for one click.
    if (Instance() != this || bound_) return;
    bound_ = true;
    if (engine::ui::Button* b = button.Get())
        UI::BindClick(b, this, &LadderUnlockPanel::OnUnlockButtonClicked_Save);
}

engine::Entity* LadderUnlockPanel::PanelObject() {
    return GetEntity();
}

void LadderUnlockPanel::OpenFor(LadderSwitch* from) {
    // Set before the panel opens, because OnEnable shows whatever switch is stored here.
    ladderSwitch.Reset(from);
    // A panel that is already showing gets no enable call: show the new switch now.
    const bool wasActive = GetEntity()->ActiveInHierarchy();
    // The panel's own manager comes first, then the switch's, and plain activation is the last
    // resort.
    if (UI::PanelFrame::PanelManager* m = panelManager.Get())
        m->OpenPanel(PanelObject());
    else if (LadderSwitch* s = ladderSwitch.Get(); s && s->panelManager.Get())
        s->panelManager.Get()->OpenPanel(PanelObject());
    else
        GetEntity()->SetActive(true);
    if (wasActive) ShowSwitch();
}

void LadderUnlockPanel::OnEnable() {
    // The panel can be enabled before any switch has opened it; then there is no price to show.
    if (ladderSwitch.Get()) ShowSwitch();
}

void LadderUnlockPanel::ShowSwitch() {
    LadderSwitch* s = ladderSwitch.Get();
    if (!s) return;
    if (engine::ui::Text* t = buttonText.Get()) t->text = std::to_string(s->price);
    if (!openAudioName.empty())
        if (auto* audio = Tools::AudioManager::Instance()) audio->PlayAudio(openAudioName);
}

// Charges, unlocks and saves in that order, so the save is written after both changes. The panel
// closes whatever the outcome, a refusal included.
void LadderUnlockPanel::OnUnlockButtonClicked_Save() {
    LadderSwitch* s = ladderSwitch.Get();
    // A second press before the panel has closed must not charge for a ladder
    // that is already bought.
    if (s && !s->isUnlocked) {
        Items::Inventory* inv = inventory.Get();
        // Having exactly the price is enough: 100 coins buy a ladder for 100, and 99 bring up the
        // prompt. The prompt also appears when inventory or coin isn't set.
        if (inv && coin && inv->GetTotalQuantity(coin->id) >= s->price) {
            inv->RemoveItem(coin->id, s->price);
            s->UnlockLadder();
            WriteJumpSave("LadderUnlockPanel");
        } else if (UI::JumpTextPrompt* p = jumpTextPrompt.Get()) {
            p->Show("金币不足！", 2.0f);
        }
    }
    // Chosen in the same order as in OpenFor, so the manager that opened the panel also closes it.
    UI::PanelFrame::PanelManager* m = panelManager.Get();
    if (!m && s) m = s->panelManager.Get();
    if (m)
        m->ClosePanel(PanelObject());
    else
        GetEntity()->SetActive(false);
}

// ---- AddVelocityTrigger ----------------------------------------------------------------------

glm::vec3 AddVelocityTrigger::PushVelocity() const {
    const engine::Entity* marker = arrowPoint.Get();
    if (!marker) return glm::vec3(0.0f);
    const glm::vec3 d = marker->GetTransform().Position() - GetEntity()->GetTransform().Position();
    const float len = glm::length(d);
    // A marker on top of the trigger has no direction, so there is no push and no division by a
    // near-zero length.
    if (len < 1e-5f) return glm::vec3(0.0f);
    return d / len * speed;
}

void AddVelocityTrigger::Push(engine::Entity* player) {
    // The search through the player's children is done only when the cached reference is empty,
    // since OnTriggerStay comes here again and again.
    if (!cachedVelocity.Get() && player)
        cachedVelocity.Reset(player->GetComponentInChildren<Characters::TrapVelocity>());
    // Computed anew at each push, so a marker or trigger that moves changes the direction.
    if (Characters::TrapVelocity* v = cachedVelocity.Get()) v->SetVelocity(PushVelocity());
}

void AddVelocityTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // An entering player always replaces the cached one, so the push doesn't go to whoever came
    // before.
    cachedVelocity.Reset(other.GetEntity()->GetComponentInChildren<Characters::TrapVelocity>());
    Push(other.GetEntity());
}

void AddVelocityTrigger::OnTriggerStay(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    Push(other.GetEntity());
}

void AddVelocityTrigger::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    Characters::TrapVelocity* v = cachedVelocity.Get();
    // Only the player whose velocity is cached clears it; another one leaving doesn't stop the
    // push. The velocity last set is not zeroed here.
    if (v && v == other.GetEntity()->GetComponentInChildren<Characters::TrapVelocity>()) cachedVelocity.Reset();
}

// ---- AppearStep / MoveAlphaStep --------------------------------------------------------------

void AppearStep::StartMove() {
    // The object is shown before the routine starts; Fade then sets its alpha to 0 and brings it
    // up from there.
    GetEntity()->SetActive(true);
    StopRoutine(fade_);
    fade_ = StartRoutine(Fade());
}

engine::Routine AppearStep::Fade() {
    auto materials = OwnMaterials(*GetEntity());
    // With no materials to fade, the step simply stays visible.
    if (materials.empty()) co_return;
    for (auto& m : materials) MakeSeeThrough(*m);
    SetAlpha(materials, 0.0f);
    float elapsed = 0.0f;
    while (elapsed < fadeDuration) {
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
        SetAlpha(materials, Ratio(elapsed, fadeDuration));
    }
    // With a fadeDuration of 0 or less the loop is skipped, and this line makes the step opaque at
    // once.
    SetAlpha(materials, 1.0f);
}

// Shows a hidden step first and so always has something to fade, whereas StartFadeOut alone leaves
// a hidden step hidden.
void MoveAlphaStep::StartMove() {
    GetEntity()->SetActive(true);
    StartFadeOut();
}

void MoveAlphaStep::StartFadeOut() {
    // Comes before the test for a hidden step, so a fade under way ends in either case.
    StopRoutine(fade_);
    if (!GetEntity()->ActiveInHierarchy()) return;  // a hidden step has nothing to fade
    fade_ = StartRoutine(Fade());
}

engine::Routine MoveAlphaStep::Fade() {
    auto materials = OwnMaterials(*GetEntity());
    // Without materials the step still waits the full fadeDuration before it hides, so its timing
    // matches that of a step that fades.
    if (materials.empty()) {
        co_await engine::WaitSeconds(fadeDuration);
        GetEntity()->SetActive(false);
        co_return;
    }
    for (auto& m : materials) MakeSeeThrough(*m);
    // An earlier fade leaves the materials at alpha 0 or part way, so each run starts again from
    // full.
    SetAlpha(materials, 1.0f);
    float elapsed = 0.0f;
    while (elapsed < fadeDuration) {
        co_await engine::NextFrame();
        elapsed += engine::Time().deltaTime;
        SetAlpha(materials, 1.0f - Ratio(elapsed, fadeDuration));
    }
    SetAlpha(materials, 0.0f);
    // Kept as the last action, because hiding the object that runs this routine may end the
    // routine.
    GetEntity()->SetActive(false);
}

// ---- MoveAlphaSet -----------------------------------------------------------------------------

void MoveAlphaSet::OnCreate() {
    RefreshSteps();
}

// Inactive steps are included, because a step that has faded out is inactive and would otherwise
// be missed at the next run.
void MoveAlphaSet::RefreshSteps() {
    steps.clear();
    for (MoveAlphaStep* s : GetEntity()->GetComponentsInChildren<MoveAlphaStep>(true)) steps.emplace_back(s);
}

void MoveAlphaSet::StartMove() {
    RefreshSteps();
    StopRoutine(sequence_);
    sequence_ = StartRoutine(Sequence());
}

// Works on a copy of steps, so a RefreshSteps during one of the waits can't upset the loop.
engine::Routine MoveAlphaSet::Sequence() {
    std::vector<engine::Ref<MoveAlphaStep>> order = steps;
    // Steps under different parents can share a sibling index; the stable sort keeps those in the
    // order they were found. References that have gone count as 0 and are skipped below.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        const MoveAlphaStep* x = a.Get();
        const MoveAlphaStep* y = b.Get();
        return (x ? x->GetEntity()->SiblingIndex() : 0) < (y ? y->GetEntity()->SiblingIndex() : 0);
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (MoveAlphaStep* s = order[i].Get()) s->StartFadeOut();
        // The interval runs from start to start and doesn't wait for a fade to end: at 0.5 s,
        // three steps start at 0, 0.5 and 1 s. Nothing is waited for after the last.
        if (i + 1 < order.size()) co_await engine::WaitSeconds(std::max(stepInterval, 0.0f));
    }
    sequence_ = {};
}

// ---- OnTimeStep -------------------------------------------------------------------------------

void OnTimeStep::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    // Touching it again restarts the whole schedule from zero.
    StopRoutine(playRoutine);
    playRoutine = StartRoutine(Play());
}

// The fade starts 1 s after the touch, and the step is back 5 s later, at 6 s. fadeDuration has to
// stay under 5 s, or the fade would still be running and would hide the step again. The routine
// belongs to this component, so it can go on while the step is hidden.
engine::Routine OnTimeStep::Play() {
    co_await engine::WaitSeconds(1.0f);
    if (MoveAlphaStep* s = step.Get()) s->StartMove();
    co_await engine::WaitSeconds(5.0f);
    if (MoveAlphaStep* s = step.Get()) {
        s->GetEntity()->SetActive(true);
        // The fade left the alpha at 0, so activating the step alone would not make it visible.
        SetAlpha(OwnMaterials(*s->GetEntity()), 1.0f);
    }
}

// ---- OneSlideCube -----------------------------------------------------------------------------

void OneSlideCube::TakeMaterials() {
    // The materials are fetched at the first touch and then kept, so entering and leaving change
    // the same ones.
    if (!instancedMaterials.empty()) return;
    if (engine::Renderer* r = cubeRenderer.Get())
        if (auto m = r->GetMaterial()) instancedMaterials.push_back(std::move(m));
}

void OneSlideCube::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    TakeMaterials();
    SetAlpha(instancedMaterials, 0.5f);
    // With this collider off the player can pass through the half-transparent cube until leaving
    // the trigger turns it on again.
    if (engine::Collider* c = cubeCollider.Get()) c->SetEnabled(false);
}

void OneSlideCube::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    SetAlpha(instancedMaterials, 1.0f);
    if (engine::Collider* c = cubeCollider.Get()) c->SetEnabled(true);
}

// ---- TimeAlternateTrap ------------------------------------------------------------------------

void TimeAlternateTrap::OnStart() {
    // The target takes its starting state even when autoStart is off and no loop follows.
    if (engine::Entity* t = target.Get()) t->SetActive(startOpen);
    if (autoStart) StartLoop();
}

// Also clears looping_, without which a later StartLoop would be refused.
void TimeAlternateTrap::OnDisable() {
    StopLoop();
}

void TimeAlternateTrap::StartLoop() {
    if (!target.Get()) {
        engine::LogWarning("TimeAlternateTrap: target is null, cannot start loop.");
        return;
    }
    // A call while the loop is running is ignored, so it doesn't reset the current phase.
    if (looping_ || !IsActiveAndEnabled()) return;
    currentState = startOpen;
    // Set before the routine starts, because Loop clears the flag itself when the target is lost.
    looping_ = true;
    loop_ = StartRoutine(Loop());
}

// The target keeps the state it has at this moment, shown or hidden.
void TimeAlternateTrap::StopLoop() {
    StopRoutine(loop_);
    loop_ = {};
    looping_ = false;
}

// With startOpen set, showDuration 2 and hideInterval 3, the target is shown from 0 to 2 s, hidden
// until 5 s, then shown again. The target must not be the trap's own object: hiding that would
// disable the trap, and OnDisable ends the loop.
engine::Routine TimeAlternateTrap::Loop() {
    for (;;) {
        engine::Entity* t = target.Get();
        if (!t) break;
        t->SetActive(currentState);
        co_await engine::WaitSeconds(std::max(currentState ? showDuration : hideInterval, 0.0f));
        currentState = !currentState;
    }
    looping_ = false;
}

// ---- Health -----------------------------------------------------------------------------------

void Health::OnStart() {
    // Overwrites any currentHealth set beforehand, so maxHealth alone decides the starting value.
    currentHealth = maxHealth;
}

// A negative amount hurts and a positive one heals. The result isn't limited: 5 with -10 gives -5,
// and healing can pass maxHealth. Listeners get the new value before Die is called.
void Health::ChangeHealth(float amount) {
    currentHealth += amount;
    onHealthChanged.Invoke(currentHealth, amount);
    if (currentHealth <= 0.0f) Die();
}

void Health::Die() {
    Characters::Blackboard* b = blackboard.Get();
    // Die is called again at each change that leaves health at or below zero; the test keeps the
    // tag from being added twice.
    if (b && !b->HasTag(Characters::ActionTag::Dead)) b->AddTag(Characters::ActionTag::Dead);
}

// ---- DamagerTrigger ---------------------------------------------------------------------------

void DamagerTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other, playerTag)) return;
    Health* h = other.GetEntity()->GetComponentInChildren<Health>();
    // A second collider of the same player is ignored, so it doesn't restart the drain and cause
    // an extra immediate tick.
    if (!h || h == targetHealth.Get()) return;
    StopRoutine(drain_);
    // One target at a time: a different Health takes the place of the one before, whose drain has
    // just been stopped.
    targetHealth.Reset(h);
    drain_ = StartRoutine(Drain(targetHealth));
}

void DamagerTrigger::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other, playerTag)) return;
    Health* h = other.GetEntity()->GetComponentInChildren<Health>();
    // Someone else leaving the trigger doesn't end the current target's damage.
    if (h && h == targetHealth.Get()) StopDamage();
}

void DamagerTrigger::OnDisable() {
    StopDamage();
}

void DamagerTrigger::StopDamage() {
    StopRoutine(drain_);
    drain_ = {};
    // Without this reset the same player could come back and be taken for the current target, and
    // no drain would start.
    targetHealth.Reset();
}

// The first tick lands at once, not after a wait. The tick size is worked out once, so a new
// damagePerSecond counts from the next drain; if kTickSeconds were 0.5, 10 per second would take 5
// per tick. The loop ends by itself when the Health is gone.
engine::Routine DamagerTrigger::Drain(engine::Ref<Health> health) {
    const float tick = damagePerSecond * kTickSeconds;
    while (Health* h = health.Get()) {
        h->ChangeHealth(-tick);
        co_await engine::WaitSeconds(kTickSeconds);
    }
}

// ---- HurtAudio --------------------------------------------------------------------------------

void HurtAudio::OnStart() {
    if (Health* h = health.Get()) {
        h->onHealthChanged.Add(this, &HurtAudio::OnHealthChanged);
        // Remembered apart from health, so OnDestroy unsubscribes from the same object even if
        // that field is changed later.
        subscribed_.Reset(h);
    }
}

void HurtAudio::OnDestroy() {
    if (Health* h = subscribed_.Get()) h->onHealthChanged.Remove(this, &HurtAudio::OnHealthChanged);
    subscribed_.Reset();
}

void HurtAudio::OnHealthChanged(float currentHealth, float amount) {
    // Healing and the blow that brings health to zero or below make no hurt sound.
    if (currentHealth <= 0.0f || amount >= 0.0f) return;
    engine::AudioSource* a = hurtAudioSource.Get();
    if (!a) return;
    // A sound already playing isn't restarted; the hit only resets the stop timer below, so steady
    // damage keeps it going until playDuration after the last hit.
    if (!a->IsPlaying()) a->Play();
    if (!IsActiveAndEnabled()) return;
    StopRoutine(stop_);
    stop_ = StartRoutine(StopLater());
}

engine::Routine HurtAudio::StopLater() {
    co_await engine::WaitSeconds(playDuration);
    if (engine::AudioSource* a = hurtAudioSource.Get(); a && a->IsPlaying()) a->Stop();
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::SwitchHat, "Jumps.SwitchHat") {
    using T = Jumps::SwitchHat;
    type.Base<engine::Component>()
        .Field("switchHat", &T::switchHat)
        .Field("moveDistance", &T::moveDistance)
        .Field("moveSpeed", &T::moveSpeed)
        .Field("pressedMaterial", &T::pressedMaterial)
        .Method("Press", &T::Press);
}

ENGINE_TYPE(Jumps::LadderSwitch, "Jumps.LadderSwitch") {
    using T = Jumps::LadderSwitch;
    type.Base<engine::Component>()
        .Field("panelManager", &T::panelManager)
        .Field("ladderIndex", &T::ladderIndex)
        .Field("price", &T::price)
        .Field("switchHat", &T::switchHat)
        .Field("ladder", &T::ladder)
        .Field("isUnlocked", &T::isUnlocked)
        .Method("UnlockLadder", &T::UnlockLadder)
        .Method("OnlyPressSwitch", &T::OnlyPressSwitch);
}

// Save and Load aren't registered here, so they are reached from C++ only.
ENGINE_TYPE(Jumps::LadderSwitchManager, "Jumps.LadderSwitchManager") {
    using T = Jumps::LadderSwitchManager;
    type.Base<engine::Component>()
        .Field("ladderSwitches", &T::ladderSwitches)
        .Method("OnLadderUnlocked", &T::OnLadderUnlocked);
}

ENGINE_TYPE(Jumps::LadderUnlockPanel, "Jumps.LadderUnlockPanel") {
    using T = Jumps::LadderUnlockPanel;
    type.Base<engine::Component>()
        .Field("panelManager", &T::panelManager)
        .Field("inventory", &T::inventory)
        .Field("coin", &T::coin)
        .Field("ladderSwitch", &T::ladderSwitch)
        .Field("jumpTextPrompt", &T::jumpTextPrompt)
        .Field("button", &T::button)
        .Field("buttonText", &T::buttonText)
        .Field("openAudioName", &T::openAudioName)
        .Method("OnUnlockButtonClicked_Save", &T::OnUnlockButtonClicked_Save);
}

ENGINE_TYPE(Jumps::AddVelocityTrigger, "Jumps.AddVelocityTrigger") {
    using T = Jumps::AddVelocityTrigger;
    type.Base<engine::Component>().Field("arrowPoint", &T::arrowPoint).Field("speed", &T::speed);
}

ENGINE_TYPE(Jumps::AppearStep, "Jumps.AppearStep") {
    using T = Jumps::AppearStep;
    type.Base<engine::Component>().Field("fadeDuration", &T::fadeDuration).Method("StartMove", &T::StartMove);
}

ENGINE_TYPE(Jumps::MoveAlphaStep, "Jumps.MoveAlphaStep") {
    using T = Jumps::MoveAlphaStep;
    type.Base<engine::Component>()
        .Field("fadeDuration", &T::fadeDuration)
        .Method("StartMove", &T::StartMove)
        .Method("StartFadeOut", &T::StartFadeOut);
}

// The steps aren't a registered field, because RefreshSteps collects them from the children.
ENGINE_TYPE(Jumps::MoveAlphaSet, "Jumps.MoveAlphaSet") {
    using T = Jumps::MoveAlphaSet;
    type.Base<engine::Component>()
        .Field("stepInterval", &T::stepInterval)
        .Method("StartMove", &T::StartMove)
        .Method("RefreshSteps", &T::RefreshSteps);
}

ENGINE_TYPE(Jumps::OnTimeStep, "Jumps.OnTimeStep") {
    type.Base<engine::Component>().Field("step", &Jumps::OnTimeStep::step);
}

ENGINE_TYPE(Jumps::OneSlideCube, "Jumps.OneSlideCube") {
    using T = Jumps::OneSlideCube;
    type.Base<engine::Component>().Field("cubeRenderer", &T::cubeRenderer).Field("cubeCollider", &T::cubeCollider);
}

// StartLoop and StopLoop are registered by name, so a trap with autoStart off can be run from
// outside.
ENGINE_TYPE(Jumps::TimeAlternateTrap, "Jumps.TimeAlternateTrap") {
    using T = Jumps::TimeAlternateTrap;
    type.Base<engine::Component>()
        .Field("target", &T::target)
        .Field("showDuration", &T::showDuration)
        .Field("hideInterval", &T::hideInterval)
        .Field("autoStart", &T::autoStart)
        .Field("startOpen", &T::startOpen)
        .Method("StartLoop", &T::StartLoop)
        .Method("StopLoop", &T::StopLoop);
}

ENGINE_TYPE(Jumps::Health, "Jumps.Health") {
    using T = Jumps::Health;
    type.Base<engine::Component>()
        .Field("maxHealth", &T::maxHealth)
        .Field("currentHealth", &T::currentHealth)
        .Field("blackboard", &T::blackboard)
        .Method("ChangeHealth", &T::ChangeHealth)
        .Method("Die", &T::Die);
}

ENGINE_TYPE(Jumps::DamagerTrigger, "Jumps.DamagerTrigger") {
    using T = Jumps::DamagerTrigger;
    type.Base<engine::Component>()
        .Field("playerTag", &T::playerTag)
        .Field("damagePerSecond", &T::damagePerSecond)
        .Method("StopDamage", &T::StopDamage);
}

ENGINE_TYPE(Jumps::HurtAudio, "Jumps.HurtAudio") {
    using T = Jumps::HurtAudio;
    type.Base<engine::Component>()
        .Field("health", &T::health)
        .Field("hurtAudioSource", &T::hurtAudioSource)
        .Field("playDuration", &T::playDuration);
}
