/*
 * Checks how settings are resolved from a JSON file, GAME_SET_ environment variables and
 * overrides, and how the content folder is chosen. The fixture gives each test a temporary folder;
 * UseFile writes the settings text there, points the content folder at it and reloads. Environment
 * values are set before the reload that should see them. Overrides are shared by the whole
 * process, so TearDown clears them to keep one test from changing the next.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "env_var.h"
#include "test_paths.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

using enginetest::EnvVar;

// A content folder of its own with the given settings file (nullopt: none).
class SettingsTest : public testing::Test {
  protected:
    // With nullopt nothing is written and nothing removed, so a file from an earlier call stays
    // unless the caller deletes it first. An empty string is different: it makes an empty file.
    void UseFile(std::optional<std::string> text) {
        if (text) {
            ASSERT_TRUE(engine::WriteFileAtomic(dir_ / "settings.json", *text));
        }
        // The folder has to be set before the reload, or the settings would be read from the
        // folder used before.
        engine::SetContentDirOverride(dir_);
        Settings::Reload();
    }
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string of its
        // own.
        std::string tmpl = (fs::path(testing::TempDir()) / "settings-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    void TearDown() override {
        Settings::ClearOverrides();
        engine::SetContentDirOverride({});
        engine::SetDataDirOverride({});
        // With an error_code a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

}  // namespace

TEST_F(SettingsTest, FileThenEnvironmentThenFlag) {
    EnvVar a("GAME_SET_hostChannel", "EnvChannel"), b("GAME_SET_audioVolume", "0.5"),
        c("GAME_SET_newKey", "fromEnv");
    UseFile(R"({"productName":"FileName","hostChannel":"FileChannel","audioVolume":0.8,"bloom":true})");
    Settings::Override("audioVolume", "0.25");
    Settings::Override("cityLookupUrl", "https://city.example.test");

    EXPECT_EQ(Settings::ProductName(), "FileName");                     // file only
    EXPECT_EQ(Settings::HostChannel(), "EnvChannel");                   // environment over file
    EXPECT_FLOAT_EQ(Settings::AudioVolume(), 0.25f);                    // flag over environment over file
    EXPECT_EQ(Settings::CityLookupUrl(), "https://city.example.test");  // flag, key not in the file
    EXPECT_EQ(Settings::GetString("newKey"), "fromEnv");                // unknown keys are kept as text
    EXPECT_EQ(Settings::HolidayLookupUrl(), "");                        // unset
    EXPECT_FALSE(Settings::Has("holidayLookupUrl"));
    EXPECT_TRUE(Settings::Has("newKey"));

    // Flags given before the first read still win once the file is read again.
    Settings::Override("productName", "FlagName");
    Settings::Reload();
    EXPECT_EQ(Settings::ProductName(), "FlagName");
    // No reload follows, so dropping the override alone has to uncover the file's value.
    Settings::ClearOverrides();
    EXPECT_EQ(Settings::ProductName(), "FileName");
}

TEST_F(SettingsTest, EnvironmentKeysMatchWithoutCase) {
    EnvVar a("GAME_SET_AUDIOVOLUME", "0");
    UseFile(R"({"audioVolume":0.8})");
    EXPECT_FLOAT_EQ(Settings::AudioVolume(), 0.0f);
}

TEST_F(SettingsTest, TypedReads) {
    UseFile(
        R"({"i":"42","f":3,"b":"off","big":1e12,"half":2.5,"list":["一","二"],"mixed":["a",1],"obj":{}})");
    EXPECT_EQ(Settings::GetInt("i"), 42);
    EXPECT_FLOAT_EQ(Settings::GetFloat("f"), 3.0f);
    EXPECT_FALSE(Settings::GetBool("b", true));
    // 1e12 is above 2147483647, the largest 32-bit int, and 2.5 has a fraction. Both give the
    // caller's default of -1, not a clamped or rounded number.
    EXPECT_EQ(Settings::GetInt("big", -1), -1);   // out of range
    EXPECT_EQ(Settings::GetInt("half", -1), -1);  // not whole
    EXPECT_EQ(Settings::GetStringList("list"), (std::vector<std::string>{"一", "二"}));
    // One number among the texts makes the whole list unusable; "a" is not kept on its own.
    EXPECT_TRUE(Settings::GetStringList("mixed").empty());
    EXPECT_EQ(Settings::GetString("obj", "d"), "d");
    EXPECT_EQ(Settings::GetString("f"), "3");

    // Overrides are plain text. Text holding a JSON array gives its items, other text becomes a
    // list of one line, and empty text gives an empty list.
    Settings::Override("list", R"(["x","y"])");
    EXPECT_EQ(Settings::GetStringList("list"), (std::vector<std::string>{"x", "y"}));
    Settings::Override("list", "just one line");
    EXPECT_EQ(Settings::GetStringList("list"), (std::vector<std::string>{"just one line"}));
    Settings::Override("list", "");
    EXPECT_TRUE(Settings::GetStringList("list").empty());

    // Volume stays within 0..1 whatever is given.
    Settings::Override("audioVolume", "7");
    EXPECT_FLOAT_EQ(Settings::AudioVolume(), 1.0f);
    // NaN fails every comparison, so std::clamp would hand it back unchanged. The getter has to
    // end on a real number here, and 1 is also what it gives when no volume is set.
    Settings::Override("audioVolume", "nan");
    EXPECT_FLOAT_EQ(Settings::AudioVolume(), 1.0f);
}

TEST_F(SettingsTest, MistypedOverrideFallsBackToLowerLayerWithOneWarning) {
    UseFile(R"({"vsync":false,"audioVolume":0.5})");
    // Neither text can be read as its type, so the file's false and 0.5 show through. Vsync is
    // read twice to show that the warning comes once for the key and not with each read.
    Settings::Override("vsync", "maybe");
    Settings::Override("audioVolume", "loud");
    engine::LogCapture log;
    EXPECT_FALSE(Settings::Vsync());
    EXPECT_FALSE(Settings::Vsync());
    EXPECT_FLOAT_EQ(Settings::AudioVolume(), 0.5f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Settings: value of 'vsync'"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Settings: value of 'audioVolume'"), 1);
}

TEST_F(SettingsTest, LoadErrorsKeepDefaults) {
    // In order: no file, JSON cut off in the middle, an array where an object is needed, an empty
    // file, and bytes that are not valid UTF-8.
    const std::optional<std::string> files[] = {std::nullopt, "{\"productName\": ", "[1,2]", "", "\xff\xfe"};
    for (const auto& file : files) {
        SCOPED_TRACE(file ? *file : "no file");
        EnvVar env("GAME_SET_hostChannel", "EnvChannel");
        // The file of the previous round must go, because UseFile writes nothing for nullopt.
        // Removing a file that isn't there is no error.
        fs::remove(dir_ / "settings.json");
        engine::LogCapture log;
        UseFile(file);
        EXPECT_EQ(log.Count("Settings: "), 1);
        EXPECT_EQ(Settings::ProductName(), "PlayGround");
        EXPECT_TRUE(Settings::Bloom());
        EXPECT_FLOAT_EQ(Settings::AudioVolume(), 1.0f);
        EXPECT_EQ(Settings::HostChannel(), "EnvChannel");  // overrides still apply
        // The count is taken again after the reads: falling back to defaults must not add a
        // message for each getter.
        EXPECT_EQ(log.Count("Settings: "), 1);
    }
}

TEST_F(SettingsTest, ShippedSettingsFileIsComplete) {
    // Takes back the fixture's folder and, with the next line, the environment's, so the reload
    // reads the default content folder.
    engine::SetContentDirOverride({});
    EnvVar env("GAME_CONTENT_DIR", std::nullopt);
    engine::LogCapture log;
    Settings::Reload();
    EXPECT_EQ(log.Entries().size(), 0u);
    for (const char* key : {"productName", "companyName", "hostChannel", "cityLookupUrl", "holidayLookupUrl",
                            "legalLines", "audioVolume", "bloom", "vsync"})
        EXPECT_TRUE(Settings::Has(key)) << key;
    EXPECT_FALSE(Settings::ProductName().empty());
    EXPECT_FALSE(Settings::LegalLines().empty());
    EXPECT_EQ(log.Entries().size(), 0u);  // every value has the type its getter expects
}

TEST_F(SettingsTest, ContentDirOrder) {
    {
        EnvVar env("GAME_CONTENT_DIR", "/env/content");
        EXPECT_EQ(engine::ContentDir(), fs::path("/env/content"));
        engine::SetContentDirOverride("/flag/content");
        EXPECT_EQ(engine::ContentDir(), fs::path("/flag/content"));
        EXPECT_EQ(engine::ContentPath("scenes/Boot.json"), fs::path("/flag/content/scenes/Boot.json"));
        engine::SetContentDirOverride({});
    }
    // nullopt unsets the variable, so a value from the shell running the tests can't stand in for
    // the built-in folder.
    EnvVar env("GAME_CONTENT_DIR", std::nullopt);
    EXPECT_EQ(engine::ContentDir(), fs::path(gametest::BuiltContentDir()));
}

TEST_F(SettingsTest, PlatformFlagsAreAppliedAndRemoved) {
    UseFile(R"({"hostChannel":"File"})");
    const std::string content = dir_.string();
    // Values come both as the next argument and after an equals sign. In "--set=bloom=false" the
    // first equals sign ends the flag and the second belongs to the setting. The last --set has no
    // value, which must give a warning and not a read past the end of the array.
    const char* argv[] = {"game",
                          "--headless",
                          "--set",
                          "hostChannel=OPPO",
                          "--data-dir=/tmp/d",
                          "--content-dir",
                          content.c_str(),
                          "--set=bloom=false",
                          "--seconds",
                          "3",
                          "--set"};
    engine::LogCapture log;
    const auto rest = engine::ApplyPlatformFlags(static_cast<int>(std::size(argv)), argv);
    // Arguments meant for others come back in their order, without the program name.
    EXPECT_EQ(rest, (std::vector<std::string>{"--headless", "--seconds", "3"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Settings: --set needs a value"), 1);
    EXPECT_EQ(Settings::HostChannel(), "OPPO");
    EXPECT_FALSE(Settings::Bloom());
    EXPECT_EQ(engine::DataFolder(), fs::path("/tmp/d"));
    EXPECT_EQ(engine::ContentDir(), dir_);

    EXPECT_FALSE(Settings::OverrideFromText("=x"));
    EXPECT_FALSE(Settings::OverrideFromText("novalue"));
    // The text is split at its first equals sign, so the key is "k" and the value "a=b". An empty
    // key or a text without the sign is refused.
    EXPECT_TRUE(Settings::OverrideFromText("k=a=b"));
    EXPECT_EQ(Settings::GetString("k"), "a=b");
}
