/*
 * Declares the shelf components of the market and the events that join them. Filling is reported
 * upwards, from slot to shelf to manager, through OnContainerFull and then OnAllContainerFull;
 * aiming is reported sideways, from FindContainer to the preview and the label. Components point
 * at one another through engine::Ref, whose Get() can give null once the target is gone, so the
 * code looks targets up when it needs them instead of storing raw pointers. Classes that subscribe
 * to another object's events override OnDestroy to take their handlers off again.
 */
#pragma once
// Shelves: one per kind of goods, with a row of slots filled first to last.
// The aimed shelf is judged right or wrong for the top goods of the hand, a
// see-through copy of that goods stands in the next free slot, placing earns
// 3 score; a full shelf bursts, and every shelf full opens the pass panel.
// At load the collected goods go back into their slots at once, silently.
// The score text, the +3 pops and the online-time counter live here too.
//
// Choices made here:
// - A slot that takes goods marks them Placed, whoever shelves them.
// - The preview copy's colliders are switched off before it is shown: the aim
//   ray passes through it to the shelf behind.

#include <map>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/routine.h"
#include "engine/ui/graphic.h"
#include "games/market/camera_event.h"
#include "games/market/hand.h"
#include "games/market/market_objects.h"
#include "games/market/market_types.h"
#include "shell/online/online_clock.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/panel_appear.h"

namespace Markets {

class MarketContainer;

// One place for one piece of goods. The slot makes the goods a child of its own entity, so they
// follow the shelf, and the slot's origin is their resting place.
class ContainerSlot : public engine::Component {
  public:
    // Cleared when goods are accepted, not when they arrive. IsFull and the search for the next
    // slot depend on this flag alone.
    bool isEmpty = true;
    // Peak of the flight in slot space. MarketContainer::OnCreate overwrites it with
    // slotHeightOffset for the slots it takes in.
    float heightOffset = 0.5f;
    // Seconds for the descent only; the rise before it takes half as long, but at least 0.05.
    float duration = 0.5f;

    void AddMarketObj_NeedSave(MarketObj* marketObj);
    void FastAddMarketObj(MarketObj* marketObj);
    bool IsMoving() const;

  private:
    engine::Routine Move(MarketObj* marketObj);
    // Stays unset until an animated placing, which IsMoving reads as not moving.
    engine::RoutineHandle move_;
};

class MarketContainer : public engine::Component {
  public:
    engine::AssetRef<ItemCategory> itemCategory;
    std::vector<engine::Ref<ContainerSlot>> containerSlots;  // filled at creation
    float slotHeightOffset = 0.5f;
    engine::Ref<engine::Entity> model;

    // Carries the shelf and a tag. A tag equal to GlobalString::FastCollect means the shelf was
    // filled in bulk, and handlers with visible effects should return early.
    events::Multicast<void(MarketContainer*, const std::string&)> OnContainerFull;

    void OnCreate() override;
    bool IsFull() const;
    void Collect_NeedSave(MarketObj* marketObj);
    void FastCollect(MarketObj* marketObj);
    // Gives the slot through the parameter and success through the result; it does not reserve the
    // slot, so two calls in a row give the same one.
    bool GetNextEmptySlot(ContainerSlot*& slot) const;
    const std::string& SubCategory() const;
};

// Register of shelves and the gate for all goods. It watches each registered shelf's full event
// and raises its own once none has room left.
class ContainerManager : public core::SingletonMono<ContainerManager> {
  public:
    events::Multicast<void()> OnAllContainerFull;

    void OnDestroy() override;
    // Called by each shelf from its OnCreate; a second shelf for a category that is already served
    // is ignored.
    void RigisterContainer(MarketContainer* container);
    void UnRigisterContainer(MarketContainer* container);
    void Collect_Save(MarketObj* marketObj);
    void FastCollect(MarketObj* marketObj);
    bool IsAllContainerFull() const;
    MarketContainer* ByCategory(const ItemCategory* c) const;
    MarketContainer* BySubCategory(const std::string& subCategory) const;
    std::size_t Count() const { return containerDicts_.size(); }

  private:
    void CheckAllContainerFull(MarketContainer* container, const std::string& tag);
    // Main register, searched from front to back and keyed by the category pointer, which is
    // compared but not owned.
    std::vector<std::pair<const ItemCategory*, engine::Ref<MarketContainer>>> containerDicts_;
    // Second index for BySubCategory only; fullness and placing go by containerDicts_.
    std::map<std::string, engine::Ref<MarketContainer>> containerDictsBySubCategory_;
};

class FindContainer : public engine::Component, public CameraEvent::ICameraListener {
  public:
    // The three events exclude one another: each judgement raises one of them, so a listener that
    // handles all three always ends in a definite state.
    events::Multicast<void(MarketContainer*)> OnContainerFound;
    events::Multicast<void(MarketContainer*)> OnContainerMismatch;
    events::Multicast<void()> OnContainerNotFound;

    void OnCreate() override;
    void OnStart() override;
    void OnCameraTargetChanged(engine::Collider* currentTarget) override;
    void Refresh();

  private:
    void Judge(engine::Collider* target);
};

// Shows where the top goods would go. Right and wrong shelves take the same path and differ only
// in the material.
class ContainerObjPrompt : public engine::Component {
  public:
    engine::Ref<FindContainer> findContainer;
    // If no material is assigned, the old preview is still removed but no new one appears.
    engine::AssetRef<engine::Material> correctMaterial;
    engine::AssetRef<engine::Material> mismatchMaterial;

    void OnCreate() override;
    void OnDestroy() override;
    void PromptWithMaterial(MarketContainer* container, const std::shared_ptr<engine::Material>& material);
    void CancelPrompt();
    engine::Entity* PromptObj() const { return promptObj_.Get(); }

  private:
    void Found(MarketContainer* c) { PromptWithMaterial(c, correctMaterial); }
    void Mismatch(MarketContainer* c) { PromptWithMaterial(c, mismatchMaterial); }
    void NotFound() { CancelPrompt(); }
    void HandDiscard(MarketObj*);
    void HandPlace(MarketObj*);
    engine::Routine FindeContainerCoroutine();
    // The single living preview, or null. CancelPrompt is what empties it, and it runs before each
    // new preview.
    engine::Ref<engine::Entity> promptObj_;
    // Shares ownership of the materials made for the current preview and is cleared together with
    // it.
    std::vector<std::shared_ptr<engine::Material>> createdMaterials_;
    engine::Ref<HandSlot> hand_;
};

class ContianerParticle : public engine::Component {
  public:
    engine::TemplateRef particlePrefab;
    // Shortest time in seconds before the effect is removed; longer particle systems extend it.
    float lifetime = 1.5f;

    void OnCreate() override;
    void OnDestroy() override;

  private:
    void Full(MarketContainer* container, const std::string& tag);
    engine::Ref<MarketContainer> marketContainer_;
};

// Label for the aimed shelf, driven by FindContainer alone: it does not look at the hand or the
// shelf itself.
class ContainerText : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<FindContainer> findContainer;
    engine::Ref<engine::Renderer> spriteRenderer;
    engine::Ref<engine::ui::Text> text;
    std::string correctText = "正确的货架";
    glm::vec4 correctColor{0, 1, 0, 1};
    std::string mismatchText = "错误的货架";
    glm::vec4 mismatchColor{1, 0, 0, 1};

    void InitUI() override;
    void OnDestroy() override;

  private:
    void Show(const std::string& t, const glm::vec4& c);
    void Found(MarketContainer*) { Show(correctText, correctColor); }
    void Mismatch(MarketContainer*) { Show(mismatchText, mismatchColor); }
    void NotFound();
};

// Rewrites its text when the score changes; InitUI only subscribes and writes nothing itself.
class ScoreText : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Text> text;

    void InitUI() override;
    void OnDestroy() override;

  private:
    void Changed(int score);
    engine::Ref<ScoreSystem> score_;
};

// One pop that rises and fades, then can be used again. Its text object stays active but fully
// transparent afterwards.
class AddScoreUI : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::ui::Text> text;
    float moveDistance = 30.0f;
    float moveDuration = 1.0f;

    void InitUI() override;
    void Play();
    bool IsPlaying() const { return playing_; }

  private:
    engine::Routine Float(glm::vec2 start);
    // Set before the routine starts and cleared at its end, so a second Play in the same frame is
    // refused.
    bool playing_ = false;
};

// Pool of the pops found below this object. Each gain takes the first idle one, so quick gains can
// overlap up to the size of the pool.
class AddScoreSet : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<engine::AudioSource> audioSource;

    void InitUI() override;
    void OnDestroy() override;
    const std::vector<engine::Ref<AddScoreUI>>& Pops() const { return addScoreUIs_; }

  private:
    void Added(int amount);
    std::vector<engine::Ref<AddScoreUI>> addScoreUIs_;
    engine::Ref<ScoreSystem> score_;
};

// Passes itself as the first template argument along with the save data type and the function that
// writes it, so the counting lives in the shared base and only the binding to this game is here.
class MarketOnlineTime
    : public Online::OnlineClock<MarketOnlineTime, MarketSaveData, &WriteMarketSave> {
  public:
    static constexpr const char* kLogName = "MarketOnlineTime";
};

// Keeps a Ref to the manager found in InitUI, so a manager that does not exist by then is not
// listened to.
class MarketPassPanel : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<Panels::PanelAppear> panelAppear;

    void InitUI() override;
    void OnDestroy() override;

  private:
    void AllFull();
    engine::Ref<ContainerManager> containers_;
};

// Also names MarketOnlineTime as a template argument, which ties it to this game's clock at
// compile time.
class MarketPassTime
    : public Online::PassTimeBase<MarketPassTime, MarketSaveData, MarketOnlineTime, &WriteMarketSave> {
  public:
    static constexpr const char* kLogName = "MarketPassTime";
};

}  // namespace Markets
