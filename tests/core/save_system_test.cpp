/*
 * Drives a save manager through whole scenes in temporary folders and checks what ends up in the
 * preferences entry, the game's own file, the shared copy and the log. A typical test plants
 * stored records, builds a scene with MakeScene(), lets the first Frame() run the load, then
 * changes a holder's money, asks for a save and compares the stored text. Planting has to come
 * before that frame. A scene loaded earlier must be dropped before the planting, because it saves
 * itself when it ends.
 */
#include <gtest/gtest.h>

#include "core/save/save_this_scene.h"
#include "engine/log.h"
#include "save_test_fixture.h"

using namespace savetest;
using LoadSaveSystem::SaveSystem;

ENGINE_TYPE(savetest::Item, "SaveTest.Item") {
    type.Field("id", &Item::id).Field("label", &Item::label);
}
// The keys of a written record come out in this order. money is first, so a test can expect it at
// position 1, right after the opening brace.
ENGINE_TYPE(savetest::TestSave, "SaveTest.TestSave") {
    type.Field("money", &TestSave::money)
        .Field("score", &TestSave::score)
        .Field("name", &TestSave::name)
        .Field("flag", &TestSave::flag)
        .Field("list", &TestSave::list)
        .Field("items", &TestSave::items);
}
ENGINE_TYPE(savetest::TestSaveManager, "SaveTest.TestSaveManager") {
    LoadSaveSystem::SaveManager<TestSave>::RegisterFields(type);
}
ENGINE_TYPE(savetest::Holder, "SaveTest.Holder") { type.Base<engine::Component>(); }

namespace {

using SaveSystemTest = SaveFixture;

// Which stored copy a load takes: the game's own copies first, then the shared
// copy, then the read-only legacy file.
TEST_F(SaveSystemTest, SourceOrder) {
    // The flags say which places hold a record, and expected is the money of the winner: 1 for
    // preferences, 2 for the file, 3 for the shared copy, 4 for the legacy file.
    struct Case {
        bool prefs, file, shared, legacy;
        int expected;
    };
    const Case cases[] = {
        {true, true, true, true, 1}, {false, true, true, true, 2}, {false, false, true, true, 3},
        {false, false, false, true, 4}, {true, false, false, false, 1}, {false, true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prefs << c.file << c.shared << c.legacy);
        world.reset();  // its scene-end save would write the last case's record
        // Prefs() waits for the save worker before the folders go, so a write still queued by the
        // old scene can't recreate them afterwards.
        Prefs().DeleteAll();
        fs::remove_all(data / "SaveData");
        fs::remove_all(docs);
        fs::remove_all(content / "SaveData");
        if (c.prefs) Prefs().SetString("SaveData_TestSave", Record(1));
        // A later copy that would be unreadable shows it wasn't even read.
        if (c.file) WriteText(FilePath(), Record(2));
        if (c.shared) WriteText(SharedPath(), c.file ? "{broken" : Record(3));
        if (c.legacy) WriteText(LegacyPath(), Record(4));
        engine::LogCapture log;
        MakeScene();
        Frame();
        ASSERT_EQ(H().loads.size(), 1u);
        EXPECT_EQ(H().loads[0].money, c.expected);
        // Falling through to a later source is normal and silent: neither a warning nor the line
        // about missing data may appear.
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
        EXPECT_FALSE(log.Contains("not found"));
    }
}

TEST_F(SaveSystemTest, NothingStoredLoadsInitialDataAndLogsTheExactLine) {
    engine::LogCapture log;
    MakeScene(1, true, R"("initSave": {"money": 42, "name": "start"})");
    Frame();
    ASSERT_EQ(H().loads.size(), 1u);
    EXPECT_EQ(H().loads[0].money, 42);
    EXPECT_EQ(H().loads[0].name, "start");
    const std::string line = "SaveData \"TestSave\" not found in preferences, " +
                             (docs / "SaveTestCompany" / "SaveTestProduct" / "SaveData").string() + " or " +
                             (data / "SaveData").string() + ". Use initial save data.";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, line)) << line;
    // Nothing is written until the first save.
    EXPECT_FALSE(Prefs().HasKey("SaveData_TestSave"));
    EXPECT_FALSE(fs::exists(FilePath()));

    // Without shared copies (the phone) the shared folder reads as empty text.
    world.reset();  // its scene-end save writes the initial record
    // Only the preferences and the file are cleared. The shared copy written by that scene-end
    // save stays on disk, so the second load also shows that it isn't read once shared copies are
    // off.
    Prefs().DeleteAll();
    fs::remove_all(data / "SaveData");
    SaveSystem::SetSharedCopyAllowed(false);
    engine::LogCapture log2;
    MakeScene();
    Frame();
    EXPECT_TRUE(log2.Contains("SaveData \"TestSave\" not found in preferences,  or " + (data / "SaveData").string() +
                              ". Use initial save data."));
}

// The three copies must be the same bytes. Only money comes from the holder, 0 + 7; the other five
// values are the TestSave defaults, written out without spaces.
TEST_F(SaveSystemTest, SaveWritesOneCompactRecordInDeclarationOrderEverywhere) {
    MakeScene();
    Frame();
    H().money = 7;
    Manager().Save();
    const std::string expected =
        R"({"money":7,"score":0,"name":"new","flag":false,"list":[1,2],"items":[]})";
    EXPECT_EQ(Prefs().GetString("SaveData_TestSave"), expected);
    EXPECT_EQ(ReadText(FilePath()), expected);
    EXPECT_EQ(ReadText(SharedPath()), expected);
}

// A missing company name falls back to the DefaultCompany folder, but without a product name there
// is no shared path at all, and a save still writes the game's own file.
TEST_F(SaveSystemTest, SharedCopyNeedsAProductNameAndDefaultsTheCompany) {
    engine::Settings::Override("companyName", "");
    EXPECT_EQ(SaveSystem::GetSharedPath(), docs / "DefaultCompany" / "SaveTestProduct" / "SaveData");
    engine::Settings::Override("productName", "");
    EXPECT_FALSE(SaveSystem::CanUseSharedFilePath());
    EXPECT_TRUE(SaveSystem::GetSharedPath().empty());
    MakeScene();
    Frame();
    Manager().Save();
    EXPECT_TRUE(fs::exists(FilePath()));
    EXPECT_FALSE(fs::exists(docs / "DefaultCompany"));
}

TEST_F(SaveSystemTest, SharedCopyFailureIsAWarningAndTheSaveGoesOn) {
    // A plain file in the place of the company folder makes creating the folders below it fail,
    // whatever user runs the test.
    WriteText(docs / "SaveTestCompany", "a file where the folder should be");
    MakeScene();
    Frame();
    engine::LogCapture log;
    EXPECT_NO_THROW(Manager().Save());
    SaveSystem::Flush();  // the worker writes the shared copy
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to save optional SaveData \"TestSave\" to " +
                                                            (docs / "SaveTestCompany" / "SaveTestProduct" /
                                                             "SaveData").string() + ": "));
    EXPECT_TRUE(Prefs().HasKey("SaveData_TestSave"));
    EXPECT_TRUE(fs::exists(FilePath()));
}

// The file is written by the worker, after the caller has gone on: its failure
// is an error line, and the preferences entry holds the record.
TEST_F(SaveSystemTest, FileErrorIsAnErrorLineAfterThePreferencesEntry) {
    WriteText(data / "SaveData", "a file where the folder should be");
    MakeScene();
    Frame();
    H().money = 4;
    engine::LogCapture log;
    EXPECT_NO_THROW(Manager().Save());
    SaveSystem::Flush();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SaveSystem: SaveData \"TestSave\" could not be written to " +
                                                          (data / "SaveData").string() + ": "));
    // Position 1 is just behind the opening brace, so the entry must start with money 4 and not
    // merely contain it.
    EXPECT_EQ(Prefs().GetString("SaveData_TestSave").find("\"money\":4"), 1u);
}

// The legacy record is a source for loading only. Progress moves to the writable places at the
// first save, while the legacy file keeps its bytes.
TEST_F(SaveSystemTest, LegacyFileIsReadButNeverWritten) {
    WriteText(LegacyPath(), Record(9));
    MakeScene();
    Frame();
    EXPECT_EQ(H().money, 9);
    EXPECT_FALSE(Prefs().HasKey("SaveData_TestSave"));  // not copied during the load
    H().money = 10;
    Manager().Save();
    EXPECT_EQ(ReadText(LegacyPath()), Record(9));
    EXPECT_NE(ReadText(FilePath()).find("\"money\":10"), std::string::npos);
    EXPECT_NE(Prefs().GetString("SaveData_TestSave").find("\"money\":10"), std::string::npos);
}

TEST_F(SaveSystemTest, MissingKeysKeepDefaultsAndUnknownOrWrongKeysAreSkipped) {
    // money and the item's id are right; extra is no field, and flag has text where a bool
    // belongs. name and list are absent, and the item lacks its label.
    Prefs().SetString("SaveData_TestSave", R"({"money": 5, "extra": 1, "flag": "yes", "items": [{"id": 3}]})");
    MakeScene();
    Frame();
    ASSERT_EQ(H().loads.size(), 1u);
    const TestSave& got = H().loads[0];
    EXPECT_EQ(got.money, 5);
    EXPECT_EQ(got.name, "new");
    EXPECT_EQ(got.list, (std::vector<int>{1, 2}));
    EXPECT_FALSE(got.flag);
    ASSERT_EQ(got.items.size(), 1u);
    EXPECT_EQ(got.items[0].id, 3);
    EXPECT_EQ(got.items[0].label, "");
}

// An unreadable entry is moved, not deleted: the load goes on to the next source, and the old text
// stays under a new key that the log names.
TEST_F(SaveSystemTest, CorruptPreferencesFallBackToTheFileAndAreKeptAside) {
    const std::string broken = "{\"money\": 1, \"trunc";
    Prefs().SetString("SaveData_TestSave", broken);
    WriteText(FilePath(), Record(7));
    engine::LogCapture log;
    MakeScene();
    Frame();
    ASSERT_EQ(H().loads.size(), 1u);
    EXPECT_EQ(H().loads[0].money, 7);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SaveData_TestSave"));
    EXPECT_FALSE(Prefs().HasKey("SaveData_TestSave"));
    // The unreadable bytes survive under a key of their own, also after the next save.
    Manager().Save();
    std::string aside;
    // The new key isn't known beforehand, so it is cut out of the log: it begins 8 characters
    // after the start of the searched phrase and ends before the next comma.
    for (const auto& e : log.Entries())
        if (auto at = e.message.find("kept as "); at != std::string::npos)
            aside = e.message.substr(at + 8, e.message.find(',', at) - at - 8);
    // rfind with start 0 looks at the beginning alone, which makes it a prefix test. It also fails
    // when no log line matched.
    ASSERT_EQ(aside.rfind("SaveData_TestSave.broken-", 0), 0u) << aside;
    EXPECT_EQ(Prefs().GetString(aside), broken);
}

TEST_F(SaveSystemTest, CorruptFileFallsBackToTheSharedCopyAndIsRenamedAside) {
    WriteText(FilePath(), "not json at all");
    WriteText(SharedPath(), Record(3));
    engine::LogCapture log;
    MakeScene();
    Frame();
    EXPECT_EQ(H().money, 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, FilePath().string()));
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(FilePath().parent_path()))
        if (e.path().filename().string().rfind("TestSave.json.broken-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), "not json at all");
}

// A record has to be a JSON object. Text that parses to an array, number, string or null is
// treated like damaged text: a warning, then the next source, here the initial data with money 11.
TEST_F(SaveSystemTest, NonObjectJsonCountsAsUnreadable) {
    for (const char* text : {"[1,2,3]", "42", "\"text\"", "null", ""}) {
        SCOPED_TRACE(text);
        world.reset();  // its scene-end save would write the last case's record
        Prefs().DeleteAll();
        fs::remove_all(data / "SaveData");
        Prefs().SetString("SaveData_TestSave", text);
        engine::LogCapture log;
        MakeScene(1, true, R"("initSave": {"money": 11})");
        Frame();
        ASSERT_EQ(H().loads.size(), 1u);
        EXPECT_EQ(H().loads[0].money, 11);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "SaveData_TestSave"));
    }
}

// The holder asks for three saves while the manager is loading. They are remembered as one
// request, and a single save runs after the load, when the holder already has money 5.
TEST_F(SaveSystemTest, ThreeSavesDuringOneLoadCollapseIntoOneAfterIt) {
    Prefs().SetString("SaveData_TestSave", Record(5));
    MakeScene(1, true, "", [](engine::Json& j) {
        j["objects"][1]["components"][0]["fields"] = {{"savesDuringLoad", 3}};
    });
    H().savesDuringLoad = 3;
    Frame();
    EXPECT_EQ(H().loads.size(), 1u);
    EXPECT_EQ(H().saveCalls, 1);
    EXPECT_FALSE(H().sawLoadingWhileSaving);
    EXPECT_FALSE(Manager().IsLoading());
    EXPECT_FALSE(Manager().saveRequestedDuringLoad);
    EXPECT_NE(ReadText(FilePath()).find("\"money\":5"), std::string::npos);
}

// Before its first load a holder has money 0, and writing that would replace the stored 50. The
// request waits until the load has filled the holder.
TEST_F(SaveSystemTest, SaveBeforeTheFirstLoadIsDeferredSoDefaultsNeverOverwriteProgress) {
    Prefs().SetString("SaveData_TestSave", Record(50));
    MakeScene();
    // Created, not started: the holder still has its default state.
    Manager().Save();
    EXPECT_EQ(H().saveCalls, 0);
    // Equality with the one-key record shows the entry wasn't rewritten at all, as a save would
    // add the other five keys.
    EXPECT_EQ(Prefs().GetString("SaveData_TestSave"), Record(50));
    Frame();  // the load, then the deferred save
    EXPECT_EQ(H().saveCalls, 1);
    EXPECT_NE(Prefs().GetString("SaveData_TestSave").find("\"money\":50"), std::string::npos);

    // Without a load on start saves write at once.
    MakeScene(1, false);
    H().money = 2;
    Manager().Save();
    EXPECT_NE(Prefs().GetString("SaveData_TestSave").find("\"money\":2"), std::string::npos);
}

// When a holder throws in Load(), the later holders get no data, and a save would then mix loaded
// and default state. So the request made during the load is dropped and the stored 5 survives.
TEST_F(SaveSystemTest, FailingLoadableStopsTheRestAndDropsTheDeferredSave) {
    Prefs().SetString("SaveData_TestSave", Record(5));
    MakeScene(2);
    H(0).failLoad = true;
    H(0).savesDuringLoad = 1;
    engine::LogCapture log;
    Frame();
    EXPECT_EQ(H(0).loads.size(), 1u);
    EXPECT_EQ(H(1).loads.size(), 0u);
    EXPECT_EQ(H(0).saveCalls, 0);
    EXPECT_FALSE(Manager().IsLoading());
    EXPECT_EQ(Prefs().GetString("SaveData_TestSave"), Record(5));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped"));
    EXPECT_TRUE(log.Contains("load failed"));  // the engine's guard logged the failure
}

// The init flag affects the two directions differently. Loading still prefers the stored 5 to the
// initial 100; saving writes the initial data without asking the holders, so their money 6 is not
// stored.
TEST_F(SaveSystemTest, InitFlagSavesTheInitialDataButLoadStillReadsStored) {
    Prefs().SetString("SaveData_TestSave", Record(5));
    MakeScene(1, true, R"("init": true, "initSave": {"money": 100})");
    Frame();
    EXPECT_EQ(H().money, 5);
    H().money = 6;
    Manager().Save();
    EXPECT_NE(Prefs().GetString("SaveData_TestSave").find("\"money\":100"), std::string::npos);
    EXPECT_EQ(H().saveCalls, 0);
}

// The list isn't stripped of duplicates. Each entry is a turn of its own, and because Save() adds
// to the record handed on, the result is 8: 0 + 4, then 4 + 4.
TEST_F(SaveSystemTest, ObjectListedTwiceTakesPartTwice) {
    MakeScene(1, true, "", [](engine::Json& j) {
        j["objects"][0]["components"][0]["fields"]["saveList"] = {"@h0", "@h0"};
    });
    Frame();
    EXPECT_EQ(H().loads.size(), 2u);
    H().money = 4;
    Manager().Save();
    EXPECT_EQ(H().saveCalls, 2);
    EXPECT_NE(Prefs().GetString("SaveData_TestSave").find("\"money\":8"), std::string::npos);
}

TEST_F(SaveSystemTest, WithoutAManagerSaveAndLoadFail) {
    world.reset();
    world = std::make_unique<engine::World>();
    world->CreateEmptyScene("Empty");
    // The static calls depend on a manager in the scene; with none they throw SaveError instead of
    // quietly doing nothing.
    EXPECT_THROW(SaveSystem::Save<TestSave>("TestSave"), LoadSaveSystem::SaveError);
    EXPECT_THROW(SaveSystem::Load<TestSave>("TestSave"), LoadSaveSystem::SaveError);
}

TEST_F(SaveSystemTest, SaveThisSceneFindsTheManagerOrWarns) {
    MakeScene(1, true, "", [](engine::Json& j) {
        j["objects"][0]["id"] = "mgr";
        j["objects"].push_back({{"name", "Saver"},
                                {"components", {{{"type", "LoadSaveSystem.SaveThisScene"},
                                                 {"fields", {{"sceneSaveManager", "@mgr"}}}}}}});
    });
    Frame();
    H().money = 3;
    world->Find("Saver")->GetComponent<LoadSaveSystem::SaveThisScene>()->Save();
    EXPECT_NE(Prefs().GetString("SaveData_TestSave").find("\"money\":3"), std::string::npos);

    // Capture starts before MakeScene(), because the first warning comes while the scene is
    // created, without a frame. Calling Save() later gives a second, different warning and no
    // exception.
    engine::LogCapture log;
    MakeScene(1, true, "", [](engine::Json& j) {
        j["objects"].push_back({{"name", "Saver"}, {"components", {{{"type", "LoadSaveSystem.SaveThisScene"}}}}});
    });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "SaveThisScene: sceneSaveManager does not have a component that implements ISave."));
    world->Find("Saver")->GetComponent<LoadSaveSystem::SaveThisScene>()->Save();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "SaveThisScene: No ISave component found to perform save operation."));
}

}  // namespace

// A scene saves itself when it is replaced and when the game quits, but only after it has loaded.
// Each scene below loads what the one before it left.
TEST_F(SaveSystemTest, SceneEndAndGameCloseSaveTheProgressButNeverBeforeTheFirstLoad) {
    Prefs().SetString("SaveData_TestSave", Record(7));
    // Unloaded before its first frame: nothing was loaded, the stored copy stays.
    MakeScene();
    world.reset();
    // Had the scene saved without loading, the default money 0 would stand here.
    EXPECT_EQ(Prefs().GetString("SaveData_TestSave"), Record(7));

    // Progress made after the last save point is written when the scene goes away.
    MakeScene();
    Frame();
    H().money = 9;
    WriteText(content / "scenes" / "Other.json", R"({"objects": []})");
    ASSERT_TRUE(world->LoadScene("Other"));
    Frame();  // the switch replaces the loaded scene
    EXPECT_NE(Prefs().GetString("SaveData_TestSave").find("\"money\":9"), std::string::npos);

    // And when the game closes.
    MakeScene();
    Frame();
    H().money = 11;
    world->NotifyQuit();
    EXPECT_NE(Prefs().GetString("SaveData_TestSave").find("\"money\":11"), std::string::npos);
}

// A record that loads with a key of the wrong shape loses that field at the
// next save: the stored original is kept beside it first.
TEST_F(SaveSystemTest, RecordWithSkippedKeysIsKeptBesideTheNextSave) {
    // Two values have the wrong type, the text for money and the text for the item's id, so the
    // load reports 2 skipped keys. name is fine and must still arrive.
    const std::string original = R"({"money":"12345","name":"kept","items":[{"id":"x"}]})";
    struct Case {
        const char* where;
        bool inPrefs;
    };
    // Both sources follow the rule but keep the copy in different forms: preferences under another
    // key, the file under another name in the same folder.
    for (const Case c : {Case{"preferences entry", true}, Case{"file", false}}) {
        SCOPED_TRACE(c.where);
        world.reset();
        Prefs().DeleteAll();
        fs::remove_all(data / "SaveData");
        if (c.inPrefs)
            Prefs().SetString("SaveData_TestSave", original);
        else
            WriteText(FilePath(), original);
        engine::LogCapture log;
        MakeScene();
        Frame();
        ASSERT_EQ(H().loads.size(), 1u);
        EXPECT_EQ(H().loads[0].money, 0);
        EXPECT_EQ(H().loads[0].name, "kept");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "loaded with 2 keys skipped"));
        Manager().Save();
        EXPECT_NE(Prefs().GetString("SaveData_TestSave").find("\"money\":0"), std::string::npos);
        std::vector<std::string> kept;
        if (c.inPrefs) {
            // The key of the copy is read from the log line: the searched phrase is 40 characters
            // long, and the length leaves off the last character of the message, which is not part
            // of the key.
            for (const auto& e : log.Entries())
                if (auto at = e.message.find("a copy is kept as the preferences entry "); at != std::string::npos)
                    kept.push_back(Prefs().GetString(e.message.substr(at + 40, e.message.size() - at - 41)));
        } else {
            for (const auto& e : fs::directory_iterator(data / "SaveData"))
                if (e.path().filename().string().rfind("TestSave.json.skipped-", 0) == 0)
                    kept.push_back(ReadText(e.path()));
        }
        EXPECT_EQ(kept, std::vector<std::string>{original});
    }
}

// A preferences store that can't be written is still read; saves of the run go
// to the files, which the next start reads first.
TEST_F(SaveSystemTest, UnwritablePreferencesAreReadAndSavesGoToTheFiles) {
    Prefs().SetString("SaveData_TestSave", Record(5));
    // Root writes any file whatever its mode, so the failure is injected.
    engine::Preferences::FailWritesForTesting(true);
    engine::Preferences::SetDefaultPath(data / "prefs.sqlite");  // reopens it
    // Two passes stand for two starts of the game. The first finds only the stored 5; the second
    // finds 6 in the file and has to prefer it, though the store still holds 5.
    for (int start : {1, 2}) {
        SCOPED_TRACE(start);
        engine::LogCapture log;
        MakeScene();
        Frame();
        ASSERT_EQ(H().loads.size(), 1u);
        EXPECT_EQ(H().loads[0].money, start == 1 ? 5 : 6);
        EXPECT_TRUE(Prefs().IsReadOnly());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 "SaveSystem: the preferences store " + (data / "prefs.sqlite").string() +
                                     " can't be written in this run; SaveData \"TestSave\" is saved to " +
                                     (data / "SaveData").string()));
        H().money = 6;
        Manager().Save();
        EXPECT_EQ(ReadText(FilePath()).find("\"money\":6"), 1u);
        // The world ends before the store is opened anew, so its scene-end save still belongs to
        // the run that is closing.
        world.reset();
        engine::Preferences::SetDefaultPath(data / "prefs.sqlite");  // the next start
    }
    // Writing is allowed again before the reopening, so the failure mode doesn't carry over into
    // later tests.
    engine::Preferences::FailWritesForTesting(false);
    engine::Preferences::SetDefaultPath(data / "prefs.sqlite");
    EXPECT_EQ(Prefs().GetString("SaveData_TestSave"), Record(5));  // the store itself was never changed
}
