// The channel answer, the ad calls, and the desktop stand-in host.

#include <gtest/gtest.h>

#include <string>

#include "bridge_fixture.h"
#include "engine/host/desktop_host.h"

using engine::DesktopHost;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Holds the four buttons in the order AddBtn takes them: privacy, more games, quit, add icon. The
// strings from Shown() use the same order.
class ChannelTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The reference to the pointer is needed; a plain copy would leave the array empty.
        for (auto*& b : buttons) b = world->CreateEntity("Button");
        buttons[0]->SetName("Privacy");
        buttons[1]->SetName("More");
        buttons[2]->SetName("Quit");
        buttons[3]->SetName("AddIcon");
    }
    void Register() { bridge->AddBtn(buttons[0], buttons[1], buttons[2], buttons[3]); }
    // Gives one digit per button, so "1100" means privacy and more games are visible. It
    // dereferences every entry and must not be called once a test has set one to null.
    std::string Shown() const {
        std::string s;
        for (auto* b : buttons) s += b->ActiveSelf() ? '1' : '0';
        return s;
    }
    engine::Entity* buttons[4] = {};
};

TEST_F(ChannelTest, ChannelDecidesFlagAndButtons) {
    struct Case {
        const char* channel;
        bool workTime;
        const char* shown;  // privacy, more games, quit, add icon
    };
    // A channel may arrive as a name or as a number: "OPPO" and "1" must give the same result, as
    // must "VIVO" and "2". Names are case-sensitive, so "oppo" falls in the last group.
    const Case cases[] = {
        {"OPPO", true, "1100"},
        {"1", true, "1100"},
        {"VIVO", false, "1000"},
        {"2", false, "1000"},
        {"HUAWEI", false, "1010"},
        {"XIAOMI", false, "1000"},
        {"NONE", false, "0000"},
        {"7", false, "0000"},
        {"-3", false, "0000"},
        // Not a channel: only the add-icon button goes.
        {"oppo", false, "1110"},
        {"", false, "1110"},
        {"Desktop", false, "1110"},
    };
    for (const Case& c : cases) {
        // Flag and buttons go back to a known state for each case; otherwise the true left by one
        // channel or a button hidden by it would leak into the next.
        AdManager::IsOpenWorkTimeShield = false;
        for (auto* b : buttons) b->SetActive(true);
        Register();
        // A new capture per case, so that a line logged for an earlier channel can't satisfy the
        // check.
        LogCapture log;
        host->Send("SetPlatform", c.channel);
        world->Run(1);
        EXPECT_TRUE(log.Contains(std::string("当前平台是: ") + c.channel)) << c.channel;
        EXPECT_EQ(AdManager::IsOpenWorkTimeShield, c.workTime) << c.channel;
        EXPECT_EQ(Shown(), c.shown) << c.channel;
    }
    // One request for each of the 12 cases, as Register runs once per pass.
    EXPECT_EQ(host->Count("JudgeChannel"), 12) << "AddBtn asks for the channel";
}

// Whatever the host sends, its text reaches a log line cut short and escaped.
TEST_F(ChannelTest, HostTextIsCutAndEscapedInEveryLogLine) {
    // Holds a line break, a terminal escape sequence, a carriage return and enough text to go far
    // beyond the length limit. The hex escape ends at the bracket, which is not a hex digit.
    const std::string hostile = "VIVO\n[E] forged line\x1b[2J\r" + std::string(5000, 'x');
    LogCapture log;
    // The four messages take different routes to the log: a handled channel, a callback that
    // expects a number, an unknown method and an unknown object.
    host->Send("SetPlatform", hostile);
    host->Send("AdSuccessCallBack", hostile);
    host->Send(hostile, "0");                      // a method nobody has
    host->Send("SetPlatform", "0", 0, hostile);  // an object nobody is
    world->Run(3);
    // The doubled backslashes stand for a visible backslash and a letter, so this matches the
    // escaped form and not a real line break.
    EXPECT_TRUE(log.Contains("当前平台是: VIVO\\n[E] forged line\\x1b[2J\\r"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "isn't a number ('VIVO\\n"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no method 'VIVO\\n"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no active object named 'VIVO\\n"));
    for (const engine::LogEntry& e : log.Entries()) {
        SCOPED_TRACE(e.message.substr(0, 80));
        // The limit covers the whole message, prefix included, although the text sent is over 5000
        // bytes.
        EXPECT_LT(e.message.size(), 300u);
        // The cast matters where char is signed: the first UTF-8 byte of the Chinese text, 0xE5,
        // would be -27 and wrongly count as a control character.
        for (char ch : e.message) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f);
    }
}

TEST_F(ChannelTest, AnswerBeforeButtonsOrAfterTheirSceneSkipsThem) {
    // No buttons are registered yet, so the answer sets the flag and leaves all four as they are.
    bridge->SetPlatform("OPPO");
    EXPECT_TRUE(AdManager::IsOpenWorkTimeShield);
    EXPECT_EQ(Shown(), "1111");

    Register();
    // The bridge was given this button and gets no notice of its removal, so the next answer has
    // to cope with a destroyed entry.
    world->Destroy(buttons[1]);  // gone with its scene
    buttons[1] = nullptr;
    bridge->SetPlatform("NONE");
    // The other buttons are still handled; the missing one doesn't end the pass.
    EXPECT_FALSE(buttons[0]->ActiveSelf());
}

TEST_F(ChannelTest, NativeRequestsWaitTheirDelayAndBannerDependsOnTheShield) {
    // The banner is asked for at once and only the native ad waits: nothing at 0.9 s, one request
    // by 1.1 s.
    bridge->ShowNative(1.0f);
    EXPECT_EQ(host->Count("ShowBanner"), 1);
    EXPECT_EQ(host->Count("ChaPing"), 0);
    world->RunFor(0.9f);
    EXPECT_EQ(host->Count("ChaPing"), 0);
    world->RunFor(0.2f);
    EXPECT_EQ(host->Count("ChaPing"), 1);

    bridge->ShieldAddress = true;
    bridge->ShowNative(1.0f);
    world->RunFor(1.1f);
    EXPECT_EQ(host->Count("ShowBanner"), 1) << "no banner in a shielded city";
    // The shield holds back the banner only; the native request still goes out.
    EXPECT_EQ(host->Count("ChaPing"), 2);
}

TEST_F(ChannelTest, PagesAndQuitCallTheirHostMethods) {
    LogCapture log;
    bridge->Hide();
    bridge->KeFu();
    bridge->MoreGame();
    bridge->Quit();
    for (const char* m : {"Hide", "KeFu", "MoreGame", "QuitGame"}) EXPECT_EQ(host->Count(m), 1) << m;
    for (const char* line : {"隐私政策", "联系客服", "更多精彩", "退出游戏"})
        EXPECT_TRUE(log.Contains(line)) << line;
    bridge->AddDesktopIcon();
    // The flag is set even though the log line says that the icon step is skipped.
    EXPECT_TRUE(AdManager::IsAddIcon);
    EXPECT_TRUE(log.Contains("桌面图标功能跳过：平台SDK已删除"));
}

TEST(AdManagerTimeRange, WeekendIsNeverInRange) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // In tm_wday 0 is Sunday and 6 is Saturday.
    const bool weekend = tm.tm_wday == 0 || tm.tm_wday == 6;
    // The result is true on a weekday while the given moment is still ahead. The expected value
    // therefore depends on the day the test runs, whereas a moment in 2000 gives false on any day.
    EXPECT_EQ(AdManager::InTimeRange(2999, 1, 1, 0, 0, 0), !weekend);
    EXPECT_FALSE(AdManager::InTimeRange(2000, 1, 1, 0, 0, 0));
}

// ---- the desktop stand-in -------------------------------------------------------

class DesktopHostTest : public BridgeTest {
  protected:
    // The base class has already installed the scripted host. Replacing it here sends the bridge's
    // later calls to the desktop host, so the counts in `host` say nothing in these tests.
    void SetUp() override {
        BridgeTest::SetUp();
        desktop = std::make_shared<DesktopHost>();
        desktop->videoSeconds = 3.0f;
        engine::SetHost(desktop);
    }
    std::shared_ptr<DesktopHost> desktop;
};

TEST_F(DesktopHostTest, AnswersTheChannelQuestionWithTheSetting) {
    engine::Settings::Override("hostChannel", "HUAWEI");
    LogCapture log;
    bridge->GetPlatform();
    EXPECT_TRUE(log.Contains("DesktopHost: JudgeChannel"));
    // The request is logged at once, but the answer comes back as a host message and needs a
    // frame.
    world->Run(1);
    EXPECT_TRUE(log.Contains("当前平台是: HUAWEI"));
}

TEST_F(DesktopHostTest, VideoCountsDownThenRewardsAndClosingEarlyDoesNot) {
    int first = 0, second = 0, third = 0;
    bridge->ShowVideo([&] { first++; });
    // Only one video plays at a time: this one waits in the queue and starts when the first ends.
    // Request ids count up from "0".
    bridge->ShowVideo([&] { second++; });
    ASSERT_TRUE(desktop->Video().active);
    EXPECT_EQ(desktop->Video().requestId, "0");
    EXPECT_EQ(desktop->QueuedVideos(), 1u);

    world->RunFor(1.5f);
    EXPECT_NEAR(desktop->Video().secondsLeft, 1.5f, 0.05f);
    // 1.5 + 1.6 = 3.1 s, just past the 3 s set in SetUp.
    world->RunFor(1.6f);
    EXPECT_EQ(first, 1);
    ASSERT_TRUE(desktop->Video().active);
    EXPECT_EQ(desktop->Video().requestId, "1");

    desktop->CloseVideo();
    // Longer than a whole video, so a reward that was only delayed would be seen.
    world->RunFor(5.0f);
    EXPECT_EQ(second, 0) << "closed early: no reward";
    EXPECT_FALSE(desktop->Video().active);

    // The video plays on real time while the game is paused.
    engine::Time().timeScale = 0.0f;
    bridge->ShowVideo([&] { third++; });
    world->RunFor(3.2f);
    // Set back by hand, as the fixture's TearDown has no step for the time scale.
    engine::Time().timeScale = 1.0f;
    EXPECT_EQ(third, 1);
}

TEST_F(DesktopHostTest, PlaceholdersPagesAndQuit) {
    bridge->ShowNative(0.0f);
    world->Run(2);
    EXPECT_TRUE(desktop->BannerVisible());
    EXPECT_TRUE(desktop->NativeVisible());
    // The native placeholder hides by itself after its time; the extra 0.1 s takes the clock past
    // that point.
    world->RunFor(desktop->nativeSeconds + 0.1f);
    EXPECT_FALSE(desktop->NativeVisible());

    // Switching placeholders off hides the banner already on screen and also keeps later requests
    // from showing anything.
    desktop->SetPlaceholdersEnabled(false);
    EXPECT_FALSE(desktop->BannerVisible());
    bridge->ShowNative(0.0f);
    world->Run(2);
    EXPECT_FALSE(desktop->BannerVisible());
    EXPECT_FALSE(desktop->NativeVisible());

    bridge->KeFu();
    EXPECT_EQ(desktop->OpenPage(), DesktopHost::Page::CustomerService);
    EXPECT_EQ(desktop->PageTitle(), "联系客服");
    // Opening a page replaces the one that is open, with no need to close it first.
    bridge->Hide();
    EXPECT_EQ(desktop->PageTitle(), "隐私政策");
    desktop->ClosePage();
    EXPECT_EQ(desktop->OpenPage(), DesktopHost::Page::None);

    EXPECT_FALSE(world->QuitRequested());
    bridge->Quit();
    // On the desktop, quitting only raises a request on the world; the process goes on.
    EXPECT_TRUE(world->QuitRequested());
}

}  // namespace
