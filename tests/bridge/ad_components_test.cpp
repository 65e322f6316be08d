// The ad components: ad type, boxes once per process, the native cool-down,
// extra buttons and work-time hiding.

#include "bridge/ad_components.h"

#include <gtest/gtest.h>

#include "bridge_fixture.h"

namespace {

// The box flags and the time of the last ad are static, so they would carry over from one test to
// the next if they weren't reset here.
class AdComponentsTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        MyAdManager::isStartShowed = false;
        MyAdManager::isEndShowed = false;
        // Minus infinity makes the time since the last ad infinite, so the first request passes
        // whatever the cool-down is.
        ADOnEnableColdTime::lastAdTime = -std::numeric_limits<double>::infinity();
    }
};

TEST_F(AdComponentsTest, StartValuesRunBoxCallbacksAndPassAdsOn) {
    int runs = 0;
    MyAdManager* m = MyAdManager::Instance();
    m->MyShowStartBox([&] { runs++; });
    EXPECT_EQ(runs, 1) << "start box: at once";
    m->MyShowEndBox([&] { runs++; });
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(AdManager::IsAddIcon);
    // The pop-up ad comes after a delay, and 1.1 s is enough to pass it. The two boxes together
    // lead to one ad.
    world->RunFor(1.1f);
    EXPECT_EQ(host->Count("ChaPing"), 1);
    m->MyShowBanner();
    // Counts are cumulative: one banner was already asked for by the boxes, and this call adds the
    // second.
    EXPECT_EQ(host->Count("ShowBanner"), 2);
}

TEST_F(AdComponentsTest, ChestTypeShowsEachBoxOnce) {
    AdManager::adType = AdType::Chest;  // a native ad replaces the pop-up (start value)
    int runs = 0;
    MyAdManager* m = MyAdManager::Instance();
    m->MyShowEndBox([&] { runs++; });
    EXPECT_EQ(runs, 0) << "the first end box waits 1 s";
    world->RunFor(1.05f);
    EXPECT_EQ(runs, 1);
    m->MyShowEndBox([&] { runs++; });
    EXPECT_EQ(runs, 2) << "later end boxes run at once";
    // Start and end boxes keep separate flags. With native replacement on, even the first start
    // box runs at once, so the count goes from 2 to 4.
    m->MyShowStartBox([&] { runs++; });
    m->MyShowStartBox([&] { runs++; });
    EXPECT_EQ(runs, 4);
    EXPECT_TRUE(MyAdManager::isStartShowed);
}

TEST_F(AdComponentsTest, FormalTypeSkipsFacadeAdsButPauseStillAsks) {
    AdManager::adType = AdType::Formal;
    world->CreateEntity("Panel")->AddComponent<ShowBanner>();
    world->CreateEntity("Panel2")->AddComponent<ShowNative>();
    // Longer than the 1 s delay, so a request that was merely late would show up in the empty call
    // list.
    world->RunFor(1.2f);
    EXPECT_EQ(host->Calls().size(), 0u);
    auto* pause = world->CreateEntity("Pause");
    // The component is added while the entity is inactive, so needPause is already set when
    // activation triggers the enable step.
    pause->SetActive(false);
    pause->AddComponent<ADTool::ADOnEnable>()->needPause = true;
    pause->SetActive(true);
    // Two frames are enough here, as this ad does not wait out the facade's delay.
    world->Run(2);
    EXPECT_EQ(host->Count("ChaPing"), 1);
}

TEST_F(AdComponentsTest, NativeCoolDownCountsRealTime) {
    auto* a = world->CreateEntity("A");
    a->AddComponent<ADOnEnableColdTime>();
    // The last ad time is shared by all instances: B is enabled 10 s after A and gets nothing,
    // while A enabled again at 31 s does.
    world->RunFor(10.0f);
    auto* b = world->CreateEntity("B");
    b->AddComponent<ADOnEnableColdTime>();
    world->RunFor(21.0f);
    EXPECT_EQ(host->Count("ChaPing"), 1) << "the second one came 10 s after the first";
    a->SetActive(false);
    a->SetActive(true);  // 31 s after the first
    // Gives the delayed request time to reach the host.
    world->RunFor(1.1f);
    EXPECT_EQ(host->Count("ChaPing"), 2);
}

TEST_F(AdComponentsTest, ExtraButtonsRegisterAndCaseHideFollowsTheChannel) {
    auto* holder = world->CreateEntity("Extra");
    auto* more = world->CreateEntity("More");
    auto* extra = holder->AddComponent<ExtraButton>();
    // The reference must be filled before the first frame, in which the buttons are registered and
    // the channel is asked for.
    extra->moreGameBtn.Reset(more);
    world->Run(1);
    EXPECT_EQ(host->Count("JudgeChannel"), 1);
    // A host message is delivered in the next frame, hence the Run before the check.
    host->Send("SetPlatform", "VIVO");
    world->Run(1);
    EXPECT_FALSE(more->ActiveSelf());

    // A direct call acts at once, without a frame. This channel turns on the work-time flag that
    // CaseHide then acts on.
    bridge->SetPlatform("OPPO");
    auto* hidden = world->CreateEntity("Hidden");
    hidden->AddComponent<CaseHide>();
    world->Run(1);
    EXPECT_FALSE(hidden->ActiveSelf());

    extra->PressMoreGamesBtn();
    extra->PressQuitGameBtn();
    EXPECT_EQ(host->Count("MoreGame"), 1);
    EXPECT_EQ(host->Count("QuitGame"), 1);
}

}  // namespace
