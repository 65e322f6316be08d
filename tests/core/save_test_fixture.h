/*
 * Redirects the engine's data, documents and content folders into one temporary root for a test,
 * then builds scenes there as JSON. SetUp() installs the overrides; a test plants records and
 * calls MakeScene(), and Frame() makes the manager load into its holders, which Manager() and H()
 * find in the current world. TearDown() ends the world while the overrides still hold and removes
 * the root last. MakeScene() replaces the world, so references from H() or Manager() are not valid
 * past its next call.
 */
#pragma once
// A save-test world: temporary data, documents and content folders, a fresh
// preferences store, a registered save record and a scene with its manager.
// Saves are written by a worker thread: every way of looking at the stored
// copies here (Prefs(), FilePath(), SharedPath(), ReadText()) waits for them
// first, so a test sees the disk as the game would after its writes.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/save/save_manager.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"
#include "engine/types.h"
#include "engine/world.h"

namespace savetest {

namespace fs = std::filesystem;

struct Item {
    int id = 0;
    std::string label;
};

// The defaults for name and list are not empty, so a field that kept its default differs from one
// that was read as empty.
struct TestSave {
    int money = 0;
    std::int64_t score = 0;
    std::string name = "new";
    bool flag = false;
    std::vector<int> list = {1, 2};
    std::vector<Item> items;
};

class TestSaveManager : public LoadSaveSystem::SaveManager<TestSave> {
public:
    // Both storage names come from this one: the preferences key SaveData_TestSave and the file
    // TestSave.json.
    std::string SaveFileName() const override { return "TestSave"; }
};

// Saves its money and records each load; can ask for saves while loading or fail.
class Holder : public engine::Component,
               public LoadSaveSystem::ISaveable<TestSave>,
               public LoadSaveSystem::ILoadable<TestSave> {
public:
    int money = 0;
    int savesDuringLoad = 0;
    bool failLoad = false;
    std::vector<TestSave> loads;
    int saveCalls = 0;
    bool sawLoadingWhileSaving = false;

    TestSave Save(TestSave data) override {
        ++saveCalls;
        auto* m = LoadSaveSystem::SaveManager<TestSave>::Instance();
        if (m && m->IsLoading()) sawLoadingWhileSaving = true;
        data.money += money;  // adds, so a holder listed twice shows up
        return data;
    }
    // The order matters to the tests: the call is recorded before anything can fail, the save
    // requests go out while the manager is still loading, and the throw comes last.
    void Load(const TestSave& data) override {
        loads.push_back(data);
        money = data.money;
        for (int i = 0; i < savesDuringLoad; ++i) LoadSaveSystem::SaveSystem::Save<TestSave>("TestSave");
        if (failLoad) throw std::runtime_error("load failed");
    }
};

struct EnvVar {
    std::string name;
    // No value means the variable was unset before, and the destructor then unsets it instead of
    // leaving an empty one.
    std::optional<std::string> old;
    EnvVar(std::string n, const std::string& value) : name(std::move(n)) {
        if (const char* v = getenv(name.c_str())) old = v;
        setenv(name.c_str(), value.c_str(), 1);
    }
    ~EnvVar() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// mkdtemp creates the folder and writes its name over the six X characters in place, which is why
// the template is a writable local string.
inline fs::path MakeTempDir(const char* what) {
    std::string tmpl = (fs::path(testing::TempDir()) / (std::string(what) + "-XXXXXX")).string();
    return mkdtemp(tmpl.data());
}

inline void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& p) {
    LoadSaveSystem::SaveSystem::Flush();
    auto t = engine::ReadFile(p);
    return t ? *t : std::string();
}

class SaveFixture : public ::testing::Test {
protected:
    fs::path root = MakeTempDir("save");
    fs::path data = root / "data";
    fs::path docs = root / "docs";
    fs::path content = root / "content";
    // Members are built in order of declaration: the variable needs docs, and docs needs root. It
    // is set before SetUp() and restored after TearDown().
    EnvVar docsVar{"GAME_DOCUMENTS_DIR", docs.string()};

    void SetUp() override {
        fs::create_directories(content / "scenes");
        WriteText(content / "settings.json", "{}");
        engine::SetDataDirOverride(data);
        engine::SetContentDirOverride(content);
        engine::Settings::ClearOverrides();
        engine::Settings::Override("productName", "SaveTestProduct");
        engine::Settings::Override("companyName", "SaveTestCompany");
        engine::Preferences::SetDefaultPath(data / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(true);
    }
    void TearDown() override {
        // Ending the world can cause a save, which has to go to the temporary folders, so it comes
        // before the overrides are lifted.
        world.reset();
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::Settings::ClearOverrides();
        engine::SetDataDirOverride({});
        engine::SetContentDirOverride({});
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    engine::Preferences& Prefs() {
        LoadSaveSystem::SaveSystem::Flush();
        return engine::Preferences::Default();
    }
    fs::path FilePath() const {
        LoadSaveSystem::SaveSystem::Flush();
        return data / "SaveData" / "TestSave.json";
    }
    fs::path SharedPath() const {
        LoadSaveSystem::SaveSystem::Flush();
        return docs / "SaveTestCompany" / "SaveTestProduct" / "SaveData" / "TestSave.json";
    }
    fs::path LegacyPath() const { return content / "SaveData" / "TestSave.json"; }
    // One key only, while a real save writes all six. Text equal to Record(5), which is
    // {"money":5}, therefore shows that no save has replaced it.
    static std::string Record(int money) { return "{\"money\":" + std::to_string(money) + "}"; }

    // A scene with the manager (saveList: the holders) and `holders` holders; the
    // manager loads at the first frame when loadOnStart.
    void MakeScene(int holders = 1, bool loadOnStart = true, const std::string& extraManagerFields = "",
                   const std::function<void(engine::Json&)>& edit = {}) {
        // Assigning the new world alone would build it before the old one is destroyed. The reset
        // lets the old scene end, and save, first.
        world.reset();
        world = std::make_unique<engine::World>();
        engine::Json j = engine::Json::parse(R"({"objects": []})");
        engine::Json list = engine::Json::array();
        for (int i = 0; i < holders; ++i) list.push_back("@h" + std::to_string(i));
        engine::Json fields = engine::Json::parse("{" + extraManagerFields + "}");
        // Set after the extra fields are parsed, so these two win over the same keys there; edit()
        // runs later still and can change them.
        fields["saveList"] = list;
        fields["loadOnStart"] = loadOnStart;
        j["objects"].push_back({{"name", "SaveManager"},
                                {"components", {{{"type", "SaveTest.TestSaveManager"}, {"fields", fields}}}}});
        for (int i = 0; i < holders; ++i)
            j["objects"].push_back({{"id", "h" + std::to_string(i)},
                                    {"name", "H" + std::to_string(i)},
                                    {"components", {{{"type", "SaveTest.Holder"}}}}});
        if (edit) edit(j);
        world->LoadSceneFromJson(j, "SaveScene");
    }
    Holder& H(int i = 0) { return *world->Find("H" + std::to_string(i))->GetComponent<Holder>(); }
    TestSaveManager& Manager() { return *world->FindObjectOfType<TestSaveManager>(); }
    void Frame() { world->Step(1.0f / 60); }

    std::unique_ptr<engine::World> world;
};

}  // namespace savetest
