/*
 * Checks which folders are picked for saved data and for documents from a flag, environment
 * variables and defaults, and how a product name becomes a folder name. The results are compared
 * as paths. The flag and the product name are process-wide overrides, so a test that sets one
 * clears it before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "env_var.h"

namespace fs = std::filesystem;
using enginetest::EnvVar;

TEST(DataFolder, ResolutionOrder) {
    struct Case {
        const char* name;
        // nullopt means not set at all, while an empty string sets the variable to nothing; the
        // table tests both because they must act alike.
        std::optional<std::string> flag, env, xdg, home;
        fs::path expected;
    };
    const Case cases[] = {
        {"flag wins", "/flag/dir", "/env/dir", "/xdg", "/home/u", "/flag/dir"},
        {"environment next", std::nullopt, "/env/dir", "/xdg", "/home/u", "/env/dir"},
        {"xdg data home", std::nullopt, std::nullopt, "/xdg", "/home/u", "/xdg/Product X"},
        {"relative xdg is ignored", std::nullopt, std::nullopt, "rel/xdg", "/home/u",
         "/home/u/.local/share/Product X"},
        {"empty environment is unset", std::nullopt, "", "", "/home/u", "/home/u/.local/share/Product X"},
        {"home default", std::nullopt, std::nullopt, std::nullopt, "/home/u",
         "/home/u/.local/share/Product X"},
    };
    // The name is added below the XDG and home folders, its space kept. A folder given by flag or
    // GAME_DATA_DIR is used as it stands.
    engine::Settings::Override("productName", "Product X");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three variables are set or unset in each round, so the environment of the test run
        // can't decide a case.
        EnvVar env("GAME_DATA_DIR", c.env), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        engine::SetDataDirOverride(c.flag ? fs::path(*c.flag) : fs::path());
        EXPECT_EQ(engine::DataFolder(), c.expected);
    }
    engine::SetDataDirOverride({});
    engine::Settings::ClearOverrides();
}

TEST(DataFolder, ProductNameBecomesOneSafeFolder) {
    EnvVar env("GAME_DATA_DIR", std::nullopt), xdg("XDG_DATA_HOME", "/xdg");
    engine::Settings::Override("productName", "../a/b");
    // Both slashes become underscores, so the name stays one folder below /xdg and can't lead out
    // of it.
    EXPECT_EQ(engine::DataFolder(), fs::path("/xdg/.._a_b"));
    engine::Settings::Override("productName", "..");
    // ".." has no slash to replace, yet as a folder name it would mean the parent of /xdg. The
    // test leaves the replacement open and asks only that it be another name directly below /xdg.
    EXPECT_EQ(engine::DataFolder().parent_path(), fs::path("/xdg"));
    EXPECT_NE(engine::DataFolder().filename(), "..");
    engine::Settings::ClearOverrides();

    // An empty name gives the second argument. In the next check the line feed turns into one
    // underscore while the Chinese characters are kept.
    EXPECT_EQ(engine::FolderNameOf("", "DefaultCompany"), "DefaultCompany");
    EXPECT_EQ(engine::FolderNameOf("乐园\n", "x"), "乐园_");
}

TEST(DataFolder, RelativeFlagIsMadeAbsolute) {
    engine::SetDataDirOverride("rel/data");
    EXPECT_TRUE(engine::DataFolder().is_absolute());
    EXPECT_EQ(engine::DataFolder(), fs::current_path() / "rel/data");
    engine::SetDataDirOverride({});
}

TEST(DocumentsFolder, EnvironmentThenXdgThenHome) {
    // GAME_DATA_DIR and the flag must both be out of the way, since a given data folder would hold
    // the documents too.
    EnvVar home("HOME", "/home/u"), data("GAME_DATA_DIR", std::nullopt);
    engine::SetDataDirOverride({});
    {
        EnvVar game("GAME_DOCUMENTS_DIR", "/docs"), xdg("XDG_DOCUMENTS_DIR", "/xdocs");
        EXPECT_EQ(engine::DocumentsFolder(), fs::path("/docs"));
    }
    {
        EnvVar game("GAME_DOCUMENTS_DIR", std::nullopt), xdg("XDG_DOCUMENTS_DIR", "/xdocs");
        EXPECT_EQ(engine::DocumentsFolder(), fs::path("/xdocs"));
    }
    EnvVar game("GAME_DOCUMENTS_DIR", std::nullopt), xdg("XDG_DOCUMENTS_DIR", std::nullopt);
    EXPECT_EQ(engine::DocumentsFolder(), fs::path("/home/u/Documents"));
}

// A run with a data folder of its own keeps the desktop copy of its saves in
// it, so two runs with different folders never share one game.
TEST(DocumentsFolder, AGivenDataFolderHoldsIt) {
    EnvVar home("HOME", "/home/u"), xdg("XDG_DOCUMENTS_DIR", "/xdocs"), game("GAME_DOCUMENTS_DIR", std::nullopt);
    {
        EnvVar data("GAME_DATA_DIR", "/run-a");
        EXPECT_EQ(engine::DocumentsFolder(), fs::path("/run-a/Documents"));
        engine::SetDataDirOverride("/run-b");  // the flag wins over the environment
        EXPECT_EQ(engine::DocumentsFolder(), fs::path("/run-b/Documents"));
        // With the flag gone GAME_DATA_DIR still names /run-a, so the next check shows that
        // GAME_DOCUMENTS_DIR wins over a given data folder.
        engine::SetDataDirOverride({});
        EnvVar docs("GAME_DOCUMENTS_DIR", "/docs");  // named outright: that one
        EXPECT_EQ(engine::DocumentsFolder(), fs::path("/docs"));
    }
    EnvVar data("GAME_DATA_DIR", std::nullopt);
    EXPECT_EQ(engine::DocumentsFolder(), fs::path("/xdocs"));
}
