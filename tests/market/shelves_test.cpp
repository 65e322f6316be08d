// Shelves: shelving by hand, the load refill, judging the aimed shelf, the
// preview in the next slot, the full notices, the score pops and the pass time.

#include "engine/ui/graphic.h"
#include "market_fixture.h"

namespace {

using markettest::Kind;
using markettest::MarketFixture;
using Markets::MarketObj;

// Fixture for the shelf tests. Score() looks the score system up on the managers entity, so
// Managers() must have run before it is called.
class MarketShelves : public MarketFixture {
  protected:
    int Score() { return managers->GetComponent<Markets::ScoreSystem>()->score; }
};

TEST_F(MarketShelves, ShelvingFillsSlotsInOrderAndScoresEvenWhenFull) {
    auto kind = Kind("Cola"), other = Kind("Chips");
    std::vector<MarketObj*> g;
    // Three goods for two slots: the third one shows what happens when its shelf is already full.
    for (int i = 0; i < 3; ++i) g.push_back(Goods(kind, {i * 0.5f, 0, 2}));
    MarketObj* stray = Goods(other, {-2, 0, 2});  // no shelf takes its kind
    Managers();
    Markets::MarketContainer* shelf = Shelf(kind, {0, 0, 5}, 2);
    std::vector<std::string> full;
    shelf->OnContainerFull.Add(events::ListenerId::Keyed(this, &full),
                               [&](Markets::MarketContainer*, const std::string& tag) { full.push_back(tag); });
    int allFull = 0;
    auto* containers = managers->GetComponent<Markets::ContainerManager>();
    containers->OnAllContainerFull.Add(events::ListenerId::Keyed(this, &allFull), [&] { ++allFull; });
    Frames(1);

    for (int i = 0; i < 3; ++i) {
        // The goods is marked as picked by hand and given straight to the container manager, so
        // the HandSlot plays no part in this test.
        g[i]->state = MarketObj::ObjectState::Picked;
        containers->Collect_Save(g[i]);
        // Each shelving earns 3, and the third earns it too although no slot is free, which gives
        // 9 in all.
        EXPECT_EQ(Score(), 3 * (i + 1));
    }
    containers->Collect_Save(stray);
    EXPECT_EQ(Score(), 9) << "a kind without a shelf earns nothing";
    auto* registry = managers->GetComponent<Markets::MarketObjManager>();
    // Items 0 and 1 went into slots and are recorded. The third earned its points but is not
    // listed as collected, and neither is the stray.
    EXPECT_EQ(registry->CollectedItemIds(), (std::vector<int>{0, 1}));
    EXPECT_EQ(g[0]->GetEntity()->Parent(), shelf->containerSlots[0]->GetEntity());
    EXPECT_EQ(g[1]->GetEntity()->Parent(), shelf->containerSlots[1]->GetEntity());
    EXPECT_EQ(g[0]->state, MarketObj::ObjectState::Placed) << "the slot marks the goods";
    EXPECT_EQ(g[2]->GetEntity()->Parent(), goodsRoot) << "no free slot: it stays where it was";
    // The shelf reports that it is full once, when its last slot is taken. The third goods does
    // not repeat the notice, and with a single shelf the same moment also raises the all-full
    // event once.
    EXPECT_EQ(full, (std::vector<std::string>{""}));
    EXPECT_EQ(allFull, 1);

    // Lift then drop: above the slot half-way, exactly on it at the end.
    EXPECT_TRUE(shelf->containerSlots[1]->IsMoving());
    Frames(20);
    EXPECT_GT(g[1]->GetTransform().LocalPosition().y, 0.1f);
    Frames(40);
    // Exact comparison is intended: the goods must end precisely on the slot, and a small
    // remainder from the movement would fail here.
    EXPECT_EQ(g[1]->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(g[1]->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(MarketShelves, TheLoadRefillIsSilent) {
    auto kind = Kind("Milk");
    std::vector<MarketObj*> g;
    for (int i = 0; i < 2; ++i) g.push_back(Goods(kind, {i * 0.5f, 0, 2}));
    Managers();
    Markets::MarketContainer* shelf = Shelf(kind, {0, 0, 5}, 2);
    std::vector<std::string> full;
    shelf->OnContainerFull.Add(events::ListenerId::Keyed(this, &full),
                               [&](Markets::MarketContainer*, const std::string& tag) { full.push_back(tag); });
    int allFull = 0;
    auto* containers = managers->GetComponent<Markets::ContainerManager>();
    containers->OnAllContainerFull.Add(events::ListenerId::Keyed(this, &allFull), [&] { ++allFull; });
    Markets::MarketSaveData d;
    // The order of the saved ids decides the slots: item 1 comes first and takes slot 0, item 0
    // takes slot 1.
    d.collectedItemIds = {1, 0};
    managers->GetComponent<Markets::MarketObjManager>()->Load(d);
    EXPECT_EQ(g[1]->GetEntity()->Parent(), shelf->containerSlots[0]->GetEntity());
    // No frame has run since Load(), so the goods must be put on the slot at once, without the
    // lift and drop seen when shelving by hand.
    EXPECT_EQ(g[0]->GetTransform().LocalPosition(), glm::vec3(0.0f));
    // The shelf still reports that it is full, but with the FastCollect tag, by which a listener
    // can tell a refill from a real shelving. The all-full event and the score stay untouched,
    // although the manager does answer that everything is full.
    EXPECT_EQ(full, (std::vector<std::string>{Markets::GlobalString::FastCollect}));
    EXPECT_EQ(allFull, 0);
    EXPECT_EQ(Score(), 0);
    EXPECT_TRUE(containers->IsAllContainerFull());
}

TEST_F(MarketShelves, TheAimedShelfIsJudgedForTheTopGoods) {
    Managers();
    auto cola = Kind("Cola"), chips = Kind("Chips");
    Shelf(cola, {-2, 0, 5}, 2);
    Shelf(chips, {2, 0, 5}, 2);
    MarketObj* a = Goods(cola, {0, 0, 2});
    // Stands behind both shelves, so that aiming between them hits something that is not a shelf.
    // At height 2 around y = 1 it reaches from the floor to y = 2, and the level ray from the eye
    // at y = 1 meets it.
    engine::Entity* wall = Make("Wall", [](engine::Entity& e) {
        e.GetTransform().SetPosition({0, 1, 8});
        e.AddComponent<engine::BoxCollider>()->size = glm::vec3(20, 2, 0.2f);
    });
    (void)wall;
    auto* sender = Sender({0, 1, 0}, {0, 0, 1});
    auto* find = Make("Find", [](engine::Entity& e) { e.AddComponent<Markets::FindContainer>(); })
                     ->GetComponent<Markets::FindContainer>();
    std::string said;
    // Each listener overwrites the same string, so after an aim it holds the last verdict, with
    // the shelf's sub-category where there is one.
    find->OnContainerFound.Add(events::ListenerId::Keyed(this, "f"), [&](Markets::MarketContainer* c) { said = "found " + c->SubCategory(); });
    find->OnContainerMismatch.Add(events::ListenerId::Keyed(this, "m"), [&](Markets::MarketContainer* c) { said = "mismatch " + c->SubCategory(); });
    find->OnContainerNotFound.Add(events::ListenerId::Keyed(this, "n"), [&] { said = "none"; });
    Frames(1);
    EXPECT_EQ(said, "none") << "the first frame hides every display";

    struct Case {
        bool holding;
        glm::vec3 aim;
        const char* expected;
    };
    // The order matters: the goods stays on the hand once added, so the empty-handed case has to
    // come first.
    const Case cases[] = {
        {false, {-2, 0.7f, 5}, "none"},  // an empty hand finds nothing, even at the right shelf
        {true, {-2, 0.7f, 5}, "found Cola"},
        {true, {2, 0.7f, 5}, "mismatch Chips"},
        {true, {0, 1, 8}, "none"},  // not a shelf
    };
    glm::vec3 eye{0, 1, 0};
    for (const Case& c : cases) {
        if (c.holding && managers->GetComponent<Markets::HandSlot>()->Count() == 0)
            managers->GetComponent<Markets::HandSlot>()->Add(a);
        said.clear();
        // Looking straight up first takes the aim off the last shelf. The first two cases aim at
        // the same point and differ only in the hand, so the second needs a fresh look at the
        // shelf to be judged again.
        Aim(sender, eye, eye + glm::vec3(0, 1, 0));
        Aim(sender, eye, c.aim);
        EXPECT_EQ(said, c.expected) << c.aim.x << "," << c.aim.z;
    }
}

TEST_F(MarketShelves, PreviewStandsInTheNextFreeSlotOffTheAimRay) {
    Managers();
    auto kind = Kind("Cola");
    engine::Entity* templates = world->CreateEntity("Templates");
    // The template for the preview lies 10 units below the floor, well away from the aim ray.
    MarketObj* tmpl = Goods(kind, {0, -10, 0}, {0.3f, 0.1f, 0.2f}, templates, glm::quat(1, 0, 0, 0), false);
    Make("Factory", [&](engine::Entity& e) { e.AddComponent<Markets::MarketFactory>()->marketObjList.emplace_back(tmpl); });
    Markets::MarketContainer* shelf = Shelf(kind, {0, 0, 5}, 3);
    MarketObj* a = Goods(kind, {-1, 0, 2});
    MarketObj* b = Goods(kind, {1, 0, 2});
    auto* sender = Sender({0, 1, 0}, {0, 0, 1});
    auto* find = Make("Find", [](engine::Entity& e) { e.AddComponent<Markets::FindContainer>(); })
                     ->GetComponent<Markets::FindContainer>();
    auto correct = std::make_shared<engine::Material>();
    correct->color = glm::vec4(0, 1, 0, 0.4f);
    auto* prompt = Make("Preview", [&](engine::Entity& e) {
        auto* p = e.AddComponent<Markets::ContainerObjPrompt>();
        p->findContainer.Reset(find);
        p->correctMaterial = correct;
        p->mismatchMaterial = correct;
    })->GetComponent<Markets::ContainerObjPrompt>();
    Frames(1);
    auto* hand = managers->GetComponent<Markets::HandSlot>();
    // b is added last and so lies on top. When it is placed, a becomes the top; being of the same
    // kind, it keeps the shelf a match and lets the preview come back.
    hand->Add(a);
    hand->Add(b);
    Aim(sender, {0, 1, 0}, {0, 0.7f, 5});
    engine::Entity* preview = prompt->PromptObj();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Parent(), shelf->containerSlots[0]->GetEntity());
    // Marked as placed, the preview does not pass for free goods that could be picked up.
    EXPECT_EQ(preview->GetComponent<MarketObj>()->state, MarketObj::ObjectState::Placed);
    // Disabled colliders keep the preview out of the aim ray; otherwise it would be hit in place
    // of the shelf it stands in.
    for (auto* c : preview->GetComponentsInChildren<engine::Collider>(true)) EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(preview->FindChild("Body")->GetComponent<engine::Renderer>()->SharedMaterial()->color, correct->color);
    // The ray still sees the shelf through the preview.
    Aim(sender, {0, 1, 0}, {0, 0.85f, 5});
    EXPECT_EQ(sender->CurrentTarget()->GetEntity(), shelf->GetEntity());

    // Placing moves the preview on to the next free slot two frames later.
    hand->Place();
    managers->GetComponent<Markets::ContainerManager>()->Collect_Save(b);
    EXPECT_EQ(prompt->PromptObj(), nullptr);
    // Three frames cover the two-frame delay. The shelf has three slots, so with b in slot 0 the
    // next free one is slot 1.
    Frames(3);
    ASSERT_NE(prompt->PromptObj(), nullptr);
    EXPECT_EQ(prompt->PromptObj()->Parent(), shelf->containerSlots[1]->GetEntity());
    // A discard empties the hand: no preview.
    hand->Discard();
    EXPECT_EQ(prompt->PromptObj(), nullptr);
    // Waits out the same delay, so that a preview still due from before the discard would show up
    // here.
    Frames(2);
    EXPECT_EQ(prompt->PromptObj(), nullptr);
}

TEST_F(MarketShelves, ScorePopsTextAndPassTime) {
    Managers();
    auto* score = managers->GetComponent<Markets::ScoreSystem>();
    auto* scoreText = Make("ScoreText", [](engine::Entity& e) {
        e.AddComponent<engine::ui::Text>();
        e.AddComponent<Markets::ScoreText>();
    });
    scoreText->GetComponent<Markets::ScoreText>()->text.Reset(scoreText->GetComponent<engine::ui::Text>());
    scoreText->GetComponent<Markets::ScoreText>()->InitUI();
    engine::Entity* set = Make("Pops", [](engine::Entity& e) { e.AddComponent<Markets::AddScoreSet>(); });
    for (int i = 0; i < 2; ++i)
        Make("Pop" + std::to_string(i), [](engine::Entity& e) {
            e.AddComponent<engine::ui::Text>();
            e.AddComponent<Markets::AddScoreUI>();
        }, set);
    for (auto* p : set->GetComponentsInChildren<Markets::AddScoreUI>(true)) p->InitUI();
    set->GetComponent<Markets::AddScoreSet>()->InitUI();
    const auto& pops = set->GetComponent<Markets::AddScoreSet>()->Pops();
    ASSERT_EQ(pops.size(), 2u);

    // All four calls come before any frame runs, so the first two pops are still busy when the
    // third 3 arrives. The score counts every call, pop or not: 3 + 3 + 3 + 50 = 59.
    score->AddScore_Save(3);
    score->AddScore_Save(3);
    score->AddScore_Save(3);  // both pops busy: no third one
    score->AddScore_Save(50);  // not a shelving: no pop
    EXPECT_EQ(scoreText->GetComponent<engine::ui::Text>()->text, "59分");
    EXPECT_TRUE(pops[0]->IsPlaying());
    EXPECT_TRUE(pops[1]->IsPlaying());
    Frames(30);
    auto* t = pops[0]->text.Get();
    // Half-way through its fade the text is about half transparent. At 65 frames the pop has
    // ended, with alpha 0 but its entity still active.
    EXPECT_NEAR(t->color.a, 0.5f, 0.05f);
    Frames(35);
    EXPECT_FALSE(pops[0]->IsPlaying());
    EXPECT_FLOAT_EQ(t->color.a, 0.0f);
    EXPECT_TRUE(t->GetEntity()->ActiveSelf());

    // The pass time: recorded once (any value below 10 counts as none), then kept.
    auto* clock = managers->GetComponent<Markets::ScoreSystem>()->GetEntity()->AddComponent<Markets::MarketOnlineTime>();
    clock->onlineTime = 125;
    auto* label = Make("PassLabel", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); })->GetComponent<engine::ui::Text>();
    engine::Entity* panel = Make("PassPanel", [&](engine::Entity& e) {
        auto* p = e.AddComponent<Markets::MarketPassTime>();
        p->text.Reset(label);
        // 9 lies just below the limit of 10 and so counts as no record. The panel replaces it with
        // the online time of 125 s, shown as 2 minutes and 5 seconds.
        p->passTime = 9;
    });
    Frames(2);
    EXPECT_EQ(panel->GetComponent<Markets::MarketPassTime>()->passTime, 125);
    EXPECT_EQ(label->text, "02:05");
    panel->SetActive(false);
    // With 125 already recorded, showing the panel again must ignore the new time; recording it
    // would give "06:40".
    clock->onlineTime = 400;
    panel->SetActive(true);
    Frames(2);
    EXPECT_EQ(label->text, "02:05");
}

}  // namespace
