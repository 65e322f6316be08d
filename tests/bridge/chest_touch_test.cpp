// The tap-fast chest pop-up of the level boxes.

#include "bridge/chest_touch.h"

#include "bridge/ad_components.h"
#include "bridge_fixture.h"

namespace {

class ChestTouchTest : public BridgeTest {
  protected:
    // The Chest type without native replacement is the combination that brings up the pop-up. It
    // has to be set after the base SetUp, whose reset of the statics would undo it.
    void SetUp() override {
        BridgeTest::SetUp();
        MyAdManager::isStartShowed = false;
        MyAdManager::isEndShowed = false;
        CheckTouch::Instance.Reset();
        AdManager::adType = AdType::Chest;
        AdManager::IsNativeReplace = false;
    }
    // Clears the static pop-up reference while the world still exists, before the base class
    // destroys it.
    void TearDown() override {
        CheckTouch::Instance.Reset();
        MyAdManager::isStartShowed = false;
        MyAdManager::isEndShowed = false;
        BridgeTest::TearDown();
    }
    void Step() { world->Step(1.0f / 60.0f); }
};

TEST_F(ChestTouchTest, TappingToSixTenthsRequestsOneVideoAndClosesASecondLater) {
    int loads = 0;
    auto* facade = MyAdManager::Instance();
    facade->MyShowStartBox([&] { ++loads; });
    CheckTouch* popup = CheckTouch::Instance.Get();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetEntity()->ActiveInHierarchy());
    EXPECT_EQ(popup->slider->GetValue(), 0.0f);
    EXPECT_EQ(loads, 0) << "the level waits for the pop-up";

    engine::Entity* tap = popup->GetEntity()->FindChild("Window/TapButton");
    ASSERT_NE(tap, nullptr);
    auto* button = tap->GetComponent<engine::ui::Button>();
    // No frame runs between the presses, so nothing drains and six taps are enough to reach the
    // threshold. The video is requested within the press itself.
    for (int i = 0; i < 6; ++i) button->Press();  // faster than the drain
    EXPECT_TRUE(popup->vedioIcon->ActiveSelf());
    EXPECT_EQ(host->Count("GameVideo1"), 1);
    for (int i = 0; i < 3; ++i) button->Press();
    EXPECT_EQ(host->Count("GameVideo1"), 1) << "one video per showing";

    world->RunFor(0.9f);
    EXPECT_EQ(loads, 0);
    // Brings the total to 1.1 s after the threshold, past the 1 s wait before closing.
    world->RunFor(0.2f);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(popup->GetEntity()->ActiveSelf());
    EXPECT_FALSE(popup->vedioIcon->ActiveSelf());
    // Closing a pop-up that is already closed must not run the callback again.
    popup->Close();
    EXPECT_EQ(loads, 1) << "the callback runs once per showing";

    facade->MyShowStartBox([&] { ++loads; });
    EXPECT_EQ(loads, 2) << "the second start box runs at once";
}

TEST_F(ChestTouchTest, TheSliderDrainsEveryPhysicsStepAndSlowTapsNeverOpen) {
    CheckTouch::Show([] {});
    CheckTouch* popup = CheckTouch::Instance.Get();
    ASSERT_NE(popup, nullptr);
    // Two taps lift the slider far enough that the drain measured below doesn't reach zero and
    // distort the difference.
    popup->TouchCheck();
    popup->TouchCheck();
    const float before = popup->slider->GetValue();
    world->RunFor(0.2f);  // 10 physics steps
    // 25 steps drain 0.125, so one step drains 0.005 and ten drain 0.05. The tolerance of 0.011
    // allows for two steps more or less.
    EXPECT_NEAR(popup->slider->GetValue(), before - 10 * CheckTouch::kDrainPerStep, 0.011f);
    // Each round loses more than its tap adds, so the value can't build up however many rounds
    // follow.
    for (int i = 0; i < 20; ++i) {
        popup->TouchCheck();
        world->RunFor(0.5f);  // 25 steps drain 0.125, more than a tap
    }
    EXPECT_EQ(host->Count("GameVideo1"), 0);
    EXPECT_TRUE(popup->GetEntity()->ActiveSelf());
}

TEST_F(ChestTouchTest, ThePopUpSurvivesSceneLoadsAndIsReused) {
    int ends = 0;
    auto* facade = MyAdManager::Instance();
    facade->MyShowEndBox([&] { ++ends; });
    world->RunFor(0.5f);
    EXPECT_EQ(CheckTouch::Instance.Get(), nullptr) << "the end box waits 1 s";
    // Now 1.1 s in all, so the delayed first end box has opened.
    world->RunFor(0.6f);
    CheckTouch* popup = CheckTouch::Instance.Get();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetEntity()->GetScene()->IsPersistent());
    // Closing without reaching the threshold still runs the callback, so the player is never held
    // up by the pop-up.
    popup->Close();
    EXPECT_EQ(ends, 1);

    world->CreateEmptyScene("Other");
    int again = 0;
    CheckTouch::Show([&] { ++again; });
    // The pop-up lives in the persistent scene, so the scene change leaves it in place and Show
    // uses the same object again.
    EXPECT_EQ(CheckTouch::Instance.Get(), popup) << "reused";
    EXPECT_TRUE(popup->GetEntity()->ActiveSelf());
    // What the last showing left behind is cleared: the flag, the slider and, as the count below
    // shows, the old callback.
    EXPECT_FALSE(popup->isGet);
    EXPECT_EQ(popup->slider->GetValue(), 0.0f);
    popup->Close();
    EXPECT_EQ(again, 1);
    facade->MyShowEndBox([&] { ++ends; });
    EXPECT_EQ(ends, 2) << "later end boxes run at once";
}

TEST_F(ChestTouchTest, CasesWithoutThePopUp) {
    int runs = 0;
    AdManager::IsNativeReplace = true;
    // When no pop-up is due, Show runs the callback straight away, so the caller's flow goes on in
    // either case.
    CheckTouch::Show([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    AdManager::adType = AdType::NoChest;
    CheckTouch::Show([&] { ++runs; });
    // An empty callback is accepted and does nothing; the count stays at 2.
    CheckTouch::Show(nullptr);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(CheckTouch::Instance.Get(), nullptr);
}

}  // namespace
