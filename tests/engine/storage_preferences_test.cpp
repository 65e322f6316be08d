/*
 * Checks the SQLite store of typed preferences: values across a reopen, reads with the wrong type,
 * and what happens when the file is broken, locked or not writable. Most tests fill a store in an
 * inner block, so that it is closed before the file is inspected, damaged or opened again. The
 * three failures end differently: a broken file is moved aside and replaced, a locked one is left
 * alone while memory is used, and an unwritable one is still read. The default store's path, the
 * data folder and the switch for failing writes are process-wide and are reset after use.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "engine/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"

namespace fs = std::filesystem;
using engine::Preferences;

namespace {

// Declare it before the stores that use it: locals are destroyed in reverse order, so the stores
// close before their folder is removed.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::path(testing::TempDir()) / "prefs-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        // An exception leaving a destructor would end the program, so a failed removal is ignored.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Names with "-wal" are left out, so a write-ahead log moved along with its store doesn't count as
// a second broken copy.
std::vector<fs::path> BrokenCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename();
        if (name.find(".broken-") != std::string::npos && name.find("-wal") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// Runs one query on a read-only connection of its own and gives the first column of the first row,
// or an empty string if the query fails or has no row.
std::string Pragma(const fs::path& db, const char* sql) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The text belongs to the statement, so it is copied before this call. The statement must be
    // finalized before the close, which refuses while one is open; finalizing null does nothing.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

}  // namespace

TEST(Preferences, TypedValuesSurviveReopen) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    // The explicit length keeps the part after the NUL, where a plain C string would end.
    const std::string nul("a\0b", 3);
    // Serves as key and as value. Pasted into SQL text it would close the statement and drop the
    // table, so reading it back shows that it was handled as data.
    const std::string injection = "'); DROP TABLE preferences; --";
    {
        Preferences p(file);
        EXPECT_TRUE(p.IsPersistent());
        EXPECT_TRUE(p.SetInt("YinSi", 1));
        EXPECT_TRUE(p.SetInt("min", std::numeric_limits<int>::min()));
        EXPECT_TRUE(p.SetFloat("volume", 0.25f));
        // SQLite turns a NaN bound as a real number into NULL, so it needs care to come back. The
        // read below passes 1 as its default to tell a kept NaN from a lost one.
        EXPECT_TRUE(p.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
        EXPECT_TRUE(p.SetFloat("inf", -std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(p.SetString("SaveData_SlideSceneSave", R"({"money":12,"name":"滑梯"})"));
        EXPECT_TRUE(p.SetString("empty", ""));
        EXPECT_TRUE(p.SetString("nul", nul));
        EXPECT_TRUE(p.SetString(injection, injection));
        EXPECT_TRUE(p.Save());
    }
    // The store keeps its journal settings in the file.
    EXPECT_EQ(Pragma(file, "PRAGMA journal_mode"), "wal");

    Preferences p(file);
    EXPECT_EQ(p.GetInt("YinSi"), 1);
    EXPECT_EQ(p.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_FLOAT_EQ(p.GetFloat("volume"), 0.25f);
    EXPECT_TRUE(std::isnan(p.GetFloat("nan", 1.0f)));
    EXPECT_EQ(p.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.GetString("SaveData_SlideSceneSave"), R"({"money":12,"name":"滑梯"})");
    // An empty text is a stored value: the key exists and the fallback is not used.
    EXPECT_TRUE(p.HasKey("empty"));
    EXPECT_EQ(p.GetString("empty", "fallback"), "");
    EXPECT_EQ(p.GetString("nul"), nul);
    EXPECT_EQ(p.GetString(injection), injection);
    EXPECT_TRUE(p.HasKey("volume"));
}

TEST(Preferences, TypesDefaultsAndDeletion) {
    TempDir dir;
    Preferences p(dir.path / "prefs.sqlite");
    EXPECT_EQ(p.GetInt("missing", 7), 7);
    EXPECT_EQ(p.GetString("missing", "x"), "x");
    EXPECT_FALSE(p.HasKey("missing"));

    // A key read with another type than it holds gives the default.
    p.SetInt("n", 5);
    p.SetFloat("f", 1.5f);
    p.SetString("s", "5");
    // Nothing is converted, even where it would be exact, such as the int 5 read as a float or the
    // text "5" read as an int.
    EXPECT_EQ(p.GetFloat("n", -1.0f), -1.0f);
    EXPECT_EQ(p.GetString("n", "d"), "d");
    EXPECT_EQ(p.GetInt("f", -1), -1);
    EXPECT_EQ(p.GetInt("s", -1), -1);

    // Setting another type replaces the value and its type.
    p.SetString("n", "now text");
    EXPECT_EQ(p.GetInt("n", -1), -1);
    EXPECT_EQ(p.GetString("n"), "now text");

    EXPECT_TRUE(p.DeleteKey("n"));
    EXPECT_FALSE(p.HasKey("n"));
    // Deleting a key that isn't there counts as success.
    EXPECT_TRUE(p.DeleteKey("never there"));
    {
        engine::LogCapture log;
        EXPECT_FALSE(p.SetInt(std::string("a\0b", 3), 1));  // keys can't hold NUL
        EXPECT_EQ(log.Count("Preferences: "), 1);
        EXPECT_FALSE(p.HasKey(std::string("a\0b", 3)));
        // The refused key must not have been cut at its NUL and stored as "a".
        EXPECT_FALSE(p.HasKey("a"));
    }
    EXPECT_TRUE(p.HasKey("f"));
    EXPECT_TRUE(p.DeleteAll());
    EXPECT_FALSE(p.HasKey("f"));
    EXPECT_FALSE(p.HasKey("s"));
}

// Files that are not a usable store are moved aside untouched and a fresh,
// lasting store takes their place.
TEST(Preferences, BrokenFileIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they fit a plain function pointer. They return void
        // because the ASSERT macros need that, and a failed one leaves just the lambda.
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"garbage",
         [](const fs::path& f) { ASSERT_TRUE(engine::WriteFileAtomic(f, "this is not a database\n")); }},
        {"truncated header",
         [](const fs::path& f) {
             // The 18 bytes are SQLite's 16-byte signature and the page size 0x1000, or 4096,
             // whose last byte is the literal's own closing NUL. A whole header has 100 bytes, so
             // the file starts like a database and then breaks off.
             ASSERT_TRUE(engine::WriteFileAtomic(f, std::string("SQLite format 3\0\x10", 18)));
         }},
        {"foreign table",
         [](const fs::path& f) {
             sqlite3* h = nullptr;
             sqlite3_open(f.c_str(), &h);
             // This is a sound database that opens without error. Its table has the store's name
             // but other columns, so opening alone can't tell that it is unusable.
             sqlite3_exec(h, "CREATE TABLE preferences(name TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(h);
         }},
        {"damaged page",
         [](const fs::path& f) {
             {
                 // 300 values of 40 bytes make 12000 bytes, and the keys and row data take the
                 // file past the 12288 checked below. The block closes the store first, which
                 // brings the write-ahead log's content into the file.
                 Preferences p(f);
                 for (int i = 0; i < 300; ++i) p.SetString("key" + std::to_string(i), std::string(40, 'v'));
             }
             auto bytes = engine::ReadFile(f);
             ASSERT_TRUE(bytes && bytes->size() > 3 * 4096);
             // Overwrites bytes 4096 to 12287 and leaves the first 4096, with the header, intact,
             // so the damage lies behind a good start.
             std::fill(bytes->begin() + 4096, bytes->begin() + 3 * 4096, '\xa5');
             ASSERT_TRUE(engine::WriteFileAtomic(f, *bytes));
         }},
        {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path / "prefs.sqlite";
        c.make(file);
        // For the folder case this holds nothing, and so does the read of the moved copy, so the
        // comparison below works there too.
        const auto before = engine::ReadFile(file);
        {
            engine::LogCapture log;
            Preferences p(file);
            EXPECT_EQ(log.Count("Preferences: "), 1);
            EXPECT_TRUE(p.IsPersistent());
            EXPECT_TRUE(p.SetInt("YinSi", 1));
        }
        const auto aside = BrokenCopies(dir.path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(engine::ReadFile(aside[0]) == before) << "the broken file was changed";
        engine::LogCapture log;
        // The second opening must find the value and log nothing, which shows that the replacement
        // is a lasting store and not one in memory.
        Preferences reopened(file);
        EXPECT_EQ(reopened.GetInt("YinSi"), 1);
        EXPECT_EQ(log.Entries().size(), 0u);
    }
}

// A store another program holds locked is not broken: it must not be moved aside.
TEST(Preferences, LockedFileIsLeftAloneAndMemoryIsUsed) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    {
        Preferences p(file);
        p.SetInt("kept", 3);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In write-ahead mode BEGIN EXCLUSIVE alone would still let others read. The exclusive locking
    // mode shuts them out entirely, so the store below can't even load its values.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        engine::LogCapture log;
        Preferences p(file);
        EXPECT_FALSE(p.IsPersistent());
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Preferences: "), 1);
        EXPECT_TRUE(p.SetInt("session", 1));  // still usable for this run
        EXPECT_EQ(p.GetInt("session"), 1);
    }
    // The lock has to be given back before the last store opens, which then finds the value saved
    // at the start.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(BrokenCopies(dir.path).empty());
    Preferences p(file);
    EXPECT_EQ(p.GetInt("kept"), 3);
}

TEST(Preferences, DefaultStoreOpensInDataFolderAndCanBeRedirected) {
    TempDir dir;
    engine::SetDataDirOverride(dir.path / "data");
    // An empty path selects prefs.sqlite in the data folder, so the folder is redirected before
    // the default store is first used here.
    Preferences::SetDefaultPath({});
    Preferences::Default().SetString("k", "v");
    EXPECT_EQ(Preferences::Default().Path(), dir.path / "data" / "prefs.sqlite");
    EXPECT_TRUE(fs::exists(dir.path / "data" / "prefs.sqlite"));

    Preferences::SetDefaultPath(dir.path / "other.sqlite");
    // The other file starts without the key, and going back finds it again, so a change of path
    // neither copies nor loses values.
    EXPECT_FALSE(Preferences::Default().HasKey("k"));
    Preferences::SetDefaultPath({});
    EXPECT_EQ(Preferences::Default().GetString("k"), "v");
    Preferences::SetDefaultPath({});
    engine::SetDataDirOverride({});
}

// A store that can be read but not written keeps its values readable; changes
// live in memory for the run and the file stays as it was.
TEST(Preferences, UnwritableFileIsReadAndChangesStayInMemory) {
    struct Case {
        const char* name;
        bool readOnlyModes;  // chmod file and folder (a root user writes them anyway)
        // Passed to FailWritesForTesting, so that this failure is also covered when the tests run
        // as root.
        bool injected;
    };
    const Case cases[] = {{"read-only file and folder", true, false}, {"injected failure", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readOnlyModes && geteuid() == 0) continue;  // modes don't stop root
        TempDir dir;
        const fs::path folder = dir.path / "store";
        const fs::path file = folder / "prefs.sqlite";
        {
            Preferences p(file);
            p.SetInt("kept", 3);
            p.SetString("text", "saved");
        }
        if (c.readOnlyModes) {
            fs::permissions(file, fs::perms::owner_read);
            // The folder loses its write permission as well, because SQLite creates its -wal and
            // -shm files beside the database.
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        }
        // Set after the first store has saved its values and reset before the last one opens; left
        // on, it would reach other stores in the process.
        Preferences::FailWritesForTesting(c.injected);
        {
            engine::LogCapture log;
            Preferences p(file);
            EXPECT_TRUE(p.IsReadOnly());
            EXPECT_FALSE(p.IsPersistent());
            EXPECT_EQ(p.GetInt("kept"), 3);
            EXPECT_EQ(p.GetString("text"), "saved");
            EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Preferences: " + file.string() + " can't be written"));
            EXPECT_TRUE(log.Contains("in memory for this run"));
            EXPECT_TRUE(p.SetString("text", "changed"));
            EXPECT_EQ(p.GetString("text"), "changed");
        }
        Preferences::FailWritesForTesting(false);
        // The permissions come back so that the store can be written again and the temporary
        // folder removed.
        if (c.readOnlyModes) fs::permissions(folder, fs::perms::owner_all);
        if (c.readOnlyModes) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        Preferences p(file);
        EXPECT_TRUE(p.IsPersistent());
        // The old text shows that "changed" stayed in memory and never reached the file.
        EXPECT_EQ(p.GetString("text"), "saved");
        EXPECT_TRUE(BrokenCopies(folder).empty());
    }
}
