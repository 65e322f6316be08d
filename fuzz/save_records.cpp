// Any bytes as a game's stored save record, loaded as the game loads it: the
// text is parsed and read into the game's record type (fields of the wrong type
// are skipped), then handed to the real save manager and loadables of the
// game's scene. Nothing may crash, leak or overflow, and a save right after the
// load must write a record that parses again.
//
// Built once per game by game_fuzz_save() in fuzz/CMakeLists.txt, which names
// the record type (FUZZ_RECORD), its header (FUZZ_RECORD_HEADER) and the scene
// (FUZZ_SCENE). The scene is loaded once per process; an input costs the parse
// and one load (no frame runs: the clocks never see the loaded values move).

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include FUZZ_RECORD_HEADER
#include "core/save/save_manager.h"
#include "core/save/save_system.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/types.h"
#include "engine/world.h"

namespace {

using Record = FUZZ_RECORD;
using Manager = LoadSaveSystem::SaveManager<Record>;

struct Scene {
    std::filesystem::path dir;
    engine::World* world = nullptr;  // lives for the whole run

    Scene() {
        engine::SetStderrLevel(engine::LogLevel::Error);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz-save-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(dir / "data");
        engine::Preferences::SetDefaultPath(":memory:");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        world = new engine::World();
        if (!world->LoadSceneNow(FUZZ_SCENE)) __builtin_trap();
        world->Step(0.0f);  // the scene's own first load (nothing stored: the initial record)
        if (!core::SingletonMono<Manager>::Instance()) __builtin_trap();
    }
    ~Scene() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string error;
    const auto stored = LoadSaveSystem::SaveSystem::Parse(text, error);
    if (!stored) {
        if (error.empty()) __builtin_trap();  // an unreadable copy always says why
        return 0;                             // set aside by the loader; nothing to load
    }
    Record record{};
    engine::FromRecord(*stored, record);

    Manager* manager = core::SingletonMono<Manager>::Instance();
    if (!manager) __builtin_trap();
    try {
        manager->LoadToLoadSystem(record);
    } catch (const std::exception&) {
        // A loadable that refuses the record throws; the caller logs it and the game goes on.
    }

    const Record saved = manager->SaveToSaveSystem();
    const std::string written = LoadSaveSystem::SaveSystem::ToText(engine::ToRecord(saved));
    if (!LoadSaveSystem::SaveSystem::Parse(written, error)) __builtin_trap();
    return 0;
}
