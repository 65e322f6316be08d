#pragma once
// How coins and items reach the player's inventory in the Jump game: coin
// cubes that pay at every bump, pick-ups (Items::CollectedItem) that fly to the
// player and pay once, and spawners that keep one pick-up in place and renew it
// after it is taken.
//
// Amounts: a cube pays floor(multiplier × coinCount), but never less than
// coinCount (an amount of 1 or less falls back to coinCount); a pick-up that
// flies pays floor(multiplier × quantity), read when it arrives. A pick-up
// switches its colliders off at the first touch, so it pays once.

#include <functional>
#include <string>
#include <vector>

#include "character/rig_common.h"
#include "core/events/event_so.h"
#include "core/events/multicast.h"
#include "engine/asset.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "games/jump/jump_types.h"
#include "games/jump/multiplier.h"
#include "shell/items/inventory.h"
#include "shell/items/item_so.h"

namespace engine {
class Collider;
}

namespace Items {

// A pick-up's flight to the player. onComplete runs exactly once: when the item
// has arrived, or at once when the flight can't run.
class ICollectAnimation {
  public:
    virtual ~ICollectAnimation() = default;
    virtual void PlayCollectAnimation(engine::Entity* item, engine::Entity* target,
                                      std::function<void()> onComplete) = 0;
};

class CollectedItem : public engine::Component {
  public:
    // Fields, in declaration order.
    std::string playerTag = "Player";
    engine::AssetRef<ItemSO> itemSO;
    int quantity = 1;
    bool collectAfterAnimation = true;
    engine::Ref<ICollectAnimation> collectAnimation;          // on its own object, taken at creation
    std::vector<engine::Ref<engine::Collider>> colliders;     // all below it, taken at creation
    events::Multicast<void()> onCollected;                    // for code
    Characters::SceneEvent OnCollectedEvent;                  // scene-wired
    engine::Ref<Jumps::JumpMoneyMultiplier> jumpMoneyMultiplier;
    engine::AssetRef<EventSystems::EventSO> onCoinCollected;  // int payload

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void SetEventSO(engine::AssetRef<EventSystems::EventSO> eventSO) { onCoinCollected = std::move(eventSO); }
    bool Taken() const { return taken_; }

  private:
    void PayNow(Inventory* inventory);
    void PayAfterFlight(Inventory* inventory);
    void Finish(Inventory* inventory, int amount, bool coinEvent);
    bool taken_ = false;
};

// Flies the item in a straight line to where the target was when it started.
class MoveCollectAnimation : public engine::Component, public ICollectAnimation {
  public:
    float speed = 5.0f;  // units per second
    Characters::SceneEvent onCollectAnimationStart;
    Characters::SceneEvent onAnimationComplete;

    void PlayCollectAnimation(engine::Entity* item, engine::Entity* target,
                              std::function<void()> onComplete) override;

  private:
    engine::Routine Fly(engine::Ref<engine::Entity> item, glm::vec3 end, std::function<void()> onComplete);
};

}  // namespace Items

namespace Jumps {

// A block that pays coins whenever something with an InputVelocity bumps into
// its trigger; it also stops that jump's rise.
class CoinCube : public engine::Component {
  public:
    engine::AssetRef<Items::ItemSO> coinData;
    int coinCount = 1;
    engine::Ref<JumpMoneyMultiplier> jumpMoneyMultiplier;     // optional
    engine::AssetRef<EventSystems::EventSO> onCoinCollected;  // optional, int payload
    engine::Ref<engine::AudioSource> audioSource;             // optional

    // What one touch pays: floor(multiplier × max(coinCount, 0)), or coinCount
    // itself when that is 1 or less.
    static int Amount(int coinCount, float multiplier);

    void OnTriggerEnter(engine::Collider& other) override;
};

// Keeps one pick-up of itemSO at its place; renews it spawnInterval seconds
// after it was collected.
class ItemSpwaner : public engine::Component {
  public:
    engine::AssetRef<Items::ItemSO> itemSO;
    float spawnInterval = 5.0f;
    int initialQuantity = 1;
    engine::Ref<engine::Entity> currentInstance;
    engine::Ref<JumpMoneyMultiplier> jumpMoneyMultiplier;     // optional, handed to each pick-up
    engine::Ref<engine::AudioSource> audioSource;             // optional
    engine::AssetRef<EventSystems::EventSO> onCoinCollected;  // handed to each pick-up

    void OnStart() override;
    void Spawn();
    void OnCollected(Items::CollectedItem* collected);
    // Pick-up quantity = floor((1 + the pets' multipliers) × initialQuantity).
    void OnEquippedPetsChanged(const std::vector<JumpPetEnum>& petEnums);

  private:
    engine::Routine Respawn();
};

}  // namespace Jumps
