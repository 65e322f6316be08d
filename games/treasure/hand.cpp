/*
 * Puts a treasure copy at the character's hand and drives the walk that goes with holding it.
 * Equipping by kind clones the catalogue template and passes the copy to the overload that takes
 * an object; that one clears the hand, aligns the copy and requests the CarryTreasure action.
 * Unequipping withdraws the request and quits the action. While the action runs, it turns the
 * blackboard's input direction into velocity, animator speed and facing, and its exit puts
 * velocity and pose back to rest.
 */
#include "games/treasure/hand.h"

#include <algorithm>

#include "character/input/character_input.h"
#include "core/tools/transform_extension.h"
#include "engine/anim/animator.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/treasure_math.h"
#include "shell/generals/shake.h"

namespace Treasures {

// ---- HandItemSlot ------------------------------------------------------------------

void HandItemSlot::EquipTreasure(Treasure* treasure) {
    engine::Entity* hand = GetEntity();
    // An invalid treasure leaves the previous copy in the hand, since nothing has been changed
    // yet.
    if (!treasure || !hand || !treasure->GetEntity()) return;
    engine::Entity* held = treasure->GetEntity();
    // The previous copy: hidden at once, destroyed at the end of the frame.
    std::vector<engine::Entity*> old;
    // The copy made by the overload below is already a child of the hand here, so it has to be
    // skipped or it would be destroyed with the old ones. Gathering first keeps the removal from
    // working on the list being walked.
    for (const auto& child : hand->Children())
        if (child.get() != held) old.push_back(child.get());
    if (engine::World* w = GetWorld())
        for (engine::Entity* e : old) {
            e->SetActive(false);
            w->Destroy(e);
        }
    if (auto* shake = held->GetComponent<Generals::ShakeObject>())
        if (engine::World* w = GetWorld()) w->Destroy(shake);
    held->SetParent(hand, true);
    // With a separate hand point the whole treasure is moved until that point coincides with the
    // hand; otherwise the treasure's own origin is placed there.
    engine::Entity* point = treasure->handPoint.Get();
    const engine::Transform& h = hand->GetTransform();
    if (point && point != held)
        Tools::TransformExtension::MoveAncestorSoDescendantMatches(&held->GetTransform(), &point->GetTransform(),
                                                                   h.Position(), h.Rotation());
    else {
        held->GetTransform().SetPosition(h.Position());
        held->GetTransform().SetRotation(h.Rotation());
    }
    currentTreasure.Reset(treasure);
    if (Characters::CharacterInput* in = playerInput.Get()) in->AddAction(Characters::ActionName::CarryTreasure);
}

void HandItemSlot::EquipTreasure(TreasureType type, bool isWashed) {
    TreasureFactory* f = TreasureFactory::Instance();
    Treasure* tpl = f ? f->GetTreasure(type) : nullptr;
    engine::World* w = GetWorld();
    // A kind without a template ends here, before the hand's present content is touched.
    if (!tpl || !tpl->GetEntity() || !w) return;
    engine::Entity* copy = w->Instantiate(*tpl->GetEntity(), GetEntity());
    if (!copy) return;
    Treasure* t = copy->GetComponent<Treasure>();
    if (isWashed && t)
        if (TreasureStoneParent* crust = t->stoneParent.Get())
            if (engine::Entity* ce = crust->GetEntity()) {
                // The crust goes while the copy is still waiting to be switched on. Destruction
                // comes only at the end of the frame, so the reference is cleared by hand to make
                // the copy count as washed at once.
                ce->SetActive(false);
                w->Destroy(ce);
                t->stoneParent.Reset();
            }
    copy->SetActive(true);
    if (t) EquipTreasure(t);
}

Treasure* HandItemSlot::UnequipTreasure() {
    // Read before the reset, because the caller gets this pointer and decides what happens to the
    // object.
    Treasure* held = currentTreasure.Get();
    currentTreasure.Reset();
    if (Characters::CharacterInput* in = playerInput.Get()) {
        in->RemoveAction(Characters::ActionName::CarryTreasure);
        if (CarryTreasureAction* carry = carryTreasureAction.Get()) carry->Quit();
    }
    return held;
}

void HandItemSlot::UnequipAndDestroyTreasure() {
    // An empty hand returns early and leaves the requested actions alone.
    if (!currentTreasure.Get()) return;
    Treasure* held = UnequipTreasure();
    if (held && held->GetEntity())
        if (engine::World* w = GetWorld()) {
            held->GetEntity()->SetActive(false);
            w->Destroy(held->GetEntity());
        }
}

// ---- CarryTreasureAction -----------------------------------------------------------

void CarryTreasureAction::OnEnable() {
    // Covers a component enabled when the machine is already in this action. OnEnter only sets
    // fixed values, so running it again gives the same state.
    if (Characters::CStateMachine* m = stateMachine.Get())
        if (m->CurrentAction() == Characters::ActionName::CarryTreasure) OnEnter();
}

void CarryTreasureAction::OnEnter() {
    // The object to turn is chosen once: the assigned one, else the animator's, else this
    // component's own.
    if (!playerTransform.Get()) {
        if (engine::Animator* a = animator.Get())
            playerTransform = a->GetEntity();
        else
            playerTransform = GetEntity();
    }
    if (engine::Animator* a = animator.Get()) {
        a->SetBool("TakeFood", true);
        a->SetLayerWeight(1, 0.9f);
    }
}

void CarryTreasureAction::OnLogic() {
    Characters::Blackboard* b = bb.Get();
    currentInput = b ? b->GetVector3(Characters::BlackBoardKey::InputDirection) : glm::vec3(0.0f);
    // The input's length scales both animation and movement. With the default speeds, a length of
    // 1 gives Speed 1 and velocity 5 when running, or Speed 0.5 and velocity 3 when walking.
    const float m = glm::length(currentInput);
    engine::Animator* a = animator.Get();
    glm::vec3 v;
    if (canRun) {
        if (a) a->SetFloat("Speed", m);
        v = currentInput * runSpeed;
    } else {
        if (a) a->SetFloat("Speed", m * 0.5f);
        v = currentInput * walkSpeed;
    }
    // The ground adjustment comes first, so both the movement and the turn use the corrected
    // velocity.
    if (Characters::GroundRayCast* g = ground.Get()) v = g->GetGroundVelocity(v);
    if (Characters::InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(v);
    TurnToward(playerTransform.Get(), v, trunSharpness);
}

void CarryTreasureAction::OnExit() {
    // The velocity was last set by OnLogic, so it is zeroed here to keep that value from
    // outlasting the action.
    if (Characters::InputVelocity* iv = inputVelocity.Get()) iv->SetVelocity(glm::vec3(0.0f));
    if (engine::Animator* a = animator.Get()) {
        a->SetFloat("Speed", 0.0f);
        a->SetBool("TakeFood", false);
        a->SetLayerWeight(1, 0.0f);
    }
}

}  // namespace Treasures

// currentTreasure is not registered: it is running state, set by equipping.
ENGINE_TYPE(Treasures::HandItemSlot, "Treasures.HandItemSlot") {
    type.Base<engine::Component>()
        .Field("playerInput", &Treasures::HandItemSlot::playerInput)
        .Field("carryTreasureAction", &Treasures::HandItemSlot::carryTreasureAction);
}

ENGINE_TYPE(Treasures::CarryTreasureAction, "Treasures.CarryTreasureAction") {
    using C = Treasures::CarryTreasureAction;
    // currentInput is left out because OnLogic overwrites it on each run.
    type.Base<Characters::ActionState>()
        .Field("inputVelocity", &C::inputVelocity)
        .Field("ground", &C::ground)
        .Field("walkSpeed", &C::walkSpeed)
        .Field("runSpeed", &C::runSpeed)
        .Field("playerTransform", &C::playerTransform)
        .Field("trunSharpness", &C::trunSharpness)
        .Field("canRun", &C::canRun);
}
