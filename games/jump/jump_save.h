#pragma once
// The Jump game's save object, its scene save manager and the inventory saver.
//
// JumpSaveData is one JSON object stored under the save name "JumpSceneSave";
// its fields, in declaration order, are the keys of that object. A stored object
// that lacks a key leaves that field at the default below.
//
// Load order matters: in the scene's save list AnimalEvolution comes before
// JumpValue (a new animal resets the value, so the value must be loaded after).

#include <cstdint>
#include <string>
#include <vector>

#include "core/save/save_interfaces.h"
#include "core/save/save_manager.h"
#include "engine/component.h"
#include "engine/object.h"
#include "games/jump/jump_types.h"
#include "shell/items/inventory.h"

namespace Jumps {

// The pets already drawn at one capsule machine.
struct UnlockStates {
    int index = 0;
    std::vector<JumpPetEnum> unlockList;
};

struct JumpSaveData {
    std::vector<Items::Inventory::InventoryItem> inventoryItems;
    int currentAnimal = static_cast<int>(AnimalType::Cricket);
    std::int64_t equippedShooseId = 0;
    float currentJumpValue = 0.0f;
    std::vector<int> unlockedLadders;
    std::vector<UnlockStates> capsuleToyUnlock;
    std::vector<JumpPetEnum> petList;
    std::vector<JumpPetEnum> equippedPets;
    std::int64_t passTime = 0;
    std::int64_t onlineTime = 0;
    std::int64_t moneyPotionRemain = 0;
    std::int64_t jumpPotionRemain = 0;
    std::vector<int> onlineRewardClaimed;
    bool hasDoubleJumpValue = false;
    bool hasDoubleCoin = false;
};

inline constexpr const char* kJumpSaveName = "JumpSceneSave";

class JumpSaveManager : public LoadSaveSystem::SaveManager<JumpSaveData> {
  public:
    std::string SaveFileName() const override { return kJumpSaveName; }
};

// Writes the Jump save: a fresh save object built from every saveable
// component. A failure (no manager, storage error) is logged as
// "<who>: ..." and the game goes on; the in-memory state stays.
void WriteJumpSave(const char* who);

// Saves and restores the player's item inventory (coins, shoes, the auto-jump item).
class InventorySL : public engine::Component,
                    public LoadSaveSystem::ISaveable<JumpSaveData>,
                    public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    engine::Ref<Items::Inventory> inventory;

    JumpSaveData Save(JumpSaveData data) override;
    void Load(const JumpSaveData& data) override;
};

}  // namespace Jumps
