// The Slide scene, headless, driven by scripted input: walk into the start
// zone, climb until tired, slide down, get paid at the water, buy the first
// tool, climb again faster (this time the auto mode ends the climb), then load
// the scene again and find the money and the tool restored from the save.
// A second visit wins a pet at a capsule machine, equips it, claims online
// rewards, drinks both potions and finds all of it again after a restart.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "bridge/ad_manager.h"
#include "character/actions/action_model.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "core/tools/number_type.h"
#include "engine/audio/audio_source.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/physics/free_look_camera.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"
#include "games/slide/capsules.h"
#include "games/slide/climb.h"
#include "games/slide/economy.h"
#include "games/slide/hud.h"
#include "games/slide/online.h"
#include "games/slide/pets.h"
#include "games/slide/potions.h"
#include "games/slide/slide_down.h"
#include "games/slide/slide_save.h"
#include "games/slide/tools.h"
#include "scene_test.h"

namespace fs = std::filesystem;
using Characters::ActionName;

namespace {

using gametest::kFrame;

// The tests that buy with rewarded videos need the developer build's test-mode
// rewards (the video rewards at once); other builds skip them.
#if GAME_DEV
#define NEEDS_DEV_REWARDS() (void)0
#else
// GTEST_SKIP returns from the function it stands in, so the macro belongs at the top of a test
// body; inside a helper it would leave only the helper. The developer variant is an empty
// expression, so both take a semicolon.
#define NEEDS_DEV_REWARDS() GTEST_SKIP() << "needs the developer build's test-mode rewards (GAME_DEV)"
#endif

// Load fills the pointers at the bottom, and the walking and sliding helpers depend on them, so a
// test calls Load before any of these. The objects belong to the world's current scene; the
// fixture only borrows them.
class SlideScene : public gametest::SceneTest {
  protected:
    void TearDown() override {
        // The world is destroyed before the random sources are reset, so nothing in the scene can
        // roll with half-changed sources. The sources are static and would otherwise carry a
        // test's fixed rolls into the next one.
        world.reset();
        Slides::PetRandom::SetSources({}, {});
        SceneTest::TearDown();
    }

    // Loads the scene by name (as the scene manager does) and finds its parts.
    void Load() {
        // Tests call this a second time to imitate a restart. Every pointer is looked up anew
        // because the earlier ones belonged to the replaced scene. The ASSERT macros return
        // without a value, which is why the helpers using them are void.
        ASSERT_TRUE(world->LoadScene("Slide"));
        world->Step(kFrame);
        ASSERT_NE(world->ActiveScene(), nullptr);
        ASSERT_EQ(world->ActiveScene()->Name(), "Slide");
        player = world->FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        machine = player->GetComponent<Characters::CStateMachine>();
        attributes = player->GetComponent<Slides::SlideAttributes>();
        equipment = player->GetComponent<Slides::Equipment>();
        climb = world->FindObjectOfType<Slides::ClimbSlide>();
        payout = world->FindObjectOfType<Slides::MoneyWhenClimb>();
        action = world->FindObjectOfType<Slides::ClimbSlideAction>();
        money = world->FindObjectOfType<Slides::MoneyManager>();
        unlock = world->FindObjectOfType<Slides::PlayerUnlock>();
        rig = world->FindObjectOfType<engine::FreeLookCamera>();
        ASSERT_TRUE(machine && attributes && equipment && climb && payout && action && money && unlock &&
                    rig);
    }

    // The climb speed is built from this value: without a boost it is the strength plus 10.
    float Strength() const { return attributes->GetAttributeValue(Slides::SlideAttribute::AddSpeed); }
    ActionName State() const { return machine->CurrentAction(); }
    glm::vec3 Pos() const { return player->GetTransform().Position(); }

    // Walks with the stick (camera-relative; the test faces the camera along +Z
    // first) until the climb has started.
    void WalkIntoStartZone() {
        rig->xAxisValue = 0.0f;
        // The sideways walk is skipped when the player already stands at 0.3 or less. Otherwise
        // the stick is held until x is low enough and then released, so that the forward walk goes
        // straight.
        if (Pos().x > 0.3f) {
            input.SetAxis("Horizontal", -1.0f);
            ASSERT_TRUE(RunUntil(6.0f, [&] { return Pos().x <= 0.3f; })) << "x " << Pos().x;
            input.SetAxis("Horizontal", 0.0f);
        }
        input.SetAxis("Vertical", 1.0f);
        ASSERT_TRUE(RunUntil(8.0f, [&] { return climb->isClimbing; })) << "z " << Pos().z;
        input.SetAxis("Vertical", 0.0f);
        // The climb flag and the character's action are separate states, so the helper waits up to
        // a second for the action to follow before the caller measures anything.
        ASSERT_TRUE(RunUntil(1.0f, [&] { return State() == ActionName::Climb; }));
    }

    // Runs until the slide is over and the payout has landed.
    void SlideToTheWaterAndGetPaid(int expectedPay) {
        // Sliding may begin a few frames after the climb has ended, so the helper waits for it
        // before checking the effects.
        ASSERT_TRUE(RunUntil(1.0f, [&] { return State() == ActionName::SlideDown; }));
        // The slide's effects: the water sound and the speed streaks run until the water.
        auto* water = world->Find("WaterSound")->GetComponent<engine::AudioSource>();
        auto* streaks = world->FindObjectOfType<Slides::SpeedInSlide>();
        ASSERT_TRUE(water && streaks && streaks->r.Get());
        EXPECT_TRUE(water->IsPlaying());
        EXPECT_TRUE(streaks->r->Enabled());
        ASSERT_TRUE(RunUntil(40.0f, [&] { return State() != ActionName::SlideDown; })) << "y " << Pos().y;
        EXPECT_FALSE(water->IsPlaying());
        EXPECT_FALSE(streaks->r->Enabled());
        // The balance is read after the slide has ended but before the delayed payout lands. A
        // payout that came early would already be in this number and make the check below fail.
        const int before = money->money;
        world->RunFor(Slides::MoneyWhenClimb::kPayDelay + 0.1f);
        EXPECT_EQ(money->money, before + expectedPay);
    }

    engine::Entity* player = nullptr;
    Characters::CStateMachine* machine = nullptr;
    Slides::SlideAttributes* attributes = nullptr;
    Slides::Equipment* equipment = nullptr;
    Slides::ClimbSlide* climb = nullptr;
    Slides::MoneyWhenClimb* payout = nullptr;
    Slides::ClimbSlideAction* action = nullptr;
    Slides::MoneyManager* money = nullptr;
    Slides::PlayerUnlock* unlock = nullptr;
    engine::FreeLookCamera* rig = nullptr;
};

TEST_F(SlideScene, ClimbSlideGetPaidBuyAToolClimbFasterAndComeBack) {
    NEEDS_DEV_REWARDS();
    // Capturing starts before the scene loads, so warnings about unresolved wiring are counted. It
    // also stays on through the second Load, and the error count at the end therefore covers both
    // visits.
    engine::LogCapture log;
    Load();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SceneLoader"), 0) << "the scene's wiring resolves";
    world->RunFor(0.5f);
    EXPECT_EQ(money->money, 0);
    EXPECT_FLOAT_EQ(Strength(), 10.0f);
    EXPECT_TRUE(Shown("StartPanel"));
    EXPECT_FALSE(Shown("ClimbUI"));

    // 1. Into the start zone: teleported to the foot of the track, climbing.
    WalkIntoStartZone();
    EXPECT_TRUE(Shown("ClimbUI"));
    EXPECT_FALSE(Shown("StartPanel"));
    EXPECT_TRUE(Shown("MoneyPromptPanel"));
    EXPECT_NEAR(Pos().x, 0.0f, 0.3f);
    world->RunFor(1.0f);
    EXPECT_FLOAT_EQ(action->climbSpeed, 20.0f) << "strength 10 climbs at 10 + 10";
    const float y1 = Pos().y;
    world->RunFor(1.0f);
    // The speed runs along the slope, so the height gained in one second is 20 x sin 30° = 10. The
    // tolerance leaves room for frame steps and contact with the track.
    EXPECT_NEAR(Pos().y - y1, 10.0f, 1.5f) << "20 along a 30 degree track";

    // 2. Climb until tired; the banner shows, the climb slows.
    ASSERT_TRUE(RunUntil(30.0f, [&] { return climb->isTired; }));
    EXPECT_TRUE(Shown("TiredBanner"));
    world->RunFor(0.5f);
    EXPECT_LT(action->climbSpeed, 20.0f);
    EXPECT_GE(action->climbSpeed, 8.0f);
    // Kept for the second climb, which has to get higher than this with the tool.
    const float height = climb->currentHight;
    EXPECT_GT(height, 140.0f);

    // 3. End the climb with the button: slide down, paid 0.35 per unit of height.
    world->RunFor(0.2f);
    Tap("EndClimbButton");
    EXPECT_FALSE(climb->isClimbing);
    // The payout is a whole number while height x 0.35 is not, hence the tolerance of 1. A height
    // of 150 gives 52.5, so 52 or 53 would both pass.
    const int pay = payout->curentMoney;
    EXPECT_NEAR(pay, climb->currentHight * 0.35f, 1.0f);
    auto* climbMoney = world->Find("ClimbMoney")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(climbMoney->text, Tools::NumberType::FormatPlus(pay));
    EXPECT_NEAR(Pos().x, 7.0f, 0.3f) << "moved onto the water slide";
    SlideToTheWaterAndGetPaid(pay);
    EXPECT_EQ(money->money, pay);
    auto* moneyText = world->Find("MoneyText")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(moneyText->text, Tools::NumberType::Format(pay));
    // Waits half a second beyond the closing time of the prompt, which also gives the character
    // time to land in the pool and stand up.
    world->RunFor(3.5f);
    EXPECT_FALSE(Shown("MoneyPromptPanel")) << "the prompt closes 3 s after the slide";
    EXPECT_LT(Pos().z, 0.0f) << "thrown out over the pool";
    EXPECT_NEAR(Pos().y, 0.0f, 0.1f);
    EXPECT_NEAR(player->GetTransform().Forward().y, 0.0f, 1e-4f) << "standing upright again";

    // 4. The tool shop: the first tool is the only one to buy.
    Tap(world->Find("SlideHUD")->FindChild("ShopButton"));
    // Gives the shop time to open before its slots are read and tapped.
    world->RunFor(0.5f);
    engine::Entity* slots = world->Find("Slots");
    ASSERT_NE(slots, nullptr);
    ASSERT_EQ(slots->Children().size(), 8u);
    auto* first = slots->Children()[0]->GetComponent<Slides::ShopSlot>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state, Slides::ShopItemState::CanBuy);
    // The second tool is locked as long as the first isn't owned; the same slot is checked again
    // after the purchase, when it must be for sale.
    EXPECT_EQ(slots->Children()[1]->GetComponent<Slides::ShopSlot>()->state, Slides::ShopItemState::Locked);
    const int price = first->item->price;
    // An assert, since every later step needs the tool and would only fail in confusing ways
    // without the money for it.
    ASSERT_GE(pay, price) << "one tired climb buys the first tool";
    // Tapping a slot only selects the item and brings up the buy button. The money is taken by the
    // second tap.
    Tap(first->GetEntity());
    EXPECT_TRUE(Shown("BuyButton"));
    Tap("BuyButton");
    EXPECT_EQ(money->money, pay - price);
    EXPECT_TRUE(unlock->Owns(Slides::ShopItemType::Donut));
    EXPECT_EQ(unlock->currentArmIndex, 0);
    EXPECT_EQ(equipment->CurrentType(), Slides::ShopItemType::Donut);
    // The tool adds its own bonus to the base of 10. The check after the restart expects 15, so
    // the bonus is 5.
    EXPECT_FLOAT_EQ(Strength(), 10.0f + first->item->addSpeed);
    EXPECT_TRUE(Shown("Donut")) << "the tool rides on the player's back";
    EXPECT_TRUE(Shown("ArmedButton"));
    EXPECT_EQ(slots->Children()[1]->GetComponent<Slides::ShopSlot>()->state, Slides::ShopItemState::CanBuy);
    Tap("CloseButton");
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("ToolShop"));

    // 5. Climb again: faster with the tool; the auto mode ends the climb when the bar is empty.
    WalkIntoStartZone();
    world->RunFor(1.0f);
    // With strength 15 the climb runs at 15 + 10 = 25, and the reward below doubles the whole sum
    // to 50, not just the strength.
    EXPECT_FLOAT_EQ(action->climbSpeed, Strength() + 10.0f);
    EXPECT_GT(action->climbSpeed, 20.0f);
    // The double-speed reward (the video rewards at once here) lasts for the visit.
    Tap("DoubleSpeed");
    // One step is enough for the climb action to take up the doubled speed.
    world->Step(kFrame);
    EXPECT_FLOAT_EQ(action->climbSpeed, 2.0f * (Strength() + 10.0f));
    EXPECT_TRUE(world->Find("DoubleSpeed")->FindChild("Used")->ActiveInHierarchy());
    Tap("AutoToggle");
    auto* autoMode = world->FindObjectOfType<Slides::OutoButton>();
    ASSERT_NE(autoMode, nullptr);
    EXPECT_TRUE(autoMode->isAuto);
    EXPECT_FALSE(autoMode->firstThouch) << "the video was watched";
    const int moneyBefore = money->money;
    // Nothing is tapped from here on, so the climb can end only through the auto mode.
    ASSERT_TRUE(RunUntil(40.0f, [&] { return !climb->isClimbing; })) << "auto mode ends the climb";
    EXPECT_GT(climb->currentHight, height) << "more strength, more energy";
    const int pay2 = payout->curentMoney;
    EXPECT_GT(pay2, pay);
    SlideToTheWaterAndGetPaid(pay2);
    EXPECT_EQ(money->money, moneyBefore + pay2);
    const int saved = money->money;
    // Reads the stored save rather than the live objects, which proves that the payout was written
    // and not merely shown.
    auto stored = LoadSaveSystem::SaveSystem::ReadStored(Slides::kSlideSaveName);
    ASSERT_TRUE(stored.has_value()) << "every payout writes the save";
    EXPECT_EQ((*stored)["money"], saved);
    // The Donut, the only tool bought, is stored as the number 1, while the equipped tool is
    // stored as a position starting from 0.
    EXPECT_EQ((*stored)["playerItems"], engine::Json::array({1}));
    EXPECT_EQ((*stored)["currentArmIndex"], 0);

    // 6. The scene again: money and tool come back from the save.
    Load();
    world->RunFor(0.2f);
    EXPECT_EQ(money->money, saved);
    EXPECT_TRUE(unlock->Owns(Slides::ShopItemType::Donut));
    EXPECT_EQ(unlock->currentArmIndex, 0);
    EXPECT_EQ(equipment->CurrentType(), Slides::ShopItemType::Donut);
    EXPECT_TRUE(Shown("Donut"));
    EXPECT_FLOAT_EQ(Strength(), 15.0f);
    EXPECT_EQ(world->Find("MoneyText")->GetComponent<engine::ui::Text>()->text,
              Tools::NumberType::Format(saved));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count("CliffVelocity: Applied fall increase"), 0) << "no cliff push on the track";
}

// Pets, online rewards and potions, played through the scene's own buttons.
TEST_F(SlideScene, WinAPetClaimOnlineRewardsDrinkPotionsAndComeBack) {
    NEEDS_DEV_REWARDS();
    // Every roll lands in the first slot of a machine's list.
    Slides::PetRandom::SetSources([] { return 0.1f; }, [](int lo, int) { return lo; });
    engine::LogCapture log;
    Load();
    world->RunFor(0.5f);
    auto multiplier = [&] { return attributes->GetAttributeValue(Slides::SlideAttribute::MoneyMultiplier); };
    auto text = [&](engine::Entity* e) { return e->GetComponent<engine::ui::Text>()->text; };
    auto* backpack = Slides::PetBackpackManager::Existing();
    auto* clock = world->FindObjectOfType<Slides::OnlineTimeManager>();
    auto* moneyPotion = world->FindObjectOfType<Slides::MoneyPotion>();
    auto* speedPotion = world->FindObjectOfType<Slides::SpeedPotion>();
    auto* online = world->FindObjectOfType<Slides::OnlinePanel>();
    ASSERT_TRUE(backpack && clock && moneyPotion && speedPotion && online);
    EXPECT_FLOAT_EQ(multiplier(), 1.0f);
    EXPECT_FLOAT_EQ(Strength(), 10.0f);

    // 1. The first machine with exactly its price: a Boke (x0.4), equipped at once.
    money->AddMoney(500);
    Tap("CapsuleButton");
    world->RunFor(0.5f);
    ASSERT_TRUE(Shown("CapsulePanel"));
    Tap(world->Find("Machine1Card")->FindChild("Hatch"));
    EXPECT_EQ(money->money, 0);
    EXPECT_EQ(backpack->petList, std::vector<Slides::PetEnum>{Slides::PetEnum::Boke});
    EXPECT_EQ(backpack->equippedPets, std::vector<Slides::PetEnum>{Slides::PetEnum::Boke});
    // The pet's bonus is added to the base multiplier of 1, so 1 + 0.4 = 1.4.
    EXPECT_FLOAT_EQ(multiplier(), 1.4f);
    ASSERT_TRUE(RunUntil(8.0f, [&] { return Shown("RevealPanel"); })) << "the egg hatches into the reveal";
    world->RunFor(1.0f);
    // 1 is the number of the Boke, the same one the saved pet list holds further down.
    EXPECT_EQ(text(world->Find("RevealPanel")->FindChild("Name")),
              world->FindObjectOfType<Slides::PetFactory>()->GetItemSOFromType(1)->itemName);
    Tap("RevealPanel");
    ASSERT_TRUE(RunUntil(3.0f, [&] { return !Shown("RevealPanel") && Shown("CapsulePanel"); }))
        << "the machine's panel comes back";
    world->RunFor(0.6f);
    Tap(world->Find("CapsulePanel")->FindChild("Window/CloseButton"));
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("CapsulePanel"));

    // 2. The pet panel: a tap takes the pet off, another puts it back on.
    Tap("PetButton");
    world->RunFor(0.5f);
    ASSERT_TRUE(Shown("PetPanel"));
    engine::Entity* window = world->Find("PetPanel")->FindChild("Window");
    engine::Entity* content = window->FindChild("Content");
    ASSERT_EQ(content->Children().size(), 1u);
    engine::Entity* slot = content->Children()[0].get();
    // The same slot works as a toggle. The pet stays owned when taken off, so the slot remains in
    // the list and can be tapped again.
    Tap(slot);
    EXPECT_TRUE(backpack->equippedPets.empty());
    EXPECT_FLOAT_EQ(multiplier(), 1.0f);
    // The label shows the pets' bonus alone, without the base of 1: x0 goes with a multiplier of
    // 1.0, x0.4 with 1.4.
    EXPECT_EQ(text(window->FindChild("Bonus")), "x0");
    Tap(slot);
    EXPECT_EQ(backpack->equippedPets, std::vector<Slides::PetEnum>{Slides::PetEnum::Boke});
    EXPECT_FLOAT_EQ(multiplier(), 1.4f);
    EXPECT_EQ(text(window->FindChild("Bonus")), "x0.4");
    EXPECT_EQ(text(window->FindChild("Count")), "1/3");
    auto* point = world->Find("PetPoint0")->GetComponent<Slides::PetPoint>();
    // The point's pet type and the spawned pet are checked separately, since the type alone would
    // not show that a pet stands in the scene.
    EXPECT_EQ(point->currentPet, Slides::PetEnum::Boke);
    EXPECT_TRUE(point->currentSpawned.Get()) << "the pet stands beside the player";
    Tap(window->FindChild("CloseButton"));
    world->RunFor(0.5f);
    EXPECT_FALSE(Shown("PetPanel"));

    // 3. Three minutes online: the money and the speed potion slots are ready.
    auto* redPoint = world->Find("OnlineButton")->FindChild("RedPoint")->GetComponent<engine::ui::Image>();
    EXPECT_FALSE(redPoint->Enabled());
    // Moves the online clock ahead by a minute per call, without simulating the 10800 frames that
    // three minutes would take.
    for (int i = 0; i < 3; ++i) clock->Spend1Minute();
    world->RunFor(0.6f);
    EXPECT_TRUE(redPoint->Enabled()) << "a reward is ready";
    Tap("OnlineButton");
    world->RunFor(0.6f);
    ASSERT_TRUE(Shown("OnlinePanel"));
    const auto& slots = online->onlineSlots();
    ASSERT_GE(slots.size(), 3u);
    EXPECT_EQ(slots[0]->buttonText->text, "领取");
    // The third reward needs 300 seconds online. At 181 seconds, for example, the button has to
    // show the time for 119.
    EXPECT_EQ(slots[2]->buttonText->text, Tools::NumberType::FormatTime(300 - clock->onlineTime));
    // A tap that comes too early must change nothing: the button stays usable and no money
    // arrives.
    Tap(slots[2]->button->GetEntity());
    EXPECT_TRUE(slots[2]->button->interactable) << "too early";
    EXPECT_EQ(money->money, 0);
    Tap(slots[0]->button->GetEntity());
    EXPECT_EQ(money->money, 200);
    world->RunFor(2.5f);
    Tap(slots[1]->button->GetEntity());
    EXPECT_EQ(speedPotion->potionRemainTime, 600);
    // The online time at the moment of the grant. The remaining time is checked against it later,
    // so the test needn't know how many seconds the steps in between take.
    const std::int64_t speedGranted = clock->onlineTime;
    EXPECT_FALSE(slots[0]->button->interactable);
    EXPECT_FALSE(slots[1]->button->interactable);
    world->RunFor(0.6f);
    EXPECT_EQ(slots[0]->buttonText->text, "已领取");
    EXPECT_FALSE(redPoint->Enabled()) << "nothing left to claim";
    // The potion's pop-up closes with a tap.
    engine::Entity* popUp = world->Find("RewardDisplay")->FindChild("Mask");
    // The pop-up may already have closed by now, so it is tapped only while shown. Either way the
    // test waits until it is gone, because it could catch the next taps.
    if (popUp->ActiveInHierarchy()) Tap(popUp);
    ASSERT_TRUE(RunUntil(3.0f, [&] { return !popUp->ActiveInHierarchy(); }));
    Tap(world->Find("OnlinePanel")->FindChild("CloseButton"));
    world->RunFor(0.5f);

    // 4. The money potion for a video (rewarded at once here).
    Tap("MoneyPotionButton");
    world->RunFor(0.5f);
    ASSERT_TRUE(Shown("MoneyPotionOffer"));
    Tap("WatchVideo");
    EXPECT_EQ(moneyPotion->potionRemainTime, 600);
    // Noted separately from the speed potion, which was granted earlier and therefore has less
    // time left.
    const std::int64_t moneyGranted = clock->onlineTime;

    // 5. Both run from the next counted second and run down with online time.
    const std::int64_t t0 = clock->onlineTime;
    // Online time advances in whole seconds, so 1.5 seconds are sure to contain a tick. The extra
    // step after it lets the attributes pick up the running potions.
    ASSERT_TRUE(RunUntil(1.5f, [&] { return clock->onlineTime > t0; }));
    world->Step(kFrame);
    // The potion multiplies the pet's result: 1.4 x 1.5 = 2.1. Strength works the same way: 10 x
    // 1.2 = 12.
    EXPECT_NEAR(multiplier(), 1.4f * 1.5f, 1e-4f);
    EXPECT_NEAR(Strength(), 10.0f * 1.2f, 1e-4f);
    EXPECT_TRUE(world->Find("MoneyPotionButton")->FindChild("Running")->ActiveInHierarchy());
    // What is left is 600 minus the online seconds since the grant. Granted at 185 and read at
    // 190, the potion has 595 left.
    EXPECT_EQ(speedPotion->potionRemainTime, 600 - (clock->onlineTime - speedGranted));
    EXPECT_EQ(moneyPotion->potionRemainTime, 600 - (clock->onlineTime - moneyGranted));
    const std::int64_t t1 = clock->onlineTime;
    const std::int64_t speedLeft = speedPotion->potionRemainTime;
    clock->Spend1Minute();
    world->Step(kFrame);
    // Compared with the clock's real advance, since the step may add a second of its own to the
    // minute. The next check makes sure that at least the 60 seconds were taken off.
    EXPECT_EQ(speedPotion->potionRemainTime, speedLeft - (clock->onlineTime - t1));
    EXPECT_LE(speedPotion->potionRemainTime, speedLeft - 60);
    EXPECT_EQ(text(world->Find("SpeedPotionUI")->FindChild("Time")),
              Tools::NumberType::FormatTime(speedPotion->potionRemainTime));
    EXPECT_TRUE(Shown("SpeedPotionUI"));

    auto stored = LoadSaveSystem::SaveSystem::ReadStored(Slides::kSlideSaveName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["petList"], engine::Json::array({1}));
    EXPECT_EQ((*stored)["equippedPets"], engine::Json::array({1}));
    // The claims are stored as slot positions, here the first and the second slot.
    EXPECT_EQ((*stored)["onlineRewardClaimed"], engine::Json::array({0, 1}));
    // Everything the restart must bring back is noted now, because the objects holding these
    // values go away with the scene.
    const int savedMoney = money->money;
    const std::int64_t moneyLeft = moneyPotion->potionRemainTime;
    const std::int64_t speedLeftAtExit = speedPotion->potionRemainTime;
    const std::int64_t onlineAtExit = clock->onlineTime;

    // 6. The scene again: pet, claims, potions and online time come back.
    Load();
    world->RunFor(0.2f);
    // Load renews only the fixture's own pointers, so the ones this test looked up itself have to
    // be fetched again.
    backpack = Slides::PetBackpackManager::Existing();
    clock = world->FindObjectOfType<Slides::OnlineTimeManager>();
    moneyPotion = world->FindObjectOfType<Slides::MoneyPotion>();
    speedPotion = world->FindObjectOfType<Slides::SpeedPotion>();
    online = world->FindObjectOfType<Slides::OnlinePanel>();
    ASSERT_TRUE(backpack && clock && moneyPotion && speedPotion && online);
    EXPECT_EQ(money->money, savedMoney);
    EXPECT_EQ(backpack->petList, std::vector<Slides::PetEnum>{Slides::PetEnum::Boke});
    EXPECT_EQ(backpack->equippedPets, std::vector<Slides::PetEnum>{Slides::PetEnum::Boke});
    EXPECT_EQ(world->Find("PetPoint0")->GetComponent<Slides::PetPoint>()->currentPet, Slides::PetEnum::Boke);
    // The clock already runs during the short wait after loading, so it may be ahead of the noted
    // value but never behind it.
    EXPECT_GE(clock->onlineTime, onlineAtExit);
    // Each potion may lose only the seconds the clock has gained since the restart. With 590 left
    // and 1 second counted, 589 must remain; a potion refilled to 600 by the load would fail here.
    EXPECT_EQ(moneyPotion->potionRemainTime, moneyLeft - (clock->onlineTime - onlineAtExit));
    EXPECT_EQ(speedPotion->potionRemainTime, speedLeftAtExit - (clock->onlineTime - onlineAtExit));
    const std::int64_t t2 = clock->onlineTime;
    // Waits for a fresh tick as before, since the boosts are checked only once the potions have
    // counted again.
    ASSERT_TRUE(RunUntil(1.5f, [&] { return clock->onlineTime > t2; }));
    world->Step(kFrame);
    EXPECT_NEAR(multiplier(), 1.4f * 1.5f, 1e-4f) << "pet and money potion again";
    EXPECT_NEAR(Strength(), 10.0f * 1.2f, 1e-4f);
    Tap("OnlineButton");
    world->RunFor(0.6f);
    ASSERT_GE(online->onlineSlots().size(), 2u);
    EXPECT_FALSE(online->onlineSlots()[0]->button->interactable) << "the claims are remembered";
    EXPECT_FALSE(online->onlineSlots()[1]->button->interactable);
    EXPECT_EQ(online->onlineSlots()[0]->buttonText->text, "已领取");
    EXPECT_TRUE(online->onlineSlots()[2]->button->interactable);
    // Stricter than the first test, which counts only errors: every warning raised since the
    // capture began fails too, each with its own message.
    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.message;
}

TEST_F(SlideScene, PlayableFromTheMenu) {
    // Set before the first scene loads, so the start goes on to the menu without waiting for an
    // answer.
    engine::Preferences::Default().SetInt("YinSi", 1);  // consent was given on an earlier start
    engine::LogCapture log;
    // Starts from scene number 0, as the game does, rather than from a name. The menu must then
    // come up by itself within three seconds.
    ASSERT_TRUE(world->LoadScene(0));
    ASSERT_TRUE(
        RunUntil(3.0f, [&] { return world->ActiveScene() && world->ActiveScene()->Name() == "Menu"; }));
    world->RunFor(1.0f);
    Tap("LevelSlide");
    // The active scene is checked for null before its name is read, because the condition runs on
    // every frame of the scene change.
    ASSERT_TRUE(
        RunUntil(3.0f, [&] { return world->ActiveScene() && world->ActiveScene()->Name() == "Slide"; }));
    world->RunFor(1.0f);
    // The scene was reached through the menu and not through Load, so the fixture's pointers are
    // still null. Only the player is looked up here.
    player = world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(world->FindObjectOfType<Slides::SlideManager>(), nullptr);
    EXPECT_TRUE(Shown("PauseButton")) << "the shared pause panel is in the scene";
    auto* water = world->Find("WaterSound")->GetComponent<engine::AudioSource>();
    // Makes sure the sound doesn't start with the scene; the first test covers that it plays
    // during a slide and stops at the water.
    EXPECT_FALSE(water->IsPlaying()) << "the water sound waits for a slide";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SceneLoader"), 0);
}

}  // namespace
