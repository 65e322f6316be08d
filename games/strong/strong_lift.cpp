/*
 * Turns the lift button into a repeating lift that pays strength, and keeps the player's body and
 * dumbbells in step with it. Input adds or removes the Lift action; while that action runs, a
 * timer pays once per loop and restarts the animation. The action's enter and exit events make the
 * model controller swap the idle and lift dumbbell slots. Level changes pick the body by level
 * band, and shop changes refill the slots with fresh copies from the dumbbell factory.
 * Subscriptions made on creation are undone on destruction.
 */
#include "games/strong/strong_lift.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/strong/strong_shop.h"

namespace Strongs {

// ---- LiftInput ------------------------------------------------------------------------

void LiftInput::InputFromKeyboard() {
    // The start is read before the cancels, so pressing the key while moving adds the action and
    // removes it again in the same call: a moving player can't begin a lift.
    if (engine::Input::GetKeyDown("e")) Lift();
    CancelOnMove();
    if (engine::Input::GetKeyDown("space")) CancelLift();
}

void LiftInput::InputFromPhone() {
    if (engine::Input::GetButtonDown("Lift")) Lift();
    CancelOnMove();
    if (engine::Input::GetButtonDown("Jump")) CancelLift();
}

// The length of both axes together is tested, so small stick drift doesn't end a lift: (0.3, 0.3)
// is about 0.42 and keeps it, (0.4, 0.4) is about 0.57 and cancels.
void LiftInput::CancelOnMove() {
    const glm::vec2 move(engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical"));
    if (glm::length(move) > 0.5f) CancelLift();
}

// Works as a toggle: a press during a lift cancels it. isLift flips even when there is no
// characterInput to receive the action.
void LiftInput::Lift() {
    const bool wasLifting = isLift;
    isLift = !isLift;
    if (wasLifting) {
        CancelLift();
        return;
    }
    if (Characters::CharacterInput* ci = characterInput.Get()) ci->AddAction(Characters::ActionName::Lift);
}

// Can run again and again with no lift going on, for instance on each poll while the player walks.
// That leaves needExit set, which is why OnEnter has to clear it.
void LiftInput::CancelLift() {
    isLift = false;
    if (Characters::CharacterInput* ci = characterInput.Get()) ci->RemoveAction(Characters::ActionName::Lift);
    if (StrongLift* l = strongLift.Get()) l->needExit = true;
}

// ---- StrongLift -----------------------------------------------------------------------

void StrongLift::OnEnter() {
    // Drops a cancel left over from before this lift; otherwise the first OnLogic would quit at
    // once.
    needExit = false;
    timer = 0.0f;
    addValueInThisLoop = false;
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Lift");
    onLiftEnter.Invoke();
}

void StrongLift::OnLogic() {
    if (needExit) {
        // The exit runs at once; nothing of this step may pay after it.
        Quit();
        return;
    }
    timer += engine::Time().deltaTime;
    // The flag limits pay to once per loop, since the timer stays past addDelayTime for many
    // steps. addDelayTime should not exceed loopTime, or the timer normally restarts before the
    // pay is reached.
    if (timer >= addDelayTime && !addValueInThisLoop) {
        addValueInThisLoop = true;
        if (AddStrength* a = addStrength.Get()) a->AddValue();
    }
    if (timer >= loopTime) {
        // Time past loopTime is dropped, not carried over: with a loop of 1.0, a step ending at
        // 1.2 starts the next loop at 0. One very long step therefore pays at most once.
        timer = 0.0f;
        addValueInThisLoop = false;
        if (engine::Animator* a = animator.Get()) {
            a->ResetTrigger("Lift");
            a->SetTrigger("Lift");
        }
    }
}

void StrongLift::OnExit() {
    needExit = false;
    timer = 0.0f;
    addValueInThisLoop = false;
    if (engine::Animator* a = animator.Get()) {
        // A Lift trigger still pending from the last loop is cleared first, so it can't pull the
        // animator back into the lift after StopLift.
        a->ResetTrigger("Lift");
        a->ResetTrigger("StopLift");
        a->SetTrigger("StopLift");
    }
    engine::LogInfo("OnExit StrongLift");
    onLiftExit.Invoke();
}

// ---- StrongPlayerModel ----------------------------------------------------------------

namespace {
void PutInto(engine::Entity* slot, engine::Entity* copy) {
    if (!slot || !copy) return;
    engine::World* w = slot->GetWorld();
    // The old content goes before the copy is attached, so the copy isn't among the children
    // destroyed. A null copy returns earlier and leaves the slot as it was.
    for (const auto& child : slot->Children())
        if (w) w->Destroy(child.get());
    copy->SetParent(slot, false);
    copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    copy->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    copy->GetTransform().SetLocalScale(glm::vec3(1.0f));
}
}  // namespace

void StrongPlayerModel::SetDumbbellSlot(int dumbbellIndex) {
    DumbbellFactory* f = DumbbellFactory::Instance();
    if (!f) return;
    // Each slot needs its own copy, because an entity has a single parent.
    PutInto(dumbbellIdleSlot.Get(), f->GetDumbbellByIndex(dumbbellIndex));
    PutInto(dumbbellLiftSlot.Get(), f->GetDumbbellByIndex(dumbbellIndex));
}

// ---- PlayerModelController ------------------------------------------------------------

int PlayerModelController::BandOf(int level) { return std::clamp((level - 1) / 10 + 1, 1, 6); }

StrongPlayerModel* PlayerModelController::CurrentPlayerModel() const {
    for (const auto& m : playerModels)
        if (StrongPlayerModel* p = m.Get(); p && p->GetEntity()->ActiveSelf()) return p;
    return nullptr;
}

// respawnTimes is written whatever the result; ChangeModel relies on it as the wanted band.
// Without a strongValue the level counts as 1.
bool PlayerModelController::NeedChangeModel(int& respawnTimes) const {
    const StrongValue* v = strongValue.Get();
    respawnTimes = BandOf(v ? v->Level() : 1);
    const StrongPlayerModel* current = CurrentPlayerModel();
    return !current || current->respawnTimes != respawnTimes;
}

// Does nothing while the active model already fits the band, so most level-ups don't restart the
// animator. playerModels needs an entry for each band in use: with no match, all the models end up
// inactive and the animator is left alone.
void PlayerModelController::ChangeModel() {
    int band = 1;
    if (!NeedChangeModel(band)) return;
    StrongPlayerModel* shown = nullptr;
    for (const auto& m : playerModels)
        if (StrongPlayerModel* p = m.Get()) {
            if (p->respawnTimes == band)
                shown = p;
            else
                p->GetEntity()->SetActive(false);
        }
    for (const auto& m : playerModels)
        if (StrongPlayerModel* p = m.Get(); p && p->respawnTimes == band) {
            p->GetEntity()->SetActive(true);
            p->GetEntity()->SetAsFirstSibling();
        }
    engine::Animator* a = animator.Get();
    if (!a || !shown) return;
    // A model without its own controller keeps the one in use, but the avatar is replaced
    // regardless. Rebind comes last so that it works on the new controller, avatar and already
    // active body.
    if (shown->animatorController) a->SetController(shown->animatorController);
    a->SetAvatar(shown->avatar);
    a->Rebind();
    // The new controller starts in its default state: keep the pose of the lift.
    const Characters::CStateMachine* sm = cStateMachine.Get();
    if (sm && sm->CurrentAction() == Characters::ActionName::Lift) a->SetTrigger("Lift");
}

void PlayerModelController::ChangeDumbbell(StrongShopButton* button) {
    if (!button) return;
    // Hidden models are updated too, so a later band change shows the chosen dumbbell without
    // asking the shop again.
    for (const auto& m : playerModels)
        if (StrongPlayerModel* p = m.Get()) p->SetDumbbellSlot(button->shopIndex);
}

void PlayerModelController::LiftState() {
    // Applied to every model, not just the visible one, so a body swapped in during a lift already
    // has the right slot showing.
    for (const auto& m : playerModels)
        if (StrongPlayerModel* p = m.Get()) {
            if (engine::Entity* e = p->dumbbellIdleSlot.Get()) e->SetActive(false);
            if (engine::Entity* e = p->dumbbellLiftSlot.Get()) e->SetActive(true);
        }
}

void PlayerModelController::IdleState() {
    for (const auto& m : playerModels)
        if (StrongPlayerModel* p = m.Get()) {
            if (engine::Entity* e = p->dumbbellIdleSlot.Get()) e->SetActive(true);
            if (engine::Entity* e = p->dumbbellLiftSlot.Get()) e->SetActive(false);
        }
}

void PlayerModelController::OnCreate() {
    StrongLift* lift = strongLift.Get();
    if (lift && !cStateMachine.Get()) cStateMachine = lift->GetEntity()->GetComponentInParent<Characters::CStateMachine>(true);
    if (!animator.Get() && GetEntity()) animator = GetEntity()->GetComponentInParent<engine::Animator>(true);
    if (lift) {
        lift->onLiftEnter.Add(this, &PlayerModelController::LiftState);
        lift->onLiftExit.Add(this, &PlayerModelController::IdleState);
    }
    const Characters::CStateMachine* sm = cStateMachine.Get();
    // A lift may have begun before the subscription above, so the slots are set once from the
    // current action instead of waiting for the next event.
    if (sm && sm->CurrentAction() == Characters::ActionName::Lift)
        LiftState();
    else
        IdleState();
    if (StrongValue* v = strongValue.Get()) v->OnLevelChanged.Add(this, &PlayerModelController::ChangeModel);
    // The scene's shop only (no stand-in made on demand): a scene without one
    // keeps the dumbbells it placed.
    if (engine::World* w = GetWorld())
        if (StrongShopManager* shop = w->FindObjectOfType<StrongShopManager>(true)) {
            // Kept so that OnDestroy unsubscribes from this same shop without searching the scene
            // again.
            shop_.Reset(shop);
            shop->onShopButtonIndexChanged.Add(this, &PlayerModelController::ChangeDumbbell);
        }
    subscribed_ = true;
}

void PlayerModelController::OnDestroy() {
    if (!subscribed_) return;
    if (StrongLift* lift = strongLift.Get()) {
        lift->onLiftEnter.Remove(this, &PlayerModelController::LiftState);
        lift->onLiftExit.Remove(this, &PlayerModelController::IdleState);
    }
    if (StrongValue* v = strongValue.Get()) v->OnLevelChanged.Remove(this, &PlayerModelController::ChangeModel);
    if (StrongShopManager* shop = shop_.Get()) shop->onShopButtonIndexChanged.Remove(this, &PlayerModelController::ChangeDumbbell);
    shop_.Reset();
    subscribed_ = false;
}

}  // namespace Strongs

// ---- DumbbellFactory ------------------------------------------------------------------

void DumbbellFactory::OnCreate() {
    // Not registered here: Instance finds it in the scene on first use.
    dumbbells.clear();
    dumbbellDict.clear();
    if (!GetEntity()) return;
    for (const auto& child : GetEntity()->Children()) {
        // Inactive children are left out, so their index can't be handed out later.
        if (!child->ActiveSelf()) continue;
        Dumbbell* d = child->GetComponent<Dumbbell>();
        if (!d) continue;
        dumbbells.emplace_back(d);
        // When two children share an index, the first one keeps it; the later one is still in
        // dumbbells but can't be fetched by index.
        dumbbellDict.try_emplace(d->index, d);
    }
}

// Each call makes a new entity, which the caller must place or destroy. An unknown index or a
// destroyed template gives null.
engine::Entity* DumbbellFactory::GetDumbbellByIndex(int index) {
    auto it = dumbbellDict.find(index);
    Dumbbell* d = it == dumbbellDict.end() ? nullptr : it->second.Get();
    engine::World* w = GetWorld();
    if (!d || !w) return nullptr;
    engine::Entity* copy = w->Instantiate(*d->GetEntity());
    // The template may have been switched off since OnCreate, so the copy is switched on
    // explicitly.
    if (copy) copy->SetActive(true);
    return copy;
}

ENGINE_TYPE(Strongs::LiftInput, "Strongs.LiftInput") {
    using T = Strongs::LiftInput;
    type.Base<engine::Component>()
        .Field("isLift", &T::isLift)
        .Field("characterInput", &T::characterInput)
        .Field("strongLift", &T::strongLift)
        .Method("Lift", &T::Lift)
        .Method("CancelLift", &T::CancelLift);
}

ENGINE_TYPE(Strongs::StrongLift, "Strongs.StrongLift") {
    using T = Strongs::StrongLift;
    type.Base<Characters::ActionState>()
        .Field("priority", &T::priority)
        .Field("addStrength", &T::addStrength)
        .Field("addDelayTime", &T::addDelayTime)
        .Field("loopTime", &T::loopTime);
}

ENGINE_TYPE(Strongs::StrongPlayerModel, "Strongs.StrongPlayerModel") {
    using T = Strongs::StrongPlayerModel;
    type.Base<engine::Component>()
        .Field("respawnTimes", &T::respawnTimes)
        .Field("dumbbellIdleSlot", &T::dumbbellIdleSlot)
        .Field("dumbbellLiftSlot", &T::dumbbellLiftSlot)
        .Field("stonePoint", &T::stonePoint)
        .Field("animatorController", &T::animatorController)
        .Field("avatar", &T::avatar);
}

// cStateMachine isn't registered here; OnCreate finds it among the lift's parents.
ENGINE_TYPE(Strongs::PlayerModelController, "Strongs.PlayerModelController") {
    using T = Strongs::PlayerModelController;
    type.Base<engine::Component>()
        .Field("playerModels", &T::playerModels)
        .Field("strongLift", &T::strongLift)
        .Field("strongValue", &T::strongValue)
        .Field("animator", &T::animator)
        .Method("ChangeModel", &T::ChangeModel);
}

ENGINE_TYPE(Dumbbell, "Dumbbell") { type.Base<engine::Component>().Field("index", &Dumbbell::index); }

// No fields are registered: the tables are rebuilt from the child entities in OnCreate.
ENGINE_TYPE(DumbbellFactory, "DumbbellFactory") { type.Base<engine::Component>(); }
