#pragma once
// The animals the player evolves through: their data (AnimalSO), the registry
// in evolution order (AnimalFactory), the current animal on the player
// (AnimalEvolution), the model switch (PlayerModle) and the evolution panel.
//
// Setting a stage raises onAnimalEvoluted, at start and on load as well as on
// an evolution; JumpValue, the panel and the jump-value bar follow it.

#include <map>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/anim/animator.h"
#include "engine/asset.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/jump_save.h"
#include "games/jump/jump_types.h"
#include "shell/items/inventory.h"
#include "shell/items/item_so.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

class JumpValue;

namespace Jumps {

class AnimalSO : public engine::Asset {
  public:
    AnimalType animalType = AnimalType::None;
    std::string displayName;
    engine::AssetRef<engine::AnimatorController> animatorController;
    engine::AssetRef<engine::AnimatorAvatar> avatar;
    engine::AssetRef<engine::ui::Sprite> icon;
    float addValue = 1.0f;        // jump value per jump, before multipliers
    float maxJumpValue = 200.0f;  // cap of the jump value
    int jumpCount = 1;            // jumps per take-off, the ground jump included
    int evolutionCost = 0;        // coins to leave this animal for the next
};

class AnimalFactory : public core::SingletonMono<AnimalFactory> {
  public:
    std::vector<engine::AssetRef<AnimalSO>> animalList;  // evolution order
    std::map<AnimalType, engine::AssetRef<AnimalSO>> animalDict;

    void OnCreate() override;
    AnimalSO* GetAnimal(AnimalType type) const;
    // The animal after `type` in animalList (the asset), nullptr at the end or for a type not listed.
    AnimalSO* GetNextAnimalType(AnimalType type) const;
};

class PlayerModle : public engine::Component {
  public:
    struct PlayerStage {
        AnimalType animalType = AnimalType::None;
        engine::Ref<engine::Entity> model;
    };

    engine::Ref<engine::Entity> defaultModel;
    engine::Ref<engine::Entity> currentModel;
    std::vector<PlayerStage> playerStages;
    events::Multicast<void(AnimalType)> onModelChanged;

    void OnStart() override;
    void UpdateModel(AnimalType type);
};

class AnimalEvolution : public engine::Component,
                        public LoadSaveSystem::ISaveable<JumpSaveData>,
                        public LoadSaveSystem::ILoadable<JumpSaveData> {
  public:
    engine::AssetRef<AnimalSO> currentAnimal;
    AnimalType firstAnimalType = AnimalType::Cricket;
    engine::Ref<PlayerModle> playerModle;
    events::Multicast<void(AnimalType)> onAnimalEvoluted;
    engine::Ref<engine::Animator> animator;

    // The animator is taken at creation, so a stage loaded before the start step
    // still gets its controller and avatar.
    void OnCreate() override;
    void OnStart() override;
    void SetAnimalStage(AnimalType type);
    AnimalType CurrentType() const { return currentAnimal ? currentAnimal->animalType : AnimalType::None; }

    JumpSaveData Save(JumpSaveData data) override;
    void Load(const JumpSaveData& data) override;
};

class EvolutionPanel : public engine::Component, public UI::IUIInit {
  public:
    engine::Ref<AnimalEvolution> animalEvolution;
    AnimalType currentAnimalType = AnimalType::None;
    engine::Ref<UI::JumpTextPrompt> jumpTextPrompt;
    engine::Ref<::JumpValue> jumpValue;
    engine::Ref<engine::ui::Image> currentIcon;
    engine::Ref<engine::ui::Image> nextIcon;
    engine::Ref<engine::ui::Text> currentJumpCountText;
    engine::Ref<engine::ui::Text> nextJumpCountText;
    engine::Ref<engine::ui::Text> currentJumpValueText;
    engine::Ref<engine::ui::Text> nextJumpValueText;
    engine::Ref<engine::ui::Text> buttonMoneyText;
    engine::Ref<engine::ui::Button> evolutionButton;
    engine::Ref<Items::Inventory> inventory;
    engine::AssetRef<Items::ItemSO> coinSO;
    engine::Ref<engine::AudioSource> evoluteSuccess;
    engine::Ref<engine::AudioSource> evoluteFailed;
    int currentCost = 0;

    void InitUI() override;
    void OnDestroy() override;
    void UpdatePanel(AnimalType type);
    void MaxEvolutionReached();
    void Evolotion();

  private:
    void Refuse(const char* message);
    engine::Ref<AnimalEvolution> subscribed_;
    int clickId_ = 0;
};

}  // namespace Jumps
