// The desktop stand-in host as the player sees it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/ad_manager.h"
#include "engine/host/desktop_host.h"
#include "engine/host/desktop_host_view.h"
#include "engine/host/host.h"
#include "engine/host/scripted_host.h"
#include "engine/settings.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {

// One step at 60 frames per second. Tap steps twice, so each tap also moves world time on by about
// 0.033 s.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test a new DesktopHost, world and view, with the bridge statics and settings cleared
// and preferences at an in-memory path. Tests act through the bridge, step the world so the view
// can follow the host, then read the panels.
class HostOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AdManager::ResetStatics();
        engine::Settings::ClearOverrides();
        engine::Settings::Override("cityLookupUrl", "");
        engine::Preferences::SetDefaultPath(":memory:");
        host = std::make_shared<engine::DesktopHost>();
        // Two seconds is short enough to run through, yet long enough for the countdown to show
        // two different numbers.
        host->videoSeconds = 2.0f;
        engine::SetHost(host);
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Test");
        view = &engine::DesktopHostView::Attach(*world);
        bridge = AdManager::Instance();
        world->Step(kFrame);
    }
    void TearDown() override {
        // The world goes first, while the host, settings and statics it may still reach for are in
        // place. After this the raw view pointer must not be used.
        world.reset();
        engine::SetHost(nullptr);
        engine::Settings::ClearOverrides();
        engine::Preferences::SetDefaultPath({});
        AdManager::ResetStatics();
    }
    // Presses and releases at the middle of the element. A failed ASSERT here leaves only Tap, so
    // the calling test carries on.
    void Tap(engine::Entity* e) {
        ASSERT_NE(e, nullptr);
        auto c = e->GetComponent<engine::ui::RectTransform>()->ScreenCorners();
        // Corners 0 and 2 are opposite, so their average is the centre: (100, 40) and (140, 80)
        // give (120, 60).
        const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
        auto& ui = engine::ui::UiSystem::For(*world);
        ui.PointerDown(centre);
        // Press and release each get a frame of their own, so the UI handles the press before the
        // release arrives.
        world->Step(kFrame);
        ui.PointerUp(centre);
        world->Step(kFrame);
    }

    std::shared_ptr<engine::DesktopHost> host;
    std::unique_ptr<engine::World> world;
    engine::DesktopHostView* view = nullptr;
    AdManager* bridge = nullptr;
};

TEST_F(HostOverlayTest, VideoCountsDownAndGrantsTheRewardOnce) {
    ASSERT_NE(view->Overlay(), nullptr);
    EXPECT_TRUE(view->Overlay()->GetScene()->IsPersistent());
    EXPECT_FALSE(view->VideoPanel()->ActiveSelf());
    int rewards = 0;
    bridge->ShowVideo([&] { ++rewards; });
    world->Step(kFrame);
    EXPECT_TRUE(view->VideoPanel()->ActiveSelf());
    EXPECT_EQ(view->VideoText(), "2 秒后获得奖励");
    // About 1.22 s of the 2 s have now gone. The 0.78 s left reads as 1, so the countdown rounds
    // up.
    world->RunFor(1.2f);
    EXPECT_EQ(view->VideoText(), "1 秒后获得奖励");
    EXPECT_EQ(rewards, 0);
    // This brings the total to about 2.2 s, just past the end of the video.
    world->RunFor(1.0f);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(view->VideoPanel()->ActiveSelf());
    // Three more seconds outlast a whole video, so a repeated grant would show up here.
    world->RunFor(3.0f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(HostOverlayTest, ClosingTheVideoEarlyGrantsNothingAndStartsTheNextOne) {
    int first = 0, second = 0;
    bridge->ShowVideo([&] { ++first; });
    bridge->ShowVideo([&] { ++second; });
    world->Step(kFrame);
    // Half a second keeps the tap well inside the first two-second video, so its reward is not yet
    // due.
    world->RunFor(0.5f);
    Tap(engine::DesktopHostView::CloseButton(view->VideoPanel()));
    EXPECT_TRUE(view->VideoPanel()->ActiveSelf()) << "the queued video plays now";
    // Request ids count from 0, so "1" is the second request. The host has moved on to it in the
    // frames of the tap.
    EXPECT_EQ(host->Video().requestId, "1");
    // Long enough for the full second video, and for a late reward of the closed first one to
    // show.
    world->RunFor(2.5f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(view->VideoPanel()->ActiveSelf());
}

TEST_F(HostOverlayTest, BannerAndNativePlaceholdersShowAndClose) {
    bridge->ShowBanner();
    bridge->DelayNative();
    world->Step(kFrame);
    EXPECT_TRUE(view->BannerPanel()->ActiveSelf());
    EXPECT_TRUE(view->NativePanel()->ActiveSelf());
    Tap(engine::DesktopHostView::CloseButton(view->NativePanel()));
    EXPECT_FALSE(host->NativeVisible());
    EXPECT_FALSE(view->NativePanel()->ActiveSelf());
    Tap(engine::DesktopHostView::CloseButton(view->BannerPanel()));
    EXPECT_FALSE(view->BannerPanel()->ActiveSelf());

    // Set before the placeholder is asked for again. The 1.2 s run below then goes past its
    // one-second life without a tap.
    host->nativeSeconds = 1.0f;
    bridge->DelayNative();
    world->Step(kFrame);
    EXPECT_TRUE(view->NativePanel()->ActiveSelf());
    world->RunFor(1.2f);
    EXPECT_FALSE(view->NativePanel()->ActiveSelf()) << "a native placeholder goes by itself";

    // Switches placeholders off on a host already in use; the next test covers the setting read by
    // a new host.
    host->SetPlaceholdersEnabled(false);
    bridge->ShowBanner();
    bridge->DelayNative();
    world->Step(kFrame);
    EXPECT_FALSE(view->BannerPanel()->ActiveSelf());
    EXPECT_FALSE(view->NativePanel()->ActiveSelf());
}

TEST_F(HostOverlayTest, PlaceholdersSettingOffShowsNoAds) {
    engine::Settings::Override("desktopAdPlaceholders", "false");
    // The SetUp host was made before the override, so a new one is created after it. The view and
    // bridge stay and work with the replacement.
    host = std::make_shared<engine::DesktopHost>();
    engine::SetHost(host);
    bridge->ShowBanner();
    bridge->DelayNative();
    world->Step(kFrame);
    EXPECT_FALSE(view->BannerPanel()->ActiveSelf());
    EXPECT_FALSE(view->NativePanel()->ActiveSelf());
}

TEST_F(HostOverlayTest, PagesOpenWithTheirTitlesAndClose) {
    // The first string only picks the bridge call; the second is the title the page text must
    // begin with.
    const std::vector<std::pair<std::string, std::string>> cases = {{"KeFu", "联系客服"},
                                                                    {"MoreGame", "更多精彩"}};
    for (const auto& [method, title] : cases) {
        SCOPED_TRACE(title);
        if (method == "KeFu")
            bridge->KeFu();
        else
            bridge->MoreGame();
        world->Step(kFrame);
        // With a start position of 0, rfind can match only at index 0, so this tests for a prefix
        // without searching the whole text.
        EXPECT_EQ(view->PageText().rfind(title, 0), 0u) << view->PageText();
        Tap(engine::DesktopHostView::CloseButton(view->PagePanel()));
        EXPECT_EQ(host->OpenPage(), engine::DesktopHost::Page::None);
        EXPECT_FALSE(view->PagePanel()->ActiveSelf());
    }
    // Hide opens the privacy policy page. It is checked apart from the loop and closed through the
    // host instead of by a tap.
    bridge->Hide();
    world->Step(kFrame);
    EXPECT_EQ(view->PageText().rfind("隐私政策", 0), 0u);
    const auto kefu = engine::Settings::GetString("serviceEmail");
    host->ClosePage();
    bridge->KeFu();
    world->Step(kFrame);
    EXPECT_NE(view->PageText().find(kefu), std::string::npos);
}

TEST_F(HostOverlayTest, AnotherHostHidesTheOverlay) {
    // The banner gives the overlay something to show before the host is swapped.
    bridge->ShowBanner();
    world->Step(kFrame);
    engine::SetHost(nullptr);
    auto scripted = std::make_shared<engine::ScriptedHost>();
    engine::SetHost(scripted);
    world->Step(kFrame);
    // One step after the swap the overlay's root is inactive, so its panels disappear with it
    // whatever their own state.
    EXPECT_FALSE(view->Overlay()->ActiveSelf());
}

}  // namespace
