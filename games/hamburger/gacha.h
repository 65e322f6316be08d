#pragma once
// The gacha machine (lever, draw, silhouette flicker, display window and its
// floating label), the player's hand slot and the three buttons around them.

#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "core/events/multicast.h"
#include "engine/anim/animator.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/world_text.h"
#include "games/hamburger/food.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

// The player's hand (global namespace).
class HItemSlot : public engine::Component {
  public:
    std::vector<engine::Ref<Hamburgers::HamburgerItem>> items;  // found at creation
    std::map<Hamburgers::HamburgerItemType, engine::Ref<Hamburgers::HamburgerItem>> itemDict;
    engine::Ref<engine::Animator> animator;
    engine::Ref<Hamburgers::HamburgerItem> currentItem;
    events::Multicast<void(Hamburgers::HamburgerItemType)> OnItemPickedUp;
    events::Multicast<void(Hamburgers::HamburgerItemType)> OnItemDropped;

    void OnCreate() override;
    // True when the hand took the kind (it has a model of it).
    bool PickUpItem(Hamburgers::HamburgerItemType itemType);
    void DropItem();
    Hamburgers::HamburgerItem* CurrentItem() const { return currentItem.Get(); }
};

namespace Hamburgers {

class GachaSwitch : public engine::Component {
  public:
    events::Multicast<void()> OnPlayerEnter;
    events::Multicast<void()> OnPlayerExit;
    events::Multicast<void()> OnGacha;
    bool playerInRange = false;
    engine::Ref<engine::Animator> playerAnimator;
    bool isWorking = false;
    engine::Ref<engine::Animator> animator;

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void Gacha();
    bool IsWorking() const { return isWorking; }
    void SetIsWorking(bool value);

  private:
    engine::Routine ResetCarryPose();
};

class GachaAnime : public engine::Component {
  public:
    std::vector<engine::Ref<HamburgerItem>> hamburgerItems;
    std::vector<engine::Ref<HamburgerItem>> blackList;
    std::map<HamburgerItemType, engine::Ref<HamburgerItem>> itemDict;
    std::map<HamburgerItemType, engine::Ref<HamburgerItem>> blackDict;
    engine::AssetRef<engine::Material> blackMaterial;
    float displayTime = 0.2f;
    int displayObjectTimes = 8;
    engine::Ref<engine::ParticleSystem> endParticle;
    events::Multicast<void(HamburgerItemType)> AnimationCompleted;

    // Picks that show nothing (a kind without a silhouette, no other kind to
    // pick) before the flicker gives up and ends.
    static constexpr int kMaxEmptyPicks = 60;

    void OnCreate() override;
    void StartAnimation(HamburgerItemType itemType);
    engine::Routine PlayAnimationCoroutine(HamburgerItemType itemType);
    bool IsPlaying() const { return static_cast<bool>(routine_); }

  private:
    engine::RoutineHandle routine_;
};

class GachaPlace : public engine::Component {
  public:
    engine::Ref<GachaSwitch> gachaSwitch;
    engine::Ref<HItemSlot> itemSlot;
    engine::Ref<GachaAnime> gachaAnime;

    void OnCreate() override;
    void OnDestroy() override;
    void Draw();
};

class GachaDisplay : public engine::Component {
  public:
    events::Multicast<void()> OnPlayerEnter;
    events::Multicast<void()> OnPlayerExit;
    events::Multicast<void()> OnCloseItemDisplay;
    events::Multicast<void(HamburgerItem*)> OnItemDisplayed;
    engine::Ref<HamburgerItem> currentItem;
    engine::Ref<GachaAnime> gachaAnime;
    engine::Ref<HItemSlot> itemSlot;
    engine::Ref<GachaSwitch> gachaSwitch;
    bool isPlayerInRange = false;

    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void ShowItem(HamburgerItemType itemType);
    // False when the money is short or the hand refused the item; the money
    // is taken only once the hand holds the item.
    bool PurchaseCurrentItem();
    void CloseItemDisplay();
};

class GachaMessageText : public engine::Component {
  public:
    engine::Ref<GachaDisplay> gachaDisplay;
    engine::Ref<engine::ui::WorldText> itemNameText;
    engine::Ref<engine::ui::WorldText> rarityText;
    engine::Ref<engine::ui::WorldText> priceText;
    glm::vec4 commonColor{1, 1, 1, 1};
    glm::vec4 rareColor{0, 1, 0, 1};
    glm::vec4 epicColor{1, 0, 1, 1};
    glm::vec4 legendaryColor{1, 0.92156863f, 0.015686275f, 1};
    glm::vec4 mythicColor{1, 0, 0, 1};
    glm::vec3 originalPosition{0.0f};

    void OnCreate() override;
    void OnDestroy() override;
    void ShowMessage(HamburgerItem* item);
    void ChangeText(HamburgerItem* item);
    void ChangePosition(HamburgerItem* item);
    void HideMessage();
    glm::vec4 ColorOf(Rarity rarity) const;
};

// A button shown while the player stands at its `Source` (that one's
// OnPlayerEnter / OnPlayerExit); a click calls OnClick.
template <class Source>
class PlayerNearButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void OnDestroy() override;
    void ShowButton();
    void HideButton();
    virtual void OnClick() = 0;

  protected:
    // The object the player comes to (set by the derived class's field).
    virtual Source* Near() const = 0;

  private:
    void Clicked() { OnClick(); }
    bool wired_ = false;
};

extern template class PlayerNearButton<GachaSwitch>;
extern template class PlayerNearButton<GachaDisplay>;

class GachaButton : public PlayerNearButton<GachaSwitch> {
  public:
    engine::Ref<GachaSwitch> gachaSwitch;

    void OnClick() override;

  protected:
    GachaSwitch* Near() const override { return gachaSwitch.Get(); }
};

class PurchaseButton : public PlayerNearButton<GachaDisplay> {
  public:
    engine::Ref<GachaDisplay> gachaDisplay;
    engine::Ref<UI::TextPrompt> textPrompt;

    void OnClick() override;

  protected:
    GachaDisplay* Near() const override { return gachaDisplay.Get(); }
};

class DropItemButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<HItemSlot> itemSlot;

    void InitUI() override;
    void OnDestroy() override;
    void ShowButton(HamburgerItemType);
    void HideButton(HamburgerItemType);
    void OnClick();

  private:
    bool wired_ = false;
};

}  // namespace Hamburgers
