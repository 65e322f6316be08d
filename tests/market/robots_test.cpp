// Robots: level rows and prices, the work cycle (fetch, carry, shelve, rest),
// waiting when no goods is free, the rest countdown, saving and loading
// damaged robot lists, and the video unlock's save.

#include "core/save/save_system.h"
#include "games/market/robots.h"
#include "market_fixture.h"

namespace {

using markettest::Kind;
using markettest::MarketFixture;
using Markets::MarketObj;
using Markets::MarketRobot;
using Markets::MarketRobotState;
using Markets::RobotMove;

// Fixture that puts one complete robot into the market world. A test makes goods, managers and
// shelves through MarketFixture, adds the robot with Robot() and moves time on with Physics(). The
// robot starts locked, so a test that wants it to work must first unlock it and then set it to
// Moving.
class MarketRobots : public MarketFixture {
  protected:
    // A robot standing at `pos`, rows {cost, cold time}, with its carrying point and countdown.
    MarketRobot* Robot(glm::vec3 pos, std::vector<std::pair<int, float>> rows, int id = 0, float speed = 0.5f) {
        engine::Entity* r = Make("Robot" + std::to_string(id), [&](engine::Entity& e) {
            e.GetTransform().SetPosition(pos);
            auto* robot = e.AddComponent<MarketRobot>();
            robot->robotId = id;
            // The row's index becomes its level number: {{10, 5.0f}, {20, 2.5f}} gives level 0
            // with cost 10 and level 1 with cost 20. Rows must therefore be passed in rising level
            // order.
            for (std::size_t i = 0; i < rows.size(); ++i)
                robot->robotDataList.push_back({static_cast<int>(i), rows[i].first, rows[i].second});
            engine::Entity* body = world->CreateEntity("Body", &e);
            body->SetTag("Robot");
            body->GetTransform().SetLocalPosition({0, 0.4f, 0});
            body->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.6f, 0.6f, 0.5f);
            engine::Entity* slot = world->CreateEntity("Slot", &e);
            slot->GetTransform().SetLocalPosition({0, 0.8f, 0});
            engine::Entity* arrow = world->CreateEntity("Arrow", &e);
            robot->arrow.Reset(arrow);
            // RobotMove and RobotCold go on the robot's own entity because Move() and the rest
            // checks look them up there. The mover also needs its link to the robot and the slot
            // set here.
            auto* move = e.AddComponent<RobotMove>();
            move->marketRobot.Reset(robot);
            move->moveSpeed = speed;
            move->objectSlot.Reset(slot);
            e.AddComponent<Markets::RobotCold>();
        });
        return r->GetComponent<MarketRobot>();
    }
    RobotMove* Move(MarketRobot* r) { return r->GetEntity()->GetComponent<RobotMove>(); }
    Markets::ScoreSystem* Score() { return managers->GetComponent<Markets::ScoreSystem>(); }
    void Physics(float seconds) {
        // Rounding instead of truncating keeps a float product that lands just under a whole
        // number from losing a step. 0.6 s gives 30 steps and 0.04 s gives 2.
        int n = static_cast<int>(std::round(seconds * 50));
        for (int i = 0; i < n; ++i) world->Step(1.0f / 50);
    }
};

TEST_F(MarketRobots, RowsGivePricesRestAndLimits) {
    Managers();
    MarketRobot* r = Robot({0, 0, 0}, {{10, 5.0f}, {20, 2.5f}, {40, 1.0f}});
    auto* score = Score();
    // A robot that is still locked already reads its rest from row 0.
    EXPECT_FLOAT_EQ(r->GetColdTime(), 5.0f);
    EXPECT_FALSE(r->IsCanUpgrade());
    score->score = 9;
    r->Unlock_Save();
    EXPECT_EQ(r->State(), MarketRobotState::Locked) << "not enough score";
    // 35 covers the first two rows and not the third: unlocking takes row 0's 10 and leaves 25,
    // level 1 takes row 1's 20 and leaves 5, and row 2's 40 is then refused. The price is thus
    // read from the row of the level being reached.
    score->score = 35;
    EXPECT_TRUE(r->IsCanUpgrade());
    int heard = 0;
    // Counts the upgrade events that carry this robot. Unlocking raises the same event as a
    // level-up, while a refused purchase raises none.
    EventSystems::EventBus::AddEventListener<MarketRobot*>(
        Markets::GlobalString::OnUpgradeRobot, events::ListenerId::Keyed(this, &heard),
        [&](MarketRobot* x) { heard += x == r; });
    r->Unlock_Save();
    EXPECT_EQ(r->State(), MarketRobotState::Idle);
    EXPECT_EQ(score->score, 25);
    EXPECT_TRUE(r->arrow->ActiveSelf());
    r->Upgrade_Save();
    EXPECT_EQ(r->RobotLevel(), 1);
    EXPECT_EQ(score->score, 5);
    EXPECT_FLOAT_EQ(r->GetColdTime(), 2.5f);
    r->Upgrade_Save();
    EXPECT_EQ(r->RobotLevel(), 1) << "40 needed";
    score->score = 100;
    r->Upgrade_Save();
    r->Upgrade_Save();  // at the highest level: nothing
    EXPECT_EQ(r->RobotLevel(), 2);
    EXPECT_EQ(score->score, 60);
    EXPECT_FALSE(r->IsCanUpgrade());
    // The unlock, level 1 and level 2 make three. The unlock at score 9, the upgrade at score 5
    // and the one past the highest level add nothing.
    EXPECT_EQ(heard, 3);
    r->robotLevel = 7;  // beyond the rows: the last row's rest
    EXPECT_FLOAT_EQ(r->GetColdTime(), 1.0f);
    // The number is written without trailing zeros: 1.0 becomes "1", while 2.5 keeps its fraction.
    EXPECT_EQ(Markets::RobotWorkLine(*r), "每1秒自动将一个物品放入货架");
    r->robotLevel = 1;
    EXPECT_EQ(Markets::RobotWorkLine(*r), "每2.5秒自动将一个物品放入货架");

    // SetState: Moving hides the arrow; a locked robot only hides it.
    r->SetState(MarketRobotState::Moving);
    EXPECT_FALSE(r->arrow->ActiveSelf());
    // Lock() comes first to show that SetState cannot bring a locked robot back to Idle; that
    // takes an unlock.
    r->Lock();
    r->SetState(MarketRobotState::Idle);
    EXPECT_EQ(r->State(), MarketRobotState::Locked);
}

TEST_F(MarketRobots, FetchesShelvesAndRestsThenWaitsWhenNothingIsFree) {
    auto cola = Kind("Cola");
    // Two goods of one kind, with one of them on the player's hand, leave exactly one candidate.
    // The target is then certain, and once it is shelved the search has nothing left to find.
    MarketObj* g = Goods(cola, {10, 0, 0});
    MarketObj* held = Goods(cola, {0, 0, 9});
    Managers();
    Markets::MarketContainer* shelf = Shelf(cola, {10, 0, 9}, 2);
    managers->GetComponent<Markets::HandSlot>()->Add(held);  // on the player's hand: not free
    MarketRobot* r = Robot({0, 0, 0}, {{0, 5.0f}});
    RobotMove* move = Move(r);
    auto* cold = r->GetEntity()->GetComponent<Markets::RobotCold>();
    std::vector<int> ticks;
    cold->OnColdTick.Add(events::ListenerId::Keyed(this, &ticks), [&](int s) { ticks.push_back(s); });
    int ends = 0;
    move->OnPickEnd.Add(events::ListenerId::Keyed(this, &ends), [&] { ++ends; });
    Score()->score = 0;
    r->Unlock_Save();
    r->SetState(MarketRobotState::Moving);
    Physics(0.6f);
    ASSERT_NE(move->RobotSM(), nullptr) << "built 0.5 s after creation";

    // 10 units at 0.5 per second: within 3 units after just over 14 s.
    Physics(13.7f);
    // 14.3 s have passed since creation, the first 0.5 s of them before the state machine existed.
    // 13.8 s of walking at 0.5 is 6.9 units, so 3.1 remain and the goods is just out of reach. The
    // next 0.6 s takes the robot past the 3-unit mark.
    EXPECT_EQ(move->CurrentState(), "FindMarketObject");
    EXPECT_EQ(move->targetMarketObj.Get(), g);
    Physics(0.6f);
    EXPECT_EQ(move->CurrentState(), "MoveToContainer");
    EXPECT_EQ(g->state, MarketObj::ObjectState::Picked);
    EXPECT_EQ(g->GetEntity()->Parent(), r->GetEntity());
    EXPECT_FLOAT_EQ(r->GetTransform().Position().y, 0.0f) << "it keeps its height";

    // To the shelf (within 5 units), +3, the slot takes the goods, the rest begins.
    Physics(40.0f);
    // From about (7, 0, 0) the shelf is some 9.5 units away, so reaching the 5-unit mark takes
    // about 9 s. With the 5 s rest after it, 40 s leaves ample time for the next search to come
    // back empty.
    EXPECT_EQ(Score()->score, 3);
    EXPECT_EQ(g->GetEntity()->Parent(), shelf->containerSlots[0]->GetEntity());
    EXPECT_EQ(g->state, MarketObj::ObjectState::Placed);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), 5);
    EXPECT_EQ(ticks.back(), 0);
    // Reverse iterators make this a check that the countdown never rises; equal neighbours would
    // pass.
    EXPECT_TRUE(std::is_sorted(ticks.rbegin(), ticks.rend()));

    // No free goods left: it stays bought and working, and waits.
    EXPECT_EQ(r->State(), MarketRobotState::Moving);
    EXPECT_EQ(move->CurrentState(), "FindMarketObject");
    EXPECT_GE(ends, 2) << "the rest's end and the search that found nothing";
    // The working state is saved as it is. Turning it into Idle happens on loading, as the first
    // case of the damaged-list test shows.
    Markets::MarketSaveData d = r->Save(Markets::MarketSaveData{});
    EXPECT_EQ(d.robotStates[0], static_cast<int>(MarketRobotState::Moving));

    // Goods coming free again (the player drops what it held): it goes for it.
    managers->GetComponent<Markets::HandSlot>()->Discard();
    Physics(0.1f);
    EXPECT_EQ(move->targetMarketObj.Get(), held);
}

TEST_F(MarketRobots, ChoosesAgainWhenItsGoodsIsTakenAndStopsAFall) {
    auto cola = Kind("Cola");
    // Both goods are 6 units from the robot, on opposite sides. The test accepts either as the
    // first choice and works out the other one from it, so it does not depend on how the robot
    // picks.
    MarketObj* a = Goods(cola, {6, 0, 0});
    MarketObj* b = Goods(cola, {-6, 0, 0});
    Managers();
    Shelf(cola, {0, 0, 9}, 2);
    engine::Entity* spot = Make("Discard", [](engine::Entity& e) {
        e.GetTransform().SetPosition({-6, 3, 0});
        e.AddComponent<Markets::DiscardAction>();
    });
    MarketRobot* r = Robot({0, 0, 0}, {{0, 1.0f}}, 0, 1.0f);
    RobotMove* move = Move(r);
    r->Unlock_Save();
    r->SetState(MarketRobotState::Moving);
    // 0.5 s goes to building the state machine, which leaves 0.2 s of walking at 1 unit per
    // second. The robot has its target but is still far from reaching it.
    Physics(0.7f);
    MarketObj* first = move->targetMarketObj.Get();
    ASSERT_TRUE(first == a || first == b);
    MarketObj* other = first == a ? b : a;
    // The player takes it: the robot turns to the other one in its next step.
    first->state = MarketObj::ObjectState::Picked;
    Physics(0.04f);
    EXPECT_EQ(move->targetMarketObj.Get(), other);

    // The other one falls from a discard just as the robot reaches it.
    other->GetTransform().SetPosition({other->GetTransform().Position().x, 3, 0});
    auto* discard = spot->GetComponent<Markets::DiscardAction>();
    discard->Discard(other);
    ASSERT_TRUE(discard->IsSettling(other));
    // The position is read after Discard(), so this holds wherever the discard has put the goods.
    // Multiplying by (1, 0, 1) drops the height, and the robot lands on the floor one unit to the
    // side.
    r->GetTransform().SetPosition(other->GetTransform().Position() * glm::vec3(1, 0, 1) + glm::vec3(1, 0, 0));
    Physics(0.04f);
    EXPECT_EQ(move->CurrentState(), "MoveToContainer");
    EXPECT_FALSE(discard->IsSettling(other)) << "the fall stops when the robot takes it";
    EXPECT_EQ(other->GetEntity()->Parent(), r->GetEntity());
}

TEST_F(MarketRobots, LoadsDamagedListsLockedOrClampedWithOneWarning) {
    Managers();
    struct Case {
        std::vector<int> states, levels;
        MarketRobotState state;
        int level;
        bool warns;
    };
    const std::vector<Case> cases = {
        {{0, 0, 2}, {0, 0, 1}, MarketRobotState::Idle, 1, false},   // saved while working: Idle
        {{0, 0, 1}, {0, 0, 9}, MarketRobotState::Idle, 2, true},    // above the rows
        {{0, 0, 1}, {0, 0, -3}, MarketRobotState::Idle, 0, true},   // negative
        {{0, 0}, {0, 0}, MarketRobotState::Locked, 0, true},        // list too short
        {{}, {0, 0, 1}, MarketRobotState::Locked, 0, true},
        {{0, 0, 0}, {0, 0, 0}, MarketRobotState::Locked, 0, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Id 2 makes the robot read the third entry of each list. Three rows make 2 the highest
        // level, so a saved 9 becomes 2 and a saved -3 becomes 0.
        MarketRobot* r = Robot({0, 0, 0}, {{5, 3.0f}, {5, 2.0f}, {5, 1.0f}}, 2);
        // Switched off beforehand, so that an active entity after Load() can be credited to Load()
        // itself.
        r->GetEntity()->SetActive(false);
        Markets::MarketSaveData d;
        d.robotStates = cases[i].states;
        d.robotLevels = cases[i].levels;
        // The capture begins after the robot is built, so the count covers what Load() logs and
        // not the setup.
        engine::LogCapture log;
        r->Load(d);
        EXPECT_EQ(r->State(), cases[i].state);
        EXPECT_EQ(r->RobotLevel(), cases[i].level);
        EXPECT_EQ(r->GetEntity()->ActiveSelf(), cases[i].state != MarketRobotState::Locked);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), cases[i].warns ? 1 : 0);
        // Saving fills a short list up to the robot's place.
        Markets::MarketSaveData out;
        // Both lists are emptied so that Save() starts from size 0 whatever the struct holds by
        // default; id 2 then needs three entries.
        out.robotStates = {};
        out.robotLevels = {};
        out = r->Save(out);
        ASSERT_EQ(out.robotStates.size(), 3u);
        EXPECT_EQ(out.robotStates[2], static_cast<int>(cases[i].state));
        EXPECT_EQ(out.robotLevels[2], cases[i].level);
        // The next case builds another robot with id 2, so this one is destroyed and a frame is
        // run in between.
        world->Destroy(r->GetEntity());
        Frames(1);
    }
}

TEST_F(MarketRobots, TheVideoUnlockAndLevelAreSavedAtOnce) {
    Managers();
    MarketRobot* r = Robot({0, 0, 0}, {{50, 3.0f}, {50, 2.0f}}, 1, 1.0f);
    // The save list below holds just the managers entity, so the robot is put under it to be saved
    // along with it.
    r->GetEntity()->SetParent(managers, true);
    Make("Save", [&](engine::Entity& e) {
        auto* s = e.AddComponent<Markets::MarketSaveManager>();
        s->saveList.push_back(managers);
        // Keeps stored data from being loaded over the state this test sets up.
        s->loadOnStart = false;
    });
    Frames(1);
    r->GetEntity()->SetActive(false);
    r->ForceUnlock_Save();
    // Flush() comes before reading, so that a write still waiting is in the store by then.
    LoadSaveSystem::SaveSystem::Flush();
    auto stored = LoadSaveSystem::SaveSystem::ReadStored(Markets::kMarketSaveName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["robotStates"][1], 1);
    EXPECT_TRUE(r->GetEntity()->ActiveSelf());
    // Row 0 costs 50 and the score is 0, so a paid unlock would have been refused.
    EXPECT_EQ(Score()->score, 0) << "free";
    r->ForceUpgrade_Save();
    LoadSaveSystem::SaveSystem::Flush();
    stored = LoadSaveSystem::SaveSystem::ReadStored(Markets::kMarketSaveName);
    EXPECT_EQ((*stored)["robotLevels"][1], 1);
}

}  // namespace
