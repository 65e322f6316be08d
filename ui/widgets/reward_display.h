#pragma once
// One-shot reward effects behind Slides::IAnimation, so a reward slot can hold
// either of them.
//
// DisplayAnimation (global namespace, "DisplayAnimation"): the reward pop-up.
//   The caller sets `text` and `currentIcon` (or SetIcon), then PlayAnimation:
//   mask on, the display effect with its sound, the fireworks, the icon fitted
//   into the frame recorded at creation (an upright icon fills the frame's
//   height, a wide one its width), then the image's appearance. A click on
//   `button` runs StopAnimation: effect off, frame size restored, text
//   cleared, the appearance's Disappear and the mask off after its duration.
//   Without an icon it logs "当前图标未设置，无法显示动画" and opens nothing:
//   the mask stays off, so it never blocks the screen with no way to close it.
//
// Slides::CoinAnimation ("Slides.CoinAnimation"): the coin flight. The coins
//   show at their places for 0.35 s, then fly together onto the widget's own
//   place over animationDuration (smoothstep) while the sources play one after
//   another 0.1 s apart; then the coins go back, hidden, and the widget hides.
//   A play during a flight starts over. Game time throughout.

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/render/particles.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/appear/appearance.h"

namespace Slides {

class IAnimation {
  public:
    virtual ~IAnimation() = default;
    virtual void PlayAnimation() = 0;
    virtual void StopAnimation() = 0;
};

class CoinAnimation : public engine::Component, public IAnimation {
  public:
    std::vector<engine::Ref<engine::ui::RectTransform>> coinList;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    float animationDuration = 0.8f;
    engine::Ref<engine::ParticleSystem> coinParticle;

    static constexpr float kPause = 0.35f;    // the coins stand at their start
    static constexpr float kSoundGap = 0.1f;  // between two coin sounds

    void OnCreate() override;
    void PlayAnimation() override;
    void StopAnimation() override;
    bool IsFlying() const;
    bool HasStartPositions() const { return _startPositions.has_value(); }

  private:
    void ResetCoins();
    engine::Routine Flight();
    engine::Routine Sounds();

    engine::RoutineHandle flight_;
    engine::RoutineHandle sounds_;
    std::optional<std::vector<glm::vec3>> _startPositions;
};

}  // namespace Slides

class DisplayAnimation : public engine::Component, public Slides::IAnimation {
  public:
    engine::Ref<engine::Entity> mask;
    engine::Ref<engine::ParticleSystem> displayEffect;
    engine::Ref<engine::ParticleSystem> fireworksEffect;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::ui::Text> text;
    engine::AssetRef<engine::ui::Sprite> currentIcon;
    engine::Ref<UI::IAppearance> appearance;  // of the image's object, taken at creation
    glm::vec2 originalSize{0.0f};             // the frame, recorded at creation

    void OnCreate() override;
    void OnDestroy() override;
    void SetIcon(engine::AssetRef<engine::ui::Sprite> icon) { currentIcon = std::move(icon); }
    void PlayAnimation() override;
    void StopAnimation() override;

  private:
    void FitIcon();
    engine::Routine MaskOffLater(float wait);
    int clickListener_ = 0;
    engine::RoutineHandle maskOff_;
};
