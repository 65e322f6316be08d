// Any bytes as a stored save (the preferences entry or the save file): loading
// must not crash, and the loadable must get either the initial data (when the
// bytes aren't a readable JSON object) or exactly what a fresh record reads from
// that object - never anything else.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save/save_manager.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/types.h"
#include "engine/world.h"

namespace {

enum class Kind { A = 0, B = 1 };

struct Entry {
    int id = 0;
    std::string label;
    std::vector<float> values;
};

// Field types are mixed on purpose: numbers, text, an enum, a nested list, a map and an optional.
// The scalars start at values other than zero, false or empty, so a load that cleared a field
// instead of leaving its initial value shows up in the comparison.
struct FuzzSave {
    int money = 1;
    std::int64_t score = 2;
    float speed = 3.0f;
    bool flag = true;
    std::string name = "init";
    Kind kind = Kind::B;
    std::vector<int> list = {4, 5};
    std::vector<Entry> entries;
    std::map<std::string, int> counts;
    std::optional<int> maybe;
};

class FuzzSaveManager : public LoadSaveSystem::SaveManager<FuzzSave> {
public:
    std::string SaveFileName() const override { return "FuzzSave"; }
};

// Keeps what it was handed as JSON rather than as a FuzzSave, so the check can compare two records
// without an equality operator for each field type.
class Sink : public engine::Component, public LoadSaveSystem::ILoadable<FuzzSave> {
public:
    int calls = 0;
    engine::Json got;
    void Load(const FuzzSave& data) override {
        ++calls;
        got = engine::ToRecord(data);
    }
};

}  // namespace

ENGINE_TYPE(Entry, "Fuzz.Entry") { type.Field("id", &Entry::id).Field("label", &Entry::label).Field("values", &Entry::values); }
ENGINE_TYPE(FuzzSave, "Fuzz.FuzzSave") {
    type.Field("money", &FuzzSave::money)
        .Field("score", &FuzzSave::score)
        .Field("speed", &FuzzSave::speed)
        .Field("flag", &FuzzSave::flag)
        .Field("name", &FuzzSave::name)
        .Field("kind", &FuzzSave::kind)
        .Field("list", &FuzzSave::list)
        .Field("entries", &FuzzSave::entries)
        .Field("counts", &FuzzSave::counts)
        .Field("maybe", &FuzzSave::maybe);
}
ENGINE_TYPE(FuzzSaveManager, "Fuzz.FuzzSaveManager") { LoadSaveSystem::SaveManager<FuzzSave>::RegisterFields(type); }
ENGINE_TYPE(Sink, "Fuzz.Sink") { type.Base<engine::Component>(); }

namespace {

struct Setup {
    std::filesystem::path dir;
    engine::World* world = nullptr;
    Sink* sink = nullptr;
    FuzzSaveManager* manager = nullptr;

    Setup() {
        engine::SetStderrLevel(engine::LogLevel::Error);
        // mkdtemp writes the real name over the X's, so it needs a writable buffer and not a
        // temporary's c_str().
        std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz-save-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(dir / "data");
        engine::SetContentDirOverride(dir / "content");
        engine::Preferences::SetDefaultPath(":memory:");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        world = new engine::World();  // lives for the whole run
        world->CreateEmptyScene("Fuzz");
        engine::Entity* e = world->CreateEntity("Save");
        sink = e->AddComponent<Sink>();
        manager = e->AddComponent<FuzzSaveManager>();  // loadOnStart, but no frame ever runs
        // The loader's list is filled by hand with the sink alone, so the call count and the data
        // seen come from one loadable.
        manager->loader.loadables = {engine::Ref<LoadSaveSystem::ILoadable<FuzzSave>>(sink)};
    }
    // The error_code overload is used because an exception leaving a destructor would end the
    // process.
    ~Setup() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

// Stores the input one way, loads it through SaveSystem, then builds the expected record straight
// from the same bytes and compares the two.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::Preferences& prefs = engine::Preferences::Default();
    // The world and stores outlive an input, so both places a save can come from are emptied
    // first; otherwise the last input's save could be loaded in place of this one.
    prefs.DeleteAll();
    std::error_code ec;
    std::filesystem::remove_all(setup.dir / "data" / "SaveData", ec);
    // The parity of the size picks the store: 4 bytes go to the preferences entry, 5 to the file.
    // An empty input becomes an empty entry.
    if (size % 2 == 0)
        prefs.SetString("SaveData_FuzzSave", bytes);
    else {
        std::filesystem::create_directories(setup.dir / "data" / "SaveData", ec);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the load reads the file. Binary mode keeps the bytes as they are.
        std::ofstream(setup.dir / "data" / "SaveData" / "FuzzSave.json", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    setup.sink->calls = 0;
    LoadSaveSystem::SaveSystem::Load<FuzzSave>("FuzzSave");
    if (setup.sink->calls != 1) __builtin_trap();

    // What the loadable must have seen.
    FuzzSave expected{};
    // With exceptions off, bad text gives a discarded value instead of a throw. Text such as [1]
    // parses but is no object, so expected keeps its initial values.
    const engine::Json parsed = engine::Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) engine::FromRecord(parsed, expected);
    engine::Json want = engine::ToRecord(expected);
    // A strict dump throws on a string that isn't valid UTF-8; replace mode substitutes such
    // bytes, the same way on both sides.
    if (want.dump(-1, ' ', false, engine::Json::error_handler_t::replace) !=
        setup.sink->got.dump(-1, ' ', false, engine::Json::error_handler_t::replace))
        __builtin_trap();
    // A save of what was loaded must write readable JSON again.
    std::string error;
    if (!LoadSaveSystem::SaveSystem::Parse(LoadSaveSystem::SaveSystem::ToText(setup.sink->got), error)) __builtin_trap();
    return 0;
}
