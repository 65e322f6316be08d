/*
 * Takes the player out of normal walking for paid treadmill runs and scripted ladder climbs, and
 * turns signs toward the camera. A run begins in Treadmill::Enter, which places the player,
 * announces the run on a channel and starts the paying routine; the quit button learns of the
 * treadmill from that channel, and its click calls Exit, which undoes what Enter changed. The
 * locked treadmill detours through the manager, its panel and a rewarded video before reaching the
 * same Enter. The ladder instead drives the player from one routine, which hands control back when
 * it ends.
 */
#include "games/run/treadmill.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "bridge/ad_manager.h"
#include "engine/anim/animator.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Runs {

engine::Entity* PlayerModel(engine::Entity* player) {
    if (!player) return nullptr;
    if (auto* a = player->GetComponentInChildren<engine::Animator>(true)) return a->GetEntity();
    return player;
}

namespace {
// The tag is read on the collider's own entity, so a collider on an untagged child of the player
// does not count.
bool IsPlayer(const engine::Collider& c) { return c.GetEntity() && c.GetEntity()->CompareTag("Player"); }
}  // namespace

// ---- Treadmill -----------------------------------------------------------------------

void Treadmill::FindParts() {
    // References that are already set are kept; the world is searched just for the empty ones.
    // Enter calls this again, which picks up objects that did not exist yet at OnStart.
    engine::World* w = GetWorld();
    if (!w) return;
    if (!speedValue.Get()) speedValue = w->FindObjectOfType<SpeedValue>(true);
    if (!speedAttribute.Get()) speedAttribute = w->FindObjectOfType<SpeedAttribute>(true);
    if (!addSpeed.Get()) addSpeed = w->FindObjectOfType<AddSpeed>(true);
}

void Treadmill::OnTriggerEnter(engine::Collider& other) { Enter(other); }

void Treadmill::Enter(engine::Collider& other) {
    // Both early returns come before any state changes, so a run that has no SpeedValue to pay
    // into leaves the player walking as before.
    if (!IsPlayer(other)) return;
    FindParts();
    if (!speedValue.Get()) return;
    engine::Entity* player = other.GetEntity();
    player_ = player;
    // Switched off for the length of the run; Exit switches it back on.
    if (AddSpeed* a = addSpeed.Get()) a->SetEnabled(false);
    characterInput = player->GetComponentInChildren<Characters::CharacterInput>(true);
    characterTelesport = player->GetComponent<Characters::CharacterTelesport>();
    if (Characters::CharacterInput* in = characterInput.Get()) in->AddAction(Characters::ActionName::Threadmill);
    if (engine::Entity* p = playerPoint.Get()) {
        // The position goes to the player object but the rotation to its model, the same split
        // that Exit and RunLadder use.
        player->GetTransform().SetPosition(p->GetTransform().Position());
        if (engine::Entity* model = PlayerModel(player)) model->GetTransform().SetRotation(p->GetTransform().Rotation());
    }
    // Set before the channel is invoked, so a listener that asks Running() already sees the run.
    running_ = true;
    if (EventSystems::EventSO* channel = OnTreadmillStart.get()) channel->Invoke<Treadmill*>(this);
    StopRoutine(pay_);
    // An inactive object gets no paying routine, but the run still counts as started until Exit.
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) pay_ = StartRoutine(AddSpeedRoutine());
}

void Treadmill::PayOnce() {
    SpeedValue* v = speedValue.Get();
    if (!v) return;
    // A missing SpeedAttribute counts as 0. With Value() at 3 and multiplier at 1.5, GainOf
    // receives 4.5.
    SpeedAttribute* a = speedAttribute.Get();
    v->AddSpeedValue(Progress::GainOf((a ? a->Value() : 0.0f) * multiplier));
}

engine::Routine Treadmill::AddSpeedRoutine() {
    // A zero or negative interval falls back to 0.2 seconds, which keeps the endless loop from
    // paying without a pause. Payment comes before the wait, so an interval of 0.5 pays at about
    // 0, 0.5 and 1 seconds until Enter or Exit stops the routine.
    const float wait = interval > 0.0f ? interval : 0.2f;
    for (;;) {
        PayOnce();
        co_await engine::WaitSeconds(wait);
    }
}

void Treadmill::Exit() {
    // Each reference is checked by itself, so an object destroyed during the run does not keep the
    // remaining parts from being restored.
    engine::Entity* player = player_.Get();
    engine::Entity* exit = exitPoint.Get();
    if (player && exit)
        if (engine::Entity* model = PlayerModel(player)) model->GetTransform().SetRotation(exit->GetTransform().Rotation());
    // The request is withdrawn before the action is told to quit, so the input is no longer asking
    // for the action that is being left.
    if (Characters::CharacterInput* in = characterInput.Get()) in->RemoveAction(Characters::ActionName::Threadmill);
    if (player)
        if (auto* action = player->GetComponentInChildren<ThreadmillAction>(true)) {
            Characters::CStateMachine* sm = action->stateMachine.Get();
            // Quit is called just when the treadmill action is the current one; otherwise it would
            // interrupt whatever the state machine has moved on to.
            if (sm && sm->CurrentAction() == Characters::ActionName::Threadmill) action->Quit();
        }
    if (AddSpeed* a = addSpeed.Get()) a->SetEnabled(true);
    if (exit) {
        if (Characters::CharacterTelesport* t = characterTelesport.Get())
            t->Telesport(exit->GetTransform().Position());
        else if (player)
            player->GetTransform().SetPosition(exit->GetTransform().Position());
    }
    running_ = false;
    StopAllRoutines();
    // The handle is emptied along with the routines, so the next Enter does not start from a
    // finished one.
    pay_ = {};
}

// ---- Treadmill3 ----------------------------------------------------------------------

void Treadmill3::OnTriggerEnter(engine::Collider& other) {
    TreadmillManager* m = TreadmillManager::Instance();
    // Once unlocked this behaves like a plain treadmill, and Enter does its own player check.
    // While locked, the check is made here because the manager opens the panel without asking
    // whose collider it is.
    if (m && m->isTreadmill3Unlocked) {
        Enter(other);
        return;
    }
    if (m && IsPlayer(other)) m->OnTreadmillStart(this, &other);
}

void Treadmill3::StartTreadmill3(engine::Collider* other) {
    // The collider comes from a reference the panel kept while the video ran; if it is gone by
    // then, no run starts.
    if (other) Enter(*other);
}

// ---- TreadmillManager ----------------------------------------------------------------

void TreadmillManager::OnTreadmillStart(Treadmill* treadmill, engine::Collider* other) {
    // The cast yields null for an ordinary treadmill and for a null pointer, so neither can open
    // the unlock panel.
    auto* locked = dynamic_cast<Treadmill3*>(treadmill);
    if (!locked || isTreadmill3Unlocked) return;
    TreadmillPanel* panel = treadmillPanel.Get();
    if (!panel) return;
    if (Panels::PanelAppear* p = panelAppear.Get())
        p->OpenPanel(panel->GetEntity());
    else
        panel->GetEntity()->SetActive(true);
    // Remembered for OnVideoWatched, which needs to know which treadmill to start and for whom. A
    // later entry replaces both.
    panel->treadmill3 = locked;
    panel->playerCollider = other;
}

// ---- TreadmillPanel ------------------------------------------------------------------

void TreadmillPanel::OnCreate() {
    if (engine::ui::Button* b = button.Get()) {
        // The listener holds a Ref instead of a raw this, and looks the panel up at click time. A
        // clickId_ of 0 means that no listener is registered, which is what OnDestroy tests.
        engine::Ref<TreadmillPanel> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (TreadmillPanel* p = self.Get()) p->WatchVideo();
        });
    }
}

void TreadmillPanel::OnDestroy() {
    if (engine::ui::Button* b = button.Get(); b && clickId_) b->onClick.RemoveListener(clickId_);
    clickId_ = 0;
}

void TreadmillPanel::WatchVideo() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The reward may arrive after the panel is destroyed, so the callback resolves the Ref first
    // and then does nothing if it is empty.
    engine::Ref<TreadmillPanel> self(this);
    ads->ShowVideo([self] {
        if (TreadmillPanel* p = self.Get()) p->OnVideoWatched();
    });
}

void TreadmillPanel::OnVideoWatched() {
    TreadmillManager* m = TreadmillManager::Instance();
    if (!m) return;
    // Read before the flag is set, since afterwards a first reward could not be told from a
    // repeated one. A repeated reward still closes the panel.
    const bool wasUnlocked = m->isTreadmill3Unlocked;
    m->isTreadmill3Unlocked = true;
    if (Panels::PanelAppear* p = m->panelAppear.Get())
        p->ClosePanel(GetEntity());
    else if (GetEntity())
        GetEntity()->SetActive(false);
    Treadmill3* t = treadmill3.Get();
    if (wasUnlocked || !t || t->Running()) return;
    // Enter puts the player on playerPoint, so the run starts properly even if they stepped off
    // the trigger meanwhile.
    t->StartTreadmill3(playerCollider.Get());
}

// ---- QuitTreadmillButton -------------------------------------------------------------

void QuitTreadmillButton::InitUI() {
    // May run more than once: subscribed_ and clickId_ keep the channel and the click from being
    // connected twice. An unset button is taken from this object.
    if (!button.Get() && GetEntity()) button = GetEntity()->GetComponent<engine::ui::Button>();
    if (EventSystems::EventSO* c = onTreadmillStart.get(); c && !subscribed_) {
        c->Subscribe(this, &QuitTreadmillButton::OnStarted);
        subscribed_ = true;
    }
    if (engine::ui::Button* b = button.Get(); b && !clickId_) {
        engine::Ref<QuitTreadmillButton> self(this);
        clickId_ = b->onClick.AddListener([self] {
            if (QuitTreadmillButton* q = self.Get()) q->ExitTreadmill();
        });
    }
}

void QuitTreadmillButton::OnDestroy() {
    // The channel is touched just when this button had subscribed to it.
    if (EventSystems::EventSO* c = onTreadmillStart.get(); c && subscribed_) {
        c->Unsubscribe(this, &QuitTreadmillButton::OnStarted);
        c->Clear();
    }
    subscribed_ = false;
    if (engine::ui::Button* b = button.Get(); b && clickId_) b->onClick.RemoveListener(clickId_);
    clickId_ = 0;
}

void QuitTreadmillButton::OnStarted(Treadmill* started) {
    // The button shows itself when a run is announced and keeps that treadmill as the one its
    // click will end.
    if (GetEntity()) GetEntity()->SetActive(true);
    treadmill = started;
}

void QuitTreadmillButton::ExitTreadmill() {
    if (Treadmill* t = treadmill.Get()) t->Exit();
    // Dropped after Exit, so a second click finds no treadmill to leave.
    treadmill = {};
    if (GetEntity()) GetEntity()->SetActive(false);
}

// ---- ThreadmillAction ----------------------------------------------------------------

void ThreadmillAction::OnEnter() {
    // Each change made here has its opposite in OnExit, so an addition to one needs a counterpart
    // in the other.
    if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", 1.0f);
    if (Characters::CharacterVelocity* v = characterVelocity.Get()) v->SetEnabled(false);
    for (const auto& o : lockedObjects)
        if (engine::Entity* e = o.Get()) e->SetActive(false);
}

void ThreadmillAction::OnExit() {
    if (engine::Animator* a = animator.Get()) a->SetFloat("Speed", 0.0f);
    if (Characters::CharacterVelocity* v = characterVelocity.Get()) v->SetEnabled(true);
    // Objects are switched on regardless of their state before OnEnter, so the list suits objects
    // that are normally visible.
    for (const auto& o : lockedObjects)
        if (engine::Entity* e = o.Get()) e->SetActive(true);
}

// ---- RunLadder -----------------------------------------------------------------------

bool RunLadder::Climbing() const {
    engine::World* w = GetWorld();
    // A non-empty handle is not proof of a climb, as the routine may have been stopped from
    // outside; the world is asked whether it still runs.
    return moveRoutine && w && w->Routines().IsRunning(moveRoutine);
}

void RunLadder::SetLocked(bool hidden) {
    for (const auto& o : lockedObjects)
        if (engine::Entity* e = o.Get()) e->SetActive(!hidden);
}

void RunLadder::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    engine::Entity* player = other.GetEntity();
    auto* controller = player->GetComponent<engine::CharacterController>();
    if (!controller) return;
    if (engine::Entity* model = PlayerModel(player)) {
        const glm::vec3 at = model->GetTransform().Position();
        // Faces the model along world +Z. The target shares the model's x and y, so the direction
        // has no sideways or vertical part.
        model->GetTransform().LookAt(glm::vec3(at.x, at.y, at.z + 100000000.0f), glm::vec3(0, 1, 0));
    }
    characterVelocity = player->GetComponentInChildren<Characters::CharacterVelocity>(true);
    stateMachine = player->GetComponentInChildren<Characters::CStateMachine>(true);
    if (Characters::CharacterVelocity* v = characterVelocity.Get()) v->SetEnabled(false);
    if (Characters::CStateMachine* sm = stateMachine.Get()) sm->SetEnabled(false);
    // Entering again during a climb starts no second routine, which would move the player twice
    // per step. The running one restores control for both entries. It gets its own references, so
    // later changes to the fields do not alter whom it restores.
    if (!Climbing() && GetEntity() && GetEntity()->ActiveInHierarchy())
        moveRoutine = StartRoutine(MoveLadderRoutine(controller, player, characterVelocity, stateMachine));
    SetLocked(true);
}

engine::Routine RunLadder::MoveLadderRoutine(engine::Ref<engine::CharacterController> controller,
                                             engine::Ref<engine::Entity> player,
                                             engine::Ref<Characters::CharacterVelocity> velocity,
                                             engine::Ref<Characters::CStateMachine> machine) {
    for (int stage = 0; stage < 2; ++stage) {
        engine::Entity* p = player.Get();
        if (!p) break;
        engine::Entity* point = (stage == 0 ? middlePoint : endPoint).Get();
        // A missing point makes the player's current position the target, so that stage ends at
        // once.
        const glm::vec3 target = point ? point->GetTransform().Position() : p->GetTransform().Position();
        const float speed = stage == 0 ? moveSpeed1 : moveSpeed2;
        const float distance = glm::length(target - p->GetTransform().Position());
        // With 6 units to go at speed 2 and a stageTimeout of 2, the stage may take 2 + 6 / 2 = 5
        // seconds.
        const float limit = stageTimeout + (speed > 0.0f ? distance / speed : 0.0f);
        float elapsed = 0.0f;
        for (;;) {
            // Fetched again after each wait, because the player can be destroyed in between. The
            // check at the top of the next stage then leaves the outer loop too.
            p = player.Get();
            if (!p) break;
            const glm::vec3 offset = target - p->GetTransform().Position();
            if (glm::length(offset) <= 0.05f) break;
            if (elapsed > limit || !(speed > 0.0f)) {
                p->GetTransform().SetPosition(target);  // stuck: finish the stage by placing the player
                break;
            }
            const float dt = engine::Time().fixedDeltaTime;
            glm::vec3 step = offset;
            const float most = speed * dt;
            // At speed 2 and a fixed step of 0.02 seconds a move is at most 0.04 units. A shorter
            // remainder is used whole, so the player does not overshoot the target.
            if (glm::length(step) > most) step = glm::normalize(step) * most;
            if (engine::CharacterController* c = controller.Get())
                c->Move(step);
            else
                p->GetTransform().SetPosition(p->GetTransform().Position() + step);
            co_await engine::NextFixedStep();
            elapsed += dt;
        }
    }
    // Reached from each way out of the loops, including a lost player, so movement, actions and
    // the hidden objects come back.
    if (Characters::CharacterVelocity* v = velocity.Get()) v->SetEnabled(true);
    if (Characters::CStateMachine* sm = machine.Get()) sm->SetEnabled(true);
    moveRoutine = {};
    SetLocked(false);
}

// ---- BillBoardInRagion ---------------------------------------------------------------

void BillBoardInRagion::OnStart() {
    // Looked up once; without a main camera at this point the signs keep their rotation.
    if (engine::Camera* c = engine::Camera::Main()) mainCameraTransform = c->GetEntity();
}

void BillBoardInRagion::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayer(other)) isPlayerInside = true;
}

void BillBoardInRagion::OnTriggerExit(engine::Collider& other) {
    if (IsPlayer(other)) isPlayerInside = false;
}

void BillBoardInRagion::OnLateUpdate() {
    // Signs turn just while the player is inside, and hold their last rotation after the player
    // leaves.
    if (isPlayerInside) FaceCamera();
}

void BillBoardInRagion::FaceCamera() {
    engine::Entity* cam = mainCameraTransform.Get();
    if (!cam) return;
    const glm::vec3 c = cam->GetTransform().Position();
    for (const auto& s : billboardTransform) {
        engine::Entity* sign = s.Get();
        if (!sign) continue;
        engine::Transform& t = sign->GetTransform();
        const glm::vec3 p = t.Position();
        // With the camera straight above or below the sign, the flattened direction would have no
        // length and LookAt nothing to aim along.
        if (std::abs(c.x - p.x) < 1e-5f && std::abs(c.z - p.z) < 1e-5f) continue;
        t.LookAt(glm::vec3(c.x, p.y, c.z), glm::vec3(0, 1, 0));
        // LookAt has just overwritten the rotation, so the half turn is applied afresh and does
        // not add up over frames.
        if (isReverse) t.SetRotation(t.Rotation() * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    }
}

}  // namespace Runs

// characterInput and characterTelesport are left out, as Enter looks them up for each run.
ENGINE_TYPE(Runs::Treadmill, "Runs.Treadmill") {
    using T = Runs::Treadmill;
    type.Base<engine::Component>()
        .Field("interval", &T::interval)
        .Field("multiplier", &T::multiplier)
        .Field("playerPoint", &T::playerPoint)
        .Field("exitPoint", &T::exitPoint)
        .Field("speedValue", &T::speedValue)
        .Field("speedAttribute", &T::speedAttribute)
        .Field("addSpeed", &T::addSpeed)
        .Field("OnTreadmillStart", &T::OnTreadmillStart)
        .Method("Exit", &T::Exit);
}

ENGINE_TYPE(Runs::Treadmill3, "Runs.Treadmill3") { type.Base<Runs::Treadmill>(); }

ENGINE_TYPE(Runs::TreadmillManager, "Runs.TreadmillManager") {
    using T = Runs::TreadmillManager;
    type.Base<engine::Component>()
        .Field("panelAppear", &T::panelAppear)
        .Field("treadmillPanel", &T::treadmillPanel)
        .Field("isTreadmill3Unlocked", &T::isTreadmill3Unlocked);
}

// playerCollider is not registered, since it is set when the panel opens.
ENGINE_TYPE(Runs::TreadmillPanel, "Runs.TreadmillPanel") {
    using T = Runs::TreadmillPanel;
    type.Base<engine::Component>()
        .Field("treadmill3", &T::treadmill3)
        .Field("button", &T::button)
        .Method("WatchVideo", &T::WatchVideo);
}

ENGINE_TYPE(Runs::QuitTreadmillButton, "Runs.QuitTreadmillButton") {
    using T = Runs::QuitTreadmillButton;
    type.Base<engine::Component>()
        .Field("onTreadmillStart", &T::onTreadmillStart)
        .Field("button", &T::button)
        .Method("ExitTreadmill", &T::ExitTreadmill);
}

ENGINE_TYPE(Runs::ThreadmillAction, "Runs.ThreadmillAction") {
    using T = Runs::ThreadmillAction;
    type.Base<Characters::ActionState>()
        .Field("characterVelocity", &T::characterVelocity)
        .Field("lockedObjects", &T::lockedObjects);
}

// The velocity, state machine and routine handle are left out because they belong to a climb in
// progress.
ENGINE_TYPE(Runs::RunLadder, "Runs.RunLadder") {
    using T = Runs::RunLadder;
    type.Base<engine::Component>()
        .Field("middlePoint", &T::middlePoint)
        .Field("endPoint", &T::endPoint)
        .Field("moveSpeed1", &T::moveSpeed1)
        .Field("moveSpeed2", &T::moveSpeed2)
        .Field("lockedObjects", &T::lockedObjects)
        .Field("stageTimeout", &T::stageTimeout);
}

ENGINE_TYPE(Runs::BillBoardInRagion, "Runs.BillBoardInRagion") {
    using T = Runs::BillBoardInRagion;
    type.Base<engine::Component>()
        .Field("billboardTransform", &T::billboardTransform)
        .Field("isReverse", &T::isReverse);
}
