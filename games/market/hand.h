#pragma once
// The hand stack: the goods the player carries (last in, first out, with a
// capacity), its look on the hand object (each goods flies to its own stack
// point and turns short axis up), the discard, its sounds, the cart-full
// message, the counter and the pick, place and discard buttons.
//
// Choices made here:
// - Goods on the hand are moved to the "Character" layer (restored when they
//   leave it): the player's own body neither bumps into them nor aims at them.
// - A discarded goods object falls from the discard spot onto what lies below
//   it, found by a downward ray (its colliders sit below its root, so no body
//   on the root could carry them). Picking it again stops the fall at once.
// - A turn towards the stack ends when the goods leaves the hand, so a goods
//   placed at once keeps the orientation of its slot.
// - The place button with an empty hand (a second click in the same frame)
//   does nothing.

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/events/multicast.h"
#include "core/singletons/singleton_mono.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/market/camera_event.h"
#include "games/market/market_objects.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

namespace Markets {

class FindContainer;
class MarketContainer;

class HandSlot : public core::SingletonMono<HandSlot> {
  public:
    int capacity = 5;

    events::Multicast<void(MarketObj*)> OnAdd;
    events::Multicast<void(MarketObj*)> OnPlace;
    events::Multicast<void(MarketObj*)> OnDiscard;
    events::Multicast<void()> OnFull;

    int Count() const { return static_cast<int>(marketObjects_.size()); }
    bool IsFull() const { return Count() >= capacity; }

    void Add(MarketObj* marketObj);
    void Place();
    void Discard();
    MarketObj* Peek() const;
    bool Contains(const MarketObj* marketObj) const;

  private:
    std::vector<engine::Ref<MarketObj>> marketObjects_;
};

class HandAnime;

// The flight and turn of goods towards their stack points; the owner's routines run them.
class FlyAnime {
  public:
    FlyAnime(HandAnime* owner, engine::Entity* highPoint);

    engine::Ref<engine::Entity> highPoint;
    float speed = 10.0f;
    float rotateDuration = 0.2f;
    engine::RoutineHandle flyCoroutine;
    engine::RoutineHandle rotateCoroutine;
    events::Multicast<void(engine::Entity*)> OnFlyCompleted;

    engine::RoutineHandle Fly(engine::Entity* endPoint, engine::Entity* target);
    engine::RoutineHandle RotateAnime(MarketObj* marketObj, engine::Entity* nextPoint);
    void RotateNow(MarketObj* marketObj, engine::Entity* nextPoint);
    // The orientation that turns the goods' short axis onto the point's up and its
    // long axis onto the point's right; false when no turn is needed.
    static bool DesiredRotation(MarketObj* marketObj, engine::Entity* nextPoint, float threshold, glm::quat& out);

  private:
    engine::Routine FlyRoutine(engine::Entity* endPoint, engine::Entity* target);
    engine::Routine RotateColliderRoutine(MarketObj* marketObj, engine::Entity* nextPoint);
    engine::Ref<HandAnime> owner_;
};

class HandAnime : public engine::Component {
  public:
    engine::Ref<HandSlot> handSlot;
    engine::Ref<engine::Entity> highPoint;

    void OnStart() override;
    void OnDestroy() override;

    const std::vector<engine::Ref<engine::Entity>>& NextPoints() const { return nextPoints_; }
    const std::vector<engine::Ref<MarketObj>>& ObjectStack() const { return objectStack_; }
    bool IsFlying(const MarketObj* m) const;
    FlyAnime* Fly() { return flyAnime_.get(); }

    static engine::Entity* GetHigherPoint(engine::Entity* a, engine::Entity* b);
    static engine::Entity* GetLowerPoint(engine::Entity* a, engine::Entity* b);

  private:
    void HandleAdd(MarketObj* g);
    void HandleRemove(MarketObj* g);
    void HandleFlyCompleted(engine::Entity* target);
    std::unique_ptr<FlyAnime> flyAnime_;
    std::vector<engine::Ref<engine::Entity>> nextPoints_;
    std::vector<engine::Ref<MarketObj>> objectStack_;
    std::map<const MarketObj*, engine::RoutineHandle> flyCoroutines_;
    int pointsMade_ = 0;
};

class DiscardAction : public engine::Component {
  public:
    float radius = 0.05f;
    float gravity = -9.8f;
    float settleSeconds = 5.0f;

    void OnStart() override;
    void OnDestroy() override;
    void Discard(MarketObj* g);
    // Stops the fall of `g` (it stays where it is).
    void StopSettle(MarketObj* g);
    bool IsSettling(const MarketObj* g) const;
    glm::vec3 GetRandomPositionOnDisk() const;

  private:
    engine::Routine Settle(MarketObj* g);
    std::map<const MarketObj*, engine::RoutineHandle> discardCoroutines_;
    engine::Ref<HandSlot> hand_;
};

class PlaceAudio : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> addAudioSource;
    engine::Ref<engine::AudioSource> discardAudioSource;

    void OnStart() override;
    void OnDestroy() override;

  private:
    void Added(MarketObj*);
    void Discarded(MarketObj*);
    engine::Ref<HandSlot> hand_;
};

inline constexpr const char* kCartFullText = "购物车已满，请先放置或丢弃物品。";

class CartPrompt : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<UI::TextPrompt> textPrompt;

    void InitUI() override;
    void OnDestroy() override;

  private:
    void Full();
    engine::Ref<HandSlot> hand_;
};

class TopObject : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Text> cartText;
    engine::Ref<engine::ui::Text> topObjectName;
    engine::Ref<engine::Component> marketSkillBase;  // the large-cart skill, when the scene has one

    void InitUI() override;
    void OnDestroy() override;
    void Refresh();

  private:
    void Changed(MarketObj*) { Refresh(); }
    void CapacityChanged(int level);
    void WriteCount();
    engine::Routine CountNextFrame();
    engine::Ref<HandSlot> hand_;
    engine::RoutineHandle count_;
};

class PickUpButton : public engine::Component, public UI::IUIInit, public CameraEvent::ICameraListener {
  public:
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void OnDestroy() override;
    void OnCameraTargetChanged(engine::Collider* currentTarget) override;
    void Click();

  private:
    int listener_ = -1;
};

class PlaceButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<FindContainer> findContainer;
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void OnDestroy() override;
    void Click();

  private:
    void Found(MarketContainer*);
    void NotFound(MarketContainer*);
    void NotFoundNone();
    int listener_ = -1;
};

class DiscardButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<HandSlot> handSlot;

    void InitUI() override;
    void OnDestroy() override;
    void Click();

  private:
    void Added(MarketObj*);
    void Removed(MarketObj*);
    int listener_ = -1;
};

}  // namespace Markets
