// The Run scene, headless, driven by scripted input: from the menu into the
// scene, the start panel and the hint, walking gains, treadmills (the locked
// one opened by a video), the ladder, a rebirth, then back to the menu and
// into the scene again with everything restored. A table of seeded saves
// checks both rebirth buttons at and below the need. Pets (an egg's free
// hatch, following, the equip toggle, the video pet), online rewards, the
// potion clock and the ad double are played through and restored by a reload.
// The sinking lanes: lane 1 crossed with struggle taps, standing still until
// sunk and the reset, the hazards, the lane indices over a reload, and the
// lanes' content (layout, signs, a bot that crosses every lane at 0.91 of its
// need). The lanes' trophies (normal and x3 claims, back to the restart point),
// the portal board and a pet claim spot in a lane, kept over a reload.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <fmt/format.h>

#include "bridge/ad_manager.h"
#include "character/actions/basic_actions.h"
#include "character/motion/motion.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "core/tools/number_type.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "engine/world.h"
#include "games/jump/capsules.h"
#include "games/run/cups.h"
#include "games/run/online.h"
#include "games/run/hazards.h"
#include "games/run/lane_points.h"
#include "games/run/pets.h"
#include "games/run/portals.h"
#include "games/run/run_save.h"
#include "games/run/sinking.h"
#include "games/run/speed_hud.h"
#include "games/run/speed_shop.h"
#include "games/run/tails.h"
#include "games/run/speed_points.h"
#include "games/run/treadmill.h"
#include "shell/progress/level_rule.h"
#include "rebirth_cases.h"
#include "scene_test.h"

namespace fs = std::filesystem;
using Characters::ActionName;

namespace {

using gametest::kFrame;

// Stands in for a sinking lane around a pick-up: its restart point.
class StandInLane : public engine::Component, public Runs::ILaneRestartPoint {
  public:
    engine::Ref<engine::Entity> restart;
    engine::Entity* LaneRestartPoint() const override { return restart.Get(); }
};

class RunScene : public gametest::PlayerSceneTest {
  protected:
    void TearDown() override {
        world.reset();
        Jumps::PetRandom::SetRange({});
        SceneTest::TearDown();
    }

    // Finds the scene's parts once it is loaded.
    void FindParts() {
        ASSERT_NO_FATAL_FAILURE(FindPlayer());
        loco = player->GetComponentInChildren<Characters::LocoAction>();
        addSpeed = player->GetComponent<Runs::AddSpeed>();
        points = world->FindObjectOfType<Runs::SpeedValue>();
        respawn = world->FindObjectOfType<Runs::RespawnSystem>();
        attribute = world->FindObjectOfType<Runs::SpeedAttribute>();
        ASSERT_TRUE(loco && addSpeed && points && respawn && attribute);
    }
    // Loads the scene by name, as the scene manager does.
    void LoadRun() {
        ASSERT_NO_FATAL_FAILURE(LoadByName("Run"));
        FindParts();
    }

    std::string Prompt() const { return Text("Prompt"); }
    // The object at `path` below the object named `root` (inactive ones too).
    engine::Entity* Below(const char* root, const char* path) const {
        engine::Entity* e = world->Find(root, true);
        return e ? e->FindChild(path) : nullptr;
    }
    std::string TextBelow(const char* root, const char* path) const { return TextOf(Below(root, path)); }

    // A tap through the UI's hit test, then a second frame for what it opens.
    void Tap(const char* name) { TapOn(world->Find(name), name); }
    void TapOn(engine::Entity* e, const std::string& name) {
        ASSERT_NE(e, nullptr) << name;
        TapOn(e);
    }
    void TapOn(engine::Entity* e) {
        SceneTest::Tap(e);
        world->Step(kFrame);
    }
    // The HUD texts that must come back after a reload.
    std::vector<std::string> HudTexts() const {
        return {Text("SpeedNumber"), Text("LevelText"), Text("BarText"), Text("Progress"),
                Text("Pre"),         Text("After"),     Text("Message")};
    }

    Characters::LocoAction* loco = nullptr;
    Runs::AddSpeed* addSpeed = nullptr;
    Runs::SpeedValue* points = nullptr;
    Runs::RespawnSystem* respawn = nullptr;
    Runs::SpeedAttribute* attribute = nullptr;
};

TEST_F(RunScene, WalkTreadmillsLadderRebirthAndBackFromTheMenu) {
    engine::Preferences::Default().SetInt("YinSi", 1);  // consent was given on an earlier start
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterFromMenu("LevelRun", "Run"));
    FindParts();
    EXPECT_TRUE(Shown("PauseButton")) << "the shared pause panel";

    // 1. The start panel; the hint comes 8 s after the start button.
    EXPECT_TRUE(Shown("StartPanel"));
    EXPECT_EQ(points->allSpeedValue, 0);
    EXPECT_EQ(Text("SpeedNumber"), "0");
    EXPECT_EQ(Text("LevelText"), "等级1");
    EXPECT_FLOAT_EQ(loco->runSpeed, 5.0f);
    Tap("StartButton");
    EXPECT_FALSE(Shown("StartPanel"));
    world->RunFor(7.5f);
    EXPECT_NE(Prompt(), RunGamePrompt::kHint);
    world->RunFor(0.7f);
    EXPECT_EQ(Prompt(), RunGamePrompt::kHint);

    // 2. Walking pays 1 point per 0.3 s; counter, pop-up and run speed follow.
    ASSERT_TRUE(Walk(0, 1, 1.0f, [&] { return points->allSpeedValue > 0; })) << "walking pays";
    const int walkStart = points->allSpeedValue;
    Walk(0, 1, 3.0f, [] { return false; });
    const int walked = points->allSpeedValue - walkStart;
    EXPECT_GE(walked, 9);
    EXPECT_LE(walked, 11) << "3 s at one point per 0.3 s";
    EXPECT_GT(Pos().z, 10.0f);
    EXPECT_EQ(Text("SpeedNumber"), Tools::NumberType::Format(points->allSpeedValue));
    EXPECT_EQ(Text("BarText"), fmt::format("({}/100)", points->allSpeedValue));
    EXPECT_NEAR(loco->runSpeed, Runs::SpeedDataMap::Instance()->GetSpeedFromValue(points->allSpeedValue), 1e-4f);
    EXPECT_GT(loco->runSpeed, 5.0f);
    int popups = 0;
    for (const char* p : {"Popup0", "Popup1", "Popup2"})
        if (auto* a = world->Find(p, true)->GetComponent<Runs::SpeedValueGetAnime>(); a->hasInitPos) ++popups;
    EXPECT_EQ(popups, 3) << "every pop-up of the pool has played";
    world->RunFor(1.0f);
    const int still = points->allSpeedValue;
    world->RunFor(1.0f);
    EXPECT_EQ(points->allSpeedValue, still) << "standing still pays nothing";

    // 3. The first treadmill pays every 0.2 s; quitting restores walking gains.
    PlaceAt({-5.5f, 0.05f, 4.0f});
    ASSERT_TRUE(Walk(-1, 0, 3.0f, [&] { return State() == ActionName::Threadmill; })) << "x " << Pos().x;
    EXPECT_FALSE(addSpeed->Enabled());
    EXPECT_TRUE(Shown("QuitTreadmill"));
    EXPECT_FALSE(Shown("MoveStick")) << "hidden while running";
    int start = points->allSpeedValue;
    world->RunFor(2.0f);
    int paid = points->allSpeedValue - start;
    EXPECT_GE(paid, 9);
    EXPECT_LE(paid, 11) << "2 s at one point per 0.2 s";
    EXPECT_NEAR(Pos().x, -9.0f, 0.1f) << "held on the belt";
    Tap("QuitTreadmill");
    ASSERT_TRUE(RunUntil(0.5f, [&] { return State() == ActionName::Loco; }));
    world->RunFor(0.3f);
    EXPECT_FALSE(Shown("QuitTreadmill"));
    EXPECT_TRUE(Shown("MoveStick"));
    EXPECT_TRUE(addSpeed->Enabled());
    EXPECT_GT(Pos().x, -7.0f) << "at the exit point";
    start = points->allSpeedValue;
    Walk(1, 0, 1.0f, [] { return false; });
    EXPECT_GE(points->allSpeedValue - start, 2) << "walking gains again";

    // 4. The locked treadmill opens by video and then pays 5 points per 0.2 s.
    PlaceAt({-5.5f, 0.05f, 16.0f});
    ASSERT_TRUE(Walk(-1, 0, 3.0f, [&] { return Shown("TreadmillPanel"); })) << "x " << Pos().x;
    EXPECT_NE(State(), ActionName::Threadmill) << "locked: no run yet";
    world->RunFor(0.4f);  // the panel has grown in
    Tap("VideoButton");
    ASSERT_TRUE(RunUntil(0.5f, [&] { return State() == ActionName::Threadmill; }));
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("TreadmillPanel")) << "closed on unlock";
    start = points->allSpeedValue;
    world->RunFor(1.0f);
    paid = points->allSpeedValue - start;
    EXPECT_GE(paid, 20);
    EXPECT_LE(paid, 30) << "five payments a second, once each";
    EXPECT_EQ(paid % 5, 0);
    Tap("QuitTreadmill");
    ASSERT_TRUE(RunUntil(0.5f, [&] { return State() == ActionName::Loco; }));

    // 5. The ladder carries the player up onto the lookout.
    PlaceAt({7.2f, 0.05f, 10.0f});
    ASSERT_TRUE(Walk(1, 0, 2.0f, [&] { return !machine->Enabled(); })) << "x " << Pos().x;
    ASSERT_TRUE(RunUntil(8.0f, [&] { return machine->Enabled(); }));
    world->RunFor(0.5f);
    EXPECT_GT(Pos().y, 5.8f) << "on the platform";
    EXPECT_GT(Pos().x, 10.0f);

    // 6. A long session later: a rebirth resets the points for x1.5.
    points->AddSpeedValue(points->GetMaxLevelValue(15) - points->allSpeedValue);
    EXPECT_EQ(points->Level(), 15);
    world->RunFor(0.1f);
    EXPECT_TRUE(Shown("RedPoint"));
    Tap("RebirthOpen");
    world->RunFor(0.4f);
    EXPECT_EQ(Text("Progress"), "等级：15/15");
    Tap("RespawnButton");
    EXPECT_EQ(Prompt(), Runs::kRespawnDone);
    EXPECT_EQ(points->allSpeedValue, 0);
    EXPECT_EQ(respawn->respawnTimes, 2);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.5f);
    EXPECT_FLOAT_EQ(loco->runSpeed, 5.0f);
    EXPECT_EQ(Text("Progress"), "等级：1/25");
    EXPECT_EQ(Text("Pre"), "x1.5速度");
    EXPECT_FALSE(Shown("RedPoint"));
    Tap("RebirthClose");
    world->RunFor(0.5f);
    PlaceAt({0.0f, 0.05f, 20.0f});
    Walk(0, 1, 1.0f, [] { return false; });
    EXPECT_GE(points->allSpeedValue, 4) << "2 points a gain at x1.5";
    EXPECT_EQ(points->allSpeedValue % 2, 0);

    // 7. Back to the menu through the pause panel, and into the scene again.
    const int kept = points->allSpeedValue;
    const std::vector<std::string> texts = HudTexts();
    ASSERT_NO_FATAL_FAILURE(BackThroughTheMenu("LevelRun", "Run"));
    FindParts();
    EXPECT_EQ(points->allSpeedValue, kept);
    EXPECT_EQ(respawn->respawnTimes, 2);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.5f);
    EXPECT_EQ(HudTexts(), texts);
    EXPECT_NEAR(loco->runSpeed, Runs::SpeedDataMap::Instance()->GetSpeedFromValue(kept), 1e-4f);

    ExpectNoWarnings(log, gametest::kOfflineMenuLine);
}

TEST_F(RunScene, BothRebirthButtonsFromSeededSaves) {
    const int level14 = static_cast<int>(Progress::kGrowth115.MaxLevelValue(14, 100));
    const int level15 = static_cast<int>(Progress::kGrowth115.MaxLevelValue(15, 100));
    for (const gametest::RebirthCase& c : gametest::RebirthCasesAroundTheNeed(level14, level15)) {
        SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.seeded));
        world = std::make_unique<engine::World>();
        LoadSaveSystem::SaveSystem::WriteStored(Runs::kRunSaveName,
                                                fmt::format(R"({{"allSpeedValue": {}, "respawnTimes": 1}})", c.seeded));
        engine::LogCapture log;
        LoadRun();
        world->RunFor(0.5f);
        EXPECT_EQ(points->allSpeedValue, c.seeded);
        Tap("StartButton");
        Tap("RebirthOpen");
        world->RunFor(0.4f);
        Tap(c.button);
        gametest::ExpectAfterPress(c, Prompt(), points->allSpeedValue, respawn->respawnTimes, attribute->Value(),
                                   Text("Progress"));
        EXPECT_EQ(respawn->CanRespawn(), Shown("RedPoint"));
        const auto stored = LoadSaveSystem::SaveSystem::ReadStored(Runs::kRunSaveName);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ((*stored)["respawnTimes"], c.timesAfter) << "stored at once (or left as it was)";
        ExpectNoWarnings(log);
        world.reset();
    }
}

// Pets, online rewards, the potion and the ad double on the real scene: a free
// egg hatch equips a pet that follows the player and multiplies the speed, the
// equip toggle, the video pet, online minutes, slot claims, the red point, the
// potion clock, the ad double (twice reported), one gain of the whole fold,
// then the scene again with everything restored.
TEST_F(RunScene, PetsOnlineRewardsPotionAndAdDoubleSurviveAReload) {
    using Jumps::JumpPetEnum;
    Jumps::PetRandom::SetRange([](int lo, int) { return lo; });  // the first pet not yet drawn
    engine::LogCapture log;
    LoadRun();
    world->RunFor(0.5f);
    Tap("StartButton");
    auto* backpack = Runs::RunPetBackpack::Existing();
    auto* onlineClock = world->FindObjectOfType<Runs::RunOnLineTime>();
    auto* potion = world->FindObjectOfType<Runs::RunSpeedPotion>();
    auto* adBuff = world->FindObjectOfType<Runs::RunAdBuff>();
    auto* cups = world->FindObjectOfType<Runs::CupManager>();
    auto* onlinePanel = world->FindObjectOfType<Runs::RunOnlinePanel>();
    ASSERT_TRUE(backpack && onlineClock && potion && adBuff && cups && onlinePanel);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
    EXPECT_EQ(Text("Bonus"), "x0");

    // 1. The first egg opens its capsule panel; a free hatch reveals, owns and equips a pet.
    PlaceAt({6.0f, 0.05f, 24.0f});
    ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("CapsulePanel1"); })) << "the egg opens its machine";
    world->RunFor(0.4f);
    EXPECT_EQ(TextBelow("CapsulePanel1", "Machine1Column/Slots/Slot1/Chance"), "25%");
    Tap("Hatch");
    ASSERT_EQ(backpack->petList, Jumps::PetList{JumpPetEnum::Boke});
    EXPECT_EQ(backpack->equippedPets, Jumps::PetList{JumpPetEnum::Boke});
    ASSERT_TRUE(RunUntil(4.0f, [&] { return Shown("RevealPanel"); })) << "the egg cracks, then the pet shows";
    EXPECT_EQ(TextBelow("RevealPanel", "Name"), "波克");
    world->RunFor(0.4f);
    Tap("RevealPanel");
    world->RunFor(0.8f);
    EXPECT_FALSE(Shown("RevealPanel"));
    EXPECT_FALSE(Shown("CapsulePanel1")) << "a run reveal never brings the machine back";
    EXPECT_EQ(Text("Bonus"), "x0.1");
    EXPECT_EQ(Text("Count"), "1/3");
    EXPECT_FLOAT_EQ(attribute->Value(), 1.1f) << "x (1 + 0.1)";
    const auto stored = LoadSaveSystem::SaveSystem::ReadStored(Runs::kRunSaveName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["petList"], engine::Json::array({1})) << "saved at once";

    // The pet follows the player.
    ASSERT_NO_FATAL_FAILURE(ExpectFirstPetKeepsUp<Runs::RunPetOnPlayer>({0.0f, 0.05f, 4.0f}, 0, 1, 2.0f));

    // 2. The equip toggle takes the pet off and puts it back.
    Tap("PetButton");
    world->RunFor(0.4f);
    ASSERT_TRUE(Shown("PetPanel"));
    engine::Entity* slot = world->Find("PetSlot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->FindChild("Multiplier")->GetComponent<engine::ui::Text>()->text, "x0.1")
        << "the slot shows the run share";
    TapOn(slot);
    EXPECT_TRUE(backpack->equippedPets.empty());
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
    EXPECT_EQ(Text("Count"), "0/3");
    TapOn(slot);
    EXPECT_EQ(backpack->equippedPets, Jumps::PetList{JumpPetEnum::Boke});
    EXPECT_FLOAT_EQ(attribute->Value(), 1.1f);

    // 3. The video pet: granted once, even when the reward is reported twice.
    auto* videoPet = world->FindObjectOfType<Runs::AdClaimPet>(true);
    ASSERT_NE(videoPet, nullptr);
    Tap("VideoPet");
    videoPet->Claim();  // a second callback of the same video
    EXPECT_EQ(backpack->petList, (Jumps::PetList{JumpPetEnum::Boke, JumpPetEnum::Heaven}));
    EXPECT_EQ(backpack->equippedPets, (Jumps::PetList{JumpPetEnum::Boke, JumpPetEnum::Heaven}));
    EXPECT_TRUE(Below("VideoPet", "Claimed")->ActiveSelf());
    EXPECT_FALSE(Below("VideoPet", "VideoPetRedPoint")->ActiveSelf());
    EXPECT_FALSE(world->Find("VideoPet")->GetComponent<engine::ui::Button>()->interactable);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.6f) << "x (1 + 0.1 + 0.5)";
    Tap("CloseButton");
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("PetPanel"));

    // 4. Online minutes (developer button), the slots, the red point and the potion.
    engine::Entity* redDot = world->Find("OnlineButton")->FindChild("OnlineRedPoint");
    ASSERT_NE(redDot, nullptr);
    auto redPointOn = [&] { return redDot->GetComponent<engine::ui::Image>()->Enabled(); };
    EXPECT_FALSE(redPointOn());
    Tap("OnlineButton");
    world->RunFor(0.4f);
    // The online piece's own developer row (the HUD has another for trophies).
    engine::Entity* spend = world->Find("Spend1Minute", true);
    ASSERT_NE(spend, nullptr);
    spend->Parent()->SetActive(true);
    const std::int64_t before = onlineClock->onlineTime;
    for (int i = 0; i < 10; ++i) Tap("Spend1Minute");
    EXPECT_EQ(onlineClock->onlineTime, before + 600);
    world->RunFor(0.6f);
    EXPECT_TRUE(redPointOn()) << "something to claim";
    const auto& slots = onlinePanel->onlineSlots();
    ASSERT_GE(slots.size(), 4u);
    auto claim = [&](std::size_t i) { TapOn(slots[i].Get()->button.Get()->GetEntity()); };
    claim(0);  // 5 trophies
    EXPECT_EQ(cups->cupCount, 5);
    claim(2);  // 10 trophies
    EXPECT_EQ(cups->cupCount, 15);
    claim(3);  // the parrot, revealed
    EXPECT_EQ(backpack->equippedPets,
              (Jumps::PetList{JumpPetEnum::Boke, JumpPetEnum::Heaven, JumpPetEnum::Parrot}));
    ASSERT_TRUE(RunUntil(4.0f, [&] { return Shown("RevealPanel"); }));
    world->RunFor(0.4f);
    Tap("RevealPanel");
    world->RunFor(0.8f);
    Tap("OnlineButton");  // the window left for the reveal
    world->RunFor(0.4f);
    claim(1);  // the potion, shown by the reward pop-up
    EXPECT_GE(potion->GetRemainingSeconds(), 599) << "600 s, maybe one counted already";
    EXPECT_EQ(TextBelow("RewardDisplay", "Text"), "获得加速药水\n+50%");
    world->RunFor(0.5f);
    TapOn(Below("RewardDisplay", "Icon"));
    world->RunFor(0.5f);
    Tap("CloseButton");
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("OnlinePanel"));
    EXPECT_EQ(Text("Count"), "3/3");
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(slots[i].Get()->IsClaimed()) << "slot " << i;
    EXPECT_FALSE(redPointOn()) << "all claimable slots claimed";
    // The potion runs down in online seconds and gives x1.5 meanwhile.
    world->RunFor(3.0f);
    EXPECT_GE(potion->GetRemainingSeconds(), 594);
    EXPECT_LE(potion->GetRemainingSeconds(), 598);
    EXPECT_NEAR(attribute->Value(), 1.5f * 1.85f, 1e-4f) << "potion x1.5, pets x(1 + 0.85)";
    EXPECT_TRUE(Shown("SpeedPotionUI"));

    // 5. The ad double: x2, even when the reward is reported twice.
    Tap("DoubleSpeedButton");
    world->RunFor(0.4f);
    Tap("WatchVideo");
    adBuff->DoubleSpeedValue();  // a second callback
    const float full = 1.5f * 1.85f * 2.0f;
    EXPECT_NEAR(attribute->Value(), full, 1e-4f) << "x2, not x3";
    EXPECT_TRUE(Below("WatchVideo", "Claimed")->ActiveSelf());
    EXPECT_FALSE(world->Find("WatchVideo")->GetComponent<engine::ui::Button>()->interactable);

    // 6. One gain of the whole fold: ceil(Value - 0.001) points.
    const int gainBefore = points->allSpeedValue;
    addSpeed->GainOnce();
    EXPECT_EQ(points->allSpeedValue - gainBefore, static_cast<int>(std::ceil(attribute->Value() - 0.001f)));
    EXPECT_EQ(points->allSpeedValue - gainBefore, 6) << "5.55 pays 6";

    // 7. Leave and come back: everything restored.
    const float value = attribute->Value();
    const std::int64_t online = onlineClock->onlineTime;
    const std::int64_t potionLeft = potion->GetRemainingSeconds();
    ASSERT_NO_FATAL_FAILURE(LoadRun());
    world->RunFor(1.5f);
    backpack = Runs::RunPetBackpack::Existing();
    onlineClock = world->FindObjectOfType<Runs::RunOnLineTime>();
    potion = world->FindObjectOfType<Runs::RunSpeedPotion>();
    adBuff = world->FindObjectOfType<Runs::RunAdBuff>();
    cups = world->FindObjectOfType<Runs::CupManager>();
    onlinePanel = world->FindObjectOfType<Runs::RunOnlinePanel>();
    ASSERT_TRUE(backpack && onlineClock && potion && adBuff && cups && onlinePanel);
    EXPECT_EQ(backpack->petList,
              (Jumps::PetList{JumpPetEnum::Boke, JumpPetEnum::Heaven, JumpPetEnum::Parrot}));
    EXPECT_EQ(backpack->equippedPets.size(), 3u);
    EXPECT_EQ(cups->cupCount, 15);
    EXPECT_GE(onlineClock->onlineTime, online);
    EXPECT_LE(onlineClock->onlineTime, online + 2);
    EXPECT_LE(potion->GetRemainingSeconds(), potionLeft);
    EXPECT_GE(potion->GetRemainingSeconds(), potionLeft - 2);
    EXPECT_TRUE(adBuff->isDoubleSpeedValue);
    EXPECT_NEAR(attribute->Value(), value, 1e-4f) << "the same speed value: the double added once";
    const auto& again = onlinePanel->onlineSlots();
    ASSERT_GE(again.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(again[i].Get()->IsClaimed()) << "slot " << i;
    EXPECT_FALSE(again[4].Get()->IsClaimed());
    auto* machine1 = world->Find("Machine1")->GetComponent<Runs::RunCapsuleToyPanel>();
    EXPECT_EQ(machine1->unlockStates.unlockList, Jumps::PetList{JumpPetEnum::Boke}) << "the draw history";
    EXPECT_FALSE(world->FindObjectOfType<Runs::AdClaimPet>(true)->button.Get()->interactable);
    EXPECT_EQ(Text("Bonus"), "x0.85");
    EXPECT_EQ(Text("Count"), "3/3");

    ExpectNoWarnings(log);
}


TEST_F(RunScene, TrophiesBuyShopStagesAndTailsAndAllOfItComesBack) {
    engine::Preferences::Default().SetInt("YinSi", 1);
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterFromMenu("LevelRun", "Run"));
    FindParts();
    Tap("StartButton");
    auto* cups = Runs::CupManager::Instance();
    ASSERT_NE(cups, nullptr);
    EXPECT_EQ(Text("CupNumber"), "0");
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f) << "stage 0";

    // 1. The developer button gives 1000 trophies (it is hidden in the scene).
    engine::Entity* dev = world->Find("Get1000Cup", true);
    ASSERT_NE(dev, nullptr);
    dev->Parent()->SetActive(true);
    Tap("Get1000Cup");
    EXPECT_EQ(cups->cupCount, 1000);
    EXPECT_EQ(Text("CupNumber"), Tools::NumberType::Format(1000));

    // 2. The shop pads: stage 2 first is refused, then 1 and 2.
    auto pad = [&](int i) { return world->Find(("Stage" + std::to_string(i)).c_str())->GetComponent<Runs::ShopButton>(); };
    auto colour = [&](int i) {
        return world->Find(("Stage" + std::to_string(i)).c_str())->GetComponent<Runs::ChangeShopButtonColor>()->material->color;
    };
    const glm::vec4 unlockedColour = colour(3);
    auto stepOn = [&](int i) {
        const glm::vec3 at = pad(i)->GetEntity()->GetTransform().Position();
        PlaceAt({at.x, 0.05f, at.z - 2.5f});
        Walk(0, 1, 2.0f, [&] { return Pos().z > at.z - 0.3f; });
        world->RunFor(0.2f);
    };
    stepOn(2);
    EXPECT_EQ(Prompt(), Runs::kShopNeedPrevious);
    EXPECT_EQ(cups->cupCount, 1000);
    stepOn(1);
    EXPECT_EQ(Prompt(), Runs::kShopBought);
    EXPECT_EQ(cups->cupCount, 1000 - pad(1)->price);
    EXPECT_FLOAT_EQ(attribute->Value(), static_cast<float>(pad(1)->speedIncrease));
    stepOn(2);
    EXPECT_EQ(cups->cupCount, 1000 - pad(1)->price - pad(2)->price);
    EXPECT_FLOAT_EQ(attribute->Value(), static_cast<float>(pad(2)->speedIncrease));
    EXPECT_EQ(colour(0), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(colour(1), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(colour(2), glm::vec4(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_EQ(colour(3), unlockedColour);
    EXPECT_EQ(world->Find("Gain")->GetComponent<engine::ui::WorldText>()->text, Runs::ShopGainText(pad(0)->speedIncrease))
        << "the first label";

    // 3. A tail bought on the board: its model on the character and its factor.
    Tap("TailOpen");
    world->RunFor(0.4f);
    engine::Entity* entry = world->Find("TailEntry2");
    ASSERT_NE(entry, nullptr);
    const int tailPrice = entry->GetComponent<Runs::TailSet>()->price;
    const int beforeTail = cups->cupCount;
    TapOn(entry->FindChild("Buy"), "TailEntry2/Buy");
    EXPECT_EQ(cups->cupCount, beforeTail - tailPrice);
    EXPECT_EQ(Prompt(), std::string(Runs::kTailUnlocked) + entry->FindChild("Name")->GetComponent<engine::ui::Text>()->text);
    engine::Entity* model = player->FindChild("Model/Tails/Tail2");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->ActiveSelf());
    const float tailValue = model->GetComponent<Runs::RunTail>()->tailValue;
    EXPECT_GT(tailValue, 1.0f);
    EXPECT_FLOAT_EQ(attribute->Value(), pad(2)->speedIncrease * tailValue);
    EXPECT_EQ(entry->FindChild("Equip/Label")->GetComponent<engine::ui::Text>()->text, Runs::kTailEquipped);
    EXPECT_FALSE(entry->FindChild("Buy")->ActiveSelf());
    Tap("TailClose");
    world->RunFor(0.5f);

    // 4. The lookout trophy: the reward panel, the normal claim, once.
    PlaceAt({13.5f, 6.05f, 9.5f});
    ASSERT_TRUE(Walk(0, 1, 2.0f, [&] { return Shown("CupRewardPanel"); })) << "z " << Pos().z;
    world->RunFor(0.4f);
    EXPECT_EQ(Text("CupRewardNumber"), "x2");
    const int beforeClaim = cups->cupCount;
    auto* reward = world->FindObjectOfType<Runs::CupRewardPanel>(true);
    Tap("NormalClaim");
    reward->NormalClaim();  // a double press
    EXPECT_EQ(cups->cupCount, beforeClaim + 2);
    EXPECT_FALSE(world->Find("LookoutCup", true)->ActiveSelf());
    world->RunFor(0.5f);

    // 5. Pick-ups inside a lane (a stand-in lane here): +1 and back to its
    // restart point; x3 after a video, paid once.
    engine::Entity* lane = world->CreateEntity("StandInLane");
    engine::Entity* restart = world->CreateEntity("Restart", lane);
    restart->GetTransform().SetPosition({0, 0.1f, 40});
    lane->AddComponent<StandInLane>()->restart = restart;
    auto lanePickUp = [&](int id) {
        engine::Entity* copy = world->Instantiate(*world->Find("LookoutCup", true), lane);
        auto* cup = copy->GetComponent<Runs::OneTimeCollectionCup>();
        cup->collectionData = {id, false, {}};
        cup->cupAmount = 1;
        cup->needTeleportPlayer = true;
        copy->GetTransform().SetPosition({0, 0, 50});
        copy->SetActive(true);
        return cup;
    };
    Runs::OneTimeCollectionCup* one = lanePickUp(901);
    Runs::OneTimeCollectionCup* three = lanePickUp(902);
    int before = cups->cupCount;
    one->Collect();
    world->RunFor(0.4f);
    Tap("NormalClaim");
    EXPECT_EQ(cups->cupCount, before + 1);
    world->RunFor(0.3f);
    EXPECT_NEAR(Pos().z, 40.0f, 0.3f) << "at the lane's restart point";
    world->RunFor(0.5f);
    before = cups->cupCount;
    three->Collect();
    world->RunFor(0.4f);
    Tap("TripleClaim");
    reward->TripleClaim();  // a second video callback
    EXPECT_EQ(cups->cupCount, before + 3);
    EXPECT_EQ(Prompt(), "成功领取奖杯x3");

    // 6. Back to the menu and in again: everything is restored, nothing charged.
    const int kept = cups->cupCount;
    const float value = attribute->Value();
    world->RunFor(0.6f);
    ASSERT_NO_FATAL_FAILURE(BackThroughTheMenu("LevelRun", "Run"));
    FindParts();
    cups = Runs::CupManager::Instance();
    EXPECT_EQ(cups->cupCount, kept);
    EXPECT_EQ(Text("CupNumber"), Tools::NumberType::Format(kept));
    EXPECT_FLOAT_EQ(attribute->Value(), value);
    EXPECT_EQ(pad(2)->currentState, Runs::ShopButton::ShopState::Using);
    EXPECT_EQ(colour(2), glm::vec4(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_TRUE(player->FindChild("Model/Tails/Tail2")->ActiveSelf());
    EXPECT_FALSE(world->Find("LookoutCup", true)->ActiveSelf()) << "collected for good";
    Tap("StartButton");
    Tap("TailOpen");
    world->RunFor(0.4f);
    entry = world->Find("TailEntry2");
    EXPECT_EQ(entry->FindChild("Equip/Label")->GetComponent<engine::ui::Text>()->text, Runs::kTailEquipped)
        << "a board opened after the load shows the equipped tail";
    EXPECT_FALSE(entry->FindChild("Equip")->GetComponent<engine::ui::Button>()->interactable);
    const auto stored = LoadSaveSystem::SaveSystem::ReadStored(Runs::kRunSaveName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["currentShopIndex"], 2);
    EXPECT_EQ((*stored)["currentTailType"], 2);

    ExpectNoWarnings(log, gametest::kOfflineMenuLine);
}

TEST_F(RunScene, ShopTailAndRewardDataPlayInOrder) {
    engine::LogCapture log;
    LoadRun();
    // Stages 0, 1, 2 ... without gaps: stage 0 free at the starting base speed,
    // each later one dearer and faster.
    auto* shop = Runs::SpeedShopManager::Instance();
    ASSERT_NE(shop, nullptr);
    ASSERT_GE(shop->shopButtons.size(), 3u);
    int n = 0;
    for (const auto& [index, ref] : shop->shopButtons) {
        SCOPED_TRACE(index);
        EXPECT_EQ(index, n);
        Runs::ShopButton* b = ref.Get();
        ASSERT_NE(b, nullptr);
        if (n == 0) {
            EXPECT_EQ(b->price, 0);
            EXPECT_FLOAT_EQ(static_cast<float>(b->speedIncrease), attribute->baseSpeed);
        } else {
            EXPECT_GT(b->price, shop->Pad(n - 1)->price);
            EXPECT_GT(b->speedIncrease, shop->Pad(n - 1)->speedIncrease);
        }
        ++n;
    }
    // Six tails, one model and one board entry each; values above 1, dearer as they grow.
    auto models = player->GetComponentsInChildren<Runs::RunTail>(true);
    auto entries = world->FindObjectsOfType<Runs::TailSet>(true);
    ASSERT_EQ(models.size(), 6u);
    ASSERT_EQ(entries.size(), 6u);
    for (std::size_t i = 0; i < models.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<int>(models[i]->tailType), static_cast<int>(i) + 1);
        EXPECT_EQ(entries[i]->tailType, models[i]->tailType);
        EXPECT_GT(models[i]->tailValue, 1.0f);
        if (i > 0) {
            EXPECT_GT(models[i]->tailValue, models[i - 1]->tailValue);
            EXPECT_GT(entries[i]->price, entries[i - 1]->price);
        }
    }
    // The ad trophy rewards: one entry per lane at least, growing.
    auto* ad = world->FindObjectOfType<Runs::AdCupPanel>(true);
    ASSERT_NE(ad, nullptr);
    ASSERT_FALSE(ad->cupRewardList.empty());
    for (std::size_t i = 1; i < ad->cupRewardList.size(); ++i) EXPECT_GE(ad->cupRewardList[i], ad->cupRewardList[i - 1]);
    // One-time pick-up ids are unique in the scene (trophies and pet claim spots alike).
    std::set<int> ids;
    for (auto* cup : world->FindObjectsOfType<Runs::OneTimeCollectionCup>(true))
        EXPECT_TRUE(ids.insert(cup->collectionData.id).second) << cup->collectionData.id;
    auto claimSpots = world->FindObjectsOfType<Runs::ClaimPet>(true);
    EXPECT_FALSE(claimSpots.empty());
    for (auto* spot : claimSpots) EXPECT_TRUE(ids.insert(spot->collectionData.id).second) << spot->collectionData.id;
    // Every lane holds a trophy pick-up that sends the player back to its
    // restart point; the ad rewards have an entry for every lane index.
    auto* lanes = Runs::LevelManager::Instance();
    ASSERT_NE(lanes, nullptr);
    ASSERT_FALSE(lanes->sinkingLevels.empty());
    const int laneCount = static_cast<int>(lanes->sinkingLevels.size());
    for (const auto& [index, level] : lanes->sinkingLevels) {
        SCOPED_TRACE("lane " + std::to_string(index));
        engine::Entity* trophy = level.Get()->GetEntity()->FindChild("Trophy");
        ASSERT_NE(trophy, nullptr);
        auto* cup = trophy->GetComponent<Runs::OneTimeCollectionCup>();
        ASSERT_NE(cup, nullptr);
        EXPECT_TRUE(cup->needTeleportPlayer);
        EXPECT_GE(cup->cupAmount, 1);
        EXPECT_TRUE(level.Get()->sinkingRagion->Contains(trophy->GetTransform().Position() + glm::vec3(0, 1, 0)))
            << "inside the lane";
    }
    EXPECT_GT(static_cast<int>(ad->cupRewardList.size()), laneCount);
    // The portal board: one entry per lane, in lane order, dearer as they go.
    auto portals = world->FindObjectsOfType<Runs::PortalSet>(true);
    ASSERT_EQ(static_cast<int>(portals.size()), laneCount);
    for (std::size_t i = 0; i < portals.size(); ++i) {
        SCOPED_TRACE("portal " + std::to_string(i));
        EXPECT_EQ(portals[i]->levelIndex, static_cast<int>(i));
        EXPECT_NE(lanes->TeleportPointOf(portals[i]->levelIndex + 1), nullptr) << "it leads to a lane";
        if (i > 0) {
            EXPECT_GT(portals[i]->price, portals[i - 1]->price);
        }
    }
    ExpectNoWarnings(log);
}

// The trophies inside the lanes, the portal board and a pet claim spot in a
// lane, played on the real scene and kept over a reload.
TEST_F(RunScene, LaneTrophiesPortalsAndAPetClaimSpotComeBackAfterAReload) {
    Jumps::PetRandom::SetRange([](int lo, int) { return lo; });
    engine::LogCapture log;
    LoadRun();
    world->RunFor(0.5f);
    Tap("StartButton");
    auto* cups = Runs::CupManager::Instance();
    auto* lanes = Runs::LevelManager::Instance();
    auto* reward = world->FindObjectOfType<Runs::CupRewardPanel>(true);
    ASSERT_TRUE(cups && lanes && reward);
    engine::Entity* dev = world->Find("Get1000Cup", true);
    ASSERT_NE(dev, nullptr);
    dev->Parent()->SetActive(true);
    Tap("Get1000Cup");
    ASSERT_EQ(cups->cupCount, 1000);
    auto trophyOf = [&](int lane) { return lanes->GetLevel(lane)->GetEntity()->FindChild("Trophy"); };
    auto restartOf = [&](int lane) { return lanes->RestartPointOf(lane)->GetTransform().Position(); };
    auto touch = [&](engine::Entity* e) {
        const glm::vec3 at = e->GetTransform().Position();
        PlaceAt({at.x, at.y + 0.05f, at.z});
    };

    // 1. Lane 1's trophy: the reward panel, the normal claim +1, back to the lane's restart point.
    ASSERT_NE(trophyOf(1), nullptr);
    touch(trophyOf(1));
    ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("CupRewardPanel"); })) << "the pick-up opens the reward panel";
    world->RunFor(0.4f);
    EXPECT_EQ(Text("CupRewardNumber"), "x1");
    Tap("NormalClaim");
    reward->NormalClaim();  // a double press
    EXPECT_EQ(cups->cupCount, 1001);
    world->RunFor(0.3f);
    EXPECT_LT(glm::distance(Pos(), restartOf(1)), 0.4f) << "at lane 1's restart point";
    EXPECT_FALSE(trophyOf(1)->ActiveSelf());
    world->RunFor(0.5f);

    // 2. Lane 2's trophy, x3 after a video, paid once even with a second callback.
    touch(trophyOf(2));
    ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("CupRewardPanel"); }));
    world->RunFor(0.4f);
    Tap("TripleClaim");
    reward->TripleClaim();
    EXPECT_EQ(cups->cupCount, 1004);
    EXPECT_EQ(Prompt(), "成功领取奖杯x3");
    world->RunFor(0.3f);
    EXPECT_LT(glm::distance(Pos(), restartOf(2)), 0.4f) << "at lane 2's restart point";
    world->RunFor(0.5f);

    // 3. The portal board: lane 2 reached, so the third entry can be bought and
    // the fourth is locked; bought, it leads to lane 3.
    EXPECT_EQ(lanes->MaxLevelIndex(), 2);
    Tap("PortalOpen");
    world->RunFor(0.4f);
    ASSERT_TRUE(Shown("PortalPanel"));
    engine::Entity* third = world->Find("PortalEntry3");
    engine::Entity* fourth = world->Find("PortalEntry4");
    ASSERT_TRUE(third && fourth);
    auto* thirdSet = third->GetComponent<Runs::PortalSet>();
    EXPECT_EQ(thirdSet->State(), Runs::PortalSet::PortalType::CanPurchase);
    EXPECT_EQ(fourth->GetComponent<Runs::PortalSet>()->State(), Runs::PortalSet::PortalType::Lock);
    EXPECT_TRUE(fourth->FindChild("Buy")->ActiveSelf());
    EXPECT_FALSE(fourth->FindChild("Buy")->GetComponent<engine::ui::Button>()->interactable);
    EXPECT_EQ(third->FindChild("Level")->GetComponent<engine::ui::Text>()->text, "阶段3");
    EXPECT_EQ(third->FindChild("Buy/Label")->GetComponent<engine::ui::Text>()->text,
              "x" + std::to_string(thirdSet->price));
    TapOn(third->FindChild("Buy"), "PortalEntry3/Buy");
    EXPECT_EQ(cups->cupCount, 1004 - thirdSet->price);
    EXPECT_EQ(Prompt(), "已解锁关卡3");
    ASSERT_TRUE(third->FindChild("Go")->ActiveSelf());
    EXPECT_FALSE(third->FindChild("Buy")->ActiveSelf());
    TapOn(third->FindChild("Go"), "PortalEntry3/Go");
    TapOn(third->FindChild("Go"), "PortalEntry3/Go");  // every press teleports, nothing is charged
    EXPECT_EQ(cups->cupCount, 1004 - thirdSet->price);
    world->RunFor(0.3f);
    EXPECT_LT(glm::distance(Pos(), lanes->TeleportPointOf(3)->GetTransform().Position()), 0.4f) << "before lane 3";
    Tap("PortalClose");
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("PortalPanel"));

    // 4. The pet claim spot in lane 4 opens its machine; the hatch uses the spot up.
    engine::Entity* spot = lanes->GetLevel(4)->GetEntity()->FindChild("PetClaim");
    ASSERT_NE(spot, nullptr);
    touch(spot);
    ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("CapsulePanel2"); })) << "the spot opens its machine";
    EXPECT_EQ(Runs::ClaimPetManager::Instance()->currentClaimPet.Get(), spot->GetComponent<Runs::ClaimPet>());
    world->RunFor(0.4f);
    TapOn(Below("CapsulePanel2", "Machine2Column/Hatch"), "the second machine's hatch");
    EXPECT_FALSE(spot->ActiveSelf()) << "used up";
    EXPECT_EQ(Runs::RunPetBackpack::Existing()->petList.size(), 1u);
    PlaceAt(restartOf(4));  // out of the mud while the reveal plays
    ASSERT_TRUE(RunUntil(4.0f, [&] { return Shown("RevealPanel"); }));
    world->RunFor(0.4f);
    Tap("RevealPanel");
    world->RunFor(0.8f);
    const int kept = cups->cupCount;

    // 5. Leave and load again: collected pick-ups and the spot stay hidden, the portal stays bought.
    ASSERT_NO_FATAL_FAILURE(LoadRun());
    world->RunFor(1.0f);
    cups = Runs::CupManager::Instance();
    lanes = Runs::LevelManager::Instance();
    EXPECT_EQ(cups->cupCount, kept) << "nothing charged or paid again";
    EXPECT_FALSE(trophyOf(1)->ActiveSelf());
    EXPECT_FALSE(trophyOf(2)->ActiveSelf());
    EXPECT_TRUE(trophyOf(3)->ActiveSelf());
    EXPECT_FALSE(lanes->GetLevel(4)->GetEntity()->FindChild("PetClaim")->ActiveSelf());
    EXPECT_TRUE(lanes->GetLevel(8)->GetEntity()->FindChild("PetClaim")->ActiveSelf());
    EXPECT_EQ(Runs::PortalManager::Instance()->unLockPortals, std::vector<int>{2});
    Tap("StartButton");
    Tap("PortalOpen");
    world->RunFor(0.4f);
    EXPECT_EQ(world->Find("PortalEntry3")->GetComponent<Runs::PortalSet>()->State(),
              Runs::PortalSet::PortalType::UnLock);
    EXPECT_TRUE(world->Find("PortalEntry3")->FindChild("Go")->ActiveSelf());
    EXPECT_EQ(world->Find("PortalEntry6")->GetComponent<Runs::PortalSet>()->State(),
              Runs::PortalSet::PortalType::Lock)
        << "lane 4 was the furthest reached";

    ExpectNoWarnings(log);
}

// ---- sinking lanes ------------------------------------------------------------------------

class RunSceneLanes : public RunScene {
  protected:
    void SetUp() override {
        RunScene::SetUp();
        LoadRun();
        lanes = Runs::LevelManager::Instance();
        sink = player->GetComponent<Runs::SinkValue>();
        struggle = player->GetComponent<Runs::PlayerStruggle>();
        ASSERT_TRUE(lanes && sink && struggle);
        world->RunFor(0.5f);
        Tap("StartButton");
    }
    Runs::SinkingLevel* Lane(int i) const { return lanes->GetLevel(i); }
    Runs::SinkSpeedController* Controller(int i) const { return Lane(i)->sinkSpeedController.Get(); }
    float StartZ(int i) const { return Controller(i)->startPoint->GetTransform().Position().z; }
    float EndZ(int i) const { return Controller(i)->endPoint->GetTransform().Position().z; }
    void SetPoints(int value) { points->AddSpeedValue(value - points->allSpeedValue); }
    // Walks along +Z, tapping the struggle button whenever it shows, until `done`.
    template <class F>
    bool WadeTapping(float seconds, F done) {
        input.SetAxis("Vertical", 1.0f);
        bool ok = false;
        for (int i = 0; i < static_cast<int>(seconds * 10) && !ok; ++i) {
            if (Shown("StruggleButton")) Tap("StruggleButton");
            ok = RunUntil(0.1f, done);
        }
        input.SetAxis("Vertical", 0.0f);
        return ok;
    }
    // Lethal triggers off: crossing tests measure the mud alone.
    void DisarmHazards() {
        for (auto* k : world->FindObjectsOfType<Runs::Knife>(true))  // hidden ones too
            if (auto* c = k->GetEntity()->GetComponent<engine::Collider>()) c->SetEnabled(false);
        for (auto* b : world->FindObjectsOfType<Runs::Barrel>(true))
            if (auto* c = b->GetEntity()->GetComponent<engine::Collider>()) c->SetEnabled(false);
    }

    Runs::LevelManager* lanes = nullptr;
    Runs::SinkValue* sink = nullptr;
    Runs::PlayerStruggle* struggle = nullptr;
};

TEST_F(RunSceneLanes, LaneOneCrossedWithStruggleTapsThenReloadKeepsTheIndices) {
    engine::LogCapture log;
    EXPECT_FALSE(Shown("StruggleButton"));
    EXPECT_TRUE(Shown("JumpButton"));
    SetPoints(150);
    PlaceAt({0.0f, 0.05f, StartZ(1) - 3.0f});
    ASSERT_TRUE(Walk(0, 1, 3.0f, [&] { return State() == ActionName::Sink; })) << "z " << Pos().z;
    EXPECT_EQ(lanes->CurrentLevelIndex(), 1);
    EXPECT_TRUE(Shown("StruggleButton"));
    EXPECT_FALSE(Shown("JumpButton")) << "the struggle button takes its place";
    const float wade = player->GetComponentInChildren<Runs::SinkAction>()->walkSpeed;
    const float firstHalf = glm::length(Controller(1)->midPoint->GetTransform().Position() -
                                        Controller(1)->startPoint->GetTransform().Position());
    EXPECT_NEAR(wade, Runs::SinkSpeedController::WadeFactor(1.5f) * firstHalf / 5.0f * 0.5f, 0.02f)
        << "about 1.5 x the need (a point or two more from the walk)";
    float highest = 0.0f;
    ASSERT_TRUE(WadeTapping(40.0f, [&] {
        highest = std::max(highest, sink->value());
        return Pos().z > EndZ(1) + 1.0f && State() == ActionName::Loco;
    })) << "z " << Pos().z << " sink " << sink->value();
    EXPECT_FALSE(sink->Sunk());
    EXPECT_GT(highest, 0.2f) << "the mud pulled";
    EXPECT_TRUE(log.Contains(Runs::kEnterSinkRegion));
    EXPECT_TRUE(log.Contains("Exit Sinking Level"));
    EXPECT_FALSE(Shown("StruggleButton"));
    EXPECT_TRUE(Shown("JumpButton")) << "back after the lane";
    EXPECT_EQ(lanes->CurrentLevelIndex(), 2);
    EXPECT_EQ(lanes->MaxLevelIndex(), 2);
    LoadSaveSystem::SaveSystem::Flush();
    auto stored = LoadSaveSystem::SaveSystem::ReadStored(Runs::kRunSaveName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["maxLevelIndex"], 2);
    EXPECT_EQ((*stored)["currentLevelIndex"], 2);

    world.reset();
    world = std::make_unique<engine::World>();
    LoadRun();
    world->RunFor(0.3f);
    lanes = Runs::LevelManager::Instance();
    EXPECT_EQ(lanes->CurrentLevelIndex(), 2);
    EXPECT_EQ(lanes->MaxLevelIndex(), 2);
    EXPECT_NE(lanes->RestartPointOf(2), nullptr);
    ExpectNoWarnings(log);
}

TEST_F(RunSceneLanes, StandingStillSinksThenTheResetPutsThePlayerAtTheRestartPoint) {
    engine::LogCapture log;
    SetPoints(100);
    PlaceAt({0.0f, 0.05f, StartZ(1) - 2.0f});
    ASSERT_TRUE(Walk(0, 1, 6.0f, [&] { return Pos().z > StartZ(1) + 0.5f; }));
    ASSERT_EQ(State(), ActionName::Sink);
    EXPECT_TRUE(RunUntil(4.0f, [&] { return sink->value() > 0.5f; })) << "filling";
    EXPECT_FALSE(sink->Sunk());
    EXPECT_GT(world->Find("SinkMask")->GetComponent<engine::ui::Image>()->color.a, 0.5f) << "the tint follows";
    ASSERT_TRUE(RunUntil(3.0f, [&] { return sink->Sunk(); })) << "5 s standing in the first stretch";
    EXPECT_TRUE(log.Contains("Player Sunk!"));
    world->RunFor(0.4f);
    EXPECT_TRUE(Shown("SinkPanel"));
    const glm::vec3 at = Pos();
    Walk(0, 1, 1.0f, [] { return false; });
    EXPECT_LT(glm::length(Pos() - at), 0.05f) << "no movement while sunk";
    Tap("ResetButton");
    world->RunFor(0.5f);
    EXPECT_FALSE(sink->Sunk());
    EXPECT_FALSE(Shown("SinkPanel"));
    EXPECT_NEAR(Pos().z, lanes->RestartPointOf(1)->GetTransform().Position().z, 0.1f);
    EXPECT_NE(State(), ActionName::Sink) << "the lane ended without progress";
    EXPECT_EQ(lanes->CurrentLevelIndex(), 1);
    EXPECT_FLOAT_EQ(sink->value(), 0.0f);
    EXPECT_TRUE(Shown("JumpButton"));
    const float z = Pos().z;
    Walk(0, 1, 0.3f, [] { return false; });
    EXPECT_GT(Pos().z, z + 0.5f) << "walking again";
}

TEST_F(RunSceneLanes, HazardsSinkAndTheResetPutsThemBack) {
    // A rolling log's knife: once, then re-armed by the reset.
    auto* roll = Lane(5)->GetEntity()->GetComponentInChildren<Runs::RollOnGround>();
    ASSERT_NE(roll, nullptr);
    engine::Entity* log0 = nullptr;  // the one with the longest way to go
    for (const auto& el : roll->rollElements)
        if (!log0 || el.Get()->GetTransform().Position().z > log0->GetTransform().Position().z) log0 = el.Get();
    auto* knife = log0->GetComponent<Runs::Knife>();
    ASSERT_NE(knife, nullptr);
    SetPoints(5000);
    const glm::vec3 l = log0->GetTransform().Position();
    PlaceAt({l.x, 0.05f, l.z - 1.4f});  // just ahead of it: it rolls toward -Z
    ASSERT_TRUE(RunUntil(3.0f, [&] { return sink->Sunk(); })) << "the log reached the player";
    EXPECT_FALSE(knife->col.Get()->Enabled());
    world->RunFor(0.4f);
    Tap("ResetButton");
    world->RunFor(0.3f);
    EXPECT_TRUE(knife->col.Get()->Enabled()) << "re-armed";
    EXPECT_FALSE(sink->Sunk());

    // A barrel blows up on the touch and sinks 0.5 s later.
    auto* barrel = Lane(2)->GetEntity()->GetComponentInChildren<Runs::Barrel>();
    ASSERT_NE(barrel, nullptr);
    auto* blow = barrel->GetEntity()->GetComponent<Runs::BarrelBlowUp>();
    const glm::vec3 b = barrel->GetTransform().Position();
    PlaceAt({b.x, 0.05f, b.z - 2.5f});
    ASSERT_TRUE(Walk(0, 1, 4.0f, [&] { return !blow->barrelRenderer.Get()->Enabled(); }));
    world->RunFor(0.3f);
    EXPECT_FALSE(sink->Sunk()) << "not yet";
    ASSERT_TRUE(RunUntil(0.4f, [&] { return sink->Sunk(); }));
    world->RunFor(0.4f);
    Tap("ResetButton");
    world->RunFor(0.3f);
    EXPECT_TRUE(blow->barrelRenderer.Get()->Enabled()) << "the barrel is back";

    // A push pad at 0 points pushes back at the full run speed.
    addSpeed->SetEnabled(false);  // no gains on the way
    SetPoints(0);
    auto* pad = Lane(4)->GetEntity()->GetComponentInChildren<Runs::RunVelocityTrap>();
    ASSERT_NE(pad, nullptr);
    const glm::vec3 p = pad->GetTransform().Position();
    PlaceAt({0.0f, 0.05f, p.z - 1.5f});
    auto* push = player->GetComponent<Characters::TrapVelocity>();
    ASSERT_TRUE(Walk(0, 1, 8.0f, [&] { return push->Velocity().z < -1.0f; })) << "z " << Pos().z;
    EXPECT_FLOAT_EQ(pad->addVelocityTrigger.Get()->speed, loco->runSpeed);
    EXPECT_FLOAT_EQ(loco->runSpeed, 5.0f);
    EXPECT_LT(push->Velocity().z, -1.0f) << "pushed back toward the lane's start";
}

TEST_F(RunSceneLanes, TheLanesLieAlongTheCourseWithSignsAndABotCrossesEachAtItsNeed) {
    std::vector<Runs::SinkingRagion*> regions;
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("lane " + std::to_string(i));
        Runs::SinkingLevel* lane = Lane(i);
        ASSERT_NE(lane, nullptr);
        Runs::SinkSpeedController* c = Controller(i);
        ASSERT_TRUE(c && lane->sinkingRagion.Get() && lane->restartPoint.Get() && lane->teleportPoint.Get());
        regions.push_back(lane->sinkingRagion.Get());
        EXPECT_NEAR(lane->GetTransform().Position().x, 0.0f, 0.01f);
        EXPECT_GT(StartZ(i), 30.0f);
        EXPECT_LT(EndZ(i), 180.0f);
        EXPECT_LT(StartZ(i), c->midPoint->GetTransform().Position().z);
        EXPECT_LT(c->midPoint->GetTransform().Position().z, EndZ(i));
        if (i > 1) {
            EXPECT_GT(StartZ(i), EndZ(i - 1)) << "in order along +Z";
        }
        EXPECT_GT(c->needSpeedValue, i > 1 ? Controller(i - 1)->needSpeedValue : 0) << "rising needs";
        for (engine::Entity* point : {lane->restartPoint.Get(), lane->teleportPoint.Get()}) {
            const glm::vec3 r = point->GetTransform().Position();
            EXPECT_FALSE(lane->sinkingRagion->Contains(r)) << point->Name() << " lies outside its region";
            EXPECT_LT(r.z, StartZ(i) - 0.5f) << "and before it";
            // the capsule standing there touches no region either
            for (int j = 1; j <= 10; ++j)
                for (float dz : {-0.6f, 0.6f})
                    EXPECT_FALSE(Lane(j)->sinkingRagion->Contains(r + glm::vec3(0, 0.5f, dz))) << j;
        }
        auto* board = lane->GetEntity()->GetComponentInChildren<Runs::LevelBoard>();
        ASSERT_NE(board, nullptr);
        int level = 1;
        while (points->GetMaxLevelValue(level - 1) + 1 < 0.91f * static_cast<float>(c->needSpeedValue)) ++level;
        EXPECT_EQ(board->needLevel, level) << "the sign names the level that crosses";
        ASSERT_NE(board->Label(), nullptr);
        EXPECT_EQ(board->Label()->GetComponent<engine::ui::WorldText>()->text, "建议等级" + std::to_string(level));
    }
    // Every hazard lies inside a lane.
    std::vector<engine::Entity*> hazards;
    for (auto* k : world->FindObjectsOfType<Runs::Knife>(true)) hazards.push_back(k->GetEntity());
    for (auto* k : world->FindObjectsOfType<Runs::Barrel>(true)) hazards.push_back(k->GetEntity());
    for (auto* k : world->FindObjectsOfType<Runs::RunVelocityTrap>(true)) hazards.push_back(k->GetEntity());
    for (auto* k : world->FindObjectsOfType<Runs::MonsterMove>(true)) hazards.push_back(k->GetEntity());
    for (auto* k : world->FindObjectsOfType<Runs::KnifePort>(true)) hazards.push_back(k->GetEntity());
    EXPECT_GE(hazards.size(), 20u);
    for (engine::Entity* h : hazards) {
        glm::vec3 at = h->GetTransform().Position();
        at.y = 1.0f;
        bool inside = false;
        for (auto* r : regions) inside = inside || r->Contains(at);
        EXPECT_TRUE(inside) << h->Name() << " at z " << at.z;
    }
    EXPECT_EQ(world->FindObjectsOfType<Runs::LevelFire>(true).front()->levelIndex, 6);
    EXPECT_EQ(world->FindObjectsOfType<Runs::Roadrollers>(true).front()->levelIndex, 3);
    EXPECT_EQ(world->FindObjectsOfType<Runs::Kinfes>(true).front()->levelIndex, 9);

    // A bot with 0.91 x the need in points that struggles all the time crosses every lane.
    DisarmHazards();
    struggle->isAutoStruggling = true;
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("lane " + std::to_string(i));
        SetPoints(static_cast<int>(std::ceil(0.91f * static_cast<float>(Controller(i)->needSpeedValue))));
        PlaceAt(lanes->RestartPointOf(i)->GetTransform().Position());
        ASSERT_TRUE(Walk(0, 1, 45.0f, [&] { return lanes->CurrentLevelIndex() == i + 1 || sink->Sunk(); }))
            << "z " << Pos().z;
        EXPECT_FALSE(sink->Sunk()) << "z " << Pos().z;
        EXPECT_EQ(lanes->MaxLevelIndex(), i + 1);
        if (sink->Sunk()) {
            sink->ResetSink();
            world->RunFor(0.3f);
        }
    }
}

}  // namespace
