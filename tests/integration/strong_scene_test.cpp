// The Strong scene, headless, driven by scripted input: from the menu into the
// gym, lifting (gains, pop-ups, moving cancels), a fitness room opened by a
// video, lane 1 pushed through and saved, lane 2 lost to the stone with the
// game-over panel and its reset, lifting to the cap and a rebirth, then back
// to the menu right after lifting and into the scene again.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include <fmt/format.h>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "core/tools/audio_manager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/types.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/world.h"
#include "games/jump/capsules.h"
#include "games/strong/strong_cups.h"
#include "games/strong/strong_hud.h"
#include "games/strong/strong_levels.h"
#include "games/strong/strong_lift.h"
#include "games/strong/strong_online.h"
#include "games/strong/strong_pets.h"
#include "games/strong/strong_save.h"
#include "games/strong/strong_shop.h"
#include "games/strong/strong_tails.h"
#include "games/strong/strong_value.h"
#include "scene_test.h"

namespace fs = std::filesystem;
using Characters::ActionName;

namespace {

using gametest::kFrame;

// Shared base of the tests below: it loads the Strong scene, keeps pointers to the four components
// the checks read most, and offers taps, lift presses and lookups by path. The pointers belong to
// one load of the scene, so FindParts has to run again after each entry and before they are used.
class StrongScene : public gametest::PlayerSceneTest {
  protected:
    void FindParts() {
        // An ASSERT returns only from the function it stands in, so without the wrapper a failed
        // FindPlayer would still let the lookups below run.
        ASSERT_NO_FATAL_FAILURE(FindPlayer());
        strength = world->FindObjectOfType<Strongs::StrongValue>();
        respawn = world->FindObjectOfType<Strongs::StrongRespawn>();
        attribute = world->FindObjectOfType<Strongs::StrongAttribute>();
        levels = world->FindObjectOfType<Strongs::StrongLevelManager>();
        ASSERT_TRUE(strength && respawn && attribute && levels);
    }
    void LoadStrong() {
        ASSERT_NO_FATAL_FAILURE(LoadByName("Strong"));
        FindParts();
    }

    // By object name, or "Parent/Child" for a child of a named object.
    using SceneTest::TextOf;
    // Declaring a TextOf here would hide the inherited ones, which is why the using line above is
    // needed: the call in the body passes an entity and resolves to a base overload.
    std::string TextOf(const std::string& name) const { return TextOf(At(name)); }
    std::string Prompt() const { return TextOf("Prompt"); }

    // By path: an object's name, then the names of children below it.
    engine::Entity* At(const std::string& path) const {
        // Only the first slash splits the path; the rest goes to FindChild as it is.
        // "TrippleCupPanel/Window/Number" looks up the object "TrippleCupPanel" and then its
        // descendant "Window/Number". Without a slash, substr(0, npos) is the whole name. The true
        // lets the root be an inactive object, and a missing root gives null instead of a crash.
        const auto slash = path.find('/');
        engine::Entity* e = world->Find(path.substr(0, slash), true);
        return e && slash != std::string::npos ? e->FindChild(path.substr(slash + 1)) : e;
    }
    void Tap(const char* name) { TapAt(At(name), name); }
    // A tap through the UI's hit test, then a second frame for what it opens.
    void TapAt(engine::Entity* e, const std::string& name) {
        ASSERT_NE(e, nullptr) << name;
        // Qualified because the Tap above hides the base function of the same name, and that one
        // takes a name, not an entity.
        SceneTest::Tap(e);
        world->Step(kFrame);
    }
    // The lift button pressed and let go.
    void PressLift() {
        // Press and release each get a frame of their own, so the scene sees both edges and the
        // next call counts as a new press. The button toggles: one call starts lifting and a
        // second one stops it.
        input.Press("Lift");
        world->Step(kFrame);
        input.Release("Lift");
        world->Step(kFrame);
    }
    static std::optional<engine::Json> Stored() {
        // The flush comes before the read so that a write still pending is part of the result. The
        // optional is empty when nothing can be read, so a test checks has_value before its first
        // use of a field.
        LoadSaveSystem::SaveSystem::Flush();
        return LoadSaveSystem::SaveSystem::ReadStored(Strongs::kStrongSaveName);
    }

    Strongs::StrongValue* strength = nullptr;
    Strongs::StrongRespawn* respawn = nullptr;
    Strongs::StrongAttribute* attribute = nullptr;
    Strongs::StrongLevelManager* levels = nullptr;
};

// The seven steps share one world and one save and build on each other, so their order matters:
// the lane cleared in step 3 is the maxLevelIndex of 1 expected in steps 4, 5 and 7, and the
// rebirth of step 6 is what step 7 expects to find after the menu.
TEST_F(StrongScene, LiftPushLoseRebirthAndBackFromTheMenu) {
    engine::Preferences::Default().SetInt("YinSi", 1);  // consent was given on an earlier start
    // Capturing starts before the scene is entered, so a warning logged while it loads also
    // reaches the check at the end of the test.
    engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterFromMenu("LevelStrong", "Strong"));
    FindParts();
    EXPECT_TRUE(Shown("PauseButton")) << "the shared pause panel";
    EXPECT_TRUE(Shown("LiftButton"));
    EXPECT_TRUE(Shown("JumpButton"));
    EXPECT_FALSE(Shown("TopBanner"));
    EXPECT_EQ(strength->allStrongValue, 0);
    EXPECT_EQ(TextOf("StrongNumber"), "0");
    EXPECT_EQ(TextOf("LevelText"), "等级1");
    EXPECT_EQ(TextOf("MultiplierText"), "x1.0");

    // 1. Lifting pays one gain 0.3 s in and then every 0.8 s, with a pop-up and "Gain".
    PressLift();
    ASSERT_TRUE(RunUntil(0.5f, [&] { return State() == ActionName::Lift; }));
    ASSERT_TRUE(RunUntil(0.6f, [&] { return strength->allStrongValue == 1; }));
    EXPECT_EQ(TextOf("Popup0/Label"), "+1.0");
    EXPECT_TRUE(Tools::AudioManager::Instance()->IsPlaying("Gain"));
    // RunUntil returned at the first gain, about 0.3 s into the lift. Another 1.7 s ends near 2.0
    // s, just past the third gain at 1.9 s and well before a fourth at 2.7 s, so the count is
    // exactly 3.
    world->RunFor(1.7f);
    EXPECT_EQ(strength->allStrongValue, 3) << "0.3 s, 1.1 s and 1.9 s";
    EXPECT_EQ(TextOf("StrongNumber"), "3");
    EXPECT_EQ(TextOf("BarText"), "(3/36)");
    // Moving cancels it.
    Walk(0, 1, 0.3f, [] { return false; });
    world->RunFor(0.1f);
    EXPECT_NE(State(), ActionName::Lift);
    const std::int64_t still = strength->allStrongValue;
    // One second is longer than the 0.8 s between gains, so a lift that was still running would
    // have paid at least once in this time.
    world->RunFor(1.0f);
    EXPECT_EQ(strength->allStrongValue, still) << "no lifting, no strength";

    // 2. The x2 room opens by video and doubles the gain inside it only.
    PlaceAt({-11.8f, 0.05f, -10.0f});
    ASSERT_TRUE(RunUntil(0.5f, [&] { return Shown("FitnessButton"); }));
    EXPECT_EQ(TextOf("FitnessText"), "解锁2倍健身区");
    Tap("FitnessButton");
    EXPECT_FALSE(Shown("FitnessButton")) << "hidden once unlocked";
    // The gain goes from 1 to 2 at the room's edge; 1.5 lies halfway, so the wait does not hang on
    // an exact float comparison.
    ASSERT_TRUE(Walk(-1, 0, 2.0f, [&] { return attribute->Value() > 1.5f; })) << "x " << Pos().x;
    EXPECT_EQ(Prompt(), "健身效果2倍");
    world->RunFor(0.3f);
    std::int64_t before = strength->allStrongValue;
    PressLift();
    // Gains fall at 0.3 s and 1.1 s, and the next would come at 1.9 s. The two frames spent in
    // PressLift do not change that, so exactly two gains of 2 are paid.
    world->RunFor(1.2f);
    EXPECT_EQ(strength->allStrongValue - before, 4) << "two lifts of 2";
    // Pop-ups are spread over several numbered objects, and which one shows the latest gain
    // depends on how many came before, so the new amount may stand in one of the first three.
    EXPECT_EQ(TextOf("Popup0/Label").substr(0, 2) == "+2" || TextOf("Popup1/Label").substr(0, 2) == "+2" ||
                  TextOf("Popup2/Label").substr(0, 2) == "+2",
              true);
    PressLift();  // a second tap stops lifting
    world->RunFor(0.2f);
    EXPECT_NE(State(), ActionName::Lift);
    PlaceAt({-8.0f, 0.05f, -10.0f});
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f) << "outside the room";

    // 3. Lane 1 pushed to its far end clears it, raises and saves the furthest lane.
    strength->AddSpeedValue(60 - strength->allStrongValue);
    PlaceAt({-14.0f, 0.05f, 2.0f});
    ASSERT_TRUE(Walk(0, 1, 2.0f, [&] { return State() == ActionName::PushStone; })) << "z " << Pos().z;
    EXPECT_TRUE(Shown("TopBanner"));
    EXPECT_FALSE(Shown("RebirthOpen")) << "no teleporting control while a lane runs";
    EXPECT_EQ(TextOf("RemainStrong"), "60");
    ASSERT_TRUE(RunUntil(7.0f, [&] { return levels->maxLevelIndex == 1; })) << "z " << Pos().z;
    EXPECT_GT(Pos().z, 24.0f);
    world->RunFor(0.5f);
    EXPECT_EQ(State(), ActionName::Loco);
    EXPECT_FALSE(Shown("TopBanner"));
    EXPECT_TRUE(Shown("RebirthOpen"));
    EXPECT_EQ(log.Count("OnLevelEnd currentLevelIndex: 1, maxLevelIndex: 1"), 1);
    auto stored = Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["maxLevelIndex"], 1);
    EXPECT_EQ((*stored)["allStrongValue"], 60);

    // 4. Teleported out of a running lane: it ends, clears nothing and saves nothing.
    std::string storedBefore = Stored()->dump();
    PlaceAt({-10.0f, 0.05f, 2.0f});
    ASSERT_TRUE(Walk(0, 1, 2.0f, [&] { return State() == ActionName::PushStone; })) << "z " << Pos().z;
    world->RunFor(1.2f);  // a leave within 1 s of the entry is not taken
    PlaceAt({-8.0f, 0.05f, -10.0f});
    EXPECT_EQ(State(), ActionName::Loco);
    EXPECT_FALSE(Shown("TopBanner"));
    EXPECT_EQ(levels->maxLevelIndex, 1);
    EXPECT_EQ(Stored()->dump(), storedBefore);
    world->RunFor(1.0f);

    // 5. Lane 2 needs more: the bar runs out, the stone rolls back over the player, the panel opens.
    auto* roll2 = world->Find("Level2")->GetComponentInChildren<Strongs::StoneAnime>();
    ASSERT_NE(roll2, nullptr);
    bool stoneReachedPlayer = false;
    int killed = 0;
    // The roll is sampled inside the event, at the moment of the kill. Reading it after RunUntil
    // returns would be too late to tell whether the stone was still moving when it reached the
    // player.
    EventSystems::EventBus::AddEventListener<>(Strongs::StrongString::OnKillPlayer, events::ListenerId::Keyed(this, &killed),
                                               [&] {
                                                   ++killed;
                                                   stoneReachedPlayer = roll2->Moving();
                                               });
    PlaceAt({-10.0f, 0.05f, 2.0f});
    ASSERT_TRUE(Walk(0, 1, 2.0f, [&] { return State() == ActionName::PushStone; })) << "z " << Pos().z;
    // The three waits follow the order of a loss: the player enters the dead state, the stone's
    // roll back raises the kill event, and then the panel opens. Each has its own time limit, so a
    // failure shows which stage did not come.
    ASSERT_TRUE(RunUntil(6.0f, [&] { return State() == ActionName::StrongDead; }));
    ASSERT_TRUE(RunUntil(3.0f, [&] { return killed > 0; }));
    EXPECT_TRUE(stoneReachedPlayer) << "the stone rolls back onto the player before its roll ends";
    ASSERT_TRUE(RunUntil(4.0f, [&] { return Shown("GameOverPanel"); }));
    world->RunFor(0.5f);
    storedBefore = Stored()->dump();
    Tap("RestartButton");
    world->RunFor(0.5f);
    EXPECT_LT(glm::distance(Pos(), glm::vec3(0.0f, 0.05f, -16.0f)), 1.0f) << "at the start";
    EXPECT_EQ(State(), ActionName::Loco);
    EXPECT_FALSE(Shown("GameOverPanel"));
    EXPECT_FALSE(Shown("TopBanner"));
    EXPECT_FALSE(levels->IsPlayerDead);
    EXPECT_EQ(levels->maxLevelIndex, 1);
    EXPECT_EQ(Stored()->dump(), storedBefore) << "a lost lane saves nothing";
    // Finding the stone somewhere below Level2 is not enough; the check on its parent also demands
    // that it hangs directly under Level2 again, as a lane needs it for the next attempt.
    auto* stone2 = world->Find("Level2")->GetComponentInChildren<Strongs::Stone>();
    ASSERT_NE(stone2, nullptr);
    EXPECT_EQ(stone2->GetEntity()->Parent(), world->Find("Level2")) << "the stone is back in its place";

    // 6. Lifting to the cap, then a rebirth: strength 0, gains x2, a higher cap.
    strength->AddSpeedValue(strength->MaxValue() - 1 - strength->allStrongValue);
    PressLift();
    ASSERT_TRUE(RunUntil(0.6f, [&] { return strength->IsMaxValue(); }));
    EXPECT_EQ(TextOf("BarText"), Strongs::kAtCap);
    EXPECT_EQ(TextOf("LevelText"), "等级10");
    // Walking ends the lift, as in step 1, before the rebirth panel is opened.
    Walk(1, 0, 0.2f, [] { return false; });
    world->RunFor(0.2f);
    EXPECT_TRUE(Shown("RedPoint"));
    Tap("RebirthOpen");
    world->RunFor(0.4f);
    EXPECT_EQ(TextOf("Progress"), "等级：10/10");
    Tap("RespawnButton");
    EXPECT_EQ(Prompt(), Strongs::kRespawnDone);
    EXPECT_EQ(strength->allStrongValue, 0);
    // A single rebirth leaves the counter at 2, and the gain multiplier has the same value. The
    // level cap moves from 10 to 20, which is why MaxValue is compared with the threshold of level
    // 20.
    EXPECT_EQ(respawn->respawnTimes, 2);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
    EXPECT_EQ(strength->MaxValue(), Strongs::StrongValue::Threshold(20, strength->maxValueBase));
    EXPECT_EQ(TextOf("Progress"), "等级：1/20");
    EXPECT_EQ(TextOf("Pre"), "x2速度");
    EXPECT_NE(TextOf("BarText"), Strongs::kAtCap);
    EXPECT_FALSE(Shown("RedPoint"));
    EXPECT_LT(glm::distance(Pos(), glm::vec3(0.0f, 0.05f, -16.0f)), 1.0f) << "back at the start";
    Tap("RebirthClose");
    world->RunFor(0.5f);

    // 7. Lift, then straight to the menu and back: the strength since the last save stays.
    PressLift();
    world->RunFor(2.0f);
    PressLift();
    // Read after the second press has stopped the lift, so no gain can fall between this reading
    // and the exit. Each gain is now 2: three in two seconds make 6, and the lower bound of 4
    // leaves room for one fewer.
    const std::int64_t kept = strength->allStrongValue;
    EXPECT_GE(kept, 4);
    // The test calls for no save between the lift and the exit, so the way out through the menu
    // has to preserve the strength by itself. The component pointers from before it are stale
    // afterwards, hence the FindParts that follows.
    ASSERT_NO_FATAL_FAILURE(BackThroughTheMenu("LevelStrong", "Strong"));
    FindParts();
    EXPECT_EQ(strength->allStrongValue, kept);
    EXPECT_EQ(respawn->respawnTimes, 2);
    EXPECT_EQ(levels->maxLevelIndex, 1);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
    // The amount kept is not fixed beforehand, so the expected label is built with the formatter
    // instead of being written out.
    EXPECT_EQ(TextOf("StrongNumber"), Tools::NumberType::FormatLong(kept));

    // The menu line is passed as an accepted one because this test goes through the menu; the
    // tests that load the scene directly pass none.
    ExpectNoWarnings(log, gametest::kOfflineMenuLine);
}

TEST_F(StrongScene, BodyModelFollowsTheLevelBand) {
    // Written before the load because the scene takes its state from the save on entry. A cap of
    // level 10 would keep the strength from passing into the second band, so the save starts with
    // a higher rebirth count.
    LoadSaveSystem::SaveSystem::WriteStored(Strongs::kStrongSaveName, R"({"allStrongValue": 0, "respawnTimes": 3})");
    LoadStrong();
    world->RunFor(0.3f);
    auto* models = player->GetComponentInChildren<Strongs::PlayerModelController>();
    ASSERT_NE(models, nullptr);
    ASSERT_NE(models->CurrentPlayerModel(), nullptr);
    // On a body model, respawnTimes is the number of its level band and not the player's rebirth
    // count: the save holds 3, yet the model in use at level 1 has 1.
    EXPECT_EQ(models->CurrentPlayerModel()->respawnTimes, 1);
    // Strength starts at 0, so the amount added is also the total: one more than the highest value
    // of level 10, which is the lowest value of level 11.
    strength->AddSpeedValue(strength->GetMaxLevelValue(10) + 1);
    EXPECT_EQ(strength->Level(), 11);
    EXPECT_EQ(models->CurrentPlayerModel()->respawnTimes, 2);
    EXPECT_TRUE(world->Find("Band2")->ActiveSelf());
    // Band1 is expected to be inactive by now, and the true makes Find look at inactive objects
    // too.
    EXPECT_FALSE(world->Find("Band1", true)->ActiveSelf());
    strength->Reset();
    EXPECT_EQ(models->CurrentPlayerModel()->respawnTimes, 1) << "a rebirth returns to band 1";
}

}  // namespace

namespace {

TEST_F(StrongScene, ACancelledLiftPaysNothingInTheStepThatEndsIt) {
    LoadStrong();
    world->RunFor(0.3f);
    auto* lift = player->GetComponentInChildren<Strongs::StrongLift>();
    auto* liftInput = player->GetComponent<Strongs::LiftInput>();
    ASSERT_TRUE(lift && liftInput);
    lift->addDelayTime = 0.0f;  // every step of a repetition may pay
    PressLift();
    ASSERT_TRUE(RunUntil(0.5f, [&] { return State() == ActionName::Lift; }));
    // With the delay at zero, payment is open from the first step on. This time lies within one
    // 0.8 s repetition, so a total of 1 shows that a repetition pays once although many of its
    // steps could.
    world->RunFor(0.2f);
    const std::int64_t paid = strength->allStrongValue;
    EXPECT_EQ(paid, 1) << "one gain per repetition";
    // Cancelled directly instead of with PressLift, which runs two frames. That way the single
    // Step below is the one that leaves the lift, and its effect on the strength can be checked
    // alone.
    liftInput->CancelLift();
    world->Step(kFrame);
    EXPECT_NE(State(), ActionName::Lift);
    EXPECT_EQ(strength->allStrongValue, paid) << "the exit step adds nothing";
    world->RunFor(1.0f);
    EXPECT_EQ(strength->allStrongValue, paid);
}

}  // namespace

// ---- pets, online rewards, potion and double strength ------------------------------------------

namespace {

// Makes a draw return the lower bound of its range, so the hatch below has a known result. The
// replacement sits in a static setting shared by the process; the destructor clears it even when a
// failed ASSERT leaves the test early, so later tests do not inherit it.
struct FirstPetNotDrawn {
    FirstPetNotDrawn() { Jumps::PetRandom::SetRange([](int lo, int) { return lo; }); }
    ~FirstPetNotDrawn() { Jumps::PetRandom::SetRange({}); }
};

// A paid egg hatch equips a pet that follows the player and multiplies the
// gain; online minutes, a trophy slot and the potion slot with the red point;
// the double strength stored inside its video; then the scene again with all
// of it restored.
TEST_F(StrongScene, PetsOnlineRewardsPotionAndDoubleStrengthSurviveAReload) {
    using Jumps::JumpPetEnum;
    FirstPetNotDrawn firstPet;
    engine::LogCapture log;
    LoadStrong();
    world->RunFor(0.5f);
    // Takes the type to look for from the pointer it is given, inactive objects included, and
    // writes the result through the reference. The bool lets several lookups be chained in one
    // ASSERT, and the same pointers can be filled again after the reload.
    auto find = [&](auto*& out) {
        out = world->FindObjectOfType<std::remove_pointer_t<std::remove_reference_t<decltype(out)>>>(true);
        return out != nullptr;
    };
    Strongs::StrongPetBackpack* backpack = nullptr;
    Strongs::StrongOnlineTime* onlineClock = nullptr;
    Strongs::StrongPotion* potion = nullptr;
    Strongs::StrongAdBuff* adBuff = nullptr;
    Strongs::StrongOnlinePanel* onlinePanel = nullptr;
    ASSERT_TRUE(find(backpack) && find(onlineClock) && find(potion) && find(adBuff) && find(onlinePanel));
    auto below = [&](const char* root, const char* path) {
        engine::Entity* e = world->Find(root, true);
        return e ? e->FindChild(path) : nullptr;
    };
    auto textBelow = [&](const char* root, const char* path) {
        engine::Entity* e = below(root, path);
        auto* t = e ? e->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    };
    auto tapOn = [&](engine::Entity* e) {
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->ActiveInHierarchy()) << e->Name() << " is hidden";
        auto c = e->GetComponent<engine::ui::RectTransform>()->ScreenCorners();
        // Corners 0 and 2 are opposite, so their mean is the middle: (100, 40) and (300, 80) give
        // (200, 60). Going through the UI system there means that something covering the control
        // would take the tap instead.
        const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
        auto& ui = engine::ui::UiSystem::For(*world);
        ui.PointerDown(centre);
        ui.PointerUp(centre);
        world->Step(kFrame);
        world->Step(kFrame);
    };
    auto* purse = Strongs::StrongCupManager::Instance();
    ASSERT_NE(purse, nullptr);
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
    EXPECT_EQ(TextOf("Bonus"), "x0");

    // 1. The first egg opens its machine; too few trophies, then a paid draw.
    PlaceAt({-11.0f, 0.05f, -18.0f});
    ASSERT_TRUE(RunUntil(1.0f, [&] { return Shown("CapsulePanel1"); })) << "the egg opens its machine";
    world->RunFor(0.4f);
    // One trophy below the price of 10: the draw is refused with a prompt and no pet. Exactly 10
    // is then enough and leaves 0.
    purse->cupCount = 9;
    Tap("Hatch");
    EXPECT_EQ(TextOf("PetPrompt/Text"), "奖杯不足！");
    EXPECT_TRUE(backpack->petList.empty());
    purse->cupCount = 10;
    Tap("Hatch");
    EXPECT_EQ(purse->cupCount, 0) << "the price is paid";
    // The pet is in the backpack right after the tap, before the egg has cracked and the reveal
    // has played.
    ASSERT_EQ(backpack->petList, Jumps::PetList{JumpPetEnum::Boke});
    ASSERT_TRUE(RunUntil(6.0f, [&] { return Shown("RevealPanel"); })) << "the egg cracks, then the pet shows";
    EXPECT_EQ(textBelow("RevealPanel", "Name"), "波克");
    world->RunFor(0.4f);
    Tap("RevealPanel");
    world->RunFor(0.8f);
    EXPECT_FALSE(Shown("RevealPanel"));
    EXPECT_TRUE(Shown("CapsulePanel1")) << "the machine comes back for the next draw";
    tapOn(below("CapsulePanel1", "CloseButton"));
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("CapsulePanel1"));
    EXPECT_EQ(TextOf("Bonus"), "x0.2");
    EXPECT_EQ(TextOf("Count"), "1/3");
    EXPECT_FLOAT_EQ(attribute->Value(), 1.2f) << "x (1 + 0.2)";
    auto stored = Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["petList"], engine::Json::array({1})) << "saved with the payment";

    // The pet follows the player.
    ASSERT_NO_FATAL_FAILURE(ExpectFirstPetKeepsUp<Strongs::StrongPetOnPlayer>({0.0f, 0.05f, -16.0f}, 1, 0, 1.5f));

    // The pet panel shows the strength share.
    Tap("PetButton");
    world->RunFor(0.4f);
    ASSERT_TRUE(Shown("PetPanel"));
    engine::Entity* slot = world->Find("PetSlot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->FindChild("Multiplier")->GetComponent<engine::ui::Text>()->text, "x0.2");
    tapOn(below("PetPanel", "Window/CloseButton"));
    world->RunFor(0.5f);

    // 2. Online minutes, a trophy slot and the potion slot, the red point on and off.
    engine::Entity* redDot = below("OnlineButton", "OnlineRedPoint");
    ASSERT_NE(redDot, nullptr);
    // The dot is switched through its Image component, so that is read here and not whether the
    // object is active.
    auto redPointOn = [&] { return redDot->GetComponent<engine::ui::Image>()->Enabled(); };
    EXPECT_FALSE(redPointOn());
    // Three minutes make 180 s: enough for the first two slots and short of the third.
    for (int i = 0; i < 3; ++i) onlineClock->Spend1Minute();
    world->RunFor(0.6f);
    EXPECT_TRUE(redPointOn()) << "something to claim";
    Tap("OnlineButton");
    world->RunFor(0.4f);
    const auto& slots = onlinePanel->onlineSlots();
    ASSERT_GE(slots.size(), 3u);
    tapOn(slots[0].Get()->button.Get()->GetEntity());  // 5 trophies
    EXPECT_EQ(purse->cupCount, 5);
    tapOn(slots[1].Get()->button.Get()->GetEntity());  // the potion
    // The potion starts at 600 s, and the frames run by the tap may already have taken one second
    // off.
    EXPECT_GE(potion->GetRemainingSeconds(), 599);
    EXPECT_EQ(textBelow("RewardDisplay", "Text"), "获得锻炼药水\n+100%");
    world->RunFor(0.5f);
    tapOn(below("RewardDisplay", "Icon"));
    world->RunFor(0.6f);
    EXPECT_FALSE(redPointOn()) << "the next slot needs 300 s";
    tapOn(below("OnlinePanel", "CloseButton"));
    world->RunFor(0.5f);
    world->RunFor(2.0f);
    EXPECT_NEAR(attribute->Value(), 2.4f, 1e-4f) << "potion x2, pets x1.2";
    // Claimed slots are stored by their index from zero, so the first two are 0 and 1.
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0, 1}));

    // 3. Double strength, stored at once.
    Tap("DoubleStrongButton");
    world->RunFor(0.4f);
    Tap("WatchVideo");
    adBuff->GrantFromVideo();  // a second callback of the same video
    // The first grant turns 2.4 into 4.8. Had the second callback counted as well, the factor
    // would be 3 and the value 7.2.
    EXPECT_NEAR(attribute->Value(), 4.8f, 1e-4f) << "x2, not x3";
    EXPECT_TRUE((*Stored())["isDoubleSpeedValue"].get<bool>()) << "written inside the reward";
    EXPECT_FALSE(world->Find("WatchVideo")->GetComponent<engine::ui::Button>()->interactable);

    // 4. Leave and come back: everything restored.
    const std::int64_t online = onlineClock->onlineTime;
    const std::int64_t potionLeft = potion->GetRemainingSeconds();
    ASSERT_NO_FATAL_FAILURE(LoadStrong());
    world->RunFor(1.0f);
    ASSERT_TRUE(find(backpack) && find(onlineClock) && find(potion) && find(adBuff) && find(onlinePanel));
    EXPECT_EQ(backpack->petList, Jumps::PetList{JumpPetEnum::Boke});
    EXPECT_EQ(backpack->equippedPets, Jumps::PetList{JumpPetEnum::Boke});
    EXPECT_GE(onlineClock->onlineTime, online);
    // The clock goes on from the stored time. The load and the second run after it may add up to 2
    // s here and take up to 2 s off the potion.
    EXPECT_LE(onlineClock->onlineTime, online + 2);
    EXPECT_LE(potion->GetRemainingSeconds(), potionLeft);
    EXPECT_GE(potion->GetRemainingSeconds(), potionLeft - 2);
    EXPECT_TRUE(adBuff->isDoubleSpeedValue);
    EXPECT_EQ(Strongs::StrongCupManager::Instance()->cupCount, 5) << "10 paid, 5 from the slot";
    EXPECT_NEAR(attribute->Value(), 4.8f, 1e-4f) << "the double added once";
    const auto& again = onlinePanel->onlineSlots();
    ASSERT_GE(again.size(), 3u);
    EXPECT_TRUE(again[0].Get()->IsClaimed());
    EXPECT_TRUE(again[1].Get()->IsClaimed());
    EXPECT_FALSE(again[2].Get()->IsClaimed());
    auto* machine1 = world->Find("Machine1", true)->GetComponent<Strongs::StrongCapsuleToyPanel>();
    // The machine keeps its own list of pets drawn, apart from the backpack, so it has to come
    // back from the save separately.
    EXPECT_EQ(machine1->unlockStates.unlockList, Jumps::PetList{JumpPetEnum::Boke}) << "the draw history";
    EXPECT_EQ(TextOf("Bonus"), "x0.2");
    EXPECT_EQ(TextOf("Count"), "1/3");

    // One lift pays the whole fold: 1 x (1 + 0.2) x 2 (potion) x 2 (double), rounded.
    const std::int64_t before = strength->allStrongValue;
    PressLift();
    // Stops at the first rise, so exactly one gain lies between the two readings: 4.8, paid as 5.
    ASSERT_TRUE(RunUntil(0.6f, [&] { return strength->allStrongValue > before; }));
    EXPECT_EQ(strength->allStrongValue - before, 5);
    PressLift();

    ExpectNoWarnings(log);
}

}  // namespace

namespace {

// Colour of a stand's base, by which the test tells its state: green for the stage in use, red for
// the earlier one left behind, yellow for stage 2 once stage 1 is bought. The stand must exist, as
// the lookup is not checked.
glm::vec4 StandColor(engine::World& world, int stage) {
    engine::Entity* base = world.Find("Stand" + std::to_string(stage))->FindChild("Base");
    return base->GetComponent<engine::MeshRenderer>()->GetMaterial()->color;
}

// Index of the dumbbell the first body band holds while idle. The last child of the slot counts,
// so an earlier one still hanging there does not. The result is -1 when there is none, which
// matches no stage.
int DumbbellInHand(engine::World& world) {
    engine::Entity* slot = world.Find("Band1")->FindChild("Body/ArmR/DumbbellIdle");
    if (!slot || slot->Children().empty()) return -1;
    const Dumbbell* d = slot->Children().back()->GetComponent<Dumbbell>();
    return d ? d->index : -1;
}

TEST_F(StrongScene, CupsPayTheShopSellsATailAndAPortalAndAReloadKeepsThemAll) {
    engine::LogCapture log;
    LoadStrong();
    world->RunFor(0.5f);
    auto* cups = world->FindObjectOfType<Strongs::StrongCupManager>();
    auto* shop = world->FindObjectOfType<Strongs::StrongShopManager>();
    ASSERT_TRUE(cups && shop);
    const glm::vec3 startPose(0.0f, 0.05f, -16.0f);
    EXPECT_EQ(TextOf("CupNumber"), "0");
    EXPECT_EQ(shop->shopButtons.size(), 8u);
    EXPECT_EQ(StandColor(*world, 0), glm::vec4(0, 1, 0, 1)) << "stage 0 in use";
    EXPECT_EQ(DumbbellInHand(*world), 0);
    EXPECT_EQ(At("Stand1/ShopLabel")->GetComponent<engine::ui::WorldText>()->text, "+2肌肉\n6奖杯");

    // 1. Lane 1 cleared; its cup pays 2 and sends the player to the start.
    strength->AddSpeedValue(60);
    PlaceAt({-14.0f, 0.05f, 2.0f});
    ASSERT_TRUE(Walk(0, 1, 2.0f, [&] { return State() == ActionName::PushStone; })) << "z " << Pos().z;
    ASSERT_TRUE(RunUntil(7.0f, [&] { return levels->maxLevelIndex == 1; })) << "z " << Pos().z;
    world->RunFor(0.5f);
    EXPECT_EQ(cups->cupCount, 0) << "the cups stand clear of the lane's end";
    // Placing the player on the cup replaces the walk to it. The payout, the prompt and the return
    // to the start are expected straight away, with no further running time.
    PlaceAt({-15.0f, 0.05f, 28.5f});
    EXPECT_EQ(cups->cupCount, 2);
    EXPECT_EQ(Prompt(), "成功领取奖杯x2");
    EXPECT_LT(glm::distance(Pos(), startPose), 1.0f) << "back at the start";
    EXPECT_FALSE(At("Level1/OneTimeCup")->ActiveSelf());
    EXPECT_EQ(TextOf("CupNumber"), "2");

    // 2. The triple cup: x6 after a video, once.
    PlaceAt({-13.0f, 0.05f, 28.5f});
    ASSERT_TRUE(Shown("TrippleCupPanel"));
    world->RunFor(0.4f);
    // Three times the 2 trophies of the lane's plain cup, so the claim takes the purse from 2 to
    // 8.
    EXPECT_EQ(At("TrippleCupPanel/Window/Number")->GetComponent<engine::ui::Text>()->text, "x6");
    TapAt(At("TrippleCupPanel/Window/ClaimButton"), "ClaimButton");
    EXPECT_EQ(cups->cupCount, 8);
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("TrippleCupPanel"));
    EXPECT_LT(glm::distance(Pos(), startPose), 1.0f);
    PlaceAt({-13.0f, 0.05f, 28.5f});
    EXPECT_FALSE(Shown("TrippleCupPanel")) << "gone for good";
    EXPECT_EQ(cups->cupCount, 8);

    // 3. Stand 1: the buy button with its price, bought once.
    PlaceAt({-7.5f, 0.05f, -5.35f});
    ASSERT_TRUE(Shown("ShopBuyButton"));
    EXPECT_EQ(TextOf("PriceText"), "解锁需要6奖杯");
    Tap("ShopBuyButton");
    // 8 trophies less the price of 6.
    EXPECT_EQ(cups->cupCount, 2);
    EXPECT_EQ(Prompt(), "解锁成功，速度更快了");
    EXPECT_EQ(shop->currentShopIndex, 1);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f) << "the base gain of stage 1";
    EXPECT_EQ(DumbbellInHand(*world), 1);
    EXPECT_EQ(StandColor(*world, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(StandColor(*world, 1), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(StandColor(*world, 2), glm::vec4(1, 0.92156863f, 0.015686275f, 1));
    EXPECT_FALSE(Shown("ShopBuyButton"));
    // Called directly because the button is hidden after the purchase and could not be tapped.
    shop->Stand(1)->Press_Save();
    EXPECT_EQ(cups->cupCount, 2) << "a second press pays nothing";
    // Stepping away and back makes the player enter the stand anew; staying on it would not show
    // what a fresh visit offers.
    PlaceAt({-7.5f, 0.05f, -8.0f});
    PlaceAt({-7.5f, 0.05f, -5.35f});
    EXPECT_FALSE(Shown("ShopBuyButton")) << "the stand in use offers nothing";
    PlaceAt({-7.5f, 0.05f, -8.0f});

    // 4. A tail: bought (and worn) from the board, gain x1.5.
    cups->Get1000Cup();
    Tap("TailOpen");
    world->RunFor(0.4f);
    // Addressed by path because "Buy" names a child that the portal entries have too.
    TapAt(At("TailCard2/Buy"), "TailCard2/Buy");
    // 2 + 1000 trophies less 20 for the tail leave 982; the portal then costs 3 and leaves 979.
    // The gain becomes 2 x 1.5 = 3.
    EXPECT_EQ(cups->cupCount, 982);
    EXPECT_EQ(Prompt(), "已解锁尾巴稀有尾巴");
    EXPECT_TRUE(Shown("Tail2"));
    EXPECT_FALSE(Shown("Tail1"));
    EXPECT_FLOAT_EQ(attribute->Value(), 3.0f);
    EXPECT_EQ(At("TailCard2/Equip/Label")->GetComponent<engine::ui::Text>()->text, "已装备");
    Tap("TailPanelClose");
    world->RunFor(0.4f);

    // 5. Portal 1 bought and used: to the start of lane 2.
    Tap("PortalOpen");
    world->RunFor(0.4f);
    TapAt(At("Portal1/Buy"), "Portal1/Buy");
    EXPECT_EQ(cups->cupCount, 979);
    EXPECT_EQ(Prompt(), "已解锁关卡2");
    // Buying only unlocks the portal; the second button does the travelling and closes the panel.
    // Portal 1 leads to lane 2.
    TapAt(At("Portal1/Go"), "Portal1/Go");
    world->RunFor(0.4f);
    EXPECT_LT(glm::distance(Pos(), glm::vec3(-10.0f, 0.05f, 2.0f)), 0.5f) << "x " << Pos().x << " z " << Pos().z;
    EXPECT_FALSE(Shown("PortalPanel"));

    // 6. Leave and come back.
    LoadStrong();
    world->RunFor(0.5f);
    // Both pointers came from the scene just left, so they are looked up again; LoadStrong has
    // already renewed the fixture's own.
    cups = world->FindObjectOfType<Strongs::StrongCupManager>();
    shop = world->FindObjectOfType<Strongs::StrongShopManager>();
    ASSERT_TRUE(cups && shop);
    EXPECT_EQ(cups->cupCount, 979);
    EXPECT_EQ(TextOf("CupNumber"), "979");
    EXPECT_EQ(shop->currentShopIndex, 1);
    EXPECT_EQ(DumbbellInHand(*world), 1);
    EXPECT_EQ(StandColor(*world, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(StandColor(*world, 1), glm::vec4(0, 1, 0, 1));
    EXPECT_FALSE(At("Level1/OneTimeCup")->ActiveSelf());
    EXPECT_FALSE(At("Level1/TripleCup")->ActiveSelf());
    // Lane 2 was never cleared, so its cup must still stand: the reload hides the cups that were
    // claimed and no others.
    EXPECT_TRUE(At("Level2/OneTimeCup")->ActiveSelf());
    EXPECT_TRUE(Shown("Tail2"));
    EXPECT_FLOAT_EQ(attribute->Value(), 3.0f) << "stage 1 gain x tail";
    auto* portal1 = At("Portal1")->GetComponent<Strongs::StrongPortalSet>();
    EXPECT_EQ(portal1->State(), Strongs::StrongPortalSet::PortalType::UnLock);

    ExpectNoWarnings(log);
}

}  // namespace
