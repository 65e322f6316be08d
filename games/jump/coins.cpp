/*
 * Pays coins and items into the player's inventory and keeps pick-ups coming back. A touch on a
 * pick-up claims it, then pays at once or after a flight; both paths meet in Finish, which adds
 * the amount, calls the listeners and destroys the pick-up. A cube has no such claim: it stays in
 * place and pays again at the next touch. The spawner hears of a collection through the pick-up's
 * onCollected, and starts the timed renewal and a save from there. Objects that may vanish during
 * a wait or flight are held as engine::Ref and checked again before use.
 */
#include "games/jump/coins.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "character/motion/motion.h"
#include "core/save/save_system.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/jump/jump_actions.h"
#include "games/jump/jump_save.h"
#include "games/jump/pets.h"

namespace {

std::string AssetName(const Items::ItemSO& item) {
    if (!item.displayName.empty()) return item.displayName;
    return item.AssetPath();
}

// Without a multiplier the factor is 1, so the amount stays as it was.
float MultiplierOf(const engine::Ref<Jumps::JumpMoneyMultiplier>& m) {
    const Jumps::JumpMoneyMultiplier* p = m.Get();
    return p ? p->AttributeValue() : 1.0f;
}

void RaiseCoins(const engine::AssetRef<EventSystems::EventSO>& channel, int amount) {
    if (channel) channel->Invoke<int>(amount);
}

// floor(factor × count) as an int, saturating instead of overflowing.
int FloorTimes(float factor, int count) {
    // A float factor can sit just under its decimal value: 1.9f is about 1.89999998, so 1.9 × 10
    // gives 18 here, not 19.
    const double v = std::floor(static_cast<double>(factor) * static_cast<double>(count));
    if (!(v == v)) return 0;  // NaN
    // Converting a double outside the int range is undefined behaviour, so both limits are tested
    // before the cast.
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

}  // namespace

namespace Items {

// ---- CollectedItem -----------------------------------------------------------------------

void CollectedItem::OnCreate() {
    collectAnimation.Reset(GetEntity()->GetComponent<ICollectAnimation>());
    colliders.clear();
    // Passing true takes in inactive objects too. The list is made once, so a collider added later
    // is not switched off by the touch.
    for (engine::Collider* c : GetEntity()->GetComponentsInChildren<engine::Collider>(true)) colliders.emplace_back(c);
}

// A touch counts when the entity has the right tag and an Inventory on or below it, and itemSO is
// set. Until all of that holds, taken_ stays false and a later touch can still collect the item.
void CollectedItem::OnTriggerEnter(engine::Collider& other) {
    // The colliders go off below, but a second collider of the player can enter in
    // the same physics step: the flag makes the first touch the only one.
    if (taken_) return;
    engine::Entity* player = other.GetEntity();
    if (!player || player->Tag() != playerTag || !itemSO) return;
    Inventory* inventory = player->GetComponentInChildren<Inventory>();
    if (!inventory) return;
    taken_ = true;
    for (auto& ref : colliders)
        if (engine::Collider* c = ref.Get()) c->SetEnabled(false);

    ICollectAnimation* anim = collectAnimation.Get();
    // If a flight is asked for but no animation component was found, the item is paid at once
    // instead of being left uncollected.
    if (collectAfterAnimation && anim) {
        // The flight lasts several frames, so the callback holds references and not raw pointers;
        // either the item or the inventory may be gone when it runs.
        engine::Ref<CollectedItem> self(this);
        engine::Ref<Inventory> inv(inventory);
        anim->PlayCollectAnimation(GetEntity(), player, [self, inv] {
            if (CollectedItem* s = self.Get()) s->PayAfterFlight(inv.Get());
        });
        return;
    }
    PayNow(inventory);
}

void CollectedItem::PayNow(Inventory* inventory) {
    // Paid as it is: no multiplier and no coin event on this path.
    Finish(inventory, quantity, false);
}

// With quantity 3 and a multiplier of 1.5 this pays floor(4.5) = 4. PayNow would pay 3.
void CollectedItem::PayAfterFlight(Inventory* inventory) {
    // The multiplier counts as it is when the item arrives.
    const int amount = jumpMoneyMultiplier.Get() ? FloorTimes(MultiplierOf(jumpMoneyMultiplier), quantity) : quantity;
    Finish(inventory, amount, true);
}

// The amount goes in before the listeners run, so a total they read or a save they write comes
// after the payment. With a null inventory nothing is added, but the listeners still run and the
// pick-up still goes, which lets a spawner renew it.
void CollectedItem::Finish(Inventory* inventory, int amount, bool coinEvent) {
    if (inventory && itemSO) inventory->AddItem(itemSO->id, amount);
    if (coinEvent) RaiseCoins(onCoinCollected, amount);
    if (itemSO) {
        const long long total = inventory ? static_cast<long long>(inventory->GetTotalQuantity(itemSO->id)) : 0;
        engine::LogInfo(fmt::format("Collected item: {0} {1}", AssetName(*itemSO), total));
    }
    onCollected.Invoke();
    OnCollectedEvent.Invoke();
    // Destroyed last, because listeners of onCollected still receive a reference to this item.
    if (engine::World* w = GetWorld()) w->Destroy(GetEntity());
}

// ---- MoveCollectAnimation ----------------------------------------------------------------

void MoveCollectAnimation::PlayCollectAnimation(engine::Entity* item, engine::Entity* target,
                                                std::function<void()> onComplete) {
    // When the flight can't run, both completion calls are made right here, so the waiting pick-up
    // is still paid. The start event is not raised on this path.
    if (!item || !target || !IsActiveAndEnabled()) {
        if (onComplete) onComplete();
        onAnimationComplete.Invoke();
        return;
    }
    // Nothing under the item may collide or fall while it flies.
    engine::World* w = GetWorld();
    for (engine::Collider* c : item->GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(false);
    for (engine::Rigidbody* b : item->GetComponentsInChildren<engine::Rigidbody>(true)) {
        // The disable also covers the case where there is no world to destroy the body through.
        b->SetEnabled(false);
        if (w) w->Destroy(b);
    }
    // Only the end point is passed on, not the target, so the flight doesn't depend on the player
    // still existing.
    StartRoutine(Fly(engine::Ref<engine::Entity>(item), target->GetTransform().Position(), std::move(onComplete)));
}

// At speed 5 with frames of 0.1 s a step is 0.5 units: from 1.2 units away the distance goes 0.7,
// 0.2, 0, and the next pass ends the flight.
engine::Routine MoveCollectAnimation::Fly(engine::Ref<engine::Entity> item, glm::vec3 end,
                                          std::function<void()> onComplete) {
    onCollectAnimationStart.Invoke();
    glm::vec3 dir(0.0f);
    if (engine::Entity* e = item.Get()) {
        const glm::vec3 d = end - e->GetTransform().Position();
        const float len = glm::length(d);
        // A zero or tiny length must not reach the division. The loop below then finds the item
        // within 0.1 of the end on its first pass.
        if (len == 0.0f)
            dir = glm::vec3(0.0f, 0.0f, 1.0f);
        else if (len > 1e-5f)
            dir = d / len;
    }
    for (;;) {
        engine::Entity* e = item.Get();
        if (!e) break;
        const glm::vec3 pos = e->GetTransform().Position();
        const float dist = glm::length(end - pos);
        if (dist <= 0.1f) {
            e->GetTransform().SetPosition(end);
            break;
        }
        // The step is cut to the distance left. The direction is fixed, so an item that overshot
        // would fly on away from the end point.
        const float step = std::min(speed * engine::Time().deltaTime, dist);
        e->GetTransform().SetPosition(pos + dir * step);
        co_await engine::NextFrame();
    }
    // Reached on arrival and also when the item vanished in flight, so the callback runs in both
    // cases.
    if (onComplete) onComplete();
    onAnimationComplete.Invoke();
}

}  // namespace Items

namespace Jumps {

// ---- CoinCube ----------------------------------------------------------------------------

int CoinCube::Amount(int coinCount, float multiplier) {
    // With coinCount 3, a multiplier of 1.5 gives 4 and one of 0.7 gives 2, while 0.2 gives 0 and
    // falls back to 3. A negative coinCount comes back unchanged, and the caller refuses to pay
    // it.
    const int amount = FloorTimes(multiplier, std::max(coinCount, 0));
    return amount <= 1 ? coinCount : amount;
}

void CoinCube::OnTriggerEnter(engine::Collider& other) {
    engine::Entity* player = other.GetEntity();
    if (!player) return;
    auto* input = player->GetComponentInChildren<Characters::InputVelocity>();
    if (!input) return;
    // The bump acts on the movement before any payment is checked, so a cube without coinData
    // still stops the jump and plays its sound.
    input->SetVelocity(glm::vec3(0.0f));
    if (auto* jump = player->GetComponentInChildren<AnimalJump>()) jump->resetVertical = true;

    const int amount = Amount(coinCount, MultiplierOf(jumpMoneyMultiplier));
    auto* inventory = player->GetComponentInChildren<Items::Inventory>();
    if (inventory && amount > 0 && coinData) {
        inventory->AddItem(coinData->id, amount);
        engine::LogInfo(fmt::format("Collected coin: {0} x{1} (total {2})", AssetName(*coinData), amount,
                                    static_cast<long long>(inventory->GetTotalQuantity(coinData->id))));
        RaiseCoins(onCoinCollected, amount);
        WriteJumpSave("CoinCube");
    }
    if (engine::AudioSource* a = audioSource.Get()) a->Play();
}

// ---- ItemSpwaner ---------------------------------------------------------------------------

void ItemSpwaner::OnStart() {
    // Spawn makes the same test silently; the warning here tells once, at start, why the place
    // stays empty.
    if (!itemSO || itemSO->worldTemplate.Empty()) {
        engine::LogWarning(fmt::format("ItemSpwaner: '{}' has no item or the item has no world template; nothing spawns",
                                       Name()));
        return;
    }
    Spawn();
}

// Doesn't look at currentInstance first: each successful call adds another copy, and
// currentInstance follows the latest.
void ItemSpwaner::Spawn() {
    engine::World* w = GetWorld();
    if (!w || !itemSO || itemSO->worldTemplate.Empty()) return;
    engine::Entity* copy = w->Instantiate(itemSO->worldTemplate);
    if (!copy) return;
    copy->GetTransform().SetPosition(GetEntity()->GetTransform().Position());
    copy->GetTransform().SetRotation(GetEntity()->GetTransform().Rotation());
    currentInstance.Reset(copy);
    auto* item = copy->GetComponent<Items::CollectedItem>();
    // A template without a CollectedItem stays in the world unwired, so its collection would start
    // no renewal.
    if (!item) return;
    item->SetEventSO(onCoinCollected);
    engine::Ref<ItemSpwaner> self(this);
    engine::Ref<Items::CollectedItem> itemRef(item);
    item->onCollected.Add(events::ListenerId::Keyed(this, item), [self, itemRef] {
        if (ItemSpwaner* s = self.Get()) s->OnCollected(itemRef.Get());
    });
    // These replace what the template carries. The multiplier goes over as a reference because its
    // value is read on arrival.
    item->quantity = initialQuantity;
    item->jumpMoneyMultiplier = jumpMoneyMultiplier;
}

void ItemSpwaner::OnCollected(Items::CollectedItem*) {
    // Started before the save, so a failed save can't prevent the renewal. The wait runs on the
    // spawner, as the pick-up is about to be destroyed.
    StartRoutine(Respawn());
    // This runs inside the pick-up's Finish. An exception that got out would skip the rest of it,
    // including the Destroy.
    try {
        LoadSaveSystem::SaveSystem::Save<JumpSaveData>(kJumpSaveName);
        engine::LogInfo("保存成功");
    } catch (const std::exception& e) {
        // Never "saved" for a save that failed.
        engine::LogErrorF("ItemSpwaner: the save was not written: {}", e.what());
    }
    if (engine::AudioSource* a = audioSource.Get()) a->Play();
}

engine::Routine ItemSpwaner::Respawn() {
    co_await engine::WaitSeconds(spawnInterval);
    Spawn();
}

// Computed from initialQuantity and not from the current quantity, so repeated changes don't add
// up: with 2 items and pets worth 0.75, floor(1.75 × 2) = 3 each time. A pick-up already in flight
// pays the new quantity, since it is read on arrival.
void ItemSpwaner::OnEquippedPetsChanged(const std::vector<JumpPetEnum>& petEnums) {
    engine::Entity* e = currentInstance.Get();
    auto* item = e ? e->GetComponent<Items::CollectedItem>() : nullptr;
    if (!item) return;
    const float factor = 1.0f + SumPetMultipliers(&petEnums);
    item->quantity = FloorTimes(factor, initialQuantity);
}

}  // namespace Jumps

// The members not listed, such as collectAnimation and colliders, are filled by code at run time.
ENGINE_TYPE(Items::CollectedItem, "Items.CollectedItem") {
    using T = Items::CollectedItem;
    type.Base<engine::Component>()
        .Field("playerTag", &T::playerTag)
        .Field("itemSO", &T::itemSO)
        .Field("quantity", &T::quantity)
        .Field("collectAfterAnimation", &T::collectAfterAnimation)
        .Field("OnCollectedEvent", &T::OnCollectedEvent)
        .Field("jumpMoneyMultiplier", &T::jumpMoneyMultiplier)
        .Field("onCoinCollected", &T::onCoinCollected);
}

ENGINE_TYPE(Items::MoveCollectAnimation, "Items.MoveCollectAnimation") {
    using T = Items::MoveCollectAnimation;
    type.Base<engine::Component>()
        .Field("speed", &T::speed)
        .Field("onCollectAnimationStart", &T::onCollectAnimationStart)
        .Field("onAnimationComplete", &T::onAnimationComplete);
}

ENGINE_TYPE(Jumps::CoinCube, "Jumps.CoinCube") {
    using T = Jumps::CoinCube;
    type.Base<engine::Component>()
        .Field("coinData", &T::coinData)
        .Field("coinCount", &T::coinCount)
        .Field("jumpMoneyMultiplier", &T::jumpMoneyMultiplier)
        .Field("onCoinCollected", &T::onCoinCollected)
        .Field("audioSource", &T::audioSource);
}

ENGINE_TYPE(Jumps::ItemSpwaner, "Jumps.ItemSpwaner") {
    using T = Jumps::ItemSpwaner;
    type.Base<engine::Component>()
        .Field("itemSO", &T::itemSO)
        .Field("spawnInterval", &T::spawnInterval)
        .Field("initialQuantity", &T::initialQuantity)
        .Field("jumpMoneyMultiplier", &T::jumpMoneyMultiplier)
        .Field("audioSource", &T::audioSource)
        .Field("onCoinCollected", &T::onCoinCollected)
        .Method("Spawn", &T::Spawn)
        .Method("OnEquippedPetsChanged", &T::OnEquippedPetsChanged);
}
