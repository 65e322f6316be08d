#pragma once
// SaveManager<T>: the scene's save manager for the save-data record T.
//
// A game derives one manager per save type and names its save:
//
//   class SlideSaveManager : public LoadSaveSystem::SaveManager<SlideSceneSave> {
//   public:
//       std::string SaveFileName() const override { return "SlideSceneSave"; }
//   };
//   // slide_save_manager.cpp: register the subclass with the base fields.
//   ENGINE_TYPE(Slides::SlideSaveManager, "Slides.SlideSaveManager") {
//       LoadSaveSystem::SaveManager<SlideSceneSave>::RegisterFields(type);
//   }
//
// T is a registered record (ENGINE_TYPE with its fields in declaration order).
// Scene fields: "initSave" (a T written inline), "init", "saveList" (object
// references), "loadOnStart".
//
// Creation gathers the saveables and loadables below saveList; the start step
// loads when loadOnStart. Saves asked for while a load runs, or before the first
// load has completed, are deferred and collapse into one save after it; a load
// whose loadable fails drops that deferred save (the stored copy stays) and
// passes the failure on.
//
// Every manager also saves just before its scene is unloaded (a scene switch or
// the end of the world) and when the game closes, so progress made since the
// last save point is kept; never before the first load has completed, when the
// components hold no progress yet and a save would replace the stored copy with
// an empty game. A failure there is logged and the game goes on.

#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/save/save_interfaces.h"
#include "core/save/save_system.h"
#include "core/save/saver.h"
#include "core/singletons/singleton_mono.h"
#include "engine/log.h"
#include "engine/record_skips.h"
#include "engine/types.h"

namespace LoadSaveSystem {

template <class T>
class SaveManager;

namespace detail {
// Saves the scene's manager of T just before the loaded scenes are replaced,
// while every saveable component still lives.
template <class T>
class SaveOnSceneUnload : public engine::System {
public:
    void SceneUnloading(engine::World&) override {
        if (SaveManager<T>* manager = core::SingletonMono<SaveManager<T>>::Instance()) manager->SaveOnSceneEnd();
    }
};
}  // namespace detail

template <class T>
class SaveManager : public core::SingletonMono<SaveManager<T>>, public ISave {
public:
    T initSave{};
    bool init = false;
    std::vector<engine::Ref<engine::Entity>> saveList;
    bool loadOnStart = true;
    bool saveRequestedDuringLoad = false;
    Saver<T> saver;
    Loader<T> loader;

    bool IsLoading() const { return isLoading_; }
    // True once a load has run (or when the scene doesn't load on start).
    bool FirstLoadCompleted() const { return loadCompleted_; }
    // Saves now would be deferred.
    bool SavesDeferred() const { return isLoading_ || !loadCompleted_; }

    virtual std::string SaveFileName() const = 0;

    void OnCreate() override {
        core::SingletonMono<SaveManager<T>>::OnCreate();
        saver.Init(saveList);
        loader.Init(saveList);
        loadCompleted_ = !loadOnStart;
        if (this->IsDuplicate()) return;
        if (engine::World* w = this->GetWorld())
            if (!w->template GetSystem<detail::SaveOnSceneUnload<T>>())
                w->AddSystem(std::make_unique<detail::SaveOnSceneUnload<T>>());
    }
    void OnQuit() override { SaveOnExit("the game closes"); }
    // Run by the world just before the loaded scenes are replaced.
    void SaveOnSceneEnd() { SaveOnExit("the scene ends"); }
    void OnStart() override {
        if (loadOnStart && !this->IsDuplicate()) SaveSystem::Load<T>(SaveFileName());
    }
    void Save() override { SaveSystem::Save<T>(SaveFileName()); }

    T SaveToSaveSystem() { return init ? initSave : saver.SaveAll(); }

    void LoadToLoadSystem(const T& data) {
        isLoading_ = true;
        try {
            loader.LoadAll(data);
        } catch (...) {
            isLoading_ = false;
            loadCompleted_ = true;
            if (saveRequestedDuringLoad) {
                saveRequestedDuringLoad = false;
                engine::LogWarning("SaveSystem: the save of SaveData \"" + SaveFileName() +
                                   "\" asked for during a failed load was dropped; the stored copy stays.");
            }
            throw;
        }
        isLoading_ = false;
        loadCompleted_ = true;
        if (saveRequestedDuringLoad) {
            saveRequestedDuringLoad = false;
            SaveSystem::Save<T>(SaveFileName());
        }
    }

    void DeferSaveUntilLoadCompletes() { saveRequestedDuringLoad = true; }
    const T& GetInitialSaveData() const { return initSave; }

    // Registers the manager's scene fields on a subclass's type (see above).
    template <class D>
    static void RegisterFields(engine::TypeBuilder<D>& type) {
        static_assert(std::is_base_of_v<SaveManager<T>, D>);
        type.template Base<engine::Component>()
            .Field("initSave", &SaveManager<T>::initSave)
            .Field("init", &SaveManager<T>::init)
            .Field("saveList", &SaveManager<T>::saveList)
            .Field("loadOnStart", &SaveManager<T>::loadOnStart)
            .Method("Save", &SaveManager<T>::Save);
    }

private:
    void SaveOnExit(const char* when) {
        if (this->IsDuplicate() || !loadCompleted_ || isLoading_) return;
        try {
            Save();
        } catch (const std::exception& e) {
            engine::LogErrorF("{}: the save when {} failed: {}", core::detail::ShortTypeName(typeid(*this)), when,
                              e.what());
        }
    }
    bool isLoading_ = false;
    bool loadCompleted_ = false;
};

// ---- SaveSystem's typed half ------------------------------------------------------

template <class T>
T SaveSystem::CreateSaveData(std::string_view json) {
    std::string error;
    auto j = Parse(json, error);
    if (!j) throw SaveError("SaveSystem: " + error);
    T data{};
    engine::FromRecord(*j, data);
    return data;
}

template <class T>
bool SaveSystem::TryLoadFromFile(const std::filesystem::path& filePath, T& data) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) return false;
    try {
        data = CreateSaveData<T>(ReadFileText(filePath));
    } catch (const SaveError& e) {
        engine::LogWarning(std::string(e.what()) + " (" + filePath.string() + ")");
        return false;
    }
    return true;
}

template <class T>
void SaveSystem::Save(const std::string& fileName) {
    SaveManager<T>* manager = core::SingletonMono<SaveManager<T>>::Instance();
    if (!manager)
        throw SaveError("SaveSystem: no save manager for SaveData \"" + fileName + "\" in the loaded scenes.");
    if (manager->SavesDeferred()) {
        manager->DeferSaveUntilLoadCompletes();
        return;
    }
    T data = manager->SaveToSaveSystem();
    // Decided once per type, after every type has registered.
    static const bool plain = engine::RecordIsPlain(typeid(T));
    if (plain) {
        // The worker owns this copy: nothing on the main thread reads or changes it.
        WriteStoredText(fileName, [data = std::make_shared<const T>(std::move(data))] {
            return ToText(engine::ToRecord(*data));
        });
        return;
    }
    WriteStoredRecord(fileName, engine::ToRecord(data));
}

template <class T>
void SaveSystem::Load(const std::string& fileName) {
    SaveManager<T>* manager = core::SingletonMono<SaveManager<T>>::Instance();
    if (!manager)
        throw SaveError("SaveSystem: no save manager for SaveData \"" + fileName + "\" in the loaded scenes.");
    if (auto stored = ReadStoredCopy(fileName)) {
        T data{};
        if (int skipped = engine::FromRecordCounting(stored->record, data)) KeepSkippedCopy(fileName, *stored, skipped);
        manager->LoadToLoadSystem(data);
        return;
    }
    T initial = manager->GetInitialSaveData();
    manager->LoadToLoadSystem(initial);
    LogNotFound(fileName);
}

}  // namespace LoadSaveSystem
