#pragma once
// Washing: at the wash table the player hands the carried treasure over
// (StartWashButton), the camera blends to the table's close view (WashSystem
// raises the wash view's priority) and the treasure sits on a pivot the player
// turns (WashTableSlot, WashInput) while a spray bottle, aimed with the move
// axes or the on-screen spray button, wears the stone crust down ten times a
// second (SprayLight, TreasureStone). The last stone starts the reveal; closing
// the reveal card ends the wash and the washed treasure goes back to the hand.
//
// Desktop controls while washing: W/A/S/D or the arrows aim the spray, the left
// mouse button (or left ctrl) sprays, the right mouse button dragged or Q/E and
// R/F turn the treasure. On a phone: the spray button is dragged to aim and
// spray, a drag on the screen turns the treasure.

#include <glm/glm.hpp>
#include <vector>

#include "character/input/character_input.h"
#include "core/events/multicast.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/routine.h"
#include "engine/ui/events.h"
#include "shell/generals/lock_objects.h"
#include "ui/init/ui_init.h"

namespace engine {
class Camera;
class CameraView;
namespace ui {
class Button;
class Canvas;
class RectTransform;
}  // namespace ui
}  // namespace engine
namespace Characters {
class RaycastBox;
}

namespace Treasures {

class Treasure;
class HandItemSlot;
class SprayBottle;
class WashTableSlot;
class WashSprayPointController;

// The spray strength of the equipped bottle (0 without one).
float SprayStrength();

class WashSystem : public core::SingletonMono<WashSystem> {
  public:
    engine::Ref<engine::CameraView> washCamera;
    Generals::LockObjects lockObjects;    // hidden during a wash
    Generals::LockObjects unlockObjects;  // shown during a wash
    events::Multicast<void(Treasure*)> OnStartWash;
    events::Multicast<void(Treasure*)> OnEndWash;

    static constexpr int kWashPriority = 30;

    void StartWash(Treasure* treasure);
    void EndWash(Treasure* treasure);
    bool Washing() const { return washing_; }

  private:
    bool washing_ = false;
};

// Shows the wash button while a player stands at the table.
class WashTableRegion : public engine::Component {
  public:
    engine::Ref<engine::Entity> button;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class StartWashButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<HandItemSlot> handItemSlot;

    void InitUI() override;
    void OnCreate() override;
    void OnClick();

  private:
    void Bind();
    int clickId_ = 0;
};

class WashTableSlot : public engine::Component {
  public:
    engine::Ref<engine::Entity> slotCamera;
    glm::vec3 cameraOrgDirection{0.0f, 0.5f, 1.0f};
    engine::Ref<engine::Entity> treasureCenter;
    bool lockRotation = false;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void AddItem(Treasure* treasure);
    void RemoveItem(Treasure* treasure);
    void RotateTreasureCenter(float dx, float dy);

  private:
    engine::Ref<WashSystem> subscribed_;  // the wash system listened to (never made on demand when leaving)
};

class WashSprayPointController : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<SprayBottle> sprayBottle;
    glm::vec3 originalPosition{0.0f};
    glm::vec3 originalLocalPosition{0.0f};
    glm::vec2 moveVelocity{1.0f, 1.0f};
    glm::vec2 vertical{-0.4f, 0.6f};
    glm::vec2 horizontal{-0.8f, 0.8f};

    void OnCreate() override;
    void InitUI() override;
    void OnDestroy() override;
    void OnStartWash(Treasure* treasure);
    void MoveSprayPoint(float x, float y);
    void StartSpray();
    void StopSpray();

  private:
    engine::Ref<WashSystem> subscribed_;
};

class SprayPointByButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<SprayBottle> sprayBottle;
    glm::vec3 originalLocalPosition{0.0f};
    engine::Ref<engine::Camera> mainCamera;
    float handPointDistance = 1.0f;  // nothing reads it
    glm::vec2 moveVelocity{1.0f, 1.0f};  // no effect

    void InitUI() override;
    void OnDestroy() override;
    void OnStartWash(Treasure* treasure);
    void MoveSprayPoint(float screenX, float screenY, engine::Camera* camera = nullptr);
    void StartSpray();
    void StopSpray();

  private:
    engine::Ref<WashSystem> subscribed_;
};

class SprayControlButton : public engine::Component,
                           public engine::ui::IPointerDown,
                           public engine::ui::IPointerUp,
                           public engine::ui::IBeginDrag,
                           public engine::ui::IDrag,
                           public engine::ui::IEndDrag {
  public:
    engine::Ref<SprayPointByButton> sprayPoint;
    engine::Ref<engine::ui::RectTransform> rt;
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::ui::RectTransform> canvasRect;
    glm::vec2 pointerOffset{0.0f};
    glm::vec2 originalLocalPosition{0.0f};

    void OnCreate() override;
    void OnEnable() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;

  private:
    void Begin(const engine::ui::PointerEventData& e);
    glm::vec2 PointerInParent(const engine::ui::PointerEventData& e) const;
};

class SprayBottle : public engine::Component {
  public:
    engine::Ref<engine::Entity> handPoint;
    engine::Ref<engine::Entity> spray;
};

class SprayLight : public engine::Component {
  public:
    engine::Ref<Characters::RaycastBox> raycastBox;
    float damage = 0.0f;
    std::vector<engine::Collider*> overlapsBuffer;
    engine::RoutineHandle cleanRoutine;
    float cleanWait = 0.1f;
    engine::Ref<engine::Camera> mainCamera;
    float CleanInterval = 0.1f;  // no effect

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    // One clean step: every stone inside the reach loses damage x 0.1.
    void CleanStep();

  private:
    engine::Routine CleanLoop();
    bool running_ = false;
};

class WashInput : public engine::Component, public Characters::IInput {
  public:
    engine::Ref<WashTableSlot> washTableSlot;
    engine::Ref<WashSprayPointController> washSprayPointController;
    bool invertX = false;
    bool invertY = true;
    glm::vec2 KeyboardSensitivity{1.0f, 1.0f};
    glm::vec2 PhoneSensitivity{1.0f, 1.0f};
    bool washing = false;
    bool prevSprayPressed = false;
    engine::Ref<Characters::CharacterInput> characterInput;  // held still while washing

    void OnCreate() override;
    void OnDestroy() override;
    void InputFromKeyboard() override;
    void InputFromPhone() override;
    void InputBlocked() override;
    void OnStartWash(Treasure* treasure);
    void OnEndWash(Treasure* treasure);

  private:
    void Turn(float x, float y, glm::vec2 sensitivity);
    void Spray(bool pressed);
    void HoldStill();
    engine::Ref<WashSystem> subscribed_;
    glm::vec2 lastMouse_{0.0f};
    bool rightHeld_ = false;
};

}  // namespace Treasures
