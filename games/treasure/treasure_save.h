#pragma once
// The Treasure game's save record and its scene save manager.
//
// TreasureSaveData is one JSON object stored under the save name
// "TreasureSave"; its fields, in declaration order, are the keys of that
// object. A stored object that lacks a key leaves that field at the default
// below. Enumerations are stored as their integer values.

#include <cstdint>
#include <string>
#include <vector>

#include "core/save/save_manager.h"
#include "games/treasure/treasure_types.h"

namespace Treasures {

struct ToolSaveData {
    ToolType toolType = ToolType::None;
    int level = 0;
};

struct ExhibitData {
    int slotIndex = 0;
    TreasureType treasureType = TreasureType::None;
};

struct UnlockExhibitData {
    int id = 0;
    bool isUnlocked = false;
};

// One treasure of the inventory: its place, its kind and whether it is washed.
struct TreasureInventoryData {
    int itemIndex = 0;
    TreasureType treasureType = TreasureType::None;
    bool isWashed = false;

    bool operator==(const TreasureInventoryData&) const = default;
};

struct TreasureSaveData {
    int additionalLuckyValue = 0;
    std::int64_t money = 0;
    std::vector<ToolSaveData> toolSaveDataList;
    std::vector<ExhibitData> exhibitDataList;
    std::vector<UnlockExhibitData> unlockExhibitDataList;
    std::vector<TreasureInventoryData> inventoryDataList;
    std::vector<int> unlockedLevels;  // ids of the inventory masks opened by video
    bool needTutorial = true;
    bool isDoubleMoney = false;
    TailType currentTailType = TailType::None;
    std::vector<TailType> unlockedTailTypes;
};

inline constexpr const char* kTreasureSaveName = "TreasureSave";

class TreasureSaveManager : public LoadSaveSystem::SaveManager<TreasureSaveData> {
  public:
    std::string SaveFileName() const override { return kTreasureSaveName; }
};

// Writes the Treasure save now. A failure (no manager, storage error) is
// logged as "<who>: the save was not written: ..." and play goes on with the
// state in memory.
void WriteTreasureSave(const char* who);

}  // namespace Treasures
