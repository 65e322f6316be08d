#pragma once
// The Slide game's money account and the player's two buffable attributes:
// AddSpeed (the climbing strength) and MoneyMultiplier (the factor on the
// slide payout), with their registry SlideAttributes on the player's object.

#include "character/attributes/buff_attribute.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "games/slide/slide_save.h"
#include "games/slide/slide_types.h"

namespace Slides {

class AddSpeed : public engine::Component, public Characters::AttributeBase<SlideAttribute> {
  public:
    SlideAttribute AttributeName() const override { return SlideAttribute::AddSpeed; }
};

class MoneyMultiplier : public engine::Component, public Characters::AttributeBase<SlideAttribute> {
  public:
    SlideAttribute AttributeName() const override { return SlideAttribute::MoneyMultiplier; }
};

class SlideAttributes : public engine::Component, public Characters::CharacterAttribute<SlideAttribute> {
  public:
    float orgSpeed = 10.0f;        // base value of AddSpeed
    float moneyMultiplier = 1.0f;  // base value of MoneyMultiplier

    // Takes the two attributes of its own object, sets their base values and
    // registers them.
    void OnCreate() override;
};

class MoneyManager : public core::SingletonMono<MoneyManager>,
                     public LoadSaveSystem::ISaveable<SlideSaveData>,
                     public LoadSaveSystem::ILoadable<SlideSaveData> {
  public:
    engine::Ref<engine::ui::Text> moneyText;
    int money = 0;

    // Adds, refreshes the label and writes the save.
    void AddMoney(int amount);
    // Takes the amount off (never below 0), refreshes the label and writes the save.
    void RemoveMoney(int amount);
    void UpdateMoneyText();

    SlideSaveData Save(SlideSaveData data) override;
    void Load(const SlideSaveData& data) override;
};

}  // namespace Slides
