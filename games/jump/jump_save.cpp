#include "games/jump/jump_save.h"

#include <exception>
#include <memory>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Jumps {

namespace {

// Saves the Jump scene just before the loaded scenes are replaced (a scene
// change or the end of the world), while every saveable component still lives.
class JumpSaveOnUnload : public engine::System {
  public:
    void SceneUnloading(engine::World&) override {
        auto* manager = core::SingletonMono<LoadSaveSystem::SaveManager<JumpSaveData>>::Instance();
        if (auto* jump = dynamic_cast<JumpSaveManager*>(manager)) jump->SaveOnSceneEnd();
    }
};

}  // namespace

void JumpSaveManager::OnCreate() {
    SaveManager<JumpSaveData>::OnCreate();
    if (IsDuplicate()) return;
    if (engine::World* w = GetWorld())
        if (!w->GetSystem<JumpSaveOnUnload>()) w->AddSystem(std::make_unique<JumpSaveOnUnload>());
}

void JumpSaveManager::OnQuit() {
    SaveOnExit("the game closes");
}

void JumpSaveManager::SaveOnSceneEnd() {
    SaveOnExit("the scene ends");
}

void JumpSaveManager::SaveOnExit(const char* when) {
    // Before the first load the components hold no progress yet: writing them would
    // replace the stored copy with an empty game.
    if (IsDuplicate() || !FirstLoadCompleted() || IsLoading()) return;
    try {
        Save();
    } catch (const std::exception& e) {
        engine::LogErrorF("JumpSaveManager: the save when {} failed: {}", when, e.what());
    }
}

void WriteJumpSave(const char* who) {
    try {
        LoadSaveSystem::SaveSystem::Save<JumpSaveData>(kJumpSaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

JumpSaveData InventorySL::Save(JumpSaveData data) {
    Items::Inventory* inv = inventory.Get();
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
