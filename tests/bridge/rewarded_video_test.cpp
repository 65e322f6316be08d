// The reward road: a button asks for a video, the host plays it and sends the
// success message back, the reward runs once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "engine/types.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::ScriptedHost;

namespace {

// Stands in for a reward button: its click action asks for a video whose reward adds to `granted`.
struct RewardButton : engine::Component {
    int granted = 0;
    void ShowVideo() {
        // The reward runs frames later, when the button may be gone. The callback therefore keeps
        // a Ref and checks it instead of holding a plain pointer.
        engine::Ref<RewardButton> self(this);
        AdManager::Instance()->ShowVideo([self] {
            if (auto* b = self.Get()) b->granted++;
        });
    }
};
// Registering the method by name is what lets SendMessage("ShowVideo") reach it, as a click action
// would.
ENGINE_TYPE(RewardButton, "Test.RewardButton") {
    type.Base<engine::Component>().Method("ShowVideo", &RewardButton::ShowVideo);
}

// Adds a reward button to the bridge fixture. The host answers videos only after AnswerVideos has
// been called; other tests send the success message by hand.
class RewardTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        button = world->CreateEntity("Button")->AddComponent<RewardButton>();
    }
    // Each host answer: the success message for the request, after `frames` frames.
    void AnswerVideos(int frames, int times = 1) {
        // Each answer returns the argument of its own call, which is the request id. Repeats come
        // one frame apart: AnswerVideos(1, 3) sends with delays of 1, 2 and 3 frames.
        host->OnCall("GameVideo1", [frames, times](ScriptedHost& h, const ScriptedHost::CallRecord& c) {
            for (int i = 0; i < times; ++i) h.Send("AdSuccessCallBack", c.argument, frames + i);
        });
    }
    RewardButton* button = nullptr;
};

TEST_F(RewardTest, ButtonClickGoesThroughTheHostAndGrantsOnce) {
    AnswerVideos(3);
    LogCapture log;
    ASSERT_TRUE(button->SendMessage("ShowVideo"));

    ASSERT_EQ(host->Count("GameVideo1"), 1);
    // Ids start at 0 and travel as text; the next one is ready as soon as the call is made.
    EXPECT_EQ(host->CallsOf("GameVideo1")[0].argument, "0");
    EXPECT_TRUE(log.Contains("调用视频广告"));
    EXPECT_EQ(bridge->NextRequestId(), 1);
    // The answer is due after three frames. The checks at 3 and 5 frames stand on either side of
    // it without fixing the exact frame.
    world->Run(3);
    EXPECT_EQ(button->granted, 0) << "the host has not answered yet";
    world->Run(2);
    EXPECT_EQ(button->granted, 1);
    EXPECT_EQ(bridge->PendingRewards(), 0u);
    world->Run(10);
    EXPECT_EQ(button->granted, 1);
}

TEST_F(RewardTest, RepeatedSuccessGrantsOnce) {
    AnswerVideos(1, /*times=*/3);
    LogCapture log;
    button->ShowVideo();
    // Six frames cover all three answers: the first grants, the other two each log a warning.
    world->Run(6);
    EXPECT_EQ(button->granted, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AdManager: reward 0 was granted already"), 2);
}

TEST_F(RewardTest, AnswersOutOfOrderRunTheirOwnRewards) {
    int first = 0, second = 0;
    bridge->ShowVideo([&] { first++; });
    bridge->ShowVideo([&] { second++; });
    ASSERT_EQ(host->Count("GameVideo1"), 2);
    EXPECT_EQ(host->CallsOf("GameVideo1")[1].argument, "1");

    // Answered in reverse, so a bridge that took the oldest waiting reward instead of the one with
    // this id would run the wrong callback.
    host->Send("AdSuccessCallBack", "1");
    world->Run(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    host->Send("AdSuccessCallBack", "0");
    world->Run(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(RewardTest, LostMessageGrantsNothingAndLaterRequestsStillWork) {
    button->ShowVideo();  // the host drops this one: no handler
    world->Run(30);
    EXPECT_EQ(button->granted, 0);
    // With no answer the reward stays pending; nothing times it out within these 30 frames.
    EXPECT_EQ(bridge->PendingRewards(), 1u);

    AnswerVideos(1);
    button->ShowVideo();
    world->Run(3);
    EXPECT_EQ(button->granted, 1);
    // The lost request keeps id 0, so a late answer to it could not be mistaken for this one.
    EXPECT_EQ(host->CallsOf("GameVideo1")[1].argument, "1");
}

TEST_F(RewardTest, MalformedOrUnknownIdsAreLoggedAndIgnored) {
    int granted = 0;
    // Two requests make 0 and 1 valid ids, so "2" is the first that was never issued.
    bridge->ShowVideo([&] { granted++; });
    bridge->ShowVideo([&] { granted++; });
    struct Case {
        const char* text;
        const char* logged;
    };
    // The text must be a plain whole number. Looser parsing of " 0", "1.0" or "+1" would reach a
    // waiting reward. "2147483648" is one more than a 32-bit int holds, while "-1" parses but
    // matches no request.
    const Case cases[] = {
        {"", "isn't a number"},     {"abc", "isn't a number"},        {" 0", "isn't a number"},
        {"0 ", "isn't a number"},   {"1.0", "isn't a number"},        {"+1", "isn't a number"},
        {"0x1", "isn't a number"},  {"2147483648", "isn't a number"}, {"99", "was never issued"},
        {"-1", "was never issued"}, {"2", "was never issued"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        host->Send("AdSuccessCallBack", c.text);
        world->Run(1);
        EXPECT_EQ(granted, 0) << "'" << c.text << "'";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged)) << "'" << c.text << "'";
    }
    // Both rewards are still waiting, so a bad message uses up nothing.
    EXPECT_EQ(bridge->PendingRewards(), 2u);
}

TEST_F(RewardTest, EmptyCallbackRaisesItsErrorOnceAndIsRemoved) {
    // The empty callback is accepted here; the error comes only when the host reports success.
    bridge->ShowVideo({});
    LogCapture log;
    host->Send("AdSuccessCallBack", "0");
    host->Send("AdSuccessCallBack", "0");
    world->Run(1);
    // The entry is removed with the first message, so the second can't raise the error again.
    EXPECT_EQ(log.Count(LogLevel::Error, "此委托没有数据0"), 1);
    EXPECT_EQ(bridge->PendingRewards(), 0u);
}

TEST_F(RewardTest, FailingHostCallDoesNotBreakLaterRequests) {
    host->FailCalls("GameVideo1");
    int lost = 0, later = 0;
    LogCapture log;
    bridge->ShowVideo([&] { lost++; });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AdManager: host call 'GameVideo1' failed"));
    EXPECT_EQ(bridge->NextRequestId(), 1) << "the id moved on although the call failed";
    // A request the host never received can't be answered, so its reward is dropped at once
    // instead of staying pending.
    EXPECT_EQ(bridge->PendingRewards(), 0u);

    host->FailCalls("GameVideo1", false);
    bridge->ShowVideo([&] { later++; });
    EXPECT_EQ(host->CallsOf("GameVideo1").back().argument, "1");
    // Harmless to the later reward only because the failed call used up id 0; had the id been
    // given out again, this would grant the wrong one.
    host->Send("AdSuccessCallBack", "0");  // a stray answer for the failed request
    host->Send("AdSuccessCallBack", "1");
    world->Run(1);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(later, 1);
}

TEST_F(RewardTest, RewardThatThrowsIsStillGrantedOnlyOnce) {
    int runs = 0;
    bridge->ShowVideo([&] {
        runs++;
        throw std::runtime_error("reward failed");
    });
    host->Send("AdSuccessCallBack", "0");
    // By the time this second message is handled the reward must no longer be waiting, even though
    // its first run threw.
    host->Send("AdSuccessCallBack", "0");
    // Opened after the sends but before the frame that delivers them, so it still catches the
    // error.
    LogCapture log;
    world->Run(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "reward failed"));
}

#if GAME_DEV
TEST_F(RewardTest, TestModeGrantsAtOnceAndSkipsBannerAndNative) {
    AdManager::TestMode = true;
    int granted = 0;
    LogCapture log;
    bridge->ShowVideo([&] { granted++; });
    EXPECT_EQ(granted, 1);
    // Even an empty callback is fine in test mode: it logs the grant like the first request, which
    // makes two.
    bridge->ShowVideo({});
    EXPECT_EQ(log.Count("获得激励奖励"), 2);
    bridge->ShowBanner();
    bridge->ShowNative(0);
    world->Run(3);
    // Neither the videos nor the banner and native calls reached the host.
    EXPECT_EQ(host->Calls().size(), 0u);
    // Test mode does not hold these two back; they account for the two ChaPing calls.
    bridge->DelayNative();
    bridge->NativeAutoPop();
    EXPECT_EQ(host->Count("ChaPing"), 2);
}
#endif

}  // namespace
