// The cooking stations in the real scene: the put-in and start buttons, the
// countdown, the double-speed restart, the save and resume of a cook.

#include "scene_fixture.h"

namespace htest {
namespace {

using Stations = SceneFixture;

TEST_F(Stations, PutInOffersFollowTheMethodTheHandAndTheStation) {
    Start();
    // Pan food at a bread maker: no offer.
    Hold(HamburgerItemType::Butter);
    WalkTo(kAtBread0);
    EXPECT_FALSE(Shown("PutInFoodButton"));
    WalkTo(kAway);
    Hand()->DropItem();

    // Bread at a free bread maker: offered; dropping the bread takes the offer away.
    Hold(HamburgerItemType::WhiteBread);
    WalkTo(kAtBread0);
    EXPECT_TRUE(Shown("PutInFoodButton"));
    Hand()->DropItem();
    EXPECT_FALSE(Shown("PutInFoodButton"));

    // Put in, start, and the busy station offers nothing more.
    WalkTo(kAway);
    Hold(HamburgerItemType::WhiteBread);
    WalkTo(kAtBread0);
    Press("PutInFoodButton");
    EXPECT_EQ(Hand()->CurrentItem(), nullptr);
    ASSERT_NE(Bread(0)->CurrentItem(), nullptr);
    EXPECT_FALSE(Bread(0)->IsCooking());
    world->RunFor(0.1f);
    EXPECT_TRUE(Shown("ToastBreadButton")) << "the start region came on around the player";
    EXPECT_TRUE(Shown("TurnSwitch"));
    Press("ToastBreadButton");
    EXPECT_TRUE(Bread(0)->IsCooking());
    EXPECT_FALSE(Shown("ToastBreadButton"));
    EXPECT_TRUE(Shown("Tick"));
    WalkTo(kAway);
    Hold(HamburgerItemType::WhiteBread);
    WalkTo(kAtBread0);
    EXPECT_FALSE(Shown("PutInFoodButton")) << "busy";
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["breadMakerDataList"][0]["itemType"], 1);
}

TEST_F(Stations, AnEndedSceneLeavesNoListenerOnTheBus) {
    Start();
    world.reset();  // the bus is not cleared here, as no scene switch ran
    ICook* none = nullptr;
    HItemSlot* noHand = nullptr;
    EventSystems::EventBus::EventTrigger<>(GlobalString::OnHideBreadMakerButton);
    EventSystems::EventBus::EventTrigger<ICook*, HItemSlot*>(GlobalString::OnShowBreadMakerButton, none, noHand);
    Start();
    EXPECT_FALSE(Shown("PutInFoodButton"));
}

TEST_F(Stations, CountdownTextsAndTheLanding) {
    Start();
    BreadMaker* b = Bread(0);
    auto* tick = Named("BreadMaker0")->FindChild("Sign/Tick")->GetComponent<engine::ui::WorldText>();
    b->CookOnLoad(HamburgerItemType::WhiteBread, RarityChange::None, 4.2f);
    EXPECT_EQ(tick->text, "00:05");
    b->StartCooking(3600.0f);
    EXPECT_EQ(tick->text, "1:00:00");
    b->StartCooking(0.5f);
    int before = static_cast<int>(ThePlate()->objectStack.size());
    ASSERT_TRUE(RunUntil(2.0f, [&] { return !b->IsCooking(); }));
    EXPECT_EQ(tick->text, "00:00");
    EXPECT_EQ(b->CurrentItem(), nullptr);
    EXPECT_EQ(static_cast<int>(ThePlate()->objectStack.size()), before + 1);
    EXPECT_EQ(ThePlate()->objectStackNoRender.size(), 1u) << "hidden until it lands";
    world->RunFor(1.1f);  // the bread's rise and flight
    EXPECT_TRUE(ThePlate()->objectStackNoRender.empty());
    EXPECT_EQ(Find<MoneyPerSecond>()->moneyPerSecond, 2);
}

TEST_F(Stations, DoubleSpeedHalvesWhatIsLeft) {
    // A 10 s bread: after 4 s the halved time has 1 s left; after 6 s it is
    // already past, and the running wait (4 s more) is kept.
    struct Case {
        float cooked;
        float restartAt;  // < 0: no restart
        float finishesAfter;
    };
    for (Case c : {Case{4.0f, 1.0f, 1.0f}, Case{6.0f, -1.0f, 4.0f}}) {
        SCOPED_TRACE(c.cooked);
        world.reset();  // its scene-end save first, then a new game: no doubling bought yet
        Store(engine::Json::object());
        Start();
        BreadMaker* b = Bread(0);
        std::vector<float> starts;
        b->OnCookingStart.Add(events::ListenerId::Keyed(this, &starts), [&](float r) { starts.push_back(r); });
        b->CookOnLoad(HamburgerItemType::WhiteBread, RarityChange::None, 10.0f);
        world->RunFor(c.cooked);
        starts.clear();
        Find<DoubleManager>()->DoubleSpeedAD();
        EXPECT_TRUE(Find<DoubleManager>()->IsDoubleSpeed());
        if (c.restartAt > 0) {
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_NEAR(starts[0], c.restartAt, 0.05f);
        } else {
            EXPECT_TRUE(starts.empty());
        }
        world->RunFor(c.finishesAfter - 0.1f);
        EXPECT_TRUE(b->IsCooking());
        world->RunFor(0.2f);
        EXPECT_FALSE(b->IsCooking());
        b->OnCookingStart.Remove(events::ListenerId::Keyed(this, &starts));
    }
}

TEST_F(Stations, ResumedCooksKeepTheirRemainderAcrossReloads) {
    // Double speed bought and a 100 s banana bread (50 s at double speed) with 30 s left.
    Store({{"money", 50},
           {"doubleCook", true},
           {"maxFactoryIndex", 0},
           {"breadMakerDataList", {{{"index", 1}, {"itemType", 17}, {"rarityChange", 0}, {"remainingCookingTime", 30.0}}}},
           {"fryingPanDataList", {{{"index", 0}, {"itemType", 2}, {"rarityChange", 1}, {"remainingCookingTime", 8.0}}}}});
    engine::LogCapture log;
    Start();
    EXPECT_NEAR(Bread(1)->RemainingCookingTime(), 30.0f - 0.2f, 0.05f);
    EXPECT_NEAR(Pan(0)->RemainingCookingTime(), 8.0f - 0.2f, 0.05f);
    EXPECT_EQ(Pan(0)->CurrentItem()->rarityChange, RarityChange::Upgraded);
    world->RunFor(5.0f);
    Start();  // the scene end saved the cook
    EXPECT_NEAR(Bread(1)->RemainingCookingTime(), 25.0f - 0.4f, 0.1f);
    Start();
    EXPECT_NEAR(Bread(1)->RemainingCookingTime(), 25.0f - 0.6f, 0.1f);
    EXPECT_TRUE(Bread(1)->IsCooking());
    ExpectNoWarnings(log);
}

TEST_F(Stations, ACookWithNothingLeftEndsOnALaterFrame) {
    Store({{"breadMakerDataList", {{{"index", 0}, {"itemType", 1}, {"rarityChange", 0}, {"remainingCookingTime", -3.0}}}},
           {"fryingPanDataList", {{{"index", 7}, {"itemType", 2}, {"rarityChange", 0}, {"remainingCookingTime", 5.0}}}}});
    world = std::make_unique<engine::World>();
    ASSERT_NE(world->LoadSceneNow("Hamburger"), nullptr);
    BreadMaker* b = Bread(0);
    auto* manager = Find<HSaveManager>();
    std::int64_t startedAt = -1, stoppedAt = -1;
    bool stoppedWhileLoading = true;
    b->OnCookingStart.Add(events::ListenerId::Keyed(this, &startedAt),
                          [&](float) { startedAt = engine::Time().frameCount; });
    b->OnCookingStop.Add(events::ListenerId::Keyed(this, &stoppedAt), [&] {
        stoppedAt = engine::Time().frameCount;
        stoppedWhileLoading = manager->IsLoading();
    });
    for (int i = 0; i < 4; ++i) world->Step(1.0f / 60);
    ASSERT_GE(startedAt, 0);
    ASSERT_GE(stoppedAt, 0);
    EXPECT_GT(stoppedAt, startedAt) << "not finished inside the load";
    EXPECT_FALSE(stoppedWhileLoading);
    EXPECT_EQ(ThePlate()->objectStack.size(), 1u);
    EXPECT_EQ(Pan(0)->CurrentItem(), nullptr) << "an index past the list is ignored";
}

}  // namespace
}  // namespace htest
