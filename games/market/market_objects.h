#pragma once
// Goods and what they share: the goods object with its kind, state, save index
// and axis points, the registry of all goods, the template look of each kind,
// the highlight of aimed goods and the score.
//
// Choices made here:
// - The axis points are measured at the goods' start step, once every collider
//   of the scene has joined the physics world (the rays then see them).
// - The collected goods are an insertion-ordered set: saved and refilled in the
//   order they were shelved, each index once.
// - A saved index that names no goods object is skipped with one warning per
//   load (a damaged or older save); the other entries still load.
// - The score saturates at the ends of its 32-bit range instead of overflowing.

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "games/market/camera_event.h"
#include "games/market/market_types.h"

namespace Markets {

class MarketObj : public engine::Component {
  public:
    enum class ObjectState { Idle = 0, Picked = 1, Placed = 2 };
    enum class Axis { X = 0, Y = 1, Z = 2 };
    struct PointMessage {
        Axis axis = Axis::X;
        float localDiff = 0.0f;
    };

    // Fields, in declaration order.
    engine::AssetRef<ItemCategory> itemCategory;
    ObjectState state = ObjectState::Idle;
    int index = 0;
    engine::Ref<engine::Entity> longPoint1, longPoint2;
    engine::Ref<engine::Entity> midPoint1, midPoint2;
    engine::Ref<engine::Entity> shortPoint1, shortPoint2;
    engine::Ref<engine::Collider> col;

    void OnCreate() override;
    void OnStart() override;

    // Measures the six axis points (once; a second call does nothing).
    void MeasureAxisPoints();
    bool HasAxisPoints() const { return measured_ && longPoint1.Get() != nullptr; }
    const PointMessage* Message(const engine::Entity* point) const;
    const std::string& SubCategory() const;

  private:
    std::vector<std::pair<engine::Ref<engine::Entity>, PointMessage>> pointAxisDict_;
    bool measured_ = false;
};

// The goods object of `c` or of its nearest ancestor.
MarketObj* MarketObjOf(const engine::Component* c);

class MarketFactory : public core::SingletonMono<MarketFactory> {
  public:
    std::vector<engine::Ref<MarketObj>> marketObjList;  // one template per kind

    void OnCreate() override;
    MarketObj* GetMarketObj(const ItemCategory* itemCategory);

  private:
    std::map<const ItemCategory*, engine::Ref<MarketObj>> marketObjDicts_;
};

class MarketObjManager : public core::MonoSingleton<MarketObjManager>,
                         public LoadSaveSystem::ISaveable<MarketSaveData>,
                         public LoadSaveSystem::ILoadable<MarketSaveData> {
  public:
    engine::Ref<engine::Entity> marketObjParent;

    void OnCreate() override;

    void SetIndex();
    void CollectForIndex_NeedSave(MarketObj* marketObj);
    MarketObj* GetAbitrayFreeObject();

    const std::vector<engine::Ref<MarketObj>>& MarketObjs() const { return marketObjs_; }
    MarketObj* ByIndex(int index) const;
    std::vector<MarketObj*> BySubCategory(const std::string& subCategory) const;
    // The collected indices in the order collected.
    const std::vector<int>& CollectedItemIds() const { return collectedOrder_; }
    bool IsCollected(int index) const { return collected_.count(index) != 0; }

    MarketSaveData Save(MarketSaveData data) override;
    void Load(const MarketSaveData& data) override;

  private:
    void Gather();
    std::vector<engine::Ref<MarketObj>> marketObjs_;
    std::map<int, engine::Ref<MarketObj>> marketObjDict_;
    std::map<std::string, std::vector<engine::Ref<MarketObj>>> marketObjDictBySubCategory_;
    std::vector<int> collectedOrder_;
    std::unordered_set<int> collected_;
};

// Copies `prompt` for a renderer, taking the renderer's texture when it has one.
std::shared_ptr<engine::Material> PromptCopy(const engine::Material& prompt, const engine::Material* current);

class MarketObjPrompt : public engine::Component, public CameraEvent::ICameraListener {
  public:
    engine::AssetRef<engine::Material> promptMaterial;

    void OnCreate() override;
    void OnDestroy() override;
    void OnCameraTargetChanged(engine::Collider* currentTarget) override;

    engine::Collider* PreviousTarget() const { return previousTarget_.Get(); }
    void RestorePreviousTargetMaterials();

  private:
    void RestoreMaterials(bool fromTemplate);
    engine::Ref<engine::Collider> previousTarget_;
    std::vector<std::pair<engine::Ref<engine::Renderer>, std::shared_ptr<engine::Material>>> originalMaterials_;
    std::vector<std::shared_ptr<engine::Material>> createdMaterials_;
    engine::Ref<CameraEvent::CameraEventSender> sender_;
};

// Names from below `root` down to `e`, joined with "/"; "" for the root itself;
// false when `e` is not under `root`.
bool GetRelativePath(const engine::Entity* root, const engine::Entity* e, std::string& path);

class ScoreSystem : public core::SingletonMono<ScoreSystem>,
                    public LoadSaveSystem::ISaveable<MarketSaveData>,
                    public LoadSaveSystem::ILoadable<MarketSaveData> {
  public:
    int score = 0;
    events::Multicast<void(int)> OnScoreChanged;
    events::Multicast<void(int)> OnAddScore;

    void AddScore_Save(int amount);
    void RemoveScore_Save(int amount);

    MarketSaveData Save(MarketSaveData data) override;
    void Load(const MarketSaveData& data) override;
};

}  // namespace Markets
