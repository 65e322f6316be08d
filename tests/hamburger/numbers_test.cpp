// The cooking game's numbers: rarity changes of price and income, the odds
// that follow progress, the weighted and uniform draws, halved cooking times,
// and the factory's set-up warnings.

#include <vector>

#include "hfixture.h"

namespace htest {
namespace {

// Checks the arithmetic behind the economy. A plain table covers the change of rarity and money,
// the Odds tests build a small factory with a hand and a controller, and the rest look at single
// components in an empty scene. In Odds a pick-up by the hand makes the controller rewrite weight
// and rarity change in the factory's records, and the next draw reads those records. Draws are
// steered through the scripted random source, so the edge of each interval can be hit exactly.
TEST(HamburgerNumbers, RarityChangeOfPriceAndIncome) {
    struct Case {
        Rarity rarity;
        RarityChange change;
        std::int64_t base;
        Rarity changed;
        std::int64_t value;
    };
    // A change moves the rarity one step and doubles or halves the amount, except where the step
    // arrives at Mythic or Common. Halving drops the fraction: 7 becomes 3 and 1 becomes 0.
    const Case cases[] = {
        {Rarity::Common, RarityChange::None, 100, Rarity::Common, 100},
        {Rarity::Rare, RarityChange::Upgraded, 100, Rarity::Epic, 200},
        {Rarity::Legendary, RarityChange::Upgraded, 100, Rarity::Mythic, 100},  // reaches the top: kept
        {Rarity::Mythic, RarityChange::Upgraded, 100, Rarity::Mythic, 100},
        {Rarity::Epic, RarityChange::Downgraded, 100, Rarity::Rare, 50},
        {Rarity::Rare, RarityChange::Downgraded, 100, Rarity::Common, 100},  // reaches the bottom: kept
        {Rarity::Common, RarityChange::Downgraded, 100, Rarity::Common, 100},
        {Rarity::Epic, RarityChange::Downgraded, 1, Rarity::Rare, 0},
        {Rarity::Epic, RarityChange::Downgraded, 7, Rarity::Rare, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rarity " << int(c.rarity) << " change " << int(c.change) << " base " << c.base);
        Rarity changed = ChangedRarity(c.rarity, c.change);
        EXPECT_EQ(changed, c.changed);
        // The amount is judged by the rarity after the change. Legendary and Mythic both end as
        // Mythic when upgraded, so both keep 100; passing the old rarity would double the first
        // one.
        EXPECT_EQ(ApplyRarityChange(c.base, changed, c.change), c.value);
    }
    EXPECT_EQ(RarityText(Rarity::Common), "普通");
    EXPECT_EQ(RarityText(Rarity::Legendary), "传说");
    EXPECT_EQ(RarityText(Rarity::Mythic), "神话");
}

// Holds the factory, the controller and the hand that one Build call wires together. The position
// of a kind in the list is its type minus 1, which the index checks below rely on.
class Odds : public HamburgerFixture {
  protected:
    HFactory* factory = nullptr;
    ProbabilityController* odds = nullptr;
    HItemSlot* hand = nullptr;
    std::vector<HamburgerItem*> models;

    // A factory of `count` kinds (types 1..count, list order = type order).
    void Build(int count) {
        EmptyScene();
        engine::Entity* handObj = Make("Hand", [&](engine::Entity& e) { hand = e.AddComponent<HItemSlot>(); });
        engine::Entity* lib = world->CreateEntity("Library");
        lib->SetActive(false);
        for (int i = 1; i <= count; ++i) {
            // Each kind is made twice, once under the inactive library for the factory's record
            // and once, switched off, under the hand, which needs its own model to pick the kind
            // up. Kind i costs 100 times i, so kind 1 costs 100.
            models.push_back(Model(Food(static_cast<HamburgerItemType>(i), 100 * i, 10 * i), {0.9f, 0.2f, 0.8f}, lib));
            Model(Food(static_cast<HamburgerItemType>(i), 100 * i, 10 * i), {0.9f, 0.2f, 0.8f}, handObj, false);
        }
        hand->OnCreate();  // gathers the models added after it
        Make("Factory", [&](engine::Entity& e) {
            factory = e.AddComponent<HFactory>();
            // Records start at weight 1, yet the first test below expects 0 for all but two, so
            // the controller must have set the weights by the time Build returns.
            for (HamburgerItem* m : models) factory->factoryDatas.push_back({engine::Ref<HamburgerItem>(m), 0, RarityChange::None, 1.0f});
            odds = e.AddComponent<ProbabilityController>();
            odds->itemSlot = engine::Ref<HItemSlot>(hand);
        });
    }
    std::vector<float> Weights() const {
        std::vector<float> w;
        for (auto& d : factory->factoryDatas) w.push_back(d.weight);
        return w;
    }
    std::vector<RarityChange> Changes() const {
        std::vector<RarityChange> c;
        for (auto& d : factory->factoryDatas) c.push_back(d.rarityChange);
        return c;
    }
};

TEST_F(Odds, OnlyTheFirstTwoKindsBeforeAnyPickUp) {
    Build(12);
    std::vector<float> expected(12, 0.0f);
    expected[0] = expected[1] = 1.0f;
    EXPECT_EQ(Weights(), expected);
    // Half the range for each of the two.
    for (float r : {0.0f, 0.99f}) {
        random->floats = {r};
        EXPECT_EQ(factory->GetRandomHamburgerItem()->itemType, HamburgerItemType::WhiteBread) << r;
    }
    // The weights 1 and 1 add up to 2. A draw equal to the first running sum belongs to the next
    // record, so 0.99 gives the first kind and 1.0 the second.
    random->floats = {1.0f};
    EXPECT_EQ(factory->GetRandomHamburgerItem()->itemType, HamburgerItemType::Butter);
}

TEST_F(Odds, PickUpsReweightTheWholeList) {
    Build(12);
    using RC = RarityChange;
    // Index 6 taken: 0-3 come rarer at 0.3, 4-8 unchanged at 1, 9 and on cheaper at 0.1.
    ASSERT_TRUE(hand->PickUpItem(static_cast<HamburgerItemType>(7)));
    // Type 7 sits at index 6. The unchanged band reaches two places to either side, 4 to 8; what
    // lies below is upgraded and what lies above is downgraded.
    EXPECT_EQ(odds->maxFactroyIndex, 6);
    EXPECT_EQ(Weights(), (std::vector<float>{0.3f, 0.3f, 0.3f, 0.3f, 1, 1, 1, 1, 1, 0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(Changes(), (std::vector<RC>{RC::Upgraded, RC::Upgraded, RC::Upgraded, RC::Upgraded, RC::None, RC::None,
                                          RC::None, RC::None, RC::None, RC::Downgraded, RC::Downgraded, RC::Downgraded}));
    // The hand's item carries the change in force before its own pick-up.
    hand->DropItem();
    ASSERT_TRUE(hand->PickUpItem(HamburgerItemType::WhiteBread));
    // White bread was still marked as upgraded when it was taken. The reweighting that follows
    // clears the mark in the record but not on the item, which therefore costs 100 doubled.
    EXPECT_EQ(hand->CurrentItem()->rarityChange, RC::Upgraded);
    EXPECT_EQ(hand->CurrentItem()->Price(), 200);
    // Index 0 taken (also going back down): nothing upgraded, 0-2 at 1, 3 and on at 0.1.
    EXPECT_EQ(odds->maxFactroyIndex, 0);
    EXPECT_EQ(Weights(), (std::vector<float>{1, 1, 1, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(Changes()[2], RC::None);
    EXPECT_EQ(Changes()[3], RC::Downgraded);
}

TEST_F(Odds, WeightedDrawWalksTheListAndItsEnds) {
    Build(4);
    auto& d = factory->factoryDatas;
    d[0].weight = 1;
    d[1].weight = -5;  // counts as 0
    d[2].weight = 2;
    d[3].weight = 0;
    struct Case {
        float r;
        int type;
    };
    // total 3: [0,1) gives the first, [1,3) the third, exactly 3 the last record.
    for (Case c : {Case{0.0f, 1}, Case{0.999f, 1}, Case{1.0f, 3}, Case{2.99f, 3}, Case{3.0f, 4}}) {
        // The running sums are 1, 1, 3 and 3. A draw of 1.0 passes the first two and stops at the
        // third; 3.0 is below none of them, so the last record is returned although its weight is
        // 0.
        random->floats = {c.r};
        EXPECT_EQ(int(factory->GetRandomHamburgerItem()->itemType), c.type) << c.r;
    }
    for (auto& r : d) r.weight = 0;
    // With a total of 0 no running sum exceeds the draw, yet the first record comes out and not
    // the last, unlike the draw of 3.0 above.
    EXPECT_EQ(factory->GetRandomHamburgerItem()->itemType, HamburgerItemType::WhiteBread);
    // The forced kind wins over the odds.
    factory->forcedItemType = [] { return HamburgerItemType::Egg; };
    // All weights are still 0, which just gave white bread, so Egg can come only from the
    // callback.
    EXPECT_EQ(factory->GetRandomHamburgerItem()->itemType, HamburgerItemType::Egg);
}

TEST_F(Odds, UniformPicksAndTheExcludedKind) {
    Build(3);
    random->ints = {0, 1, 2};
    EXPECT_EQ(int(factory->GetRandomHamburgerItemUniform()->itemType), 1);
    EXPECT_EQ(int(factory->GetRandomHamburgerItemUniform()->itemType), 2);
    EXPECT_EQ(int(factory->GetRandomHamburgerItemUniform()->itemType), 3);
    random->ints = {0, 1};
    // The number indexes the kinds left after the exclusion: with white bread out, 0 means type 2
    // and 1 means type 3.
    EXPECT_EQ(int(factory->GetRandomHamburgerItemDifferentType(HamburgerItemType::WhiteBread)->itemType), 2);
    EXPECT_EQ(int(factory->GetRandomHamburgerItemDifferentType(HamburgerItemType::WhiteBread)->itemType), 3);
    EXPECT_EQ(factory->GetRarityChange(HamburgerItemType::Steak), RarityChange::None);
}

TEST_F(HamburgerFixture, FactorySetUpWarnsAndKeepsGoing) {
    EmptyScene();
    engine::LogCapture log;
    HamburgerItem* a = Model(Food(HamburgerItemType::Egg, 10));
    HamburgerItem* b = Model(Food(HamburgerItemType::Egg, 20));
    HFactory* f = nullptr;
    Make("Factory", [&](engine::Entity& e) {
        f = e.AddComponent<HFactory>();
        // The first and third records share a kind and the middle one has no item, so a single
        // set-up meets both warnings.
        f->factoryDatas = {{engine::Ref<HamburgerItem>(a)}, {engine::Ref<HamburgerItem>()}, {engine::Ref<HamburgerItem>(b)}};
    });
    EXPECT_EQ(log.Count("HFactory: Duplicate HamburgerItemType Egg found. Overwriting existing entry."), 1);
    EXPECT_EQ(log.Count("HFactory: FactoryData has null hambergerItem, skipping."), 1);
    EXPECT_EQ(f->factoryDatas[0].index, 0);
    // The index is the place in the list. The skipped record still takes up 1, so the second Egg
    // gets 2, and the lookup by kind returns this later one.
    EXPECT_EQ(f->factoryDatas[2].index, 2);
    EXPECT_EQ(f->Record(HamburgerItemType::Egg)->hamburgerItem.Get(), b);
}

TEST_F(HamburgerFixture, ItemValuesAndHalvedCookingTime) {
    EmptyScene();
    DoubleManager* d = nullptr;
    Make("Double", [&](engine::Entity& e) { d = e.AddComponent<DoubleManager>(); });
    HamburgerItem* item = Model(Food(HamburgerItemType::Waffle, 100, 30, Rarity::Epic, 10.0f));
    item->rarityChange = RarityChange::Downgraded;
    EXPECT_EQ(item->rarity(), Rarity::Rare);
    EXPECT_EQ(item->Price(), 50);
    EXPECT_EQ(item->MoneyPerSecond(), 15);
    EXPECT_FLOAT_EQ(item->CookingTime(), 10.0f);
    // The item reads the doubling when asked, so the model that just answered 10 s now answers 5 s
    // without being rebuilt.
    d->SetDoubleSpeed(true);
    EXPECT_FLOAT_EQ(item->CookingTime(), 5.0f);
    // An item without a definition must still answer, with 0 for the amounts and the lowest
    // rarity.
    HamburgerItem* empty = Model(nullptr);
    EXPECT_EQ(empty->Price(), 0);
    EXPECT_EQ(empty->MoneyPerSecond(), 0);
    EXPECT_EQ(empty->rarity(), Rarity::Common);
}

TEST_F(HamburgerFixture, AxisPointsOrderTheBoxAndTurnIt) {
    EmptyScene();
    HamburgerItem* item = Model(Food(HamburgerItemType::Cheese), {0.4f, 1.2f, 0.8f});
    auto len = [](const engine::Ref<engine::Entity>& a, const engine::Ref<engine::Entity>& b) {
        return glm::distance(a.Get()->GetTransform().Position(), b.Get()->GetTransform().Position());
    };
    // The axes are ranked by length and not by name: here y is long, z is middle and x is short.
    // Points on opposite faces lie a full side apart.
    EXPECT_NEAR(len(item->longPoint1, item->longPoint2), 1.2f, 1e-4f);
    EXPECT_NEAR(len(item->midPoint1, item->midPoint2), 0.8f, 1e-4f);
    EXPECT_NEAR(len(item->shortPoint1, item->shortPoint2), 0.4f, 1e-4f);
    EXPECT_EQ(item->longPoint1.Get()->Name(), "axis_y_pos");
    // The second short point lies on the negative side, half of 0.4 from the centre.
    EXPECT_NEAR(item->Message(item->shortPoint2.Get())->localDiff, -0.2f, 1e-4f);
    // Long axis to world right, short axis to world up.
    item->SetRotation({1, 0, 0}, {0, 1, 0});
    glm::vec3 l = item->longPoint2.Get()->GetTransform().Position() - item->longPoint1.Get()->GetTransform().Position();
    glm::vec3 s = item->shortPoint2.Get()->GetTransform().Position() - item->shortPoint1.Get()->GetTransform().Position();
    // Both directions run from point 1 to point 2, so the sign counts as well: a model turned the
    // wrong way round would give -1.
    EXPECT_NEAR(glm::normalize(l).x, 1.0f, 1e-3f);
    EXPECT_NEAR(glm::normalize(s).y, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace htest
