// The hand stack: its rules, the stack points and flights, the discard fall,
// the counter, the cart-full message and the three buttons.

#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "market_fixture.h"
#include "ui/widgets/text_prompt.h"

namespace {

using markettest::Kind;
using markettest::MarketFixture;
using Markets::MarketObj;

// Checks the hand's stack together with what reacts to it: the flight to the hand, the fall after
// a discard, the counter and prompt, and the buttons. HandSlot on the managers object holds the
// order and raises events, while separate objects move the goods and show the texts. A test
// therefore sets up the managers first, then the reacting objects, changes the stack, and runs
// frames for whatever needs time. The goods' state, parent and layer tell which stage they have
// reached.
class MarketHand : public MarketFixture {
  protected:
    // Managers() has to run first, as `managers` is null until then.
    Markets::HandSlot* Hand() { return managers->GetComponent<Markets::HandSlot>(); }
    // The visible hand is an object of its own, apart from the HandSlot on the managers object, so
    // the two are linked here by hand.
    engine::Entity* HandObject() {
        return Make("Hand", [&](engine::Entity& e) {
            e.GetTransform().SetPosition({0, 1.2f, 0});
            e.AddComponent<Markets::HandAnime>()->handSlot.Reset(Hand());
        });
    }
    engine::Entity* DiscardSpot(glm::vec3 at) {
        return Make("DiscardSpot", [&](engine::Entity& e) {
            e.GetTransform().SetPosition(at);
            e.AddComponent<Markets::DiscardAction>();
        });
    }
    // Points from the second short end to the first, in world space, so it includes the goods'
    // rotation. The goods must already have their axis points, which takes a frame after they are
    // made.
    static glm::vec3 ShortAxis(MarketObj* m) {
        return glm::normalize(m->shortPoint1->GetTransform().Position() - m->shortPoint2->GetTransform().Position());
    }
};

TEST_F(MarketHand, StackRulesAndEvents) {
    // With room for two, a and b fill the hand and c is refused: it is not contained and stays
    // Idle. The last goods added is the first to leave, so Place takes b and Discard then takes a.
    Managers(2);
    auto kind = Kind("Cola");
    MarketObj* a = Goods(kind, {0, 0, 3});
    MarketObj* b = Goods(kind, {1, 0, 3});
    MarketObj* c = Goods(kind, {2, 0, 3});
    std::vector<std::string> events;
    auto* h = Hand();
    auto name = [&](MarketObj* m) { return m == a ? "a" : m == b ? "b" : "c"; };
    // Each subscription has its own key, and all four write to one list, so the final comparison
    // checks the order across the events and not just their number.
    h->OnAdd.Add(events::ListenerId::Keyed(this, "add"), [&](MarketObj* m) { events.push_back(std::string("add ") + name(m)); });
    h->OnPlace.Add(events::ListenerId::Keyed(this, "place"), [&](MarketObj* m) { events.push_back(std::string("place ") + name(m)); });
    h->OnDiscard.Add(events::ListenerId::Keyed(this, "discard"), [&](MarketObj* m) { events.push_back(std::string("discard ") + name(m)); });
    h->OnFull.Add(events::ListenerId::Keyed(this, "full"), [&] { events.push_back("full"); });

    h->Add(a);
    h->Add(b);
    h->Add(c);
    EXPECT_TRUE(h->IsFull());
    EXPECT_EQ(h->Peek(), b);
    EXPECT_FALSE(h->Contains(c));
    EXPECT_EQ(c->state, MarketObj::ObjectState::Idle);
    h->Place();
    EXPECT_EQ(b->state, MarketObj::ObjectState::Placed);
    h->Discard();
    EXPECT_EQ(a->state, MarketObj::ObjectState::Idle);
    h->Place();  // empty: nothing
    h->Discard();
    // The two calls on the empty hand leave no entry here, so they raise no event.
    EXPECT_EQ(events, (std::vector<std::string>{"add a", "add b", "full", "place b", "discard a"}));
    EXPECT_EQ(h->Count(), 0);
}

TEST_F(MarketHand, PickedGoodsFlyToTheirStackPointsAndTurnShortAxisUp) {
    Managers();
    auto kind = Kind("Chips");
    // The quarter-free turn of 30 degrees makes sure the flight also corrects goods that don't
    // line up with the world axes.
    MarketObj* a = Goods(kind, {-1, 0, 2}, {0.3f, 0.1f, 0.2f}, nullptr, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    // Standing on its end: its short axis is horizontal at first.
    MarketObj* b = Goods(kind, {1, 0, 2}, {0.12f, 0.3f, 0.2f});
    engine::Entity* hand = HandObject();
    // One frame passes before the goods are picked, so they have the axis points that the stacking
    // heights and the turning are measured from.
    Frames(1);
    Hand()->Add(a);
    Hand()->Add(b);
    auto* anime = hand->GetComponent<Markets::HandAnime>();
    ASSERT_EQ(anime->NextPoints().size(), 2u);
    EXPECT_TRUE(anime->IsFlying(a));
    // Goods change layer as soon as they are picked, while still flying; a discard puts them back
    // on layer 0.
    EXPECT_EQ(a->GetEntity()->Layer(), world->LayerFromName("Character"));
    // The second point sits on the first goods: its short length plus b's half short length.
    EXPECT_NEAR(anime->NextPoints()[1]->GetTransform().LocalPosition().y, 0.1f + 0.06f, 1e-3f);
    // Each point marks the centre of its goods, so the first lies at half of a's short side: 0.1 /
    // 2 = 0.05. The second adds a's whole short side and half of b's: 0.1 + 0.12 / 2 = 0.16.
    EXPECT_NEAR(anime->NextPoints()[0]->GetTransform().LocalPosition().y, 0.05f, 1e-3f);
    // Sixty frames of 1/60 s give both flights a full second to end.
    Frames(60);
    for (MarketObj* m : {a, b}) {
        SCOPED_TRACE(m->GetEntity()->Name());
        EXPECT_FALSE(anime->IsFlying(m));
        EXPECT_EQ(m->GetEntity()->Parent(), hand);
        // The dot product must be 1 and not -1, so it is the first short point that ends on top;
        // lying flat the other way round would fail.
        EXPECT_NEAR(glm::dot(ShortAxis(m), glm::vec3(0, 1, 0)), 1.0f, 1e-3f);
    }
    EXPECT_LT(glm::distance(b->GetTransform().Position(), anime->NextPoints()[1]->GetTransform().Position()), 1e-4f);
    // The hand moves: the stack goes with it.
    hand->GetTransform().SetPosition({3, 1.2f, 0});
    Frames(1);
    EXPECT_NEAR(a->GetTransform().Position().x, anime->NextPoints()[0]->GetTransform().Position().x, 1e-4f);
}

TEST_F(MarketHand, DiscardedGoodsFallOntoTheFloorAndCanBePickedAgain) {
    Managers();
    auto kind = Kind("Cola");
    MarketObj* a = Goods(kind, {0, 0, 3});
    HandObject();
    DiscardSpot({0, 1.5f, 1});
    Frames(1);
    Hand()->Add(a);
    Hand()->Discard();  // still flying: the flight stops, the goods drops from the spot
    EXPECT_EQ(a->state, MarketObj::ObjectState::Idle);
    EXPECT_NEAR(a->GetTransform().Position().y, 1.5f, 1e-4f);
    // Back on the default layer, the goods no longer counts as held.
    EXPECT_EQ(a->GetEntity()->Layer(), 0);
    Frames(90);
    // The floor's box is 1 high and centred at -0.5, so its top is at 0, and the lowest point of
    // the collider must come to rest there.
    EXPECT_NEAR(a->col->GetBounds().Min().y, 0.0f, 0.02f) << "rests on the floor";
    EXPECT_NEAR(a->GetTransform().Position().x, 0.0f, 1e-3f);
    float rest = a->GetTransform().Position().y;
    Frames(30);
    // The height must stay exactly the same over 30 more frames: once the fall has ended, nothing
    // may move the goods any more.
    EXPECT_FLOAT_EQ(a->GetTransform().Position().y, rest);

    // Picked in mid-fall: the fall stops at once and the goods flies to the hand.
    Hand()->Add(a);
    Hand()->Discard();
    // Five frames, about 0.08 s, are too few to reach the floor from 1.5, so the goods is still
    // falling when it is picked again. If the fall went on, it and the flight would both move the
    // same goods.
    Frames(5);
    auto* spot = world->FindObjectOfType<Markets::DiscardAction>();
    EXPECT_TRUE(spot->IsSettling(a));
    Hand()->Add(a);
    EXPECT_FALSE(spot->IsSettling(a));
    Frames(60);
    EXPECT_EQ(a->GetEntity()->Parent()->Name(), "Hand");
}

TEST_F(MarketHand, CounterNameAndCartFullMessage) {
    Managers();
    auto kind = Kind("Cola", "可乐");
    engine::Entity* ui = Make("UI", [](engine::Entity& e) {
        e.AddComponent<engine::ui::Text>();
    });
    auto* count = Make("Count", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); })->GetComponent<engine::ui::Text>();
    auto* top = Make("TopName", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); })->GetComponent<engine::ui::Text>();
    auto* topObject = Make("Top", [&](engine::Entity& e) {
        auto* t = e.AddComponent<Markets::TopObject>();
        t->cartText.Reset(count);
        t->topObjectName.Reset(top);
    })->GetComponent<Markets::TopObject>();
    auto* promptText = ui->GetComponent<engine::ui::Text>();
    auto* prompt = Make("Prompt", [&](engine::Entity& e) {
        e.AddComponent<UI::TextPrompt>()->text.Reset(promptText);
        e.AddComponent<Markets::CartPrompt>();
    });
    prompt->GetComponent<Markets::CartPrompt>()->textPrompt.Reset(prompt->GetComponent<UI::TextPrompt>());
    // InitUI is called by hand once the references are set. The counter reads "0/6" right after
    // it, before any frame has run.
    prompt->GetComponent<Markets::CartPrompt>()->InitUI();
    topObject->InitUI();
    EXPECT_EQ(count->text, "0/6");
    EXPECT_EQ(top->text, "");

    std::vector<MarketObj*> goods;
    // Seven goods are one more than the hand takes, and the last one brings up the message.
    for (int i = 0; i < 7; ++i) goods.push_back(Goods(kind, {i * 0.5f, 0, 3}));
    for (int i = 0; i < 6; ++i) {
        Hand()->Add(goods[i]);
        // The name is checked before the frame and the count after it: the name of the top goods
        // has to change with the Add itself, while the count may come a frame later.
        EXPECT_EQ(top->text, "当前物品:\n可乐");
        Frames(1);
        EXPECT_EQ(count->text, std::to_string(i + 1) + "/6");
    }
    Hand()->Add(goods[6]);
    EXPECT_EQ(promptText->text, Markets::kCartFullText);
    EXPECT_TRUE(prompt->GetComponent<UI::TextPrompt>()->IsShowing());
    EXPECT_EQ(Hand()->Count(), 6);
    // 126 frames are 2.1 s, after which the message must have gone by itself.
    Frames(126);
    EXPECT_FALSE(prompt->GetComponent<UI::TextPrompt>()->IsShowing());
    // A capacity change shows one frame after the change it came with.
    Hand()->capacity = 7;
    // The discard takes the count from 6 to 5, but the text still shows the old "6/6" until the
    // next frame brings both the new count and the new capacity.
    Hand()->Discard();
    EXPECT_EQ(count->text, "6/6");
    Frames(1);
    EXPECT_EQ(count->text, "5/7");
}

TEST_F(MarketHand, ButtonsShowWhenTheyCanActAndPlaceOnceWithOneGoods) {
    Managers();
    auto kind = Kind("Cola");
    Markets::MarketContainer* shelf = Shelf(kind, {0, 0, 4}, 3);
    MarketObj* a = Goods(kind, {-1, 0, 2});
    auto* sender = Sender({0, 1.0f, 0}, {0, 0, 1});
    auto* find = Make("Find", [](engine::Entity& e) { e.AddComponent<Markets::FindContainer>(); })
                     ->GetComponent<Markets::FindContainer>();
    // Adds the Button before the game's own component, so that component can find it on the same
    // object.
    auto button = [&](const char* name, auto setup) {
        return Make(name, [&](engine::Entity& e) {
            e.AddComponent<engine::ui::Button>();
            setup(e);
        });
    };
    engine::Entity* pick = button("Pick", [](engine::Entity& e) { e.AddComponent<Markets::PickUpButton>(); });
    engine::Entity* place = button("Place", [&](engine::Entity& e) {
        e.AddComponent<Markets::PlaceButton>()->findContainer.Reset(find);
    });
    engine::Entity* discard = button("Discard", [&](engine::Entity& e) {
        e.AddComponent<Markets::DiscardButton>()->handSlot.Reset(Hand());
    });
    pick->GetComponent<Markets::PickUpButton>()->InitUI();
    place->GetComponent<Markets::PlaceButton>()->InitUI();
    discard->GetComponent<Markets::DiscardButton>()->InitUI();
    Frames(1);
    EXPECT_FALSE(place->ActiveSelf()) << "hidden from the first frame";

    glm::vec3 eye{0, 1.0f, 0};
    Aim(sender, eye, a->col->GetBounds().center);
    EXPECT_TRUE(pick->ActiveSelf());
    pick->GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(Hand()->Peek(), a);
    EXPECT_TRUE(discard->ActiveSelf());
    // Aims at the front of the shelf while a is in the hand. Goods out of sight hide the pick
    // button, and a shelf of the same kind shows the place button.
    Aim(sender, eye, {0, 0.7f, 4});
    EXPECT_FALSE(pick->ActiveSelf());
    EXPECT_TRUE(place->ActiveSelf());

    auto* score = managers->GetComponent<Markets::ScoreSystem>();
    // Click is called directly, so the second call reaches the empty hand even if the button is
    // already hidden. One placed goods is worth 3 points; a score of 6 or a filled second slot
    // would mean that it was placed twice.
    place->GetComponent<Markets::PlaceButton>()->Click();
    place->GetComponent<Markets::PlaceButton>()->Click();  // the hand is empty now: nothing
    EXPECT_EQ(score->score, 3);
    EXPECT_EQ(a->state, MarketObj::ObjectState::Placed);
    EXPECT_FALSE(shelf->containerSlots[0]->isEmpty);
    EXPECT_TRUE(shelf->containerSlots[1]->isEmpty);
    EXPECT_FALSE(discard->ActiveSelf());
    EXPECT_FALSE(place->ActiveSelf()) << "empty hand: not found";
}

}  // namespace
