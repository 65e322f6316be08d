/*
 * Writes the Jump game's save, moves the item inventory in and out of it, and registers the save
 * types' fields by name. On saving, InventorySL fills its own part of the save object and passes
 * the rest on; on loading it hands the stored items to the inventory.
 */
#include "games/jump/jump_save.h"

#include <exception>
#include <memory>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Jumps {

// Standard exceptions end here, so callers can save in the middle of play; they get no result, and
// the log is the only sign of a failure.
void WriteJumpSave(const char* who) {
    try {
        LoadSaveSystem::SaveSystem::Save<JumpSaveData>(kJumpSaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

JumpSaveData InventorySL::Save(JumpSaveData data) {
    Items::Inventory* inv = inventory.Get();
    // Only this field is replaced, so what other savers put into `data` survives. Without an
    // inventory the list becomes empty.
    data.inventoryItems = inv ? inv->GetItems() : std::vector<Items::Inventory::InventoryItem>{};
    return data;
}

void InventorySL::Load(const JumpSaveData& data) {
    Items::Inventory* inv = inventory.Get();
    if (!inv) {
        engine::LogWarning("InventorySL: No data to load or inventory is null");
        return;
    }
    inv->SetItems(data.inventoryItems);
}

}  // namespace Jumps

ENGINE_TYPE(Jumps::UnlockStates, "Jumps.UnlockStates") {
    type.Field("index", &Jumps::UnlockStates::index).Field("unlockList", &Jumps::UnlockStates::unlockList);
}

// These strings are the keys in stored saves. Changing one, even the spelling of
// "equippedShooseId", makes older saves fall back to that field's default.
ENGINE_TYPE(Jumps::JumpSaveData, "Jumps.JumpSaveData") {
    using D = Jumps::JumpSaveData;
    type.Field("inventoryItems", &D::inventoryItems)
        .Field("currentAnimal", &D::currentAnimal)
        .Field("equippedShooseId", &D::equippedShooseId)
        .Field("currentJumpValue", &D::currentJumpValue)
        .Field("unlockedLadders", &D::unlockedLadders)
        .Field("capsuleToyUnlock", &D::capsuleToyUnlock)
        .Field("petList", &D::petList)
        .Field("equippedPets", &D::equippedPets)
        .Field("passTime", &D::passTime)
        .Field("onlineTime", &D::onlineTime)
        .Field("moneyPotionRemain", &D::moneyPotionRemain)
        .Field("jumpPotionRemain", &D::jumpPotionRemain)
        .Field("onlineRewardClaimed", &D::onlineRewardClaimed)
        .Field("hasDoubleJumpValue", &D::hasDoubleJumpValue)
        .Field("hasDoubleCoin", &D::hasDoubleCoin);
}

ENGINE_TYPE(Jumps::JumpSaveManager, "Jumps.JumpSaveManager") {
    LoadSaveSystem::SaveManager<Jumps::JumpSaveData>::RegisterFields(type);
}

ENGINE_TYPE(Jumps::InventorySL, "Jumps.InventorySL") {
    type.Base<engine::Component>().Field("inventory", &Jumps::InventorySL::inventory);
}
