// Price signs, the unlock button and the saved levels: small fixtures for the
// sign's places and the button's offer, then the real kitchen where a bought
// bread maker appears and stays bought.

#include "core/tools/number_type.h"
#include "games/hamburger/unlocks.h"
#include "scene_fixture.h"

namespace htest {
namespace {

// Checks the path of a purchase: the unlock level picks the sign's place and price, a player
// entering the sign brings up the button, and a click takes the money and raises the level, which
// moves the sign on. Build wires a small set of these parts in an empty scene and has to run
// before the pointers here are used. The kitchen test goes the same way in the real scene, by
// walking and pressing, and then reloads it.
class UnlockFixture : public SceneFixture {
  protected:
    // Build appends to this list and does not clear it, so it is meant to run once per test.
    std::vector<engine::Entity*> places;
    Unlocks::UnlockProgress* line = nullptr;
    UnlockPrompt* sign = nullptr;
    UnlockButton* offer = nullptr;
    engine::ui::Text* offerText = nullptr;
    MoneyManager* wallet = nullptr;

    // A progression with `costs`, a sign with three places and a button.
    void Build(std::vector<int> costs, int level) {
        EmptyScene();
        wallet = Make("Money", [](engine::Entity& e) { e.AddComponent<MoneyManager>(); })->GetComponent<MoneyManager>();
        auto data = std::make_shared<UpgradeDatas::UnlockItemData>();
        data->unlockCosts = std::move(costs);
        std::vector<engine::Entity*> stations;
        for (int i = 0; i < 3; ++i) {
            engine::Entity* st = Make("Station" + std::to_string(i), [](engine::Entity& e) {
                e.AddComponent<Unlocks::UnlockObject>();
            });
            stations.push_back(st);
            engine::Entity* p = Make("Place" + std::to_string(i));
            // The places lie 4 units apart, at x = 0, 4 and 8, so a position alone tells which
            // place the sign took.
            p->GetTransform().SetPosition({float(i) * 4, 0, 0});
            places.push_back(p);
        }
        line = Make("Line", [&](engine::Entity& e) {
                   auto* u = e.AddComponent<Unlocks::UnlockProgress>();
                   u->progressName = "Line";
                   u->UnlockItemData = data;
                   for (auto* st : stations) u->unlocks.emplace_back(st->GetComponent<Unlocks::UnlockObject>());
               })->GetComponent<Unlocks::UnlockProgress>();
        // The level is set before the sign exists, so the sign's first placement already follows
        // it.
        line->SetLevel(level);
        engine::Entity* price = Make("Price", [](engine::Entity& e) { e.AddComponent<engine::ui::WorldText>(); });
        sign = Make("Sign", [&](engine::Entity& e) {
                   auto* s = e.AddComponent<UnlockPrompt>();
                   s->promptText = engine::Ref<engine::ui::WorldText>(price->GetComponent<engine::ui::WorldText>());
                   s->unlockProgress = engine::Ref<Unlocks::UnlockProgress>(line);
                   for (auto* p : places) s->needUnlock.emplace_back(p);
               })->GetComponent<UnlockPrompt>();
        engine::Entity* text = Make("Offer", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); });
        offerText = text->GetComponent<engine::ui::Text>();
        offer = Make("Button", [&](engine::Entity& e) {
                    e.AddComponent<engine::ui::Button>();
                    auto* b = e.AddComponent<UnlockButton>();
                    b->discriptionText = engine::Ref<engine::ui::Text>(offerText);
                    b->unlockPrompts.emplace_back(sign);
                })->GetComponent<UnlockButton>();
        // The button is set up and then hidden, so a test that finds it active knows that entering
        // the sign showed it.
        offer->InitUI();
        offer->Hide();
        // Build does not move the sign itself. After these frames the tests expect it at its place
        // with its price written.
        world->Step(1.0f / 60);
        world->Step(1.0f / 60);
    }
    std::string Price() const { return sign->promptText.Get()->text; }
    bool Interactable() const { return offer->button.Get()->interactable; }
};

TEST_F(UnlockFixture, TheSignStandsAtThePlaceOfItsLevelAndHidesAtTheEnd) {
    // The level is the index of both lists: level 2 means the price 900 and the third place.
    Build({100, 250, 900}, 2);
    EXPECT_TRUE(sign->GetEntity()->ActiveSelf());
    EXPECT_EQ(sign->GetTransform().Position(), places[2]->GetTransform().Position());
    EXPECT_EQ(Price(), "$900");
    wallet->money = 1000;
    // Stands in for the player walking into the volume. The sign hands itself over, and the button
    // takes the progression and price from it.
    sign->OnPlayerEnter(sign);
    EXPECT_EQ(offerText->text, "解锁新面包机需要$900");
    offer->OnButtonClick();
    EXPECT_EQ(line->Level(), 3);
    // 1000 - 900 = 100 remains. Level 3 is past the end of both lists, so the sign and the button
    // hide.
    EXPECT_EQ(wallet->money, 100);
    EXPECT_FALSE(sign->GetEntity()->ActiveSelf()) << "no place left";
    EXPECT_FALSE(offer->GetEntity()->ActiveSelf());
}

TEST_F(UnlockFixture, TheOfferIsRedUntilAffordableAndPaysThePriceOfThisStep) {
    Build({100, 500}, 0);
    EXPECT_EQ(Price(), "$100");
    // One short of the price, to test the edge. The button still shows, but red and disabled.
    wallet->money = 99;
    sign->OnPlayerEnter(sign);
    EXPECT_TRUE(offer->GetEntity()->ActiveSelf());
    EXPECT_FALSE(Interactable());
    EXPECT_EQ(offerText->color, offer->cannotUnlockColor);
    offer->OnButtonClick();  // not enough: nothing
    EXPECT_EQ(line->Level(), 0);
    sign->OnPlayerExit();
    EXPECT_FALSE(offer->GetEntity()->ActiveSelf());

    wallet->money = 100;
    sign->OnPlayerEnter(sign);
    // Exactly the price is enough.
    EXPECT_TRUE(Interactable());
    EXPECT_EQ(offerText->color, offer->canUnlockColor);
    offer->OnButtonClick();
    EXPECT_EQ(wallet->money, 0) << "the price of the step bought, not the next one";
    // The price has to be taken before the level rises. Read afterwards it would be 500, which the
    // wallet of 100 could not pay.
    EXPECT_EQ(line->Level(), 1);
    EXPECT_TRUE(line->unlocks[0].Get()->IsUnlocked());
    EXPECT_EQ(sign->GetTransform().Position(), places[1]->GetTransform().Position());
    EXPECT_EQ(Price(), "$500");

    // Past the last price: the sign hides and a click sells nothing.
    wallet->money = 10000;
    sign->OnPlayerEnter(sign);
    offer->OnButtonClick();
    // There are three places but only two prices, so here the sign hides for want of a price, not
    // of a place.
    EXPECT_EQ(line->Level(), 2);
    EXPECT_FALSE(sign->GetEntity()->ActiveSelf());
    // Entering is called on the hidden sign on purpose: even with 9500 in the wallet, the button
    // must stay disabled and a direct click must change neither level nor money.
    sign->OnPlayerEnter(sign);
    EXPECT_FALSE(Interactable());
    offer->OnButtonClick();
    EXPECT_EQ(line->Level(), 2);
    EXPECT_EQ(wallet->money, 9500);
}

TEST_F(UnlockFixture, WithoutAProgressionTheFirstInactivePlace) {
    Build({100}, 0);
    // With no progression there is no level to go by, so the sign looks for the first place that
    // is not active. Place 0 is active and place 1 is not, which gives place 1.
    sign->unlockProgress.Reset();
    places[0]->SetActive(true);
    places[1]->SetActive(false);
    EXPECT_EQ(sign->GetFirstLocked(), places[1]);
    sign->MoveToNext();  // no price without a progression
    EXPECT_FALSE(sign->GetEntity()->ActiveSelf());
}

using KitchenUnlocks = SceneFixture;

TEST_F(KitchenUnlocks, ABoughtBreadMakerAppearsAndStaysBought) {
    // 5000 pays for both purchases: 5000 - 600 = 4400 after the bread maker, and 4400 - 300 = 4100
    // after the decoration.
    Store({{"needTutorial", false}, {"money", 5000}});
    engine::LogCapture log;
    Start();
    EXPECT_FALSE(Shown("BreadMaker1"));
    EXPECT_FALSE(Shown("FryingPan1"));
    EXPECT_FALSE(Shown("Decoration0"));
    EXPECT_TRUE(Shown("BreadMakerSign"));
    EXPECT_EQ(WorldText("BreadMakerSignPrice"), "$600");
    EXPECT_EQ(Named("BreadMakerSign")->GetTransform().Position(), Named("Bm1Spot")->GetTransform().Position());

    // The target is read from the scene and raised by 0.05, the height of the feet in the
    // fixture's own walking points.
    WalkTo(Named("Bm1Spot")->GetTransform().Position() + glm::vec3(0, 0.05f, 0));
    ASSERT_TRUE(Shown("UnlockButton"));
    EXPECT_EQ(UiText("UnlockText"), "解锁新面包机需要$600");
    Press("UnlockButton");
    EXPECT_TRUE(Shown("BreadMaker1"));
    EXPECT_FALSE(Shown("UnlockButton"));
    EXPECT_EQ(Money()->money, 4400);
    // The expected text goes through the same formatter as the money display, so the test does not
    // fix how 2500 is written.
    EXPECT_EQ(WorldText("BreadMakerSignPrice"), "$" + Tools::NumberType::FormatLong(2500));
    EXPECT_EQ(Named("BreadMakerSign")->GetTransform().Position(), Named("Bm2Spot")->GetTransform().Position());
    // The save is read right after the press, before any scene end, so the purchase itself must
    // have written the money and the level.
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["money"], 4400);
    EXPECT_EQ((*Stored())["unlockValueSaveDatas"][0]["progressName"], "BreadMaker");
    EXPECT_EQ((*Stored())["unlockValueSaveDatas"][0]["level"], 1);

    // The new station cooks like the first.
    WalkTo(kAway);
    // The player has left the volumes and takes the bread while away, so the walk to the new
    // station is a fresh entry with food in hand.
    Hold(HamburgerItemType::WhiteBread);
    WalkTo(kAtBread1);
    ASSERT_TRUE(Shown("PutInFoodButton"));

    // A decoration.
    WalkTo(kAway);
    WalkTo(Named("Deco0Spot")->GetTransform().Position() + glm::vec3(0, 0.05f, 0));
    EXPECT_EQ(UiText("UnlockText"), "解锁新装饰需要$300");
    Press("UnlockButton");
    EXPECT_TRUE(Shown("Decoration0"));

    // Loads the kitchen again from the save. The second item of each kind must stay hidden, which
    // shows that the saved level is restored and not simply everything unlocked.
    Start();
    EXPECT_TRUE(Shown("BreadMaker1"));
    EXPECT_FALSE(Shown("BreadMaker2"));
    EXPECT_TRUE(Shown("Decoration0"));
    EXPECT_FALSE(Shown("Decoration1"));
    EXPECT_EQ(Money()->money, 4100);
    EXPECT_EQ(Named("BreadMakerSign")->GetTransform().Position(), Named("Bm2Spot")->GetTransform().Position());
    ExpectNoWarnings(log);
}

}  // namespace
}  // namespace htest
