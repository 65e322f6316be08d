#include "games/slide/slide_save.h"

#include <exception>
#include <memory>

#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Slides {

namespace {

// Saves the Slide scene just before the loaded scenes are replaced (a scene
// change or the end of the world), while every saveable component still lives.
class SlideSaveOnUnload : public engine::System {
  public:
    void SceneUnloading(engine::World&) override {
        auto* manager = core::SingletonMono<LoadSaveSystem::SaveManager<SlideSaveData>>::Instance();
        if (auto* slide = dynamic_cast<SlideSaveManager*>(manager)) slide->SaveOnSceneEnd();
    }
};

}  // namespace

void SlideSaveManager::OnCreate() {
    SaveManager<SlideSaveData>::OnCreate();
    if (IsDuplicate()) return;
    if (engine::World* w = GetWorld())
        if (!w->GetSystem<SlideSaveOnUnload>()) w->AddSystem(std::make_unique<SlideSaveOnUnload>());
}

void SlideSaveManager::OnQuit() {
    SaveOnExit("the game closes");
}

void SlideSaveManager::SaveOnSceneEnd() {
    SaveOnExit("the scene ends");
}

void SlideSaveManager::SaveOnExit(const char* when) {
    // Before the first load the components hold no progress yet: writing them would
    // replace the stored copy with an empty game.
    if (IsDuplicate() || !FirstLoadCompleted() || IsLoading()) return;
    try {
        Save();
    } catch (const std::exception& e) {
        engine::LogErrorF("SlideSaveManager: the save when {} failed: {}", when, e.what());
    }
}

void WriteSlideSave(const char* who) {
    try {
        LoadSaveSystem::SaveSystem::Save<SlideSaveData>(kSlideSaveName);
    } catch (const std::exception& e) {
        engine::LogErrorF("{}: the save was not written: {}", who, e.what());
    }
}

}  // namespace Slides

ENGINE_TYPE(Slides::UnlockStates, "Slides.UnlockStates") {
    type.Field("index", &Slides::UnlockStates::index).Field("unlockList", &Slides::UnlockStates::unlockList);
}

ENGINE_TYPE(Slides::SlideSaveData, "Slides.SlideSaveData") {
    using D = Slides::SlideSaveData;
    type.Field("money", &D::money)
        .Field("playerItems", &D::playerItems)
        .Field("currentArmIndex", &D::currentArmIndex)
        .Field("capsuleToyUnlock", &D::capsuleToyUnlock)
        .Field("petList", &D::petList)
        .Field("equippedPets", &D::equippedPets)
        .Field("onlineTime", &D::onlineTime)
        .Field("onlineRewardClaimed", &D::onlineRewardClaimed)
        .Field("moneyPotionRemain", &D::moneyPotionRemain)
        .Field("speedPotionRemain", &D::speedPotionRemain)
        .Field("passTime", &D::passTime);
}

ENGINE_TYPE(Slides::SlideSaveManager, "Slides.SlideSaveManager") {
    LoadSaveSystem::SaveManager<Slides::SlideSaveData>::RegisterFields(type);
}
