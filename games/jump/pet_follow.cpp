/*
 * Keeps the player's pet models in step with the equipped list. A raise of the channel reaches
 * JumpPetOnPlayer::Refresh, which hands one list entry to each live point, and RefreshPet tears
 * down the old model before it builds the new one. The model is spawned without a parent, so
 * currentSpawned is the point's only hold on it. The coin bonus takes a separate path: JumpPetBuff
 * listens to the same channel itself, while the multiplier keeps a raw pointer to it that must be
 * removed before the buff is freed.
 */
#include "games/jump/pet_follow.h"

#include <exception>

#include "engine/log.h"
#include "engine/render/trail.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Jumps {

void JumpPetPoint::RefreshPet(JumpPetEnum petEnum) {
    engine::World* world = GetWorld();
    if (engine::Entity* old = currentSpawned.Get()) {
        // Hidden at once: the destroy itself waits for the end of the frame.
        old->SetActive(false);
        if (world) world->Destroy(old);
    }
    currentSpawned.Reset();
    engine::Entity* self = GetEntity();
    // Counting down keeps the remaining indices valid even if a child leaves the list during the
    // loop; with no children the body never runs.
    for (std::size_t i = self->ChildCount(); i-- > 0;) {
        engine::Entity* child = self->Child(i);
        if (!child) continue;
        child->SetActive(false);
        if (world) world->Destroy(child);
    }
    // Stored before the lookup, so currentPet names the requested pet even when no model can be
    // shown for it.
    currentPet = petEnum;
    if (petEnum == JumpPetEnum::None) {
        onRefreshed.Invoke(JumpPetEnum::None);
        return;
    }

    engine::AssetRef<JumpPetSO> so = FindPetSO(petEnum);
    if (so && !so->itemTemplate.Empty() && world) {
        const engine::Transform& t = GetTransform();
        if (engine::Entity* copy = world->Instantiate(so->itemTemplate)) {
            copy->GetTransform().SetPosition(t.Position());
            copy->GetTransform().SetRotation(t.Rotation());
            copy->GetTransform().SetLocalScale(glm::vec3(scaleMultiplier));
            currentSpawned.Reset(copy);
            // Switched off first because the destroy takes effect later, and the trail could
            // otherwise still draw until then.
            if (!useTrail)
                if (auto* trail = copy->GetComponentInChildren<engine::TrailRenderer>(true)) {
                    trail->SetEnabled(false);
                    world->Destroy(trail);
                }
            auto* move = copy->GetComponent<Slides::PetMove>();
            if (!move) move = copy->AddComponent<Slides::PetMove>();
            move->petPoint.Reset(self);
            move->smoothTime = 0.1f;
        }
    }
    onRefreshed.Invoke(petEnum);
}

void JumpPetPoint::OnDestroy() {
    if (engine::Entity* model = currentSpawned.Get())
        if (engine::World* world = GetWorld()) world->Destroy(model);
    currentSpawned.Reset();
}

void JumpPetOnPlayer::OnCreate() {
    // The buff subscribes to the channel in its constructor, so it follows pet changes even when
    // no multiplier accepts it.
    jumpPetBuff = std::make_unique<JumpPetBuff>(onEquippedPetsChanged);
    if (auto* m = moneyMultiplier.Get()) {
        try {
            m->AddBuff(jumpPetBuff.get());
        } catch (const std::exception& e) {
            // Another buff holds the pets' place in the chain: the pets give no bonus.
            engine::LogError(std::string("JumpPetOnPlayer: the pet bonus was not added: ") + e.what());
        }
    } else {
        engine::LogWarning("JumpPetOnPlayer: no coin multiplier, the pets give no bonus");
    }
    // The points are gathered before subscribing, so the first raise already finds them.
    EnsurePetPoints();
    if (onEquippedPetsChanged) onEquippedPetsChanged->Subscribe(this, &JumpPetOnPlayer::Refresh);
}

void JumpPetOnPlayer::OnDestroy() {
    if (onEquippedPetsChanged) onEquippedPetsChanged->Unsubscribe(this, &JumpPetOnPlayer::Refresh);
    if (!jumpPetBuff) return;
    jumpPetBuff->UnSubscribe();
    // The buff dies with this component: take it off a multiplier that outlives it.
    if (auto* m = moneyMultiplier.Get()) {
        // The chain is keyed by priority, so the entry found may belong to another buff; comparing
        // pointers leaves that one in place.
        auto it = m->buffs.find(jumpPetBuff->Priority());
        if (it != m->buffs.end() && it->second == jumpPetBuff.get()) m->buffs.erase(it);
    }
    jumpPetBuff.reset();
}

void JumpPetOnPlayer::EnsurePetPoints() {
    // A list already filled is kept as it is. Otherwise child order decides which equipped pet
    // each point shows.
    if (!petPoints.empty()) return;
    engine::Entity* self = GetEntity();
    for (std::size_t i = 0; i < self->ChildCount(); ++i)
        if (engine::Entity* child = self->Child(i))
            if (auto* p = child->GetComponent<JumpPetPoint>()) petPoints.emplace_back(p);
}

void JumpPetOnPlayer::Refresh(const PetList& petEnums) {
    for (std::size_t i = 0; i < petPoints.size(); ++i) {
        // With three points and two equipped pets, point 2 gets None and is cleared. Pets beyond
        // the last point get no model.
        const JumpPetEnum pet = i < petEnums.size() ? petEnums[i] : JumpPetEnum::None;
        if (auto* p = petPoints[i].Get()) p->RefreshPet(pet);
    }
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::JumpPetPoint, "Jumps.JumpPetPoint") {
    using P = Jumps::JumpPetPoint;
    type.Base<engine::Component>()
        .Field("currentPet", &P::currentPet)
        .Field("onRefreshed", &P::onRefreshed)
        .Field("scaleMultiplier", &P::scaleMultiplier)
        .Field("useTrail", &P::useTrail)
        .Field("currentSpawned", &P::currentSpawned)
        .Method("RefreshPet", &P::RefreshPet);
}

ENGINE_TYPE(Jumps::JumpPetOnPlayer, "Jumps.JumpPetOnPlayer") {
    using H = Jumps::JumpPetOnPlayer;
    type.Base<engine::Component>()
        .Field("petPoints", &H::petPoints)
        .Field("onEquippedPetsChanged", &H::onEquippedPetsChanged)
        .Field("moneyMultiplier", &H::moneyMultiplier)
        .Method("EnsurePetPoints", &H::EnsurePetPoints);
}
