// The gacha machine and the hand in the real scene: the flicker, the offer
// and its label, purchases and the machine's recovery from bad draws.

#include <set>

#include "scene_fixture.h"

namespace htest {
namespace {

using Gacha = SceneFixture;

TEST_F(Gacha, FlickerThenOfferWithLabelAndPurchase) {
    Start();
    WalkTo(kAtLever);
    EXPECT_TRUE(Shown("GachaButton"));
    WalkTo(kAtWindow);
    EXPECT_FALSE(Shown("GachaButton"));
    EXPECT_FALSE(Shown("PurchaseButton")) << "nothing on show yet";

    // The flicker: eight silhouettes, never the same kind twice in a row.
    GachaAnime* anime = Find<GachaAnime>();
    random->floats = {0.0f};
    random->ints = {0, 0, 0, 0, 0, 0, 0, 0};
    Lever()->Gacha();
    EXPECT_TRUE(Lever()->IsWorking());
    std::vector<HamburgerItemType> shown;
    HamburgerItemType last = HamburgerItemType::None;
    int frames = 0;
    while (!Display()->currentItem.Get() && frames < 240) {
        world->Step(1.0f / 60);
        ++frames;
        HamburgerItemType now = HamburgerItemType::None;
        for (auto& [kind, black] : anime->blackDict)
            if (black.Get() && black.Get()->GetEntity()->ActiveSelf()) now = kind;
        if (now != HamburgerItemType::None && now != last) shown.push_back(now);
        last = now;
    }
    ASSERT_EQ(shown.size(), 8u);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]);
    EXPECT_NEAR(frames / 60.0f, 1.6f, 0.15f);
    EXPECT_FALSE(Lever()->IsWorking());

    // The offer: the drawn food floating in the window, its label, the purchase button.
    HamburgerItem* offer = Display()->currentItem.Get();
    ASSERT_EQ(offer->ItemType(), HamburgerItemType::WhiteBread);
    EXPECT_TRUE(offer->GetEntity()->ActiveSelf());
    EXPECT_EQ(WorldText("LabelName"), "白面包");
    EXPECT_EQ(WorldText("LabelRarity"), "普通");
    EXPECT_EQ(WorldText("LabelPrice"), "$100");
    EXPECT_TRUE(Shown("PurchaseButton"));

    Press("PurchaseButton");
    EXPECT_EQ(Money()->money, 370);
    ASSERT_NE(Hand()->CurrentItem(), nullptr);
    EXPECT_EQ(Hand()->CurrentItem()->ItemType(), HamburgerItemType::WhiteBread);
    EXPECT_FALSE(offer->GetEntity()->ActiveSelf());
    EXPECT_EQ(Display()->currentItem.Get(), nullptr);
    EXPECT_TRUE(Shown("DropItemButton"));
    EXPECT_FALSE(Shown("PurchaseButton"));
    EXPECT_EQ(UiText("PromptText"), "已购买白面包");
    EXPECT_EQ(WorldText("LabelName"), "") << "the label leaves with the item";
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["money"], 370);
    EXPECT_EQ((*Stored())["maxFactoryIndex"], 0);
}

TEST_F(Gacha, PurchaseNeedsTheMoneyAndAHandThatTakesIt) {
    Start();
    WalkTo(kAtWindow);
    Draw(1.5f);  // butter, 150
    ASSERT_EQ(Display()->currentItem.Get()->ItemType(), HamburgerItemType::Butter);

    // Short of money: nothing changes.
    Money()->RemoveMoney_Save(Money()->money - 149);
    Press("PurchaseButton");
    EXPECT_EQ(Money()->money, 149);
    EXPECT_EQ(UiText("PromptText"), "金钱不足，无法购买");
    EXPECT_NE(Display()->currentItem.Get(), nullptr);

    // A hand without a model of the kind refuses it: the money stays.
    Money()->AddMoney_Save(1);
    engine::LogCapture log;
    auto kept = Hand()->itemDict[HamburgerItemType::Butter];
    Hand()->itemDict.erase(HamburgerItemType::Butter);
    EXPECT_FALSE(Display()->PurchaseCurrentItem());
    EXPECT_EQ(Money()->money, 150);
    EXPECT_EQ(log.Count("HItemSlot: No HamburgerItem found for type Butter"), 1);
    EXPECT_NE(Display()->currentItem.Get(), nullptr) << "still on offer";

    // Exactly the price: bought, 0 left.
    Hand()->itemDict[HamburgerItemType::Butter] = kept;
    Press("PurchaseButton");
    EXPECT_EQ(Money()->money, 0);
    EXPECT_EQ(Hand()->CurrentItem()->ItemType(), HamburgerItemType::Butter);
}

TEST_F(Gacha, OfferFollowsTheWindowAndTheHand) {
    Start();
    WalkTo(kAway);
    Draw(0.0f);
    EXPECT_FALSE(Shown("PurchaseButton"));
    WalkTo(kAtWindow);
    EXPECT_TRUE(Shown("PurchaseButton")) << "walking in later with an empty hand";
    WalkTo(kAway);
    EXPECT_FALSE(Shown("PurchaseButton"));
    Hold(HamburgerItemType::Butter);
    WalkTo(kAtWindow);
    EXPECT_FALSE(Shown("PurchaseButton")) << "not with food in hand";

    // A new pull discards the unbought item at its start.
    HamburgerItem* old = Display()->currentItem.Get();
    random->floats = {0.0f};
    Lever()->Gacha();
    EXPECT_EQ(Display()->currentItem.Get(), nullptr);
    EXPECT_FALSE(old->GetEntity()->ActiveSelf());
}

TEST_F(Gacha, BadDrawsLeaveTheMachineReady) {
    Start();
    WalkTo(kAtLever);
    // No definition to draw: one warning, and the lever works again at once.
    HFactory* f = Find<HFactory>();
    auto saved = f->factoryDatas;
    for (auto& d : f->factoryDatas) d.hamburgerItem.Reset();
    engine::LogCapture log;
    Press("GachaButton");
    EXPECT_EQ(log.Count("GachaPlace: No HamburgerItemSO returned from HFactory."), 1);
    EXPECT_FALSE(Lever()->IsWorking());
    EXPECT_TRUE(Shown("GachaButton")) << "offered again";

    // A machine with one silhouette: the flicker ends after its bounded picks.
    f->factoryDatas = saved;
    GachaAnime* anime = Find<GachaAnime>();
    auto one = anime->blackDict[HamburgerItemType::WhiteBread];
    anime->blackDict.clear();
    anime->blackDict[HamburgerItemType::WhiteBread] = one;
    random->floats = {0.0f};
    Press("GachaButton");
    EXPECT_TRUE(RunUntil(5.0f, [&] { return !Lever()->IsWorking(); }));
    EXPECT_EQ(Display()->currentItem.Get()->ItemType(), HamburgerItemType::WhiteBread);
}

TEST_F(Gacha, UpgradedItemIsLabelledRarerAndCostsDouble) {
    Start();
    WalkTo(kAtWindow);
    HFactory* f = Find<HFactory>();
    f->factoryDatas[0].rarityChange = RarityChange::Upgraded;
    Draw(0.0f);
    EXPECT_EQ(WorldText("LabelRarity"), "稀有");
    EXPECT_EQ(WorldText("LabelPrice"), "$200");
    EXPECT_EQ(Named("LabelRarity")->GetComponent<engine::ui::WorldText>()->color, glm::vec4(0, 1, 0, 1));
    Press("PurchaseButton");
    EXPECT_EQ(Money()->money, 270);
    EXPECT_EQ(Hand()->CurrentItem()->rarityChange, RarityChange::Upgraded);
}

}  // namespace
}  // namespace htest
