// The upgrade panel's robot side and red point, and the intro's timing: the
// flight, the wait, the two fades and the greeting.

#include "games/market/upgrade_panel.h"
#include "market_fixture.h"

namespace {

using markettest::MarketFixture;
using Markets::MarketRobot;

// Both helpers add every component inside the callback handed to Make and fetch the wanted one
// from the finished entity afterwards. Objects built here get InitUI called by the test itself,
// once the references they need are set.
class MarketPanel : public MarketFixture {
  protected:
    // Each row pairs a price with a cooldown in seconds, and its index becomes the first field of
    // the stored entry. Row 0 holds the unlock price and the cooldown at level 0; row n holds the
    // price of reaching level n and the cooldown there. The rows {15, 6}, {15, 4.5}, {25, 3} thus
    // mean 15 to unlock, 15 more for level 1 and 25 for level 2.
    MarketRobot* Robot(std::vector<std::pair<int, float>> rows, int id = 0) {
        engine::Entity* e = Make("Robot" + std::to_string(id), [&](engine::Entity& x) {
            auto* r = x.AddComponent<MarketRobot>();
            r->robotId = id;
            for (std::size_t i = 0; i < rows.size(); ++i)
                r->robotDataList.push_back({static_cast<int>(i), rows[i].first, rows[i].second});
        });
        return e->GetComponent<MarketRobot>();
    }
    template <class T>
    T* Ui(const std::string& name) {
        // The button, the widget and the label share one entity, so a test can reach the button
        // and the text through the widget's GetEntity().
        engine::Entity* e = Make(name, [](engine::Entity& x) {
            x.AddComponent<engine::ui::Button>();
            x.AddComponent<T>();
            x.AddComponent<engine::ui::Text>();
        });
        return e->GetComponent<T>();
    }
};

// The score is followed through a whole purchase. With 20 points the robot at 30 is out of reach
// and the one at 15 is not; buying leaves 5, too few for the next 15, and two free levels then
// lead to the top without touching those 5.
TEST_F(MarketPanel, RobotBuyButtonLinesAndTheRedPoint) {
    Managers();
    auto* score = managers->GetComponent<Markets::ScoreSystem>();
    MarketRobot* single = Robot({{30, 4.0f}}, 0);
    MarketRobot* robot = Robot({{15, 6.0f}, {15, 4.5f}, {25, 3.0f}}, 1);
    auto* buy = Ui<Markets::RobotPanelButton>("Buy");
    buy->buttonText.Reset(buy->GetEntity()->GetComponent<engine::ui::Text>());
    buy->InitUI();
    auto* button = buy->GetEntity()->GetComponent<engine::ui::Button>();
    // The label is read anew on each call, because UpdateButton rewrites it between the checks.
    auto text = [&] { return buy->buttonText->text; };

    EXPECT_EQ(Markets::RobotColdLine(*single), "冷却时间 4s");
    EXPECT_EQ(Markets::RobotColdLine(*robot), "冷却时间 6s -> 4.5s");
    score->score = 20;
    buy->UpdateButton(single);
    EXPECT_EQ(text(), "解锁  30积分");
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(buy->isLevelMax()) << "a single row: the free level has nothing to give";
    buy->UpdateButton(robot);
    EXPECT_EQ(text(), "解锁  15积分");
    EXPECT_TRUE(button->interactable);
    // A click on a locked robot spends the unlock price, 20 - 15 = 5, and moves it to Idle without
    // raising its level: the two ForceOpen calls below end at level 2, not 3.
    buy->OnButtonClick();
    EXPECT_EQ(robot->State(), Markets::MarketRobotState::Idle);
    EXPECT_EQ(score->score, 5);
    buy->UpdateButton(robot);
    EXPECT_EQ(text(), "升级  15积分");
    EXPECT_FALSE(button->interactable);
    buy->ForceOpen();  // the video's level: free
    buy->ForceOpen();
    EXPECT_EQ(robot->RobotLevel(), 2);
    EXPECT_EQ(score->score, 5);
    buy->UpdateButton(robot);
    EXPECT_EQ(text(), "已满级");
    // At the top there is no next row, so the price becomes a marker constant instead of a row's
    // price, and the cooldown line drops its arrow because there is no later value to show.
    EXPECT_EQ(buy->currentPrice, Markets::kLevelMaxPrice);
    EXPECT_EQ(Markets::RobotColdLine(*robot), "冷却时间 3s");

    // The red point: shown while a listed robot is affordable.
    engine::Entity* entry = Make("Entry", [&](engine::Entity& e) {
        // The entry refers to the single-row robot, which is still locked, so the price to reach
        // is its unlock price of 30.
        e.AddComponent<engine::ui::Button>();
        e.AddComponent<Markets::UpgradeRobotButton>()->marketRobot.Reset(single);
    });
    auto* red = Make("RedPoint", [&](engine::Entity& e) {
        auto* p = e.AddComponent<Markets::UpgradeRedPoint>();
        p->upgradeRobotButtons.emplace_back(entry->GetComponent<Markets::UpgradeRobotButton>());
        // The host of the repeated check sits on the managers' object, not on the red point's own,
        // which is inactive while the point is hidden. The point has to come back from that state
        // once the score suffices.
        p->corountineHost.Reset(managers->GetComponent<Markets::ScoreSystem>());
    })->GetComponent<Markets::UpgradeRedPoint>();
    red->InitUI();
    // The score is still 5 here, below the 30 needed, so the point must already be off when InitUI
    // returns.
    EXPECT_FALSE(red->GetEntity()->ActiveSelf());
    // A score equal to the price counts as affordable: 30 shows the point and 29 hides it again.
    // The 25 frames must span at least one of the periodic checks.
    score->score = 30;
    Frames(25);
    EXPECT_TRUE(red->GetEntity()->ActiveSelf()) << "checked every 0.3 s, also while hidden";
    score->score = 29;
    Frames(25);
    EXPECT_FALSE(red->GetEntity()->ActiveSelf());
}

// The aim button by the robot and the panel's buy button read one next price:
// the unlock row while locked, the next level's row after, none at the top.
TEST_F(MarketPanel, AimButtonAndPanelButtonAgreeOnTheNextPrice) {
    Managers();
    auto* score = managers->GetComponent<Markets::ScoreSystem>();
    auto* aim = Ui<Markets::RobotButton>("Aim");
    aim->InitUI();
    auto* panel = Ui<Markets::RobotPanelButton>("Buy");
    panel->InitUI();
    auto* aimButton = aim->GetEntity()->GetComponent<engine::ui::Button>();
    auto* panelButton = panel->GetEntity()->GetComponent<engine::ui::Button>();

    // Labels, price and buyable are the expected results; rows, unlocked, level and score are the
    // inputs that are written straight into the robot and the score system.
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> rows;
        bool unlocked;
        int level;
        int score;
        const char* aimLabel;
        const char* panelLabel;
        int price;
        bool buyable;
    };
    // With rows {30, 50}, a locked robot costs rows[0] = 30, level 0 costs rows[1] = 50, and level
    // 1 has no rows[2], so it is at the top. Scores of 29 against 30 and 49 against 50 pin the
    // boundary. Without rows the labels differ: the aim button still offers to unlock while the
    // panel reports the top level, and neither can be pressed even with 100 points.
    const Case cases[] = {
        {"locked, no rows", {}, false, 0, 100, "解锁", "已满级", Markets::kLevelMaxPrice, false},
        {"locked, short of score", {{30, 4.0f}, {50, 3.0f}}, false, 0, 29, "解锁", "解锁  30积分", 30, false},
        {"locked, affordable", {{30, 4.0f}, {50, 3.0f}}, false, 0, 30, "解锁", "解锁  30积分", 30, true},
        {"level 0 of 1", {{30, 4.0f}, {50, 3.0f}}, true, 0, 50, "升级", "升级  50积分", 50, true},
        {"level 0, short", {{30, 4.0f}, {50, 3.0f}}, true, 0, 49, "升级", "升级  50积分", 50, false},
        {"top level", {{30, 4.0f}, {50, 3.0f}}, true, 1, 1000, "已满级", "已满级", Markets::kLevelMaxPrice, false},
    };
    int id = 0;
    // The same two buttons serve every case, so nothing may stick from the robot shown before:
    // they go from blocked to usable at the third case and back at the fifth.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarketRobot* r = Robot(c.rows, id++);
        // State and level are set directly, without buying, so no points are spent and each case
        // starts from exactly the score in its row. A case that is not unlocked keeps the state a
        // new robot starts in.
        if (c.unlocked) r->state = Markets::MarketRobotState::Idle;
        r->robotLevel = c.level;
        score->score = c.score;
        aim->ShowRobotButton(r);
        panel->UpdateButton(r);
        EXPECT_EQ(aim->buttonText->text, c.aimLabel);
        EXPECT_EQ(panel->buttonText->text, c.panelLabel);
        EXPECT_EQ(panel->currentPrice, c.price);
        EXPECT_EQ(aimButton->interactable, c.buyable);
        EXPECT_EQ(panelButton->interactable, c.buyable);
        EXPECT_EQ(r->IsCanUpgrade(), c.buyable);
    }
}

// The run covers 5 s in steps of 1/60 s: the camera flies 10 units along Z in 2.5 s, the greeting
// shows at about 1 s and again at about 4 s, and the mask reports completion once. The HUD object
// is off from the camera's creation and must be on again at the end.
TEST_F(MarketPanel, IntroFliesWaitsFadesAndGreets) {
    engine::Entity* hidden = Make("Hud");
    engine::Entity* target = Make("Target", [](engine::Entity& e) { e.GetTransform().SetPosition({0, 2, 10}); });
    auto* camera = Make("IntroCamera", [&](engine::Entity& e) {
        auto* c = e.AddComponent<Markets::StartCamera>();
        c->target.Reset(target);
        c->hidenObject.Reset(hidden);
    })->GetComponent<Markets::StartCamera>();
    EXPECT_FALSE(hidden->ActiveSelf()) << "hidden while the camera flies";
    engine::Entity* greetingText = Make("Greeting", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); });
    auto* prompt = Make("Prompt", [&](engine::Entity& e) {
        e.AddComponent<UI::TextPrompt>()->text.Reset(greetingText->GetComponent<engine::ui::Text>());
    })->GetComponent<UI::TextPrompt>();
    engine::Entity* maskObject = Make("Mask", [&](engine::Entity& e) {
        e.AddComponent<engine::ui::Image>()->color = glm::vec4(0, 0, 0, 0);
        auto* m = e.AddComponent<Markets::StartMask>();
        m->hidenObject.Reset(hidden);
    });
    auto* mask = maskObject->GetComponent<Markets::StartMask>();
    mask->InitUI();
    // The mask is switched off only after InitUI has run, so the intro has to start it from an
    // inactive state; it must be inactive again at the end, with its alpha back at 0.
    maskObject->SetActive(false);
    std::vector<float> greetings;
    float now = 0.0f;
    auto* text = Make("Text", [&](engine::Entity& e) {
        auto* t = e.AddComponent<Markets::StartText>();
        t->startMask.Reset(mask);
        t->textPrompt.Reset(prompt);
    })->GetComponent<Markets::StartText>();
    text->InitUI();
    int complete = 0;
    mask->OnMaskComplete.Add(events::ListenerId::Keyed(this, &complete), [&] { ++complete; });
    auto* label = greetingText->GetComponent<engine::ui::Text>();
    std::string last;
    for (int i = 0; i < 60 * 5; ++i) {
        world->Step(1.0f / 60);
        now += 1.0f / 60;
        // A showing is recorded only when the text changes into the greeting. `last` keeps the
        // text from before the clearing below, so rewriting the greeting on consecutive frames
        // counts once, while a showing after an empty frame counts again.
        if (label->text == Markets::kGreetingText && last != label->text) greetings.push_back(now);
        last = label->text;
        label->text = "";  // to see a second showing
        if (i == 60 * 2) {
            // At i = 120 about 2 s have passed, so a steady flight is near z = 10 * 2 / 2.5 = 8. A
            // smoothstep curve would be at about 8.96 by then, outside the tolerance of 0.3.
            EXPECT_NEAR(camera->GetTransform().Position().z, 10.0f * 2.0f / 2.5f, 0.3f) << "linear";
        }
    }
    ASSERT_EQ(greetings.size(), 2u) << "at 1 s (on creation) and after the fades";
    EXPECT_NEAR(greetings[0], 1.0f, 0.05f);
    EXPECT_NEAR(greetings[1], 4.0f, 0.1f);
    EXPECT_EQ(complete, 1);
    // The comparison is exact: the camera must end on the target's position itself, not merely
    // near it.
    EXPECT_EQ(camera->GetTransform().Position(), target->GetTransform().Position());
    EXPECT_FALSE(camera->GetEntity()->ActiveSelf());
    EXPECT_FALSE(maskObject->ActiveSelf());
    EXPECT_TRUE(hidden->ActiveSelf());
    EXPECT_FLOAT_EQ(maskObject->GetComponent<engine::ui::Image>()->color.a, 0.0f);
}

}  // namespace

namespace {

// Widgets in a panel never opened are wired (InitUI) but never created: their
// bus and event listeners must still go when the world goes.
TEST_F(MarketPanel, ListenersOfWidgetsNeverShownGoWithTheWorld) {
    Managers();
    engine::Entity* panel = world->CreateEntity("Panel");
    // The panel is switched off before its children exist, so the widgets are never active at any
    // time in their lives.
    panel->SetActive(false);
    auto* buy = world->CreateEntity("Buy", panel)->AddComponent<Markets::UpgradeButton>();
    buy->InitUI();
    auto* prompt = world->CreateEntity("Prompt", panel)->AddComponent<Markets::RobotPrompt>();
    prompt->InitUI();
    world.reset();
    // Nothing is asserted after the events. A listener still on the bus would be called for a
    // widget that was destroyed with the world, so the test passes by getting through both
    // triggers.
    EventSystems::EventBus::EventTrigger<std::string>(Markets::GlobalString::OnUpgradeSelectButtonClick,
                                                      std::string("购物车容量7 -> 8"));
    EventSystems::EventBus::EventTrigger<Markets::MarketRobot*>(Markets::GlobalString::OnUpgradeRobot,
                                                                static_cast<Markets::MarketRobot*>(nullptr));
    // The reset left the fixture's world pointer empty; a new world is put back before teardown.
    world = std::make_unique<engine::World>();
}

}  // namespace
