#pragma once
// The online clock and the pass-time label shared by the games' online panels.
//
// OnlineClock<Derived, Data, WriteSave> counts the whole seconds of game time
// spent in the scene (`onlineTime`, kept in the game's save data `Data`) and
// writes the save every 20 s of play. PassTimeBase<Derived, Data, Clock>
// records, once, the online time at which its label is first shown.
//
// Each game derives its own named class from these (the names are what its
// scenes and saves refer to) and registers the fields with ENGINE_TYPE:
//   class OnlineTimeManager : public Online::OnlineClock<OnlineTimeManager, SlideSaveData,
//                                                        &SaveIfSceneHasManager> {
//     public:
//       static constexpr const char* kLogName = "OnlineTimeManager";
//   };
// `Data` has `onlineTime` / `passTime` (std::int64_t); `WriteSave(who)` writes
// the game's save when the scene has a save manager and is silent otherwise.
//
// Choices made here:
// - A negative online time from a damaged save is read as 0 (logged); the
//   count stops at the top of its range (a save may hold any number there).
// - The pass time is recorded at the first frame after the label is shown, and
//   not before the scene's save has loaded: it never reads or writes the
//   unloaded progress.

#include <cmath>
#include <cstdint>

#include "core/save/save_interfaces.h"
#include "core/save/save_manager.h"
#include "core/singletons/singleton_mono.h"
#include "core/tools/number_type.h"
#include "core/tools/saturating.h"
#include "engine/clock.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace Online {

using SaveWriter = void (*)(const char* who);

// The scene's save manager for `Data`, or nullptr when the scene has none
// (Instance() never creates a manager of an abstract type).
template <class Data>
LoadSaveSystem::SaveManager<Data>* SceneSaveManager() {
    return core::SingletonMono<LoadSaveSystem::SaveManager<Data>>::Instance();
}

inline std::int64_t NotNegative(std::int64_t value, const char* who, const char* field) {
    if (value >= 0) return value;
    engine::LogWarningF("{}: the saved {} was negative ({}); read as 0", who, field, value);
    return 0;
}

template <class Derived, class Data, SaveWriter WriteSave>
class OnlineClock : public core::SingletonMono<Derived>,
                    public LoadSaveSystem::ISaveable<Data>,
                    public LoadSaveSystem::ILoadable<Data> {
  public:
    static constexpr float kSaveInterval = 20.0f;

    std::int64_t onlineTime = 0;  // whole seconds
    float _accumulator = 0.0f;    // the fraction of a second not yet counted
    float _saveAccumulator = 0.0f;

    void OnUpdate() override { Advance(engine::Time().deltaTime); }

    // One frame of `dt` seconds of game time.
    void Advance(float dt) {
        if (!(dt > 0.0f)) return;
        _accumulator += dt;
        if (_accumulator >= 1.0f) {
            const float whole = std::floor(_accumulator);
            onlineTime = Tools::SaturatingAdd(onlineTime, static_cast<std::int64_t>(whole));
            _accumulator -= whole;
        }
        _saveAccumulator += dt;
        if (_saveAccumulator >= kSaveInterval) {
            _saveAccumulator -= kSaveInterval;
            WriteSave(Derived::kLogName);
        }
    }

    // Test operation: +60 s, logged, saved.
    void Spend1Minute() {
        onlineTime = Tools::SaturatingAdd(onlineTime, 60);
        engine::LogInfoF("[Test] Added 60 seconds. Current Online Time: {} seconds.", onlineTime);
        WriteSave(Derived::kLogName);
    }

    Data Save(Data data) override {
        data.onlineTime = onlineTime;
        return data;
    }
    void Load(const Data& data) override {
        onlineTime = NotNegative(data.onlineTime, Derived::kLogName, "online time");
    }
};

template <class Derived, class Data, class Clock, SaveWriter WriteSave>
class PassTimeBase : public engine::Component,
                     public LoadSaveSystem::ISaveable<Data>,
                     public LoadSaveSystem::ILoadable<Data> {
  public:
    static constexpr std::int64_t kUnrecorded = 9;  // values up to this are replaced

    engine::Ref<Clock> onlineTimeManager;
    engine::Ref<engine::ui::Text> text;
    std::int64_t passTime = 0;

    void OnStart() override { onlineTimeManager = Clock::Instance(); }
    // Recorded at the next frame, once the scene's save has loaded: recording now could
    // read and write the progress before it is in place.
    void OnEnable() override { waitingForLoad_ = true; }
    void OnUpdate() override {
        if (!waitingForLoad_) return;
        if (auto* manager = SceneSaveManager<Data>(); manager && manager->SavesDeferred()) return;
        Record();
    }
    bool WaitingForLoad() const { return waitingForLoad_; }

    Data Save(Data data) override {
        data.passTime = passTime;
        return data;
    }
    void Load(const Data& data) override { passTime = data.passTime; }

  private:
    void Record() {
        waitingForLoad_ = false;
        if (passTime <= kUnrecorded) {
            if (!onlineTimeManager.Get()) onlineTimeManager = Clock::Instance();
            if (Clock* m = onlineTimeManager.Get()) passTime = m->onlineTime;
        }
        if (engine::ui::Text* t = text.Get()) t->text = Tools::NumberType::FormatTime(passTime);
        WriteSave(Derived::kLogName);
    }
    bool waitingForLoad_ = false;
};

}  // namespace Online
