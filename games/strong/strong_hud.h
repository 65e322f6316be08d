#pragma once
// The HUD of the strength scene: the strength number, the level bar with the
// cap text, the gain multiplier, the rebirth bar with its red point and
// message, the two rebirth buttons and the gain pop-ups.
//
// The rebirth widgets are the run game's templates over the strength classes
// (the same rule with other numbers): StrongValuePanelBar, StrongValueRedPoint,
// SDisplayValue, SADRespawnButton; the normal rebirth button derives from the
// run one with its own answers; the pop-up derives from the run game's
// SpeedValueGetAnime and shows the unrounded gain per lift.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/particles.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "games/run/speed_hud.h"
#include "games/strong/strong_value.h"

namespace Strongs {

inline constexpr const char* kRespawnDone = "重生成功";
inline constexpr const char* kRespawnTooLow = "等级不足，无法重生";
inline constexpr const char* kRespawnAtLimit = "已满级，无法重生";
inline constexpr const char* kAtCap = "已满级，请重生";

class AllStrongUI : public engine::Component {
  public:
    engine::Ref<StrongValue> speedValue;
    engine::Ref<engine::ui::Text> speedNumberText;

    void OnCreate() override;
    void OnDestroy() override;
    void OnChange(std::int64_t change);

  private:
    bool subscribed_ = false;
};

class StrongValueBar : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> barFill;
    engine::Ref<engine::ui::Text> barText;
    engine::Ref<StrongValue> speedValue;
    engine::Ref<engine::ui::Text> levelText;

    // The share of the current level reached, within 0..1 (0 for a level without width).
    static float Fill(std::int64_t strength, std::int64_t min, std::int64_t max);

    void OnCreate() override;
    void OnDestroy() override;
    void OnChange(std::int64_t change);
    void OnMax();

  private:
    bool subscribed_ = false;
};

class MuscelMutiplierDisplay : public engine::Component {
  public:
    engine::Ref<StrongAttribute> strongAttribute;
    engine::Ref<engine::ui::Text> text;
    engine::RoutineHandle updateCoroutine;

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();

  private:
    engine::Routine UpdateLoop();
    engine::Routine RefreshAfterTwoFrames();
};

class StrongValuePanelBar : public Runs::RespawnBarBase<StrongRespawn, StrongValue> {};
class StrongValueRedPoint : public Runs::RespawnRedPointBase<StrongValuePanelBar> {};
class SDisplayValue : public Runs::RespawnValueMessageBase<StrongRespawn> {};
class SADRespawnButton : public Runs::AdRespawnButtonBase<StrongRespawn, StrongValuePanelBar> {};

class StrongRespawnButton : public Runs::RespawnButtonBase<StrongRespawn> {
  public:
    engine::Ref<engine::ParticleSystem> particle;

    void OnClick() override;
};

// The strength gain pop-up: shows the attribute's unrounded value per lift.
class StrongValueGetAnime : public Runs::SpeedValueGetAnime {
  public:
    engine::Ref<StrongAttribute> strongAttribute;

    void OnCreate() override;
    void PlayAnime(int value) override;
    void PlayAnime(std::int64_t value);
    std::string GainText() const;
};

class GetStrongValueSet : public engine::Component {
  public:
    engine::Ref<StrongValue> speedValue;
    std::vector<engine::Ref<Runs::SpeedValueGetAnime>> speedValueGetAnimes;
    int nextIndex = 0;

    void OnCreate() override;
    void OnDestroy() override;
    void OnChange(std::int64_t change);

  private:
    bool subscribed_ = false;
};

}  // namespace Strongs
