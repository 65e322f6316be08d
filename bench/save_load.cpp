// Save and load of a big save record: 50 fields (numbers, flags, texts) and
// three lists of 1,000 entries (numbers, texts, nested records).
//   BM_SaveRecord: what a save costs the main thread: the saveable pass, its
//     save object handed to the write queue, whose worker builds the record and
//     makes the JSON text (goal: at most 1 ms).
//   BM_SaveRecordBuiltOnMainThread: the same with the record built on the main
//     thread, as for save objects that hold references.
//   BM_SaveRecordTextOnMainThread: the same with the text made on the main
//     thread before it is queued, as saves did before.
//   BM_SaveRecordWritten: the same and waiting until the preferences entry, the
//     file and the shared copy are on disk; /1 also folds the journal into the
//     store each time, which every save did on the main thread before.
//   BM_LoadRecord: reading the stored copy back and handing it to a loadable.
//   BM_RecordToText / BM_TextToRecord: the conversion alone.
//   JumpMinuteWithDiskSaves: one minute of Jump play (3,600 frames) writing its
//     saves to a real disk; counts the frames over 2 ms and those of them that
//     saved (goal: none). /1 writes each save inside its frame, as before.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/jump_bot.h"
#include "core/save/save_manager.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/settings.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/storage/write_queue.h"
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

// The desktop keeps three copies: the shared one goes to a documents folder here.
struct SharedCopyOn {
    explicit SharedCopyOn(const std::filesystem::path& docs) {
        setenv("GAME_DOCUMENTS_DIR", docs.c_str(), 1);
        engine::Settings::Override("productName", "BenchProduct");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(true);
    }
    ~SharedCopyOn() {
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        engine::Settings::ClearOverrides();
        unsetenv("GAME_DOCUMENTS_DIR");
    }
};

void BM_SaveRecord(benchmark::State& state) {
    Scene scene;
    SharedCopyOn shared(scene.dir / "docs");
    for (auto _ : state) LoadSaveSystem::SaveSystem::Save<BigSave>("BigSave");
    LoadSaveSystem::SaveSystem::Flush();  // after the timed loop
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(engine::Preferences::Default().GetString("SaveData_BigSave").size()));
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMillisecond);

void BM_SaveRecordBuiltOnMainThread(benchmark::State& state) {
    Scene scene;
    SharedCopyOn shared(scene.dir / "docs");
    for (auto _ : state)
        LoadSaveSystem::SaveSystem::WriteStoredRecord("BigSave", engine::ToRecord(scene.manager->SaveToSaveSystem()));
    LoadSaveSystem::SaveSystem::Flush();
}
BENCHMARK(BM_SaveRecordBuiltOnMainThread)->Unit(benchmark::kMillisecond);

void BM_SaveRecordTextOnMainThread(benchmark::State& state) {
    Scene scene;
    SharedCopyOn shared(scene.dir / "docs");
    for (auto _ : state)
        LoadSaveSystem::SaveSystem::WriteStored(
            "BigSave", LoadSaveSystem::SaveSystem::ToText(engine::ToRecord(scene.manager->SaveToSaveSystem())));
    LoadSaveSystem::SaveSystem::Flush();
}
BENCHMARK(BM_SaveRecordTextOnMainThread)->Unit(benchmark::kMillisecond);

void BM_SaveRecordWritten(benchmark::State& state) {
    Scene scene;
    SharedCopyOn shared(scene.dir / "docs");
    const bool checkpoint = state.range(0) == 1;
    for (auto _ : state) {
        LoadSaveSystem::SaveSystem::Save<BigSave>("BigSave");
        LoadSaveSystem::SaveSystem::Flush();
        if (checkpoint) engine::Preferences::Default().Save();
    }
}
BENCHMARK(BM_SaveRecordWritten)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

// ---- one minute of Jump play with its saves on disk ----------------------------

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

// Runs round the coin cubes of the first stage and jumps about every 0.7 s (as
// bench/jump_play.cpp does), so coins are collected and saved.
using JumpBot = benchplay::JumpCircleBot;

void JumpMinuteWithDiskSaves(benchmark::State& state) {
    const bool inFrame = state.range(0) == 1;
    engine::SetStderrLevel(engine::LogLevel::Error);
    const std::filesystem::path root = Scene::TempDir();
    engine::SetContentDirOverride({});  // the game's own content
    engine::SetDataDirOverride(root / "data");
    engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
    auto shared = std::make_unique<SharedCopyOn>(root / "docs");
    engine::WriteQueue::SetInline(inFrame);

    std::vector<double> ms;
    std::vector<bool> saved;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Input::ClearAll();
        auto w = std::make_unique<engine::World>();
        if (!w->LoadScene("Jump")) {
            state.SkipWithError("no Jump scene");
            break;
        }
        w->Step(kFrame);
        JumpBot bot(*w);
        if (!bot.Ready()) {
            state.SkipWithError("the Jump scene lacks its player or camera");
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            bot.Frame(i);
            const auto before = engine::WriteQueue::Posted();
            const auto t0 = std::chrono::steady_clock::now();
            w->Step(kFrame);
            const auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            saved.push_back(engine::WriteQueue::Posted() != before);
        }
        state.PauseTiming();
        w.reset();
        engine::WriteQueue::Flush();
        engine::Input::ClearAll();
        std::error_code ec;
        std::filesystem::remove_all(root / "data", ec);  // every minute starts from a new game
        state.ResumeTiming();
    }
    if (!ms.empty()) {
        int over = 0, overSaving = 0, saves = 0;
        double saveMax = 0.0;
        for (std::size_t i = 0; i < ms.size(); ++i) {
            over += ms[i] > 2.0;
            overSaving += ms[i] > 2.0 && saved[i];
            saves += saved[i];
            if (saved[i]) saveMax = std::max(saveMax, ms[i]);
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double runs = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
        state.counters["frames_over_2ms"] = over / runs;
        state.counters["frames_over_2ms_saving"] = overSaving / runs;
        state.counters["saving_frames"] = saves / runs;
        state.counters["saving_frame_max_ms"] = saveMax;
        state.counters["frame_p99_ms"] = sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(sorted.size() * 0.99))];
    }
    engine::WriteQueue::SetInline(false);
    shared.reset();
    engine::Preferences::SetDefaultPath({});
    engine::SetDataDirOverride({});
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(JumpMinuteWithDiskSaves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
