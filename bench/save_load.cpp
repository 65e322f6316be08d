// Save and load of a big save record: 50 fields (numbers, flags, texts) and
// three lists of 1,000 entries (numbers, texts, nested records).
//   BM_SaveRecord: the saveable pass, JSON text, preferences entry and file.
//   BM_LoadRecord: reading the stored copy back and handing it to a loadable.
//   BM_RecordToText / BM_TextToRecord: the conversion alone.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/save/save_manager.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/types.h"
#include "engine/world.h"

namespace {

struct Slot {
    int id = 0;
    std::string name;
    std::int64_t count = 0;
    bool unlocked = false;
};

#define BIG_FIELDS(X)                                                                                      \
    X(int, i0) X(int, i1) X(int, i2) X(int, i3) X(int, i4) X(int, i5) X(int, i6) X(int, i7) X(int, i8)    \
    X(int, i9) X(int, i10) X(int, i11) X(int, i12) X(int, i13) X(int, i14) X(std::int64_t, l0)            \
    X(std::int64_t, l1) X(std::int64_t, l2) X(std::int64_t, l3) X(std::int64_t, l4) X(std::int64_t, l5)   \
    X(std::int64_t, l6) X(std::int64_t, l7) X(std::int64_t, l8) X(std::int64_t, l9) X(float, f0)          \
    X(float, f1) X(float, f2) X(float, f3) X(float, f4) X(float, f5) X(float, f6) X(float, f7)            \
    X(float, f8) X(float, f9) X(bool, b0) X(bool, b1) X(bool, b2) X(bool, b3) X(bool, b4)                 \
    X(std::string, s0) X(std::string, s1) X(std::string, s2) X(std::string, s3) X(std::string, s4)       \
    X(std::string, s5) X(std::string, s6)

struct BigSave {
#define DECLARE(T, N) T N{};
    BIG_FIELDS(DECLARE)
#undef DECLARE
    std::vector<int> numbers;       // field 48
    std::vector<std::string> texts;  // field 49
    std::vector<Slot> slots;         // field 50
};

BigSave MakeBig() {
    BigSave s;
    s.i3 = 123456;
    s.l5 = 9'000'000'000LL;
    s.f2 = 0.25f;
    s.s1 = "金币不足";
    for (int i = 0; i < 1000; ++i) {
        s.numbers.push_back(i * 7);
        s.texts.push_back("item-" + std::to_string(i));
        s.slots.push_back({i, "slot-" + std::to_string(i), i * 1000LL, i % 2 == 0});
    }
    return s;
}

class BigSaveManager : public LoadSaveSystem::SaveManager<BigSave> {
public:
    std::string SaveFileName() const override { return "BigSave"; }
};

class BigPart : public engine::Component,
                public LoadSaveSystem::ISaveable<BigSave>,
                public LoadSaveSystem::ILoadable<BigSave> {
public:
    BigSave state = MakeBig();
    BigSave Save(BigSave) override { return state; }
    void Load(const BigSave& data) override { state = data; }
};

}  // namespace

ENGINE_TYPE(Slot, "Bench.Slot") {
    type.Field("id", &Slot::id).Field("name", &Slot::name).Field("count", &Slot::count).Field("unlocked", &Slot::unlocked);
}
ENGINE_TYPE(BigSave, "Bench.BigSave") {
#define REGISTER(T, N) type.Field(#N, &BigSave::N);
    BIG_FIELDS(REGISTER)
#undef REGISTER
    type.Field("numbers", &BigSave::numbers).Field("texts", &BigSave::texts).Field("slots", &BigSave::slots);
}
ENGINE_TYPE(BigSaveManager, "Bench.BigSaveManager") { LoadSaveSystem::SaveManager<BigSave>::RegisterFields(type); }
ENGINE_TYPE(BigPart, "Bench.BigPart") { type.Base<engine::Component>(); }

namespace {

struct Scene {
    std::filesystem::path dir;
    engine::World world;
    BigPart* part = nullptr;
    BigSaveManager* manager = nullptr;

    static std::filesystem::path TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-save-XXXXXX").string();
        return mkdtemp(tmpl.data());
    }
    Scene() : dir(Prepare()) {
        world.CreateEmptyScene("Bench");
        engine::Entity* e = world.CreateEntity("Save");
        part = e->AddComponent<BigPart>();
        manager = e->AddComponent<BigSaveManager>();
        manager->loadOnStart = false;
        manager->saver.saveables = {engine::Ref<LoadSaveSystem::ISaveable<BigSave>>(part)};
        manager->loader.loadables = {engine::Ref<LoadSaveSystem::ILoadable<BigSave>>(part)};
        // Saves write at once when the scene doesn't load on start.
        manager->LoadToLoadSystem(part->state);
    }
    ~Scene() {
        engine::Preferences::SetDefaultPath({});
        engine::SetDataDirOverride({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static std::filesystem::path Prepare() {
        auto d = TempDir();
        engine::SetStderrLevel(engine::LogLevel::Error);
        engine::SetDataDirOverride(d / "data");
        engine::SetContentDirOverride(d / "content");
        engine::Preferences::SetDefaultPath(d / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        return d;
    }
};

void BM_SaveRecord(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) LoadSaveSystem::SaveSystem::Save<BigSave>("BigSave");
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(engine::Preferences::Default().GetString("SaveData_BigSave").size()));
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMillisecond);

void BM_LoadRecord(benchmark::State& state) {
    Scene scene;
    LoadSaveSystem::SaveSystem::Save<BigSave>("BigSave");
    for (auto _ : state) LoadSaveSystem::SaveSystem::Load<BigSave>("BigSave");
    if (scene.part->state.slots.size() != 1000) state.SkipWithError("the load lost entries");
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMillisecond);

void BM_RecordToText(benchmark::State& state) {
    engine::World world;
    const BigSave big = MakeBig();
    for (auto _ : state) benchmark::DoNotOptimize(LoadSaveSystem::SaveSystem::ToText(engine::ToRecord(big)));
}
BENCHMARK(BM_RecordToText)->Unit(benchmark::kMillisecond);

void BM_TextToRecord(benchmark::State& state) {
    engine::World world;
    const std::string text = LoadSaveSystem::SaveSystem::ToText(engine::ToRecord(MakeBig()));
    for (auto _ : state) benchmark::DoNotOptimize(LoadSaveSystem::SaveSystem::CreateSaveData<BigSave>(text));
}
BENCHMARK(BM_TextToRecord)->Unit(benchmark::kMillisecond);

}  // namespace
