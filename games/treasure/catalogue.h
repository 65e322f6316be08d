#pragma once
// The treasure catalogue: one design record per kind (TreasureSO), the
// treasure component of every treasure object (Treasure), the factory that
// maps kinds to their templates and makes the luck-weighted pick
// (TreasureFactory, LuckySortToWeight), and the rarity table (RarityDataManager).
//
// The templates are inactive objects of the scene (the catalogue); a crack, the
// hand or an exhibit makes its own copy with World::Instantiate.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "core/singletons/singleton_mono.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/routine.h"
#include "games/treasure/treasure_types.h"

namespace Generals {
class ShakeObject;
}

namespace Treasures {

class TreasureSO : public engine::Asset {
  public:
    std::string displayName;
    TreasureType treasureType = TreasureType::None;
    Rarity rarity = Rarity::Common;
    int rarityNumber = 0;  // carried with the data; no rule reads it
    float luck = 0.0f;     // the luck at which this treasure is the closest match of the pick
    float weight = 0.0f;   // kilograms, shown on the slot and the reveal card
    std::int64_t viewPrice = 0;  // money per pay tick while exhibited
    float needDigValue = 0.0f;   // dig points needed to dig it out
    float stoneHealth = 10.0f;   // health of each stone piece of its crust
    std::int64_t sellPrice = 0;
};

// One stone piece of a treasure's crust; its health is set by the treasure.
// On the wash table the spray wears it down; at 0 it flies off and fades out.
class TreasureStone : public engine::Component {
  public:
    float maxHP = 10.0f;
    float currentHP = 10.0f;
    engine::AssetRef<engine::Material> destroyedMaterial;  // optional: the fade-out material
    engine::Ref<Generals::ShakeObject> shakeObject;        // while on the table
    engine::Ref<engine::Entity> currentCenter;             // the table's pivot while on the table
    events::Multicast<void(TreasureStone*)> OnStoneDestroyed;
    float destroyFadeDuration = 0.5f;
    float destroyMoveDistance = 0.8f;
    bool isDestroying = false;
    engine::RoutineHandle destroyCoroutine;

    void OnCreate() override { currentHP = maxHP; }
    void TakeDamage(float amount);

  private:
    engine::Routine DestroySequence();
};

// The holder of a treasure's stone crust: its object is destroyed once the
// last stone is gone, and the treasure counts as washed from then on.
class TreasureStoneParent : public engine::Component {
  public:
    std::vector<engine::Ref<TreasureStone>> treasureStones;
    int destroyedCount = 0;

    void OnCreate() override;
    // Every stone gets the pivot, a shaker and a mesh collider the spray can
    // touch. A crust without stones is washed at once.
    void PlaceOnTable(engine::Entity* pivot);
    void RemoveFromTable();

  private:
    void OnStone(TreasureStone* stone);
    void Finish();
    bool finished_ = false;
};

class Treasure : public engine::Component {
  public:
    engine::AssetRef<TreasureSO> treasureSO;
    engine::Ref<engine::Entity> handPoint;
    engine::Ref<TreasureStoneParent> stoneParent;

    // Sets the health of every stone under the crust to the kind's stoneHealth.
    void OnCreate() override;

    TreasureType treasureType() const;
    std::string displayName() const;
    float luck() const;
    float weight() const;
    float needDigValue() const;
    Rarity rarity() const;
    std::int64_t viewPrice() const;
    std::int64_t sellPrice() const;
    // True when there is no crust any more (never had one, or destroyed).
    bool isWashed() const;
    // The box end points lying furthest down and up in world terms (nullptr
    // without a Generals::BoxPointObject among its children).
    engine::Entity* lowerPoint() const;
    engine::Entity* upperPoint() const;
    // Health of every stone under the crust, inactive ones included.
    void ApplyStoneHealth();
};

class LuckySortToWeight : public core::SingletonMono<LuckySortToWeight> {
  public:
    // Chance share by closeness rank: [0] for the treasure whose luck is nearest.
    std::vector<float> weightList;
    float minWeight = 0.1f;  // every rank beyond the list

    float GetWeightByShort(int rank) const;
};

class TreasureFactory : public core::SingletonMono<TreasureFactory> {
  public:
    std::vector<engine::Ref<Treasure>> treasureList;
    std::map<TreasureType, engine::Ref<Treasure>> treasureDict;
    // Whether the tutorial still waits for its first dig (the tutorial sets
    // it); while it answers true every new crack holds the YellowDuck.
    std::function<bool()> tutorialPending;

    void OnCreate() override;
    // The template of that kind, or nullptr.
    Treasure* GetTreasure(TreasureType type) const;
    // The template for a new crack: YellowDuck while the tutorial is pending,
    // else the pick at the detector's luck plus the video luck bonus.
    Treasure* GetLuckTreasure();
    // The luck-weighted pick; nullptr for an empty catalogue.
    Treasure* GetLuckTreasure(float luck) const;
    // The luck the pick uses now (detector luck + video bonus).
    static float CurrentLuck();
    void BuildDictionary();
};

class RarityDataManager : public core::SingletonMono<RarityDataManager> {
  public:
    struct RarityData {
        Rarity rarity = Rarity::Common;
        glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
        float scale = 0.5f;
        std::string rarityName;
    };
    std::vector<RarityData> rarityDataList;
    std::map<Rarity, RarityData> rarityColorDictionary;

    void OnCreate() override;
    void BuildDictionary();
    glm::vec4 GetColorByRarity(Rarity rarity) const;
    float GetScaleByRarity(Rarity rarity) const;
    std::string GetRarityName(Rarity rarity) const;
};

}  // namespace Treasures
