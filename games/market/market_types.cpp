/*
 * Writes the Market save under its fixed name and registers the goods asset, the save records and
 * the save manager with the engine's type system, where each string key is paired with one member.
 */
#include "games/market/market_types.h"

#include <exception>

#include "engine/log.h"
#include "engine/types.h"
#include "shell/online/online_clock.h"

namespace Markets {

void WriteMarketSave(const char* who) {
    // Without a save manager for this record the call returns silently, with no log line.
    if (!Online::SceneSaveManager<MarketSaveData>()) return;
    try {
        LoadSaveSystem::SaveSystem::Save<MarketSaveData>(kMarketSaveName);
    } catch (const std::exception& e) {
        // The exception ends here, so whatever the caller changed before the call stays changed in
        // memory although it was not stored.
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

}  // namespace Markets

ENGINE_TYPE(Markets::ItemCategory, "Markets.ItemCategory") {
    using C = Markets::ItemCategory;
    type.Base<engine::Asset>()
        .Field("category", &C::category)
        .Field("subCategory", &C::subCategory)
        .Field("displayName", &C::displayName);
}

ENGINE_TYPE(Markets::MarketSkillSaveData, "Markets.MarketSkillSaveData") {
    using S = Markets::MarketSkillSaveData;
    type.Field("marketSkillType", &S::marketSkillType).Field("level", &S::level);
}

ENGINE_TYPE(Markets::MarketSaveData, "Markets.MarketSaveData") {
    using D = Markets::MarketSaveData;
    type.Field("collectedItemIds", &D::collectedItemIds)
        .Field("score", &D::score)
        .Field("marketSkillSaveDataList", &D::marketSkillSaveDataList)
        .Field("robotStates", &D::robotStates)
        .Field("robotLevels", &D::robotLevels)
        .Field("passTime", &D::passTime)
        .Field("onlineTime", &D::onlineTime);
}

ENGINE_TYPE(Markets::MarketSaveManager, "Markets.MarketSaveManager") {
    LoadSaveSystem::SaveManager<Markets::MarketSaveData>::RegisterFields(type);
}
