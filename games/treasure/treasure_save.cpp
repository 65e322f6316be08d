/*
 * Writes the save on demand, turns enumeration values into names for the log, and registers the
 * fields of the save records with the engine's type system. The NameOf overloads share one
 * look-up: a value inside its table yields the literal there, any other value yields its decimal
 * number. The registrations tie a text key to each listed member, with the small records before
 * the main one whose lists hold them.
 */
#include "games/treasure/treasure_save.h"

#include <exception>

#include "core/save/save_this_scene.h"
#include "engine/log.h"
#include "engine/types.h"

namespace Treasures {

// Callers get no result back, so a failure shows only in the log. Exceptions not derived from
// std::exception still reach the caller.
void WriteTreasureSave(const char* who) {
    try {
        LoadSaveSystem::SaveSystem::Save<TreasureSaveData>(kTreasureSaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

namespace {
const char* Table(int v, const char* const* names, int count) { return v >= 0 && v < count ? names[v] : nullptr; }
// Keeps the text of the latest unknown value on this thread, so the returned pointer stays valid
// after the call. The next unknown value overwrites it, so copy a result that must last.
thread_local std::string unknownName;
const char* OrNumber(const char* name, int v) {
    if (name) return name;
    unknownName = std::to_string(v);
    return unknownName.c_str();
}
}  // namespace

const char* NameOf(TreasureType type) {
    static const char* const names[] = {"None",     "YellowDuck", "Dragon",    "Bowling",    "Anchor",    "Sunshade",
                                        "Helmet",   "Toilet",     "Bucket",    "BeachBall",  "Box",       "Donut",
                                        "BrokenBoat", "WhiteBoat", "PinkDonut", "WoodBoat",  "Crab",      "Boke",
                                        "Cat",      "RedShoose",  "Slipper",   "DarkDragon"};
    // The enumeration's value is the index, so the order and count of the names must follow it:
    // DarkDragon is 21, the last of 22 entries, while a value of 22 comes back as "22".
    const int v = static_cast<int>(type);
    return OrNumber(Table(v, names, 22), v);
}

const char* NameOf(Rarity rarity) {
    static const char* const names[] = {"Common", "Rare", "Epic", "Legendary", "Mythic"};
    const int v = static_cast<int>(rarity);
    return OrNumber(Table(v, names, 5), v);
}

const char* NameOf(ToolType type) {
    static const char* const names[] = {"None", "Shovel", "Detector", "SprayBottle"};
    const int v = static_cast<int>(type);
    return OrNumber(Table(v, names, 4), v);
}

const char* NameOf(AttributeName name) {
    static const char* const names[] = {"None", "Detector_Rage", "Luck", "Shovel_Strength", "SprayBottle_Strength"};
    const int v = static_cast<int>(name);
    return OrNumber(Table(v, names, 5), v);
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::ToolSaveData, "Treasures.ToolSaveData") {
    type.Field("toolType", &Treasures::ToolSaveData::toolType).Field("level", &Treasures::ToolSaveData::level);
}

ENGINE_TYPE(Treasures::ExhibitData, "Treasures.ExhibitData") {
    type.Field("slotIndex", &Treasures::ExhibitData::slotIndex)
        .Field("treasureType", &Treasures::ExhibitData::treasureType);
}

ENGINE_TYPE(Treasures::UnlockExhibitData, "Treasures.UnlockExhibitData") {
    type.Field("id", &Treasures::UnlockExhibitData::id).Field("isUnlocked", &Treasures::UnlockExhibitData::isUnlocked);
}

ENGINE_TYPE(Treasures::TreasureInventoryData, "Treasures.TreasureInventoryData") {
    type.Field("itemIndex", &Treasures::TreasureInventoryData::itemIndex)
        .Field("treasureType", &Treasures::TreasureInventoryData::treasureType)
        .Field("isWashed", &Treasures::TreasureInventoryData::isWashed);
}

ENGINE_TYPE(Treasures::TreasureSaveData, "Treasures.TreasureSaveData") {
    using D = Treasures::TreasureSaveData;
    // Saves already written hold these keys. After a rename the old key no longer matches, and the
    // field loads at its default.
    type.Field("additionalLuckyValue", &D::additionalLuckyValue)
        .Field("money", &D::money)
        .Field("toolSaveDataList", &D::toolSaveDataList)
        .Field("exhibitDataList", &D::exhibitDataList)
        .Field("unlockExhibitDataList", &D::unlockExhibitDataList)
        .Field("inventoryDataList", &D::inventoryDataList)
        .Field("unlockedLevels", &D::unlockedLevels)
        .Field("needTutorial", &D::needTutorial)
        .Field("isDoubleMoney", &D::isDoubleMoney)
        .Field("currentTailType", &D::currentTailType)
        .Field("unlockedTailTypes", &D::unlockedTailTypes);
}

ENGINE_TYPE(Treasures::TreasureSaveManager, "Treasures.TreasureSaveManager") {
    // The manager adds no fields of its own; the base template registers what it needs.
    LoadSaveSystem::SaveManager<Treasures::TreasureSaveData>::RegisterFields(type);
}
