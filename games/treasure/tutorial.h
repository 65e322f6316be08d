#pragma once
// The first-start tutorial: the guide arrow leads a new player to the search
// field, then to each new crack until a treasure is in the hand, then to the
// wash table, and after the wash to an exhibit slot. The first change of any
// exhibit slot after that ends it (saved). While it is pending every crack
// holds the YellowDuck.

#include <vector>

#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "games/treasure/treasure_save.h"
#include "shell/effects/guide_arrow.h"

namespace Treasures {

class Crack;
class ExhibitSlot;
class HandItemSlot;
class Treasure;

class Tutorial : public core::SingletonMono<Tutorial>,
                 public LoadSaveSystem::ISaveable<TreasureSaveData>,
                 public LoadSaveSystem::ILoadable<TreasureSaveData> {
  public:
    engine::Ref<engine::Entity> tutorialStartPoint;
    engine::Ref<GuideArrow> guideArrow;
    engine::Ref<HandItemSlot> handItemSlot;
    engine::Ref<engine::Entity> table;
    engine::Ref<ExhibitSlot> exhibitSlot;
    engine::Ref<engine::Entity> exhibitParent;
    std::vector<engine::Ref<ExhibitSlot>> exhibitSlots;

    static constexpr float kWatchInterval = 0.5f;

    bool needTutorial() const { return needTutorial_; }
    void needTutorial(bool value) { needTutorial_ = value; }

    void OnCreate() override;
    void OnDestroy() override;
    TreasureSaveData Save(TreasureSaveData data) override;
    void Load(const TreasureSaveData& data) override;

    void StartTutorial();
    void Tutorial2(Crack* crack);
    void Tutorial4(Treasure* treasure);
    void Tutorial5(Treasure* treasure);

  private:
    engine::Routine WatchHand();
    void PointAt(engine::Entity* target);
    void ListenCracks(bool on);
    void Unsubscribe();
    bool needTutorial_ = true;
    int crackListens_ = 0;
    int washListens_ = 0;
    int slotListens_ = 0;
    engine::Ref<engine::Component> spawner_;
    engine::Ref<engine::Component> wash_;
};

}  // namespace Treasures
