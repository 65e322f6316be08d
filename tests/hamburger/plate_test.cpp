// The plate, the income and its pick-up point, gifts and doublings in the
// real scene.

#include "scene_fixture.h"

namespace htest {
namespace {

using PlateIncome = SceneFixture;

// Plays through the earning side of the game in the loaded scene. Foods added to the plate set the
// income per second, each pay tick adds to a pile, and walking to the pick-up point moves the pile
// into the player's money and the save. Several tests replace the income list directly to get
// round numbers, and then have to call RefreshMoneyPerSecond for the total to follow. Gifts and
// saved plates are checked by loading the scene on top of a stored game.
TEST_F(PlateIncome, FoodsStackOnTheirLowerFaces) {
    Start();
    Plate* p = ThePlate();
    EXPECT_EQ(p->GetTopTransform(), p->GetEntity()) << "empty plate";
    const float base = p->GetTransform().Position().y;
    HamburgerItem* a = p->AddItem(HamburgerItemType::WhiteBread);  // 0.22 thick
    ASSERT_NE(a, nullptr);
    // The top transform sits at half the food's thickness, so 0.22 gives 0.11 above the plate.
    EXPECT_NEAR(p->GetTopTransform()->GetTransform().Position().y, base + 0.11f, 1e-3f);
    p->AddItem(HamburgerItemType::Sourdough);  // 0.22 thick
    HamburgerItem* c = p->AddItem(HamburgerItemType::Tomato);  // 0.12 thick
    // The two breads below fill 0.44, and the tomato's centre lies half of its 0.12 above that, at
    // 0.50.
    EXPECT_NEAR(c->GetTransform().Position().y, base + 0.44f + 0.06f, 1e-3f);
    EXPECT_EQ(p->GetTopTransform()->Name(), "nextPoint_2");
    // Lying flat: the short axis up, the long one along world right.
    glm::vec3 s = c->shortPoint2.Get()->GetTransform().Position() - c->shortPoint1.Get()->GetTransform().Position();
    EXPECT_NEAR(std::abs(glm::normalize(s).y), 1.0f, 1e-3f);
    glm::vec3 pos;
    EXPECT_TRUE(p->TryGetObjectPosition(2, pos));
    EXPECT_FALSE(p->TryGetObjectPosition(3, pos));
    // A failed lookup writes zero to the output, so the position found for index 2 is gone.
    EXPECT_EQ(pos, glm::vec3(0.0f));
    // Income counts from the load on: three foods, 2 + 40 + 200 a second.
    EXPECT_EQ(Find<MoneyPerSecond>()->moneyPerSecond, 242);
}

TEST_F(PlateIncome, PayTicksPileUpAndArePickedUp) {
    Start();
    auto* mps = Find<MoneyPerSecond>();
    auto* getter = Find<MoneyGetter>();
    mps->moneyPerSecondDataList = {{7, HamburgerItemType::WhiteBread}};
    mps->RefreshMoneyPerSecond();
    EXPECT_EQ(UiText("IncomeText"), "$7/s");
    // Videos reward at once in this fixture, so the doubled texts can be checked without running a
    // frame.
    Find<DoubleManager>()->DoubleMoneyAD();
    EXPECT_EQ(UiText("IncomeText"), "$7/s x2");
    EXPECT_EQ(Named("IncomeLabel")->GetComponent<engine::ui::WorldText>()->text, "$7/s x2");
    EXPECT_FALSE(Named("DoubleMoney")->GetComponent<engine::ui::Button>()->interactable);
    EXPECT_FALSE(Named("DoubleMoney")->FindChild("VideoBadge")->ActiveSelf());
    EXPECT_TRUE(Named("DoubleSpeed")->GetComponent<engine::ui::Button>()->interactable);
    std::int64_t before = getter->accumulatedMoney;
    world->RunFor(3.0f);
    // One tick pays 7 doubled, 14, so 3 s bring about 42. The tolerance is one tick, since the run
    // may start anywhere between two; the remainder check then shows that only whole ticks were
    // paid.
    EXPECT_NEAR(static_cast<double>(getter->accumulatedMoney - before), 42.0, 14.0);
    EXPECT_EQ((getter->accumulatedMoney - before) % 14, 0);
    EXPECT_EQ(WorldText("PileText"), "$" + std::to_string(getter->accumulatedMoney));

    // Walking in collects the pile.
    std::int64_t pile = getter->accumulatedMoney;
    WalkTo(kAtPickUp);
    EXPECT_EQ(Money()->money, 470 + pile);
    // A tick may still arrive after the pile was taken, so up to 14 can lie there again.
    EXPECT_LE(getter->accumulatedMoney, 14);
    EXPECT_EQ((*Stored())["money"], 470 + pile);

    // A pile of 1: collected and saved, no coin flight; a pile of 0: nothing.
    WalkTo(kAway);
    mps->moneyPerSecondDataList.clear();
    // With no income left, no tick can add to the pile set by hand on the next line.
    mps->RefreshMoneyPerSecond();
    getter->accumulatedMoney = 1;
    auto* coins = Find<Slides::CoinAnimation>();
    // Ends any flight left from the earlier pick-up, so that IsFlying speaks only for this one.
    coins->StopAnimation();
    WalkTo(kAtPickUp);
    EXPECT_EQ(Money()->money, 471 + pile);
    EXPECT_FALSE(coins->IsFlying());
    WalkTo(kAway);
    WalkTo(kAtPickUp);
    EXPECT_EQ(Money()->money, 471 + pile);
}

TEST_F(PlateIncome, TheTwentiethTickSaves) {
    Start();
    auto* mps = Find<MoneyPerSecond>();
    auto* getter = Find<MoneyGetter>();
    mps->moneyPerSecondDataList = {{5, HamburgerItemType::WhiteBread}};
    mps->RefreshMoneyPerSecond();
    // Twenty ticks of 5 make 100. The counter alone is not enough, as it could also be 0 before
    // the first tick, so the amount is tested too. RunUntil stops on that very frame, before
    // another tick can part the pile from its saved value.
    ASSERT_TRUE(RunUntil(25.0f, [&] { return getter->accumulateTime == 0 && getter->accumulatedMoney >= 100; }));
    EXPECT_EQ((*Stored())["accumulatedMoney"], getter->accumulatedMoney);
}

TEST_F(PlateIncome, GiftsOpenTheNextButton) {
    Start();
    EXPECT_TRUE(Shown("Gift0"));
    EXPECT_FALSE(Shown("Gift1"));
    EXPECT_EQ(Named("Gift0")->FindChild("Label")->GetComponent<engine::ui::Text>()->text, "获得$1.80K");
    Press("Gift0");
    EXPECT_EQ(Money()->money, 470 + 1800);
    EXPECT_TRUE(Shown("Gift0"));
    EXPECT_TRUE(Shown("Gift1"));
    EXPECT_FALSE(Shown("Gift2"));
    EXPECT_EQ((*Stored())["activeGetMoneyButtonIndex"], 1);
    EXPECT_EQ((*Stored())["money"], 470 + 1800);
    // Loads the scene again from the save just written: the second gift stays open and the money
    // is not granted twice.
    Start();
    EXPECT_TRUE(Shown("Gift1"));
    EXPECT_EQ(Money()->money, 470 + 1800);
}

TEST_F(PlateIncome, FloatingIncomesClimbTheStackWithinThePool) {
    Start();
    Plate* p = ThePlate();
    for (auto kind : {HamburgerItemType::WhiteBread, HamburgerItemType::Butter, HamburgerItemType::Egg})
        p->AddItem(kind);
    auto* numbers = Find<PlateNumberAnime>();
    ASSERT_EQ(numbers->foodNumberPool.size(), 50u);
    // Two labels for three foods: the third finds none left and must give one warning instead of
    // failing.
    numbers->foodNumberPool.resize(2);
    engine::LogCapture log;
    world->RunFor(5.1f);  // the next pass
    FoodNumber* first = numbers->foodNumberPool[0].Get();
    EXPECT_EQ(first->label.Get()->text, "$2");
    glm::vec3 food;
    ASSERT_TRUE(p->TryGetObjectPosition(0, food));
    EXPECT_NEAR(first->GetTransform().Position().y, food.y + 0.1f, 0.25f);
    EXPECT_NEAR(first->GetTransform().Position().z, p->GetTransform().Position().z - 1.0f, 1e-3f) << "the ring's near side";
    // The labels come one after another, so the second food's income is read only after a further
    // half second.
    world->RunFor(0.5f);
    EXPECT_EQ(numbers->foodNumberPool[1].Get()->label.Get()->text, "$3");
    EXPECT_EQ(log.Count("PlateNumberAnime: Not enough FoodNumber instances in the pool."), 1);
}

TEST_F(PlateIncome, ASavedKindWithoutAModelKeepsItsIncome) {
    // Types 1 and 2 have models and 99 has none. The saved incomes add up to 5 + 9 + 3 = 17, and
    // the 5 differs from the 2 that white bread earns when newly added.
    Store({{"moneyPerSecondDataList", {{{"moneyPerSecond", 5}, {"hamburgerItemType", 1}},
                                       {{"moneyPerSecond", 9}, {"hamburgerItemType", 99}},
                                       {{"moneyPerSecond", 3}, {"hamburgerItemType", 2}}}}});
    engine::LogCapture log;
    Start();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning) + log.CountLevel(engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Plate: no model for HamburgerItemType 99"), 1);
    // Only the two foods with models are stacked, while the income list below keeps all three
    // entries.
    EXPECT_EQ(ThePlate()->objectStack.size(), 2u);
    EXPECT_EQ(Find<MoneyPerSecond>()->moneyPerSecond, 17) << "saved incomes, not the catalogue's";
    EXPECT_EQ(Find<MoneyPerSecond>()->moneyPerSecondDataList.size(), 3u);
}

}  // namespace
}  // namespace htest
