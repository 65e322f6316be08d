#pragma once
// The struggle controls of the sinking lanes: the struggle button (shown in a
// lane unless the automatic struggle is on; it hides the jump button while
// shown and a lane end shows the jump button again), its press animation and
// star, and the rewarded-video button that makes the player struggle for the
// rest of the scene.

#include <glm/glm.hpp>

#include "core/events/event_so.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "games/run/sinking.h"
#include "ui/init/ui_init.h"

namespace Runs {

inline constexpr const char* kAutoStruggleOn = "已自动";

class AutoStruggle : public engine::Component {
  public:
    bool isAutoStruggling = false;
    engine::Ref<engine::Entity> struggleButton;
    engine::Ref<engine::Entity> videoIcon;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<PlayerStruggle> playerStruggle;

    void OnCreate() override;
    void OnDestroy() override;
    // Asks for a rewarded video (nothing without the video service).
    void WatchVideo();
    void OnVideoWatched();

  private:
    int clickId_ = 0;
};

class StruggleButton : public engine::Component, public UI::IUIInit {
  public:
    engine::AssetRef<EventSystems::EventSO> onRunLevelStart;
    engine::AssetRef<EventSystems::EventSO> onRunLevelEnd;
    engine::Ref<engine::Entity> jumpButton;
    engine::Ref<AutoStruggle> autoStruggle;

    void InitUI() override;
    void OnDestroy() override;
    void OnLevelStart(SinkingRagion* region);
    void OnLevelEnd(SinkingRagion* region);

  private:
    bool AutoOn() const;
    bool subscribed_ = false;
};

// Grows the button on a press and brings it back; the star shows while the
// scale is above `treashold`.
class StruggleButtonAnime : public engine::Component, public engine::ui::IPointerDown, public engine::ui::IPointerUp {
  public:
    float speed = 1.0f;
    float scaleFactor = 1.2f;
    float holdTime = 0.1f;
    engine::Ref<engine::Entity> starObject;
    float treashold = 0.8f;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::Entity> rectTransform;
    engine::RoutineHandle scaleCoroutine;

    void OnCreate() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData&) override {}
    void Press();

  private:
    engine::Routine ScaleRoutine();
    engine::Routine MoveTo(glm::vec3 target);
    void ShowStar();
};

class StruggleStar : public engine::Component {
  public:
    engine::Ref<engine::Entity> rectTransform;
    float startDuration = 0.15f;
    float midDuration = 0.15f;
    float endDuration = 0.15f;
    float playScale = 0.8f;
    engine::RoutineHandle playRoutine;

    void OnCreate() override;
    void Play();
    void SetScale(float s);
    float Scale() const;
    bool Playing() const;

  private:
    engine::Routine PlayStar();
};

}  // namespace Runs
