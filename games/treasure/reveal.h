#pragma once
// The reveal after washing: the last stone gone, the treasure is put back to a
// fixed pose on the table's pivot and spins once (DisplayTreasure); a card
// shows its name and weight, rarity and exhibit price, each line floating in
// after the other (DisplayTreasureUI); closing the card ends the wash. A
// full-screen fade covers the camera's blend into and out of the wash view
// (TreasureMask): fully covered at the middle of the blend.

#include <glm/glm.hpp>

#include "core/events/multicast.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "shell/generals/lock_objects.h"
#include "ui/appear/appearance.h"
#include "ui/init/ui_init.h"

namespace engine {
class AudioSource;
class CameraBrain;
class ParticleSystem;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine
namespace UI {
class FloatingUI;
}

namespace Treasures {

class Treasure;
class WashTableSlot;
class WashSystem;

class DisplayTreasure : public core::SingletonMono<DisplayTreasure> {
  public:
    engine::Ref<WashTableSlot> washTableSlot;
    float displayDelay = 0.5f;
    float spinDuration = 1.0f;
    events::Multicast<void(Treasure*)> OnTreasureDisplayed;
    engine::Ref<engine::ParticleSystem> particle;
    engine::Ref<engine::AudioSource> audioSource;
    Generals::LockObjects lockObjects;  // hidden when a reveal starts
    engine::RoutineHandle spinCoroutine;

    void Display(Treasure* treasure);
    bool Spinning() const { return spinning_; }
    // The degrees each frame of the spin turns by, for frames of `dt` seconds.
    static float SpinStep(float turned, float dt, float duration);

  private:
    engine::Routine Spin(engine::Ref<Treasure> treasure);
    bool spinning_ = false;
};

class DisplayTreasureUI : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<UI::IAppearance> appearance;
    engine::Ref<engine::ui::Text> treasureName;
    engine::Ref<engine::ui::Text> treasureRarity;
    engine::Ref<engine::ui::Text> viewPriceText;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Treasure> treasure;
    engine::Ref<UI::FloatingUI> treasureNameFloatingUI;
    engine::Ref<UI::FloatingUI> treasureRarityFloatingUI;
    engine::Ref<UI::FloatingUI> viewPriceFloatingUI;

    void InitUI() override;
    void OnDestroy() override;
    void OnTreasureDisplayed(Treasure* treasure);
    void Hide();

  private:
    engine::Routine EnableButtonAfter(float seconds);
    engine::Routine FloatIn();
    engine::RoutineHandle buttonRoutine_;
    engine::RoutineHandle floatRoutine_;
    engine::Ref<DisplayTreasure> subscribed_;  // never made on demand when leaving
    int clickId_ = 0;
};

class TreasureMask : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::CameraBrain> brain;
    engine::Ref<engine::ui::Image> image;
    float duration = 0.5f;
    engine::RoutineHandle maskCoroutine;
    glm::vec4 originalColor{1.0f};

    void InitUI() override;
    void OnDestroy() override;
    void StartMask(Treasure* treasure);
    bool Fading() const { return fading_; }

  private:
    engine::Routine Fade();
    bool fading_ = false;
    void ShowImage(bool on);
    engine::Ref<WashSystem> subscribed_;
};

}  // namespace Treasures
