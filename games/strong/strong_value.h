#pragma once
// Strength, its level and cap, rebirth, the start point and the fitness
// regions: the core of the strength scene.
//
// Strength is a 64-bit count that grows by lifting: each lift pays the value
// of the strength attribute (a fold of grouped buffs), rounded half away from
// zero. Levels follow the run game's level rule (+15 % per level, base 15)
// with the thresholds rounded up; the level is the rule's estimate corrected
// by a short walk over the thresholds, so it always matches them. Strength is
// capped at the top of level 10 x rebirths; a rebirth is possible at that
// level. The rebirth is the run game's rebirth template (shared rule, other
// numbers): need 10 x times, share times - 1, a normal rebirth refused from 26
// rebirths on, and the player sent back to the start point.
//
// Choices made here:
// - Thresholds and the cap saturate at the top of the 64-bit range (level 280
//   on with base 15) instead of converting out of range; the cap's level
//   10 x rebirths is held within the int range.
// - Strength saturates at the ends of the 64-bit range; a stored strength
//   below 0 loads as 0 (one warning).
// - "StrongBuff" is created with the attribute component, so parts that load
//   before the first frame (the dumbbell shop) find it.
// - The start point's camera heading and height are scene fields (`orbitX`,
//   `orbitY`, 90 and 0.5 by default) so the scene can face its own start.
// - The fitness offer button hides again when the player leaves the offer
//   region (UnlockRegion.hideOnExit, on by default).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "character/regions/regions.h"
#include "core/attributes/attribute_value.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/physics/free_look_camera.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/run/speed_points.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_types.h"
#include "shell/progress/level_rule.h"
#include "ui/init/ui_init.h"

namespace Strongs {

// Shows `text` for `seconds` on the scene's JumpTextPrompt; false without one.
bool ShowStrongPrompt(const engine::Component& from, const std::string& text, float seconds);

// ---- StrongAttribute ----------------------------------------------------------------

class StrongAttribute : public Attributes::AttributeValue<AttributeName, MultiplierType> {
  public:
    using NameType = AttributeName;
    using MultType = MultiplierType;

    ModifierPtr strongBuff;  // "StrongBuff": the base value (the dumbbell shop replaces addBaseValue)
    float baseStrong = 1.0f;

    AttributeName attributeName() const override { return AttributeName::Strong; }
    void OnCreate() override { EnsureStrongBuff(); }
    void OnStart() override { EnsureStrongBuff(); }

    // The base modifier, created and added on first use.
    Modifier* EnsureStrongBuff();
    // The modifier a dumbbell stage writes its gain into ("StrongBuff").
    Modifier* EnsureBaseBuff() { return EnsureStrongBuff(); }
};

class StrongRespawn;

// ---- StrongValue --------------------------------------------------------------------

class StrongValue : public engine::Component,
                    public LoadSaveSystem::ISaveable<StrongSaveData>,
                    public LoadSaveSystem::ILoadable<StrongSaveData> {
  public:
    static constexpr Progress::LevelRule kRule = Progress::kGrowth115;

    std::int64_t allStrongValue = 0;
    events::Multicast<void(std::int64_t)> OnStrongValueChange;
    events::Multicast<void()> OnLevelChanged;
    events::Multicast<void()> OnMaxValue;
    std::int64_t maxValueBase = 15;
    engine::Ref<StrongRespawn> strongRespawn;
    int lastLevel = 1;

    // Threshold of `level` for a base (0 for level 0 and below), saturated.
    static std::int64_t Threshold(int level, std::int64_t base) { return kRule.MaxLevelValueCeil(level, base); }
    // The level of `strength` for a base: the estimate, then the walk.
    static int LevelOf(std::int64_t strength, std::int64_t base);

    void AddSpeedValue(std::int64_t changeValue);
    int Level() const { return LevelOf(allStrongValue, maxValueBase); }
    std::int64_t GetMaxLevelValue(int level) const { return Threshold(level, maxValueBase); }
    std::int64_t GetMinLevelValue() const { return GetMaxLevelValue(Level() - 1); }
    // The level strength is capped at: 10 x rebirths (10 without a rebirth component).
    int CapLevel() const;
    std::int64_t MaxValue() const { return GetMaxLevelValue(CapLevel()); }
    bool IsMaxValue() const { return allStrongValue >= MaxValue(); }
    void TryLevelChange();
    void Reset();

    void OnStart() override;

    StrongSaveData Save(StrongSaveData data) override;
    void Load(const StrongSaveData& data) override;

  private:
    engine::Routine PublishAfterTwoFrames();
};

// ---- AddStrength --------------------------------------------------------------------

// One lift's gain: the attribute's value rounded half away from zero.
class AddStrength : public engine::Component {
  public:
    engine::Ref<StrongValue> speedValue;
    engine::Ref<StrongAttribute> speedAttribute;

    // The gain a folded value pays (0 for NaN and below 0, saturated above).
    static std::int64_t GainOf(float value);
    void AddValue();
};

// ---- StrongRespawn ------------------------------------------------------------------

class StrongRespawn : public Runs::RespawnBase<StrongRespawn, StrongSaveData, StrongAttribute, StrongValue> {
  public:
    static constexpr const char* kLogName = "StrongRespawn";
    // The last rebirth count from which a normal rebirth is still possible.
    static constexpr int kNormalRespawnLimit = 25;

    // times x 10 (held within the int range).
    static int GetRespawnNeedLevels(int times);
    // times - 1: x1, x2, x3 ...
    static float GetRespawnBuffPercent(int times) { return static_cast<float>(times) - 1.0f; }
    static AttributeName BuffValueName() { return AttributeName::Strong; }
    // A normal rebirth (with the reset) is refused past kNormalRespawnLimit.
    bool AllowRespawn(bool reset) const { return !reset || respawnTimes <= kNormalRespawnLimit; }
    // A normal rebirth sends the player back to the start point.
    void AfterReset();
    void SaveAfterRespawn() { WriteStrongSave(kLogName); }
};

// ---- StartPoint ---------------------------------------------------------------------

class StartPoint : public core::SingletonMono<StartPoint> {
  public:
    engine::Ref<Characters::CharacterTelesport> telesport;
    engine::Ref<engine::FreeLookCamera> freeLook;
    float orbitX = 90.0f;
    float orbitY = 0.5f;

    void OnCreate() override;
    void Reset();
};

// ---- fitness ------------------------------------------------------------------------

class FitnessManager : public core::SingletonMono<FitnessManager> {
  public:
    StrongAttribute::ModifierPtr fitnessBuff;
    engine::Ref<StrongAttribute> strongAttribute;

    void OnCreate() override;
    void UpdateFitnessBuff(float newValue);
    float Share() const { return fitnessBuff ? fitnessBuff->additivePercents : 0.0f; }
};

class FitnessRegion : public engine::Component {
  public:
    float fitnessBuffValue = 1.0f;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class UnlocFitnessButton;

// The offer region in front of a locked fitness region: entering it calls
// the fitness button's SetUp with this region.
class UnlockRegion : public engine::Component {
  public:
    engine::Ref<UnlocFitnessButton> fitnessButton;
    bool hideOnExit = true;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class UnlocFitnessButton : public engine::Component, public UI::IUIInit {
  public:
    struct FitnessColliderSet {
        int value = 2;
        engine::Ref<engine::Collider> unlockCollider;
        engine::Ref<engine::Collider> fitnessCollider;
    };

    engine::Ref<engine::ui::Button> button;
    std::vector<FitnessColliderSet> fitnessColliderSets;
    engine::Ref<engine::Collider> currentUnlock;
    engine::Ref<engine::Collider> currentFitness;
    int currentIndex = -1;
    engine::Ref<engine::ui::Text> descriptionText;

    void InitUI() override;
    void OnDestroy() override;
    void SetUp(UnlockRegion* region);
    void OnClick();
    void OnVideoWatched();

  private:
    int clickId_ = 0;
};

}  // namespace Strongs
