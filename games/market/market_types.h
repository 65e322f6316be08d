#pragma once
// The Market game's shared types: goods kinds, the bus event names, the save
// record "MarketSceneSave" and its manager.
//
// MarketSaveData's fields, in declaration order, are the keys of the stored
// object. A stored object that lacks a key keeps the default below.

#include <cstdint>
#include <string>
#include <vector>

#include "core/save/save_interfaces.h"
#include "core/save/save_manager.h"
#include "engine/asset.h"

namespace Markets {

enum class Category {
    None = 0,
    Can,
    Snack,
    InstantNoodles,
    Backing,
    AgriculturalProducts,
    Meat,
    Seafood,
    Dairy,
    Drink,
};

// One kind of goods. Assets are keys by identity: two assets with equal texts
// are different kinds.
class ItemCategory : public engine::Asset {
  public:
    Category category = Category::None;
    std::string subCategory;  // matches goods to shelves
    std::string displayName;  // the name shown for the top goods of the hand

    Category GetCategory() const { return category; }
    const std::string& SubCategory() const { return subCategory; }
    const std::string& DisplayName() const { return displayName; }
};

// Names of the game's bus events (values equal the names) and one tag.
struct GlobalString {
    static constexpr const char* OnCameraTargetChanged = "OnCameraTargetChanged";
    static constexpr const char* OnUpgradeSelectButtonClick = "OnUpgradeSelectButtonClick";
    static constexpr const char* OnUpgradeRobot = "OnUpgradeRobot";
    // Not a bus event: the tag a shelf passes with its full notice during the load refill.
    static constexpr const char* FastCollect = "FastCollect";
};

enum class MarketSkillType { SearchSame = 0, SearchContainer = 1, LargeCart = 2 };
enum class MarketRobotState { Locked = 0, Idle = 1, Moving = 2, None = 3 };

struct MarketSkillSaveData {
    int marketSkillType = 0;
    int level = 0;
};

struct MarketSaveData {
    std::vector<int> collectedItemIds;  // in the order collected
    int score = 0;
    std::vector<MarketSkillSaveData> marketSkillSaveDataList;
    std::vector<int> robotStates{0, 0, 0};
    std::vector<int> robotLevels{0, 0, 0};
    std::int64_t passTime = 0;
    std::int64_t onlineTime = 0;
};

inline constexpr const char* kMarketSaveName = "MarketSceneSave";

class MarketSaveManager : public LoadSaveSystem::SaveManager<MarketSaveData> {
  public:
    std::string SaveFileName() const override { return kMarketSaveName; }
};

// Writes the Market save when the scene has a save manager; a failure is logged
// "<who>: the save was not written: ..." and play goes on.
void WriteMarketSave(const char* who);

}  // namespace Markets
