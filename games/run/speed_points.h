#pragma once
// Speed points, level, run speed and rebirth.
//
// The rules are class templates so that other copies of the speed game (other
// save records, other level rules, their own attribute enums) derive thin
// named classes instead of copying them, as shell/online does for the online
// classes:
//   SpeedAttributeBase<Name, Mult>      the folded speed attribute with "SpeedBuff"
//   SpeedValueBase<Data>                points, level events, saved in Data::allSpeedValue
//   AddSpeedBase<Value, Attribute>      the walking gain every `interval` seconds
//   RespawnBase<Derived, Data, Attribute, Value>
//                                       rebirths (need and buff from Derived), saved in
//                                       Data::respawnTimes
//   SpeedAttributeFields, SpeedValueFields, AddSpeedFields, RespawnFields
//                                       their registered fields, for ENGINE_TYPE
// The run game's own classes below are SpeedAttribute, SpeedValue, AddSpeed,
// RespawnSystem, RunSpeedController and SpeedDataMap.
//
// Choices made here:
// - Points saturate at the ends of the 32-bit range instead of wrapping.
// - A stored point count below 0 loads as 0, a stored rebirth count below 1
//   as 1 (one warning each): the run speed stays a number and gains stay paid.
// - "SpeedBuff" is created with the attribute component, so parts that load
//   before the first frame (the speed shop) find it.
// - The rebirth need is computed in 64 bits and held at INT_MAX.
// - The rig's animator lives on the model below the player: the gain monitor
//   and the run speed take the first animator at or below their own object.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "character/actions/action_model.h"
#include "character/actions/basic_actions.h"
#include "core/attributes/attribute_value.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/anim/animator.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/run/run_save.h"
#include "games/run/run_types.h"
#include "shell/progress/level_rule.h"

namespace Runs {

// ---- SpeedAttributeBase -------------------------------------------------------------

template <class TName, class TMult>
class SpeedAttributeBase : public Attributes::AttributeValue<TName, TMult> {
  public:
    using NameType = TName;
    using MultType = TMult;
    using Modifier = typename Attributes::AttributeValue<TName, TMult>::Modifier;
    using ModifierPtr = typename Attributes::AttributeValue<TName, TMult>::ModifierPtr;

    ModifierPtr speedBuff;  // "SpeedBuff": the base value (the shop replaces addBaseValue)
    float baseSpeed = 1.0f;

    TName attributeName() const override { return TName::Speed; }
    void OnCreate() override { EnsureSpeedBuff(); }

    // The base modifier, created and added on first use.
    Modifier* EnsureSpeedBuff() {
        if (!speedBuff) {
            speedBuff = std::make_shared<Modifier>("SpeedBuff", TName::Speed, TMult::Base, baseSpeed, 0.0f, 0.0f);
            this->AddBuff(speedBuff);
        }
        return speedBuff.get();
    }
    // The modifier a shop stage writes its gain into ("SpeedBuff").
    Modifier* EnsureBaseBuff() { return EnsureSpeedBuff(); }
};

// ---- SpeedValueBase -----------------------------------------------------------------

template <class Data>
class SpeedValueBase : public engine::Component,
                       public LoadSaveSystem::ISaveable<Data>,
                       public LoadSaveSystem::ILoadable<Data> {
  public:
    int allSpeedValue = 0;
    events::Multicast<void(int)> OnSpeedValueChange;
    events::Multicast<void()> OnLevelChanged;
    int maxValueBase = 100;
    int lastLevel = 1;

    // The rule the levels follow; a derived class sets its own.
    Progress::LevelRule levelRule = Progress::kGrowth115;

    int Level() const { return levelRule.Level(allSpeedValue, maxValueBase); }
    int GetMaxLevelValue(int level) const {
        return Progress::ClampToInt(levelRule.MaxLevelValue(level, maxValueBase));
    }
    int GetMinLevelValue() const { return GetMaxLevelValue(Level() - 1); }

    void AddSpeedValue(int changeValue) {
        allSpeedValue = Progress::SaturatingAdd(allSpeedValue, changeValue);
        OnSpeedValueChange.Invoke(changeValue);
        TryLevelChange();
    }
    void TryLevelChange() {
        const int level = Level();
        if (level == lastLevel) return;
        OnLevelChanged.Invoke();
        lastLevel = level;
    }
    void Reset() {
        allSpeedValue = 0;
        OnSpeedValueChange.Invoke(0);
        OnLevelChanged.Invoke();
    }

    void OnStart() override {
        lastLevel = Level();
        OnLevelChanged.Invoke();
    }

    Data Save(Data data) override {
        data.allSpeedValue = allSpeedValue;
        return data;
    }
    void Load(const Data& data) override {
        allSpeedValue = data.allSpeedValue;
        if (allSpeedValue < 0) {
            engine::LogWarningF("{}: the saved allSpeedValue was negative ({}); read as 0", LogName(), allSpeedValue);
            allSpeedValue = 0;
        }
        OnSpeedValueChange.Invoke(0);
        lastLevel = Level();
        OnLevelChanged.Invoke();
    }

  protected:
    virtual const char* LogName() const { return "SpeedValue"; }
};

// ---- AddSpeedBase -------------------------------------------------------------------

// Pays the attribute's value in points every `interval` seconds while the
// character walks (or wades): a monitor tests every `interval` whether the
// current action is Loco or Sink and the animator's "Speed" is above 0.1, and
// starts or stops the gain routine, whose first gain comes at once.
template <class Value, class Attribute>
class AddSpeedBase : public engine::Component {
  public:
    engine::Ref<Value> speedValue;
    engine::Ref<Characters::CStateMachine> cStateMachine;
    engine::Ref<Attribute> speedAttribute;
    float interval = 0.3f;
    engine::RoutineHandle addCoroutine;
    engine::RoutineHandle monitorCoroutine;
    engine::Ref<engine::Animator> animator;

    void OnEnable() override { BeginMonitor(); }
    void OnStart() override { BeginMonitor(); }
    void OnDisable() override {
        StopRoutine(monitorCoroutine);
        monitorCoroutine = {};
        StopAdd();
    }

    void StartAdd() {
        if (Running(addCoroutine) || !CanRun()) return;
        addCoroutine = StartRoutine(AddRoutine());
    }
    void StopAdd() {
        StopRoutine(addCoroutine);
        addCoroutine = {};
    }
    bool Adding() const { return Running(addCoroutine); }

    // Whether the character counts as moving right now.
    bool IsMoving() {
        Characters::CStateMachine* sm = cStateMachine.Get();
        if (!sm) return false;
        const Characters::ActionName a = sm->CurrentAction();
        if (a != Characters::ActionName::Loco && a != Characters::ActionName::Sink) return false;
        engine::Animator* anim = animator.Get();
        return anim && anim->GetFloat("Speed") > 0.1f;
    }
    // One payment: ceil(Value - 0.001) points.
    void GainOnce() {
        Value* v = speedValue.Get();
        if (!v) return;
        Attribute* a = speedAttribute.Get();
        v->AddSpeedValue(Progress::GainOf(a ? a->Value() : 0.0f));
    }

  private:
    bool CanRun() const { return GetEntity() && GetEntity()->ActiveInHierarchy() && Enabled(); }
    bool Running(engine::RoutineHandle h) const {
        engine::World* w = GetWorld();
        return h && w && w->Routines().IsRunning(h);
    }
    float Interval() const { return interval > 0.0f ? interval : 0.3f; }
    void BeginMonitor() {
        if (!animator.Get() && GetEntity()) animator = GetEntity()->template GetComponentInChildren<engine::Animator>(true);
        if (Running(monitorCoroutine) || !CanRun()) return;
        monitorCoroutine = StartRoutine(MonitorRoutine());
    }
    engine::Routine MonitorRoutine() {
        for (;;) {
            if (IsMoving())
                StartAdd();
            else
                StopAdd();
            co_await engine::WaitSeconds(Interval());
        }
    }
    engine::Routine AddRoutine() {
        for (;;) {
            GainOnce();
            co_await engine::WaitSeconds(Interval());
        }
    }
};

// ---- RespawnBase --------------------------------------------------------------------

// Rebirths: Derived provides `static int GetRespawnNeedLevels(int times)`,
// `static float GetRespawnBuffPercent(int times)` and `void SaveAfterRespawn()`.
// It may also hide `AllowRespawn(bool reset)` (a further refusal after the
// level test), `AfterReset()` (runs after the reset of a normal rebirth) and
// `static BuffValueName()` (the modifier's valueType; Speed by default).
template <class Derived, class Data, class Attribute, class Value>
class RespawnBase : public engine::Component,
                    public LoadSaveSystem::ISaveable<Data>,
                    public LoadSaveSystem::ILoadable<Data> {
  public:
    using Modifier = typename Attribute::Modifier;

    int respawnTimes = 1;
    std::shared_ptr<Modifier> respawnBuff;
    engine::Ref<Attribute> speedAttribute;
    engine::Ref<Value> speedValue;
    events::Multicast<void()> OnRespawnTimesChange;

    void OnCreate() override {
        EnsureBuff();
        OnRespawnTimesChange.Invoke();
    }
    void OnStart() override { EnsureBuff(); }

    int NeedLevel() const { return Derived::GetRespawnNeedLevels(respawnTimes); }
    int CurrentLevel() const {
        Value* v = speedValue.Get();
        return v ? v->Level() : 1;
    }
    bool CanRespawn() const { return CurrentLevel() >= NeedLevel(); }

    bool TryRespawn() { return Respawn(true); }
    bool TryRespawnWithoutReset() { return Respawn(false); }

    void RefreshBuff() {
        if (respawnBuff) respawnBuff->additivePercents = Derived::GetRespawnBuffPercent(respawnTimes);
    }

    // Default steps Derived may hide (see above).
    bool AllowRespawn(bool) const { return true; }
    void AfterReset() {}
    static auto BuffValueName() { return Attribute::NameType::Speed; }

    Data Save(Data data) override {
        data.respawnTimes = respawnTimes;
        return data;
    }
    void Load(const Data& data) override {
        respawnTimes = data.respawnTimes;
        if (respawnTimes < 1) {
            engine::LogWarningF("{}: the saved respawnTimes was {}; read as 1", Derived::kLogName, respawnTimes);
            respawnTimes = 1;
        }
        RefreshBuff();
        OnRespawnTimesChange.Invoke();
    }

  private:
    void EnsureBuff() {
        if (!respawnBuff) {
            respawnBuff = std::make_shared<Modifier>("RespawnBuff", Derived::BuffValueName(),
                                                     Attribute::MultType::Respawn, 0.0f,
                                                     Derived::GetRespawnBuffPercent(respawnTimes), 0.0f);
        }
        Attribute* a = speedAttribute.Get();
        if (a && !added_) {
            a->AddBuff(respawnBuff);
            added_ = true;
        }
    }
    bool Respawn(bool reset) {
        if (!CanRespawn() || !static_cast<Derived*>(this)->AllowRespawn(reset)) return false;
        if (respawnTimes < std::numeric_limits<int>::max()) ++respawnTimes;
        OnRespawnTimesChange.Invoke();
        RefreshBuff();
        if (reset) {
            if (Value* v = speedValue.Get()) v->Reset();
            static_cast<Derived*>(this)->AfterReset();
        }
        static_cast<Derived*>(this)->SaveAfterRespawn();
        return true;
    }
    bool added_ = false;
};

// ---- registered fields (the scene-wired names), for each game's ENGINE_TYPE ----------

template <class T>
engine::TypeBuilder<T>& SpeedAttributeFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("allowNegative", &T::allowNegative)
        .Field("baseSpeed", &T::baseSpeed);
}

template <class T>
engine::TypeBuilder<T>& SpeedValueFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("allSpeedValue", &T::allSpeedValue)
        .Field("maxValueBase", &T::maxValueBase)
        .Field("lastLevel", &T::lastLevel)
        .Method("AddSpeedValue", &T::AddSpeedValue)
        .Method("Reset", &T::Reset);
}

template <class T>
engine::TypeBuilder<T>& AddSpeedFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("speedValue", &T::speedValue)
        .Field("cStateMachine", &T::cStateMachine)
        .Field("speedAttribute", &T::speedAttribute)
        .Field("interval", &T::interval)
        .Field("animator", &T::animator)
        .Method("StartAdd", &T::StartAdd)
        .Method("StopAdd", &T::StopAdd);
}

template <class T>
engine::TypeBuilder<T>& RespawnFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("respawnTimes", &T::respawnTimes)
        .Field("speedAttribute", &T::speedAttribute)
        .Field("speedValue", &T::speedValue)
        .Method("TryRespawn", &T::TryRespawn)
        .Method("TryRespawnWithoutReset", &T::TryRespawnWithoutReset);
}

// ---- the run game's classes ---------------------------------------------------------

class SpeedAttribute : public SpeedAttributeBase<AttributeName, MultiplierType> {};

class SpeedValue : public SpeedValueBase<RunSaveData> {};

class AddSpeed : public AddSpeedBase<SpeedValue, SpeedAttribute> {};

class RespawnSystem : public RespawnBase<RespawnSystem, RunSaveData, SpeedAttribute, SpeedValue> {
  public:
    static constexpr const char* kLogName = "RespawnSystem";
    // times x (times + 1) x 5 / 2 + 10: 15, 25, 40, 60, 85, 115, 150 ...
    static int GetRespawnNeedLevels(int times);
    // times x 0.5 - 0.5: x1, x1.5, x2 ...
    static float GetRespawnBuffPercent(int times) { return static_cast<float>(times) * 0.5f - 0.5f; }
    void SaveAfterRespawn() { WriteRunSave(kLogName); }
};

// Maps points to the run speed on a logarithmic curve from minSpeed to maxSpeed.
class SpeedDataMap : public core::SingletonMono<SpeedDataMap> {
  public:
    float minSpeed = 5.0f;
    float maxSpeed = 20.0f;
    int thresholdValue = 1000000;
    float k = 0.1f;

    float GetSpeedFromValue(int value) const;
};

// Sets the walking action's speeds (and the animator's playback speed) from the points.
class RunSpeedController : public engine::Component {
  public:
    engine::Ref<SpeedValue> speedValue;
    engine::Ref<Characters::LocoAction> locoAction;
    float originalSpeed = 5.0f;
    engine::Ref<engine::Animator> animator;

    void OnCreate() override;
    void OnDestroy() override;
    void OnSpeedValueChanged(int change);

  private:
    bool subscribed_ = false;
};

}  // namespace Runs
