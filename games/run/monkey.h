#pragma once
// The monkey copy of the speed game (namespace Monkeys): points gained while
// walking, a level on a +16 % scale, rebirths (normal and by rewarded video),
// the level and rebirth bars, gain pop-ups and the tail models, with its own
// save "MonkeySave". Every class is a thin instance of the run game's class
// templates (speed_points.h, speed_hud.h, tails.h) over the monkey enums and
// the monkey save record; nothing else in the game names these classes.
//
// What differs from the run game:
// - Levels follow Progress::kGrowth116 (+16 % per level, base 100 by default).
// - No run speed: the points change neither the walking speeds nor the
//   animator's playback speed. No shop, lanes, trophies, portals, potions,
//   pets or online time.
// - No auto-save. The record is written at a rebirth of either kind and at a
//   tail unlock, and, like every scene save, when the scene ends and when the
//   game closes (so points walked since the last rebirth are kept).
// - No tail board: the tail models show what the save holds.
//
// Choices made here:
// - The level bar's text, like its fill, stays within the level's width: the
//   single-precision level rule reads 216 points as level 2, whose top is 215,
//   and the bar shows "(115/115)", full, until the next count.
// - A stored allSpeedValue below 0 loads as 0, a stored respawnTimes below 1 as
//   1 (one warning each), as in the run game.

#include <string>
#include <vector>

#include "core/save/save_manager.h"
#include "games/run/speed_hud.h"
#include "games/run/speed_points.h"
#include "games/run/tails.h"
#include "shell/progress/level_rule.h"

namespace Monkeys {

// ---- enumerations (values of their run twins; stored as integers) -------------------------

enum class AttributeName : int { None = 0, Speed = 1 };
enum class MultiplierType : int { None = 0, Base = 1, Pet = 2, Respawn = 3, Tail = 4, Potion = 5, AdBuff = 6 };
enum class TailType : int { None = 0, Normal = 1, Rare = 2, Star1 = 3, Gold = 4, Star2 = 5, Star3 = 6 };

// ---- the save record ---------------------------------------------------------------------

struct MonkeySaveData {
    int allSpeedValue = 0;
    int respawnTimes = 1;
    TailType currentTailType = TailType::None;
    std::vector<TailType> unlockedTailTypes;
};

inline constexpr const char* kMonkeySaveName = "MonkeySave";

// The scene's save manager; it has no auto-save.
class MonkeySaveManager : public LoadSaveSystem::SaveManager<MonkeySaveData> {
  public:
    std::string SaveFileName() const override { return kMonkeySaveName; }
};

// Writes the monkey save. A failure (no manager, storage error) is logged as
// "<who>: ..." and the game goes on; the in-memory state stays.
void WriteMonkeySave(const char* who);

// ---- points, level, gains, rebirth --------------------------------------------------------

class MonkeySpeedAttribute : public Runs::SpeedAttributeBase<AttributeName, MultiplierType> {};

class MonkeySpeedValue : public Runs::SpeedValueBase<MonkeySaveData> {
  public:
    MonkeySpeedValue() { levelRule = Progress::kGrowth116; }

  protected:
    const char* LogName() const override { return "MonkeySpeedValue"; }
};

class MonkeyAddSpeed : public Runs::AddSpeedBase<MonkeySpeedValue, MonkeySpeedAttribute> {};

class MonkeyRespawn : public Runs::RespawnBase<MonkeyRespawn, MonkeySaveData, MonkeySpeedAttribute, MonkeySpeedValue> {
  public:
    static constexpr const char* kLogName = "MonkeyRespawn";
    // The run game's needs (15, 25, 40 ...) and shares (x1, x1.5, x2 ...).
    static int GetRespawnNeedLevels(int times) { return Runs::RespawnSystem::GetRespawnNeedLevels(times); }
    static float GetRespawnBuffPercent(int times) { return Runs::RespawnSystem::GetRespawnBuffPercent(times); }
    void SaveAfterRespawn() { WriteMonkeySave(kLogName); }
};

// ---- tails --------------------------------------------------------------------------------

class MonkeyTailManager : public Runs::TailManagerBase<MonkeyTailManager, MonkeySaveData, TailType> {
  public:
    void SaveTails() { WriteMonkeySave("MonkeyTailManager"); }
};

class MonkeyTail : public Runs::TailModelBase<TailType> {};

class MonkeyTailBuff : public Runs::TailBuffBase<MonkeySpeedAttribute::Modifier> {};

class MonkeyTails : public Runs::TailHolderBase<MonkeyTailManager, MonkeyTail, MonkeySpeedAttribute, MonkeyTailBuff> {};

// ---- HUD ----------------------------------------------------------------------------------

class MonkeySpeedGetAnime : public Runs::GetSpeedValueSetBase<MonkeySpeedValue> {};

class MonkeySpeedValueBar : public Runs::SpeedValueBarBase<MonkeySpeedValue> {
  protected:
    bool ClampText() const override { return true; }
};

class MonkeyRespawnBar : public Runs::RespawnBarBase<MonkeyRespawn, MonkeySpeedValue> {};
class MonkeyRespawnRedPoint : public Runs::RespawnRedPointBase<MonkeyRespawnBar> {};
class MonkeyRespawnButton : public Runs::RespawnButtonBase<MonkeyRespawn> {};
class MonkeyADRespawnBtn : public Runs::AdRespawnButtonBase<MonkeyRespawn, MonkeyRespawnBar> {};
class MonkeyRespawnMessage : public Runs::RespawnValueMessageBase<MonkeyRespawn> {};

}  // namespace Monkeys
