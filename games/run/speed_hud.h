#pragma once
// The HUD of the speed points: the counter, the level bar, the rebirth bar with
// its red point and message, the two rebirth buttons, the gain pop-ups and the
// start prompt.
//
// As in speed_points.h the widgets are class templates over the points and
// rebirth classes they read (AllSpeedUIBase<Value>, SpeedValueBarBase<Value>,
// RespawnBarBase<Respawn, Value>, RespawnRedPointBase<Bar>,
// RespawnButtonBase<Respawn>, AdRespawnButtonBase<Respawn, Bar>,
// RespawnValueMessageBase<Respawn>, GetSpeedValueSetBase<Value>), and the run
// game's classes are thin named instances. SpeedValueGetAnime (one pop-up) is a
// plain class with virtual steps that other games' pop-ups override. The
// *Fields(type) functions at the end register the widgets' scene-wired fields
// for each game's ENGINE_TYPE.
//
// Choices made here:
// - The level bar's fill is 0 when a level has no width (max <= min, e.g. a
//   base of 0) and is always clamped to 0..1.
// - The ad rebirth refreshes the rebirth bar after a granted rebirth whether or
//   not the scene has a prompt.
// - Prompts go to the scene's first UI.JumpTextPrompt (inactive ones too),
//   looked up at each use; without one the text is skipped.
// - A pop-up moves in its canvas's units: from where it was laid out to the
//   centre of its component's parent (a UI element), else it stays put.
// - RunGamePrompt.StartGame also hides the start panel (the button that calls
//   it sits on that panel).

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "bridge/ad_manager.h"
#include "core/tools/number_type.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/types.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "games/run/speed_points.h"
#include "ui/binding/click.h"
#include "ui/init/ui_init.h"

namespace Runs {

inline constexpr const char* kRespawnDone = "重生成功";
inline constexpr const char* kRespawnTooLow = "等级不足，无法重生";

// Shows `text` for `seconds` on the scene's JumpTextPrompt; false without one.
bool ShowRunPrompt(const engine::Component& from, const std::string& text, float seconds);

// ---- points counter -----------------------------------------------------------------

template <class Value>
class AllSpeedUIBase : public engine::Component {
  public:
    engine::Ref<Value> speedValue;
    engine::Ref<engine::ui::Text> speedNumberText;

    void OnCreate() override {
        if (Value* v = speedValue.Get()) {
            v->OnSpeedValueChange.Add(this, &AllSpeedUIBase::OnChange);
            subscribed_ = true;
        }
    }
    void OnDestroy() override {
        if (Value* v = speedValue.Get(); v && subscribed_) v->OnSpeedValueChange.Remove(this, &AllSpeedUIBase::OnChange);
        subscribed_ = false;
    }
    void OnChange(int) {
        Value* v = speedValue.Get();
        engine::ui::Text* t = speedNumberText.Get();
        if (v && t) t->SetText(Tools::NumberType::Format(v->allSpeedValue));
    }

  private:
    bool subscribed_ = false;
};

// ---- level bar ----------------------------------------------------------------------

template <class Value>
class SpeedValueBarBase : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> barFill;
    engine::Ref<engine::ui::Text> barText;
    engine::Ref<Value> speedValue;
    engine::Ref<engine::ui::Text> levelText;

    void OnCreate() override {
        if (Value* v = speedValue.Get()) {
            v->OnSpeedValueChange.Add(this, &SpeedValueBarBase::OnChange);
            subscribed_ = true;
        }
    }
    void OnDestroy() override {
        if (Value* v = speedValue.Get(); v && subscribed_) v->OnSpeedValueChange.Remove(this, &SpeedValueBarBase::OnChange);
        subscribed_ = false;
    }

    // The share of the current level already walked, within 0..1.
    static float Fill(int points, int min, int max) {
        if (max <= min) return 0.0f;
        const float f = static_cast<float>(static_cast<std::int64_t>(points) - min) /
                        static_cast<float>(static_cast<std::int64_t>(max) - min);
        return std::clamp(f, 0.0f, 1.0f);
    }

    void OnChange(int) {
        Value* v = speedValue.Get();
        if (!v) return;
        const int level = v->Level();
        const int min = v->GetMaxLevelValue(level - 1);
        const int max = v->GetMaxLevelValue(level);
        if (engine::ui::Text* t = levelText.Get()) t->SetText(fmt::format("等级{}", level));
        if (engine::ui::Image* i = barFill.Get()) i->SetFillAmount(Fill(v->allSpeedValue, min, max));
        if (engine::ui::Text* t = barText.Get()) {
            std::int64_t walked = static_cast<std::int64_t>(v->allSpeedValue) - min;
            const std::int64_t width = static_cast<std::int64_t>(max) - min;
            if (ClampText()) walked = std::clamp<std::int64_t>(walked, 0, std::max<std::int64_t>(width, 0));
            t->SetText("(" + Tools::NumberType::FormatFloat(static_cast<float>(walked)) + "/" +
                       Tools::NumberType::FormatFloat(static_cast<float>(width)) + ")");
        }
    }

  protected:
    // Whether the text, like the fill, keeps the walked share within the
    // level's width where the level rule and the thresholds disagree.
    virtual bool ClampText() const { return false; }

  private:
    bool subscribed_ = false;
};

// ---- rebirth bar, red point, message ------------------------------------------------

namespace detail {
template <class Bar>
engine::Routine RefreshAfterTwoFrames(engine::Ref<Bar> bar) {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (Bar* b = bar.Get()) b->OnLevelChanged();
}
}  // namespace detail

template <class Respawn, class Value>
class RespawnBarBase : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Image> barfill;
    engine::Ref<Respawn> respawnSystem;
    engine::Ref<Value> speedValue;
    engine::Ref<engine::ui::Text> levelProgressText;
    events::Multicast<void(bool)> OnRespawnBarChanged;

    void InitUI() override {
        Value* v = speedValue.Get();
        if (!v || subscribed_) return;
        v->OnLevelChanged.Add(this, &RespawnBarBase::OnLevelChanged);
        subscribed_ = true;
        // On the points' object, so it runs while the bar is hidden.
        if (v->GetEntity() && v->GetEntity()->ActiveInHierarchy())
            v->StartRoutine(detail::RefreshAfterTwoFrames(engine::Ref<RespawnBarBase>(this)));
    }
    void OnDestroy() override {
        if (Value* v = speedValue.Get(); v && subscribed_) v->OnLevelChanged.Remove(this, &RespawnBarBase::OnLevelChanged);
        subscribed_ = false;
    }

    void OnLevelChanged() {
        Respawn* r = respawnSystem.Get();
        Value* v = speedValue.Get();
        if (!r || !v) return;
        const int need = r->NeedLevel();
        const int level = v->Level();
        if (engine::ui::Image* i = barfill.Get())
            i->SetFillAmount(need > 0 ? std::clamp(static_cast<float>(level) / static_cast<float>(need), 0.0f, 1.0f) : 1.0f);
        if (engine::ui::Text* t = levelProgressText.Get()) t->SetText(fmt::format("等级：{}/{}", level, need));
        OnRespawnBarChanged.Invoke(level >= need);
    }

  private:
    bool subscribed_ = false;
};

template <class Bar>
class RespawnRedPointBase : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<Bar> respawnBar;

    void InitUI() override {
        if (Bar* b = respawnBar.Get(); b && !subscribed_) {
            b->OnRespawnBarChanged.Add(this, &RespawnRedPointBase::OnBarChanged);
            subscribed_ = true;
        }
    }
    void OnDestroy() override {
        if (Bar* b = respawnBar.Get(); b && subscribed_) b->OnRespawnBarChanged.Remove(this, &RespawnRedPointBase::OnBarChanged);
        subscribed_ = false;
    }
    void OnBarChanged(bool canRespawn) {
        if (engine::Entity* e = GetEntity()) e->SetActive(canRespawn);
    }

  private:
    bool subscribed_ = false;
};

template <class Respawn>
class RespawnValueMessageBase : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Text> pre;
    engine::Ref<engine::ui::Text> after;
    engine::Ref<Respawn> respawnSystem;
    engine::Ref<engine::ui::Text> respawnTimesText;

    void InitUI() override {
        if (Respawn* r = respawnSystem.Get(); r && !subscribed_) {
            r->OnRespawnTimesChange.Add(this, &RespawnValueMessageBase::Refresh);
            subscribed_ = true;
            Refresh();
        }
    }
    void OnDestroy() override {
        if (Respawn* r = respawnSystem.Get(); r && subscribed_) r->OnRespawnTimesChange.Remove(this, &RespawnValueMessageBase::Refresh);
        subscribed_ = false;
    }
    void Refresh() {
        Respawn* r = respawnSystem.Get();
        if (!r) return;
        const int t = r->respawnTimes;
        const float now = Respawn::GetRespawnBuffPercent(t) + 1.0f;
        const int following = t < std::numeric_limits<int>::max() ? t + 1 : t;  // a stored maximum stays in range
        const float next = Respawn::GetRespawnBuffPercent(following) + 1.0f;
        if (engine::ui::Text* x = pre.Get()) x->SetText("x" + Tools::NumberType::FormatFloat2(now) + "速度");
        if (engine::ui::Text* x = after.Get()) x->SetText("x" + Tools::NumberType::FormatFloat2(next) + "速度");
        if (engine::ui::Text* x = respawnTimesText.Get()) x->SetText(fmt::format("下一次重生：{}", t));
    }

  private:
    bool subscribed_ = false;
};

// ---- rebirth buttons ----------------------------------------------------------------

template <class Respawn>
class RespawnButtonBase : public engine::Component {
  public:
    engine::Ref<Respawn> respawnSystem;
    engine::Ref<engine::ui::Button> button;

    void OnCreate() override {
        if (!button.Get() && GetEntity()) button = GetEntity()->template GetComponent<engine::ui::Button>();
        clickId_ = UI::BindClick<RespawnButtonBase>(button.Get(), this, &RespawnButtonBase::OnClick);
    }
    void OnDestroy() override { UI::UnbindClick(button, clickId_); }
    virtual void OnClick() {
        Respawn* r = respawnSystem.Get();
        if (!r) return;
        ShowRunPrompt(*this, r->TryRespawn() ? kRespawnDone : kRespawnTooLow, 2.0f);
    }

  private:
    int clickId_ = 0;
};

template <class Respawn, class Bar>
class AdRespawnButtonBase : public engine::Component {
  public:
    engine::Ref<Respawn> respawnSystem;
    engine::Ref<Bar> respawnBar;
    engine::Ref<engine::ui::Button> button;

    void OnCreate() override {
        if (!button.Get() && GetEntity()) button = GetEntity()->template GetComponent<engine::ui::Button>();
        clickId_ = UI::BindClick<AdRespawnButtonBase>(button.Get(), this, &AdRespawnButtonBase::OnClick);
    }
    void OnDestroy() override { UI::UnbindClick(button, clickId_); }
    virtual void OnClick() {
        Respawn* r = respawnSystem.Get();
        if (!r) return;
        if (!r->CanRespawn()) {
            ShowRunPrompt(*this, kRespawnTooLow, 2.0f);
            return;
        }
        AdManager* ads = AdManager::Instance();
        if (!ads) return;
        engine::Ref<AdRespawnButtonBase> self(this);
        ads->ShowVideo([self] {
            if (AdRespawnButtonBase* a = self.Get()) a->OnVideoWatched();
        });
    }
    void OnVideoWatched() {
        Respawn* r = respawnSystem.Get();
        if (!r) return;
        if (r->TryRespawnWithoutReset()) {
            ShowRunPrompt(*this, kRespawnDone, 2.0f);
            if (Bar* b = respawnBar.Get()) b->OnLevelChanged();
        } else {
            ShowRunPrompt(*this, kRespawnTooLow, 2.0f);
        }
    }

  private:
    int clickId_ = 0;
};

// ---- gain pop-ups -------------------------------------------------------------------

// One pop-up: "+N" grows in, holds, then flies onto its component's parent
// while shrinking, on unscaled time.
class SpeedValueGetAnime : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> childRect;
    engine::Ref<engine::ui::Text> text;
    float scaleDuration = 0.2f;
    float moveDuration = 0.35f;
    float holdDuration = 0.2f;
    bool hasInitPos = false;
    glm::vec2 initAnchoredPos{0.0f};
    engine::RoutineHandle animeCoroutine;

    void OnCreate() override {}
    virtual void PlayAnime(int value);
    bool Playing() const;

  protected:
    // Shows the element at its rest place with scale 0 and starts the routine.
    void Restart();
    virtual engine::Routine AnimeRoutine();
    // Where the element flies to, in its anchored coordinates.
    glm::vec2 TargetAnchoredPosition() const;
};

template <class Value>
class GetSpeedValueSetBase : public engine::Component {
  public:
    engine::Ref<Value> speedValue;
    std::vector<engine::Ref<SpeedValueGetAnime>> speedValueGetAnimes;
    int nextIndex = 0;

    void OnCreate() override {
        speedValueGetAnimes.clear();
        if (GetEntity())
            for (SpeedValueGetAnime* a : GetEntity()->template GetComponentsInChildren<SpeedValueGetAnime>(true))
                speedValueGetAnimes.emplace_back(a);
        nextIndex = 0;
        if (Value* v = speedValue.Get()) {
            v->OnSpeedValueChange.Add(this, &GetSpeedValueSetBase::OnChange);
            subscribed_ = true;
        }
    }
    void OnDestroy() override {
        if (Value* v = speedValue.Get(); v && subscribed_) v->OnSpeedValueChange.Remove(this, &GetSpeedValueSetBase::OnChange);
        subscribed_ = false;
    }
    void OnChange(int change) {
        if (change < 1 || speedValueGetAnimes.empty()) return;
        const int n = static_cast<int>(speedValueGetAnimes.size());
        if (nextIndex >= n || nextIndex < 0) nextIndex = 0;
        if (SpeedValueGetAnime* a = speedValueGetAnimes[nextIndex].Get()) a->PlayAnime(change);
        nextIndex = (nextIndex + 1) % n;
    }

  private:
    bool subscribed_ = false;
};

// ---- registered fields (the scene-wired names), for each game's ENGINE_TYPE ----------

template <class T>
engine::TypeBuilder<T>& AllSpeedUIFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("speedValue", &T::speedValue)
        .Field("speedNumberText", &T::speedNumberText);
}

template <class T>
engine::TypeBuilder<T>& SpeedValueBarFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("barFill", &T::barFill)
        .Field("barText", &T::barText)
        .Field("speedValue", &T::speedValue)
        .Field("levelText", &T::levelText);
}

template <class T>
engine::TypeBuilder<T>& RespawnBarFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("barfill", &T::barfill)
        .Field("respawnSystem", &T::respawnSystem)
        .Field("speedValue", &T::speedValue)
        .Field("levelProgressText", &T::levelProgressText)
        .Method("OnLevelChanged", &T::OnLevelChanged);
}

template <class T>
engine::TypeBuilder<T>& RespawnRedPointFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>().Field("respawnBar", &T::respawnBar);
}

template <class T>
engine::TypeBuilder<T>& RespawnButtonFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("respawnSystem", &T::respawnSystem)
        .Field("button", &T::button);
}

template <class T>
engine::TypeBuilder<T>& AdRespawnButtonFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("respawnSystem", &T::respawnSystem)
        .Field("respawnBar", &T::respawnBar)
        .Field("button", &T::button);
}

template <class T>
engine::TypeBuilder<T>& RespawnValueMessageFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("pre", &T::pre)
        .Field("after", &T::after)
        .Field("respawnSystem", &T::respawnSystem)
        .Field("respawnTimesText", &T::respawnTimesText);
}

template <class T>
engine::TypeBuilder<T>& GetSpeedValueSetFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("speedValue", &T::speedValue)
        .Field("nextIndex", &T::nextIndex);
}

// ---- the run game's widgets ---------------------------------------------------------

class AllSpeedUI : public AllSpeedUIBase<SpeedValue> {};
class SpeedValueBar : public SpeedValueBarBase<SpeedValue> {};
class RespawnBar : public RespawnBarBase<RespawnSystem, SpeedValue> {};
class RespawnRedPoint : public RespawnRedPointBase<RespawnBar> {};
class RespawnButton : public RespawnButtonBase<RespawnSystem> {};
class AdRespawnButton : public AdRespawnButtonBase<RespawnSystem, RespawnBar> {};
class RespawnValueMessage : public RespawnValueMessageBase<RespawnSystem> {};
class GetSpeedValueSet : public GetSpeedValueSetBase<SpeedValue> {};

}  // namespace Runs

// The start panel, and the hint `delayTime` seconds after the game starts.
class RunGamePrompt : public engine::Component {
  public:
    static constexpr const char* kHint = "通过移动锻炼提升等级，可以通过关卡";

    float delayTime = 8.0f;
    engine::Ref<engine::Entity> promptPanel;

    void OnStart() override;
    void StartGame();

  private:
    engine::Routine HintLater(float delay);
};
