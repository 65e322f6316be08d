#pragma once
// The cooking game's foundation: the food definitions and the food component,
// the factory with its weighted draw, the odds that follow progress, the
// wallet, the two video doublings and the save record "Hamburger".

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/save/save_manager.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "games/hamburger/hamburger_types.h"
#include "shell/unlocks/unlock_manager.h"

class HItemSlot;

namespace Hamburgers {

// ---- save record ------------------------------------------------------------------

struct MoneyPerSecondData {
    std::int64_t moneyPerSecond = 0;
    HamburgerItemType hamburgerItemType = HamburgerItemType::None;
};

// One cooking station in the save.
struct CookSLData {
    int index = 0;
    HamburgerItemType itemType = HamburgerItemType::None;
    RarityChange rarityChange = RarityChange::None;
    float remainingCookingTime = 0.0f;
};

// Stored under "Hamburger"; the fields, in order, are the JSON keys. A stored
// record lacking a key keeps the default below.
class HSaveData : public Unlocks::ILockData {
  public:
    bool needTutorial = true;
    std::int64_t money = 470;
    std::int64_t accumulatedMoney = 0;
    std::vector<MoneyPerSecondData> moneyPerSecondDataList;
    std::vector<Unlocks::UnlockSaveData> unlockValueSaveDatas;
    int maxFactoryIndex = -1;
    std::vector<CookSLData> breadMakerDataList;
    std::vector<CookSLData> fryingPanDataList;
    int activeGetMoneyButtonIndex = 0;
    bool doubleMoney = false;
    bool doubleCook = false;

    std::vector<Unlocks::UnlockSaveData>* UnlockValueSaveDatas() override { return &unlockValueSaveDatas; }
};

inline constexpr const char* kHamburgerSaveName = "Hamburger";

class HSaveManager : public LoadSaveSystem::SaveManager<HSaveData> {
  public:
    std::string SaveFileName() const override { return kHamburgerSaveName; }
};

// Writes the save now (deferred while the load runs). A failure is logged
// "<who>: the save was not written: ..." and play goes on.
void WriteHamburgerSave(const char* who);

// ---- food -----------------------------------------------------------------------------

class HamburgerItemSO : public engine::Asset {
  public:
    HamburgerItemType itemType = HamburgerItemType::None;
    std::string displayName;
    CookingMethod cookingMethod = CookingMethod::BreadMaker;
    Rarity itemRarity = Rarity::Common;
    std::int64_t itemPrice = 0;
    std::int64_t addMoneySpeed = 0;
    float cookingTime = 0.0f;
};

// A value changed by a rarity change: doubled when upgraded, halved when
// downgraded, unless the changed rarity sits at the end it was pushed to.
std::int64_t ApplyRarityChange(std::int64_t base, Rarity changedRarity, RarityChange change);
Rarity ChangedRarity(Rarity rarity, RarityChange change);
// "普通", "稀有", "史诗", "传说", "神话".
std::string RarityText(Rarity rarity);

class HamburgerItem : public engine::Component {
  public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    struct PointMessage {
        Axis axis = Axis::X;
        float localDiff = 0.0f;
        engine::Ref<engine::Entity> pointTransform;
    };

    // Fields, in declaration order.
    engine::Ref<engine::Entity> longPoint1, longPoint2, midPoint1, midPoint2, shortPoint1, shortPoint2;
    engine::Ref<engine::Collider> col;
    engine::AssetRef<HamburgerItemSO> itemSO;
    RarityChange rarityChange = RarityChange::None;

    // The six end points by point object (filled at creation).
    std::vector<PointMessage> pointAxisDict;

    void OnCreate() override;

    Rarity rarity() const;
    std::int64_t Price() const;
    std::int64_t MoneyPerSecond() const;
    float CookingTime() const;
    HamburgerItemType ItemType() const { return itemSO ? itemSO->itemType : HamburgerItemType::None; }

    void SetRotation(glm::vec3 longAxisForward, glm::vec3 shortAxisFoward);
    // The message of one of the six points, or nullptr.
    const PointMessage* Message(const engine::Entity* point) const;
    // Makes the six points again from where the model is now.
    void MakePoints();
};

// ---- factory and odds ---------------------------------------------------------------------

class HFactory : public core::SingletonMono<HFactory> {
  public:
    struct FactoryData {
        engine::Ref<HamburgerItem> hamburgerItem;
        int index = 0;
        RarityChange rarityChange = RarityChange::None;
        float weight = 1.0f;
    };

    // Fields, in declaration order.
    std::vector<FactoryData> factoryDatas;  // progress order, earliest food first
    std::vector<engine::Ref<HamburgerItem>> FryingList;

    std::map<HamburgerItemType, int> factoryDataDic;  // kind -> position in factoryDatas
    std::map<HamburgerItemType, engine::Ref<HamburgerItem>> fryingDic;

    // The kind every draw gives while it is not None (the tutorial sets it).
    std::function<HamburgerItemType()> forcedItemType;

    void OnCreate() override;

    engine::AssetRef<HamburgerItemSO> GetRandomHamburgerItem();
    engine::AssetRef<HamburgerItemSO> GetRandomHamburgerItemUniform();
    engine::AssetRef<HamburgerItemSO> GetRandomHamburgerItemDifferentType(HamburgerItemType excludedType);
    RarityChange GetRarityChange(HamburgerItemType itemType) const;
    // The cooked look of a kind; a kind without a record is logged as an error.
    HamburgerItem* GetFrying(HamburgerItemType itemType) const;
    // The same without a log line: nullptr when there is nothing to show.
    HamburgerItem* FindFrying(HamburgerItemType itemType) const;
    // The record of a kind, or nullptr.
    FactoryData* Record(HamburgerItemType itemType);
    const FactoryData* Record(HamburgerItemType itemType) const;

  private:
    engine::AssetRef<HamburgerItemSO> UniformPick(HamburgerItemType excluded, bool exclude);
};

class ProbabilityController : public engine::Component,
                              public LoadSaveSystem::ISaveable<HSaveData>,
                              public LoadSaveSystem::ILoadable<HSaveData> {
  public:
    engine::Ref<HFactory> hFactory;
    engine::Ref<HItemSlot> itemSlot;
    int maxFactroyIndex = -1;

    void OnCreate() override;
    void OnDestroy() override;
    void OnItemPickedUp(HamburgerItemType type);
    void RefreshFactory();
    void InitFactory();
    HSaveData Save(HSaveData data) override;
    void Load(const HSaveData& data) override;
};

// ---- wallet and doublings ---------------------------------------------------------------------

class MoneyManager : public core::SingletonMono<MoneyManager>,
                     public LoadSaveSystem::ISaveable<HSaveData>,
                     public LoadSaveSystem::ILoadable<HSaveData> {
  public:
    std::int64_t money = 0;
    events::Multicast<void(std::int64_t)> OnScoreChanged;
    events::Multicast<void(std::int64_t)> OnAddScore;

    void AddMoney_Save(std::int64_t amount);
    void AddMoney_NoSave(std::int64_t amount);
    void RemoveMoney_Save(std::int64_t amount);
    HSaveData Save(HSaveData data) override;
    void Load(const HSaveData& data) override;
};

class DoubleManager : public core::SingletonMono<DoubleManager>,
                      public LoadSaveSystem::ISaveable<HSaveData>,
                      public LoadSaveSystem::ILoadable<HSaveData> {
  public:
    bool isDoubleMoney = false;
    bool isDoubleSpeed = false;
    events::Multicast<void(bool)> OnDoubleMoneyChanged;
    events::Multicast<void(bool)> OnDoubleSpeedChanged;

    bool IsDoubleMoney() const { return isDoubleMoney; }
    bool IsDoubleSpeed() const { return isDoubleSpeed; }
    void SetDoubleMoney(bool value);
    void SetDoubleSpeed(bool value);
    void DoubleMoneyAD();
    void DoubleSpeedAD();
    HSaveData Save(HSaveData data) override;
    void Load(const HSaveData& data) override;
};

}  // namespace Hamburgers
