// Goods, the aim ray, the highlight, the registry with its save and the score.

#include <climits>

#include "market_fixture.h"

namespace {

using markettest::Kind;
using markettest::MarketFixture;
using Markets::MarketObj;

// Checks the parts of the Market game that work on single goods: their axis points, being aimed at
// and highlighted, their index in the registry, and the score and save record. Axis points and the
// ray need a world step before they can be read, while the highlight, registry and score are
// called directly and answer at once. Registry and score each load from and save to their own part
// of one MarketSaveData.
class MarketObjects : public MarketFixture {};

// Measures in world space, so the body's scale is included.
float Length(const engine::Ref<engine::Entity>& a, const engine::Ref<engine::Entity>& b) {
    return glm::distance(a->GetTransform().Position(), b->GetTransform().Position());
}

TEST_F(MarketObjects, AxisPointsFollowTheBodyColliderLongestFirst) {
    // Each case gives a size and a turn about the vertical axis, with the directions the longest
    // and shortest sides should then have in the world.
    struct Case {
        glm::vec3 size;
        float yaw;
        glm::vec3 longDir, shortDir;  // world directions of the long and short axes
    };
    const Case cases[] = {
        {{0.3f, 0.1f, 0.2f}, 0.0f, {1, 0, 0}, {0, 1, 0}},
        {{0.1f, 0.4f, 0.2f}, 0.0f, {0, 1, 0}, {1, 0, 0}},
        // A cube keeps X long, Y middle and Z short.
        {{0.2f, 0.2f, 0.2f}, 0.0f, {1, 0, 0}, {0, 0, 1}},
        // Turned a quarter about up: the long local X now runs along world Z.
        {{0.3f, 0.1f, 0.2f}, 90.0f, {0, 0, 1}, {0, 1, 0}},
    };
    std::vector<MarketObj*> made;
    // The goods stand 2 apart, far more than their sizes, so they don't touch.
    float x = -3.0f;
    auto kind = Kind("Cola");
    for (const Case& c : cases) {
        made.push_back(Goods(kind, {x, 0, 0}, c.size, nullptr, glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0))));
        x += 2.0f;
    }
    // The axis points are looked for only after a frame.
    Frames(1);
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        MarketObj* m = made[i];
        ASSERT_TRUE(m->HasAxisPoints());
        EXPECT_EQ(m->col->GetEntity()->Name(), "Body");
        glm::vec3 size = cases[i].size;
        float longest = std::max({size.x, size.y, size.z});
        float shortest = std::min({size.x, size.y, size.z});
        EXPECT_NEAR(Length(m->longPoint1, m->longPoint2), longest, 1e-3f);
        EXPECT_NEAR(Length(m->shortPoint1, m->shortPoint2), shortest, 1e-3f);
        glm::vec3 l = m->longPoint1->GetTransform().Position() - m->longPoint2->GetTransform().Position();
        glm::vec3 s = m->shortPoint1->GetTransform().Position() - m->shortPoint2->GetTransform().Position();
        // The absolute value accepts either direction along the axis. The quarter turn needs this:
        // it takes local +X to world -Z, while the table says +Z.
        EXPECT_NEAR(std::abs(glm::dot(glm::normalize(l), cases[i].longDir)), 1.0f, 1e-3f);
        EXPECT_NEAR(std::abs(glm::dot(glm::normalize(s), cases[i].shortDir)), 1.0f, 1e-3f);
        // The positive end lies on the positive side of the goods' own axis.
        const MarketObj::PointMessage* msg = m->Message(m->longPoint1.Get());
        ASSERT_NE(msg, nullptr);
        // The sign is checked here instead, along the goods' own axis: a long side of 0.3 has its
        // ends at 0.15 and -0.15.
        EXPECT_NEAR(msg->localDiff, longest / 2, 1e-3f);
        EXPECT_NEAR(m->Message(m->longPoint2.Get())->localDiff, -longest / 2, 1e-3f);
        // The middle axis has its end points too, as children named after the axis and its sign.
        EXPECT_NE(m->GetEntity()->FindChild("axis_y_neg"), nullptr);
    }
}

TEST_F(MarketObjects, GoodsWithoutAChildColliderGetNoPoints) {
    Managers();
    engine::Entity* g = Make("Bare", [](engine::Entity& e) {
        e.AddComponent<engine::BoxCollider>();  // on the root itself: not a body collider
        e.AddComponent<MarketObj>();
    }, goodsRoot);
    Frames(1);
    EXPECT_FALSE(g->GetComponent<MarketObj>()->HasAxisPoints());
    // The collider on the root is ignored, so `col` stays null, and code that uses it has to allow
    // for goods without a body.
    EXPECT_EQ(g->GetComponent<MarketObj>()->col.Get(), nullptr);
}

TEST_F(MarketObjects, TheAimRayTellsEachChangeOnceAndSkipsTriggersAndThePlayer) {
    auto kind = Kind("Cola");
    MarketObj* a = Goods(kind, {-1, 0, 3});
    MarketObj* b = Goods(kind, {1, 0, 3});
    // This volume lies across the way to the goods, at z = 2 between the eye at -2 and the goods
    // at 3, so the ray must pass through it as long as triggers are not to be hit.
    Make("Trigger", [](engine::Entity& e) {
        e.GetTransform().SetPosition({0, 0.5f, 2});
        auto* t = e.AddComponent<engine::BoxCollider>();
        t->isTrigger = true;
        t->size = glm::vec3(6, 2, 0.5f);
    });
    Make("PlayerBody", [&](engine::Entity& e) {
        e.SetLayer(world->LayerFromName("Character"));
        e.GetTransform().SetPosition({1, 0.5f, 1.5f});
        e.AddComponent<engine::BoxCollider>()->size = glm::vec3(0.4f);
    });
    auto* sender = Sender({0, 1.0f, -2}, {0, 0, 1});
    auto* heard = Make("Listener", [](engine::Entity& e) { e.AddComponent<markettest::Heard>(); })
                      ->GetComponent<markettest::Heard>();
    sender->RegisterListener(heard);
    // A second registration of the same listener must not add it again, or each change would be
    // heard twice.
    sender->RegisterListener(heard);  // once only
    EXPECT_EQ(sender->ListenerCount(), 1u);

    glm::vec3 eye{0, 1.0f, -2};
    Aim(sender, eye, a->col->GetBounds().center);
    Aim(sender, eye, a->col->GetBounds().center);  // the same collider: nobody is called
    Aim(sender, eye, b->col->GetBounds().center);  // through the player's own body
    Aim(sender, eye, eye + glm::vec3(0, 1, 0));     // nothing
    // Four aims give three calls: a, b and null. The repeated aim at a is silent, and losing the
    // target counts as a change.
    ASSERT_EQ(heard->targets.size(), 3u);
    EXPECT_EQ(heard->targets[0], a->col.Get());
    EXPECT_EQ(heard->targets[1], b->col.Get());
    EXPECT_EQ(heard->targets[2], nullptr);
    EXPECT_EQ(sender->CurrentTarget(), nullptr);

    // With triggers on, the volume in front hides both.
    sender->hitTriggers = true;
    Aim(sender, eye, a->col->GetBounds().center);
    ASSERT_EQ(heard->targets.size(), 4u);
    EXPECT_EQ(heard->targets[3]->GetEntity()->Name(), "Trigger");
}

TEST_F(MarketObjects, HighlightGoesFromGoodsToGoodsAndSkipsGoodsNotIdle) {
    Managers();
    auto kind = Kind("Cola");
    // The template sits under a root of its own, 10 below the floor, so it is neither in the
    // registry's tree nor near the goods under test.
    Markets::MarketObj* tmpl = Goods(kind, {0, -10, 0}, {0.3f, 0.1f, 0.2f}, world->CreateEntity("Templates"));
    // Red differs from the blue that Goods() gives every body. When a loses the highlight and
    // turns red, its look must have come from the template and not from a remembered colour.
    tmpl->col->GetEntity()->GetComponent<engine::Renderer>()->GetMaterial()->color = glm::vec4(0.9f, 0.1f, 0.1f, 1);
    Make("Factory", [&](engine::Entity& e) {
        e.AddComponent<Markets::MarketFactory>()->marketObjList.emplace_back(tmpl);
    });
    MarketObj* a = Goods(kind, {-1, 0, 3});
    MarketObj* b = Goods(kind, {1, 0, 3});
    auto highlight = std::make_shared<engine::Material>();
    highlight->color = glm::vec4(1, 1, 0, 1);
    auto* prompt = Make("Prompt", [&](engine::Entity& e) {
        e.AddComponent<Markets::MarketObjPrompt>()->promptMaterial = highlight;
    })->GetComponent<Markets::MarketObjPrompt>();
    Frames(1);
    auto colour = [](MarketObj* m) { return m->col->GetEntity()->GetComponent<engine::Renderer>()->SharedMaterial()->color; };

    // The prompt is called directly, as the sender would call it, so no camera or ray is needed.
    prompt->OnCameraTargetChanged(a->col.Get());
    EXPECT_EQ(colour(a), highlight->color);
    prompt->OnCameraTargetChanged(b->col.Get());
    EXPECT_EQ(colour(b), highlight->color);
    // The first goods takes the template's look back.
    EXPECT_EQ(colour(a), glm::vec4(0.9f, 0.1f, 0.1f, 1));
    EXPECT_EQ(prompt->PreviousTarget(), b->col.Get());

    b->state = MarketObj::ObjectState::Picked;
    // Null comes first so that b is a new target again in the next call. This also has to take the
    // highlight off b, although b is no longer Idle.
    prompt->OnCameraTargetChanged(nullptr);
    prompt->OnCameraTargetChanged(b->col.Get());
    // Goods that are not Idle don't become the previous target either, so there is nothing to
    // restore later.
    EXPECT_EQ(prompt->PreviousTarget(), nullptr);
    EXPECT_NE(colour(b), highlight->color);
}

TEST_F(MarketObjects, RegistryIndicesFollowTheHierarchyAndTheLoadRefillsInSavedOrder) {
    auto cola = Kind("Cola"), chips = Kind("Chips");
    std::vector<MarketObj*> goods;
    engine::Entity* group = nullptr;
    for (int i = 0; i < 10; ++i) {
        // The group becomes the root's sixth child, after five goods. Goods 5 to 9 lie inside it,
        // so the indices match only if the registry goes down into groups in hierarchy order.
        if (i == 5) group = world->CreateEntity("Group", goodsRoot);
        goods.push_back(Goods(i % 2 ? chips : cola, {i * 0.5f - 2.5f, 0, 5}, {0.3f, 0.1f, 0.2f},
                              i < 5 ? goodsRoot : group));
    }
    // The registry is made after the goods, so they are all there when it gives out the indices.
    Managers();
    Shelf(cola, {-2, 0, 8}, 3);
    Shelf(chips, {2, 0, 8}, 5);
    auto* registry = managers->GetComponent<Markets::MarketObjManager>();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(goods[i]->index, i);
    // Odd numbers are chips: 1, 3, 5, 7 and 9.
    EXPECT_EQ(registry->BySubCategory("Chips").size(), 5u);

    Markets::MarketSaveData data;
    // Valid indices are 0 to 9. The second 9, 42 and -1 are dropped, which leaves 9, 4 and 0 in
    // their saved order, with one warning for the whole load.
    data.collectedItemIds = {9, 4, 9, 42, -1, 0};  // a duplicate and two indices naming nothing
    engine::LogCapture log;
    registry->Load(data);
    int warnings = 0;
    for (const auto& e : log.Entries()) warnings += e.level == engine::LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(registry->CollectedItemIds(), (std::vector<int>{9, 4, 0}));
    for (int i : {9, 4, 0}) {
        EXPECT_EQ(goods[i]->state, MarketObj::ObjectState::Placed) << i;
        // A local position of zero means that the goods sits exactly at the origin of its slot.
        EXPECT_EQ(goods[i]->GetTransform().LocalPosition(), glm::vec3(0.0f)) << i;
    }
    // 4 and 0 are cola: the cola shelf's first two slots, in saved order; 9 is the first chips.
    EXPECT_EQ(goods[4]->GetEntity()->Parent()->Name(), "Slot0");
    EXPECT_EQ(goods[0]->GetEntity()->Parent()->Name(), "Slot1");
    EXPECT_EQ(goods[9]->GetEntity()->Parent()->Name(), "Slot0");
    // What was loaded is saved again without the dropped entries and in the same order, so another
    // load fills the same slots.
    EXPECT_EQ(registry->Save({}).collectedItemIds, (std::vector<int>{9, 4, 0}));

    // Only Idle, not collected goods are free.
    for (MarketObj* m : goods)
        if (m->state == MarketObj::ObjectState::Idle && m != goods[2]) m->state = MarketObj::ObjectState::Picked;
    // The choice is arbitrary, so one call could hit goods 2 by luck; twenty calls make it
    // unlikely that a wrong one goes unnoticed.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(registry->GetAbitrayFreeObject(), goods[2]);
    goods[2]->state = MarketObj::ObjectState::Picked;
    // With nothing left to choose, the result is null and callers have to check for it.
    EXPECT_EQ(registry->GetAbitrayFreeObject(), nullptr);
}

TEST_F(MarketObjects, ScoreAddsRemovesAndSaturates) {
    Managers();
    auto* score = managers->GetComponent<Markets::ScoreSystem>();
    struct Case {
        int start, add, remove, expected;
    };
    // Results are held within the int range. INT_MAX - 1 plus 3 stops at INT_MAX, and removing
    // INT_MIN from 10 does so too, which needs a wider type because INT_MIN can't be negated as an
    // int. Only removing stops at 0: adding -5 to INT_MIN + 1 ends at INT_MIN.
    const Case cases[] = {
        {0, 3, 0, 3},
        {30, 0, 50, 0},  // never below 0
        {INT_MAX - 1, 3, 0, INT_MAX},
        {10, 0, INT_MIN, INT_MAX},
        {INT_MIN + 1, -5, 0, INT_MIN},
    };
    for (const Case& c : cases) {
        score->score = c.start;
        std::vector<std::string> order;
        score->OnScoreChanged.Add(events::ListenerId::Keyed(this, &order), [&](int v) { order.push_back("changed " + std::to_string(v)); });
        score->OnAddScore.Add(events::ListenerId::Keyed(this, &c), [&](int v) { order.push_back("added " + std::to_string(v)); });
        // A zero in the table means that the call is left out, not that it is made with 0.
        if (c.add) score->AddScore_Save(c.add);
        if (c.remove) score->RemoveScore_Save(c.remove);
        EXPECT_EQ(score->score, c.expected) << c.start;
        if (c.add) {
            // The new total is announced before the amount. The amount is the one asked for, even
            // when the total was cut: the third case reports 3 although the score rose by 1.
            EXPECT_EQ(order, (std::vector<std::string>{"changed " + std::to_string(c.expected),
                                                       "added " + std::to_string(c.add)}));
        }
        // The listeners hold references to this pass's `order`, so they must be gone before the
        // next pass makes a new one.
        score->OnScoreChanged.Clear();
        score->OnAddScore.Clear();
    }
    Markets::MarketSaveData d;
    d.score = 77;
    int shown = -1;
    score->OnScoreChanged.Add(events::ListenerId::Keyed(this, &shown), [&](int v) { shown = v; });
    // Loading announces the score as well, so a display that listens shows 77 without asking for
    // it.
    score->Load(d);
    EXPECT_EQ(shown, 77);
    EXPECT_EQ(score->Save({}).score, 77);
}

TEST_F(MarketObjects, TheSaveRecordKeepsItsSevenKeysInOrder) {
    Markets::MarketSaveData d;
    engine::Json j = engine::ToRecord(d);
    std::vector<std::string> keys;
    // The expected order is not alphabetical, so the record type has to keep its keys in the order
    // they were written.
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"collectedItemIds", "score", "marketSkillSaveDataList", "robotStates",
                                              "robotLevels", "passTime", "onlineTime"}));
    EXPECT_EQ(j["robotStates"], engine::Json::parse("[0,0,0]"));
    Markets::MarketSaveData back;
    // A record with just two keys must still load: the missing ones keep their defaults, such as
    // three zeros for the robot levels.
    engine::FromRecord(engine::Json::parse(R"({"score": 12, "passTime": 125})"), back);
    EXPECT_EQ(back.score, 12);
    EXPECT_EQ(back.passTime, 125);
    EXPECT_EQ(back.robotLevels, (std::vector<int>{0, 0, 0}));
}

}  // namespace
