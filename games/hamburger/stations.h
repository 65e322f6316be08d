#pragma once
// The cooking stations (bread makers and frying pans), their savers, the
// regions and buttons around them, the countdown sign, the drag knob, the
// game's two event-bus names. The flight of cooked food onto the plate is in
// animations.h.

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/world_text.h"
#include "games/hamburger/food.h"
#include "games/hamburger/gacha.h"
#include "ui/init/ui_init.h"

namespace Hamburgers {

// The event-bus names: each constant's value is its name.
struct GlobalString {
    // Payload: the station (ICook*), the player's hand (HItemSlot*).
    static constexpr const char* OnShowBreadMakerButton = "OnShowBreadMakerButton";
    // No payload.
    static constexpr const char* OnHideBreadMakerButton = "OnHideBreadMakerButton";
};

class ICook {
  public:
    virtual ~ICook() = default;
    events::Multicast<void(float)> OnCookingStart;  // the remaining cooking time
    events::Multicast<void()> OnCookingStop;
    events::Multicast<void(HamburgerItem*)> OnAddFood;
    events::Multicast<void(float)> ResetCooking;  // no station raises it

    virtual HamburgerItem* CurrentItem() const = 0;
    virtual void AddFood(HamburgerItem* item) = 0;
    virtual bool IsCooking() const = 0;
    virtual float RemainingCookingTime() const = 0;
    virtual void StartCooking_Save() = 0;
    virtual void StartCooking(float remainingCookingTime) = 0;
    virtual void CookOnLoad(HamburgerItemType itemType, RarityChange rarityChange, float remainingCookingTime) = 0;
    virtual engine::Entity* StationObject() const = 0;
};

// What both kinds of station share: the item, the cooking wait and the
// double-speed restart.
class CookStation : public engine::Component, public ICook {
  public:
    engine::Ref<HamburgerItem> currentItem;
    bool isCooking = false;
    double startCookingTime = 0.0;  // game clock when the current wait began

    HamburgerItem* CurrentItem() const override { return currentItem.Get(); }
    bool IsCooking() const override { return isCooking; }
    float RemainingCookingTime() const override;
    engine::Entity* StationObject() const override { return GetEntity(); }
    void StopCooking();
    void OnDoubleCooking(bool isDouble);
    void OnCreate() override;
    void OnDestroy() override;

  protected:
    // Starts the cooking wait; a wait of 0 s or less ends on a later frame.
    void StartWait(float seconds);
    void StopWait();
    // Cooking with `remaining` seconds to go: the item (when there is one)
    // cooks, the start time is set back by what has passed, the wait begins.
    void BeginCooking(float remaining);
    virtual void SetRegion(bool on) = 0;
    engine::Entity* CopyUnder(HamburgerItem& source, engine::Entity* parent);

  private:
    engine::Routine CookingWait(float seconds);
    engine::RoutineHandle cookingCoroutine_;
};

class CookRegion;
class FryingRagion;

class BreadMaker : public CookStation {
  public:
    engine::Ref<engine::Entity> breadTopPoint;
    engine::Ref<engine::Entity> breadBottomPoint;
    engine::Ref<CookRegion> toastBreadRegion;

    void AddFood(HamburgerItem* item) override;
    void StartCooking_Save() override;
    void StartCooking(float remainingCookingTime) override;
    void CookOnLoad(HamburgerItemType itemType, RarityChange rarityChange, float remainingCookingTime) override;

  protected:
    void SetRegion(bool on) override;

  private:
    void PlaceAt(engine::Entity& food, engine::Entity* point);
};

class FryingPan : public CookStation {
  public:
    engine::Ref<engine::Entity> FryingFoodParent;
    engine::Ref<engine::Entity> foodRoot;
    engine::Ref<FryingRagion> fryingRegion;
    std::map<HamburgerItemType, engine::Ref<HamburgerItem>> fryingDic;

    void OnCreate() override;
    void AddFood(HamburgerItem* item) override;
    void StartCooking_Save() override;
    void StartCooking(float remainingCookingTime) override;
    void CookOnLoad(HamburgerItemType itemType, RarityChange rarityChange, float remainingCookingTime) override;

  protected:
    void SetRegion(bool on) override;

  private:
    HamburgerItem* OwnModel(HamburgerItemType kind) const;
    HamburgerItem* PutIn(HamburgerItem& source, HamburgerItem* own, RarityChange rarityChange);
};

// The saver of one kind of station; the list's order gives each station's index.
class CookSaver : public engine::Component,
                  public LoadSaveSystem::ISaveable<HSaveData>,
                  public LoadSaveSystem::ILoadable<HSaveData> {
  public:
    std::vector<CookSLData> cookSLDatas;

    void OnCreate() override;

  protected:
    virtual std::vector<ICook*> Stations() const = 0;
    std::vector<CookSLData> Collect();
    void Resume(const std::vector<CookSLData>& saved);
};

// The saver of the `Station`s a derived class lists, kept in the record's list `Saved`.
template <class Station, std::vector<CookSLData> HSaveData::*Saved>
class StationSaver : public CookSaver {
  public:
    HSaveData Save(HSaveData data) override {
        data.*Saved = Collect();
        return data;
    }
    void Load(const HSaveData& data) override { Resume(data.*Saved); }

  protected:
    virtual const std::vector<engine::Ref<Station>>& StationList() const = 0;
    std::vector<ICook*> Stations() const override {
        std::vector<ICook*> out;
        for (const auto& r : StationList()) out.push_back(r.Get());
        return out;
    }
};

class BreadMakerSL : public StationSaver<BreadMaker, &HSaveData::breadMakerDataList> {
  public:
    std::vector<engine::Ref<BreadMaker>> breadMakers;

  protected:
    const std::vector<engine::Ref<BreadMaker>>& StationList() const override { return breadMakers; }
};

class FryingPanSL : public StationSaver<FryingPan, &HSaveData::fryingPanDataList> {
  public:
    std::vector<engine::Ref<FryingPan>> fryingPans;

  protected:
    const std::vector<engine::Ref<FryingPan>>& StationList() const override { return fryingPans; }
};

class AddFoodRegion : public engine::Component {
  public:
    engine::Ref<ICook> cook;
    bool isPlayerInRegion = false;
    CookingMethod cookingMethod = CookingMethod::BreadMaker;

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// The start region of one station; switched on only while food lies in it uncooked.
template <class Station>
class StartRegion : public engine::Component {
  public:
    bool isPlayerInRegion = false;
    events::Multicast<void(Station*)> OnPlayerEnterRegion;
    events::Multicast<void()> OnPlayerExitRegion;

    Station* StationOf() const { return station_.Get(); }
    void OnCreate() override {
        if (GetEntity()) station_ = engine::Ref<Station>(GetEntity()->template GetComponentInParent<Station>(true));
    }
    void OnTriggerEnter(engine::Collider& other) override {
        if (!other.GetEntity() || !other.GetEntity()->CompareTag("Player")) return;
        isPlayerInRegion = true;
        Station* s = station_.Get();
        if (s && !s->IsCooking()) OnPlayerEnterRegion(s);
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (!other.GetEntity() || !other.GetEntity()->CompareTag("Player")) return;
        isPlayerInRegion = false;
        OnPlayerExitRegion();
    }
    void OnDisable() override {
        // Switched off with the player inside: the start offer goes too.
        if (isPlayerInRegion) {
            isPlayerInRegion = false;
            OnPlayerExitRegion();
        }
    }

  protected:
    engine::Ref<Station> station_;
};

class CookRegion : public StartRegion<BreadMaker> {
  public:
    BreadMaker* breadMaker() const { return StationOf(); }
};

class FryingRagion : public StartRegion<FryingPan> {
  public:
    FryingPan* fryingPan() const { return StationOf(); }
};

class PutInFoodButton : public engine::Component, public UI::IUIInit {
  public:
    // The bus is process-wide: a button that was wired but never shown (so
    // never created, and never told it is destroyed) still takes its
    // listeners off when it goes.
    ~PutInFoodButton() override;

    engine::Ref<ICook> currentMaker;
    engine::Ref<HItemSlot> itemSlot;
    engine::Ref<engine::ui::Button> button;

    void InitUI() override;
    void OnDestroy() override;
    void ShowButton(ICook* cook, HItemSlot* slot);
    void HideButton();
    void HideButton_2(HamburgerItemType kind);
    void OnClick();

  private:
    void Unwire();
    bool wired_ = false;
};

// The start button of one kind of station, shown in that kind's start regions.
template <class Station, class Region>
class StartButton : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<Station> current;
    std::vector<engine::Ref<Region>> toastBreadRegion;
    engine::Ref<engine::ui::Button> button;

    void InitUI() override {
        if (wired_) return;
        wired_ = true;
        if (!button.Get() && GetEntity())
            button = engine::Ref<engine::ui::Button>(GetEntity()->template GetComponent<engine::ui::Button>());
        if (auto* b = button.Get()) {
            engine::Ref<StartButton> self(this);
            b->onClick.AddListener([self] {
                if (StartButton* s = self.Get()) s->OnClick();
            });
        }
        for (auto& r : toastBreadRegion)
            if (Region* region = r.Get()) {
                region->OnPlayerEnterRegion.Add(this, &StartButton::Show);
                region->OnPlayerExitRegion.Add(this, &StartButton::Hide);
            }
    }
    void OnDestroy() override {
        for (auto& r : toastBreadRegion)
            if (Region* region = r.Get()) {
                region->OnPlayerEnterRegion.Remove(this, &StartButton::Show);
                region->OnPlayerExitRegion.Remove(this, &StartButton::Hide);
            }
    }
    void Show(Station* station) {
        current = engine::Ref<Station>(station);
        if (GetEntity()) GetEntity()->SetActive(true);
    }
    void Hide() {
        if (GetEntity()) GetEntity()->SetActive(false);
    }
    void OnClick() {
        if (Station* s = current.Get()) s->StartCooking_Save();
        Hide();
    }

  private:
    bool wired_ = false;
};

class ToastBreadButton : public StartButton<BreadMaker, CookRegion> {};
class FryingButton : public StartButton<FryingPan, FryingRagion> {};

class CookRemainTime : public engine::Component {
  public:
    engine::Ref<ICook> cook;
    engine::Ref<engine::Entity> needFood;
    engine::Ref<engine::Entity> turnSwitch;
    engine::Ref<engine::ui::WorldText> tick;
    engine::Ref<HamburgerItem> currentItem;

    void OnCreate() override;
    void OnDestroy() override;
    void OnAddFood(HamburgerItem* item);
    void OnCookingStart(float remaining);
    void OnCookingStop();

  private:
    engine::Routine Countdown(float remaining);
    engine::RoutineHandle tickCoroutine_;
    bool subscribed_ = false;
};

class ToastHat : public engine::Component,
                 public engine::ui::IPointerDown,
                 public engine::ui::IDrag,
                 public engine::ui::IPointerUp {
  public:
    engine::Ref<engine::ui::RectTransform> parentImage;
    engine::ui::UiEvent<> onReachBottom;

    void OnCreate() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void Reset();
    bool HasTriggeredBottom() const { return _hasTriggeredBottom; }

  private:
    float Bottom() const;
    float Top() const;
    glm::vec2 ToParent(const engine::ui::PointerEventData& e) const;
    engine::Ref<engine::ui::RectTransform> _rt;
    engine::Ref<engine::ui::RectTransform> _parentRt;
    bool _isDragging = false;
    float _pointerToCenterOffsetY = 0.0f;
    float _childLocalX = 0.0f;
    bool _hasTriggeredBottom = false;
};

}  // namespace Hamburgers
