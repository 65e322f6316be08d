// Tools: the level catalogue, attributes per level, buying levels at a shop
// region (and never paying for a level that isn't there), saving and loading
// levels. Tails: buying, equipping, the income factor and loading.

#include <gtest/gtest.h>

#include "core/events/event_bus.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/world_text.h"
#include "games/treasure/tails.h"
#include "games/treasure/tools.h"
#include "games/treasure/treasure_string.h"
#include "treasure/treasure_fixture.h"
#include "ui/widgets/text_prompt.h"

namespace treasuretest {
namespace {

// Checks tools and tails in small Treasure worlds that are built object by object, then driven by
// shop events, direct button calls and loads of save data. Build makes the money, tool factory,
// shovel, shop region and button in that order, as later objects look up or point to earlier ones.
// The Tails fixture does the same for the worn tails and the income attribute they change. Both
// run a frame so the first load is over before a test sets its cash. The Level helper makes one
// tool asset, whose strength goes under Shovel_Strength whatever the tool type.
std::shared_ptr<TreasureToolSO> Level(ToolType type, int level, float strength) {
    auto so = std::make_shared<TreasureToolSO>();
    so->toolType = type;
    so->level = level;
    so->attributes = {{AttributeName::Shovel_Strength, strength}};
    return so;
}

// A shop with one shovel. The raw pointers refer to components owned by the world, so they dangle
// once that world is replaced, and Build must run again before they are used.
class Tools : public TreasureFixture {
  protected:
    TreasureMoneyManager* money = nullptr;
    TreasureTool* shovel = nullptr;
    ShopRegion* region = nullptr;
    PurchaseButton* button = nullptr;
    engine::ui::Text* description = nullptr;
    engine::ui::Text* promptText = nullptr;
    std::vector<ShopMessage*> labels;

    // A shovel with assets of these levels, a region with these prices and one
    // label per price, and the purchase button.
    void Build(const std::vector<int>& levels, const std::vector<std::int64_t>& prices, std::int64_t cash) {
        Make("Money", [&](engine::Entity& e) { money = e.AddComponent<TreasureMoneyManager>(); });
        Make("Factory", [&](engine::Entity& e) {
            auto* f = e.AddComponent<ToolFactory>();
            // Strength is 5 plus the level, so an attribute value tells which asset is equipped:
            // level 1 gives 6.
            for (int lv : levels) f->toolList.push_back(Level(ToolType::Shovel, lv, 5.0f + lv));
        });
        Make("Tools", [&](engine::Entity& e) {
            e.AddComponent<TreasureToolManager>();
            Make("Shovel", [&](engine::Entity& s) {
                shovel = s.AddComponent<TreasureTool>();
                // Looks the asset up through the factory singleton, so the Factory object has to
                // exist before this one is made.
                shovel->currentTool = ToolFactory::Instance()->GetToolRef(ToolType::Shovel, 0);
            }, &e);
        });
        Make("Region", [&](engine::Entity& e) {
            region = e.AddComponent<ShopRegion>();
            region->treasureTool.Reset(shovel);
            region->prices = prices;
            // Labels are pushed in price order, so labels[i] belongs to prices[i], and index i is
            // also the tool level that price buys.
            for (std::size_t i = 0; i < prices.size(); ++i)
                Make("Label", [&](engine::Entity& l) {
                    auto* m = l.AddComponent<ShopMessage>();
                    m->priceText.Reset(l.AddComponent<engine::ui::WorldText>());
                    m->checkedSprite.Reset(world->CreateEntity("Check", &l));
                    labels.push_back(m);
                }, &e);
        });
        Make("Prompt", [&](engine::Entity& e) {
            promptText = e.AddComponent<engine::ui::Text>();
            e.AddComponent<UI::TextPrompt>()->text.Reset(promptText);
        });
        Make("Buy", [&](engine::Entity& e) {
            button = e.AddComponent<PurchaseButton>();
            description = e.AddComponent<engine::ui::Text>();
            button->descriptionText.Reset(description);
            button->button.Reset(e.AddComponent<engine::ui::Button>());
        });
        // No InitChildUI object exists in this world, so the button is set up by a direct call.
        button->InitUI();
        // Only the money object is in the save list. Tool levels therefore stay out of the stored
        // save, and the load and save test calls the tool manager directly.
        Manager({money->GetEntity()});
        Frame();  // the first load
        Frame();
        // Set after the first load, which could otherwise replace the amount, and without
        // notifying so that the starting cash sets nothing off.
        money->money.SetValueWithoutNotify(cash);
    }
    void Enter() { EventSystems::EventBus::EventTrigger<ShopRegion*>(TreasureString::OnPlayerEnterShopRegion, region); }
    void Leave() { EventSystems::EventBus::EventTrigger<ShopRegion*>(TreasureString::OnPlayerExitShopRegion, region); }
    // Ownership is read from the label's check mark, so this tests what the player sees rather
    // than the shovel's own level.
    bool Owned(std::size_t i) const { return labels[i]->checkedSprite->ActiveSelf(); }
};

// A lookup returns the highest level not above the one asked for. Below the lowest asset it
// returns that lowest one, and a type without assets gives null.
TEST(TreasureToolFactory, LevelLookupFallsBackToTheNearestLower) {
    engine::World world;
    world.CreateEmptyScene("Treasure");
    engine::Entity* e = world.CreateEntity("Factory");
    // Kept inactive while the list is filled, so the factory's creation step sees the whole list
    // when the object is activated.
    e->SetActive(false);
    auto* f = e->AddComponent<ToolFactory>();
    for (int lv : {1, 3, 4}) f->toolList.push_back(Level(ToolType::Detector, lv, 0));
    // A null entry in the list must not stop the later ones from being read.
    f->toolList.push_back(nullptr);
    engine::LogCapture log;
    f->toolList.push_back(Level(ToolType::Detector, 3, 9));
    e->SetActive(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ToolFactory: duplicate tool for type Detector level 3"), 1);
    // Pairs of asked and returned level over assets 1, 3 and 4: 2 falls back to 1, 9 falls back to
    // 4, and 0 and -5 rise to 1.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 3}, {4, 4}, {9, 4}, {0, 1}, {-5, 1}};
    for (auto [asked, got] : cases) {
        ASSERT_NE(f->GetTool(ToolType::Detector, asked), nullptr) << asked;
        EXPECT_EQ(f->GetTool(ToolType::Detector, asked)->level, got) << asked;
    }
    EXPECT_EQ(f->GetTool(ToolType::Shovel, 0), nullptr);
}

// Walks the shovel from level 0 to 2. The price of an upgrade is the one at the index of the next
// level, so going to level 1 costs prices[1], and 150 - 100 leaves 50.
TEST_F(Tools, BuyLevelsUntilTheLast) {
    Build({0, 1, 2}, {0, 100, 500}, 150);
    EXPECT_EQ(region->level, 0);
    EXPECT_TRUE(Owned(0));
    EXPECT_FALSE(Owned(1));
    EXPECT_EQ(labels[1]->priceText->text, "$100");
    Enter();
    EXPECT_TRUE(button->GetEntity()->ActiveSelf());
    // The text says that the upgrade needs $100.
    EXPECT_EQ(description->text, "升级需要$100");
    button->OnPurchaseButtonClicked();
    EXPECT_EQ(shovel->level(), 1);
    EXPECT_EQ(money->money.Value(), 50);
    EXPECT_FLOAT_EQ(shovel->GetAttributeValue(AttributeName::Shovel_Strength), 6.0f);
    EXPECT_TRUE(Owned(1));
    EXPECT_FALSE(button->GetEntity()->ActiveSelf()) << "hidden after a purchase";
    // No frame has run since the click, so the purchase itself must have written the save.
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["money"], 50);

    // The purchase hid the button, so the region is entered again to show it with the next price.
    Enter();
    EXPECT_EQ(description->text, "升级需要$500");
    button->OnPurchaseButtonClicked();
    // The prompt says there is not enough money: 50 is less than 500, and both level and cash stay
    // as they were.
    EXPECT_EQ(promptText->text, "金币不足");
    EXPECT_EQ(shovel->level(), 1);
    money->money.Value(600);
    // A refused purchase leaves the button usable, so the same click works once the cash is there:
    // 600 - 500 leaves 100.
    button->OnPurchaseButtonClicked();
    EXPECT_EQ(shovel->level(), 2);
    EXPECT_EQ(money->money.Value(), 100);
    Enter();
    // The text says the highest level is reached. The button still shows, but a click only prompts
    // and takes no money.
    EXPECT_EQ(description->text, "已满级");
    button->OnPurchaseButtonClicked();
    EXPECT_EQ(promptText->text, "已满级");
    EXPECT_EQ(money->money.Value(), 100);
    Leave();
    EXPECT_FALSE(button->GetEntity()->ActiveSelf());
}

// A gap in the levels or more prices than levels: the next level doesn't
// exist, so nothing is charged and the shop says so.
TEST_F(Tools, NoChargeForALevelThatIsNotThere) {
    struct Case {
        const char* what;
        std::vector<int> levels;
        std::vector<std::int64_t> prices;
        int startLevel;
    };
    // In both cases prices[2] is 20 but no level 2 asset exists. The factory would answer a
    // request for level 2 with level 1, so neither a price nor a non-null lookup proves that the
    // next level is there.
    const Case cases[] = {{"a gap after level 1", {0, 1, 3}, {0, 10, 20, 30}, 1},
                          {"more prices than levels", {0, 1}, {0, 10, 20}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own world, so the two factories and managers never share one. The
        // labels are cleared because Build appends to them and the old pointers belong to the
        // previous world.
        world = std::make_unique<engine::World>();
        world->CreateEmptyScene("Treasure");
        labels.clear();
        Build(c.levels, c.prices, 1000);
        shovel->EquipTool(c.startLevel);
        // EquipTool was called directly rather than through the shop, so the region is told to
        // read the shovel's level again.
        region->Refresh();
        // -1 means there is nothing to buy, which keeps it apart from a price of 0.
        EXPECT_EQ(region->GetNeedPrice(), -1);
        Enter();
        EXPECT_EQ(description->text, "已满级");
        button->OnPurchaseButtonClicked();
        EXPECT_EQ(money->money.Value(), 1000);
        EXPECT_EQ(shovel->level(), c.startLevel);
        EXPECT_EQ(promptText->text, "已满级");
    }
}

// Loading goes through the same nearest-lower lookup as the factory, so a save from a larger
// catalogue still gives a usable tool.
TEST_F(Tools, SavedLevelsLoadToTheNearestAsset) {
    Build({0, 1, 2, 3}, {0, 1, 2, 3}, 0);
    TreasureToolManager* m = TreasureToolManager::Instance();
    TreasureSaveData d;
    // The detector entry matches no tool in this world and must be passed over without touching
    // the shovel. Level 5 falls back to asset 3.
    d.toolSaveDataList = {{ToolType::Detector, 2}, {ToolType::Shovel, 5}};
    m->Load(d);
    EXPECT_EQ(shovel->level(), 3) << "level 5 beyond the assets";
    Frame();
    region->Refresh();
    EXPECT_EQ(region->level, 3);
    // A tool missing from the save goes back to level 0 instead of keeping the level 3 it had.
    m->Load(TreasureSaveData{});
    EXPECT_EQ(shovel->level(), 0) << "no entry for the shovel";
    shovel->EquipTool(2);
    TreasureSaveData out = m->Save(TreasureSaveData{});
    // One entry, because the shovel is the only tool built here. The detector entry loaded earlier
    // is not carried over.
    ASSERT_EQ(out.toolSaveDataList.size(), 1u);
    EXPECT_EQ(out.toolSaveDataList[0].toolType, ToolType::Shovel);
    EXPECT_EQ(out.toolSaveDataList[0].level, 2);
}

// Three tail models on one character, with both managers and the income attribute on a single
// object.
class Tails : public TreasureFixture {
  protected:
    TreasureMoneyManager* money = nullptr;
    TreasureTailManager* tails = nullptr;
    TreasureAttribute* income = nullptr;
    std::vector<TreasureTail*> models;

    void SetUp() override {
        TreasureFixture::SetUp();
        engine::Entity* m = Make("Managers", [&](engine::Entity& e) {
            money = e.AddComponent<TreasureMoneyManager>();
            tails = e.AddComponent<TreasureTailManager>();
            income = e.AddComponent<TreasureAttribute>();
        });
        Make("Tails", [&](engine::Entity& e) {
            e.AddComponent<TreasureTails>()->speedAttribute.Reset(income);
            // The order matters to the tests: index 0 is the normal tail, 1 and 2 are the gold
            // pair. Their different values show which of the two sets the income.
            const std::pair<TailType, float> list[] = {
                {TailType::Normal, 1.2f}, {TailType::Gold, 3.0f}, {TailType::Gold, 3.5f}};
            for (auto [type, value] : list)
                Make("Tail", [&](engine::Entity& t) {
                    auto* tail = t.AddComponent<TreasureTail>();
                    tail->tailType = type;
                    tail->tailValue = value;
                    models.push_back(tail);
                }, &e);
        });
        // This object carries both the money and the tail manager, so a purchase stores the cash
        // and the worn tail together.
        Manager({m});
        Frame();
    }
    bool Shown(int i) const { return models[static_cast<std::size_t>(i)]->GetEntity()->ActiveSelf(); }

    // A card with its two buttons, as the tail panel has them.
    TTailSet* Card(TailType type, int price, TEquipTailButton** equip, TPurchaseTailButton** buy) {
        // Tail type and price are set on the card alone. The two buttons sit under it as children
        // and share its Button references, so the card can show one and hide the other.
        TTailSet* set = nullptr;
        Make("Card", [&](engine::Entity& e) {
            set = e.AddComponent<TTailSet>();
            set->tailType = type;
            set->price = price;
            Make("Buy", [&](engine::Entity& b) {
                set->purchaseButton.Reset(b.AddComponent<engine::ui::Button>());
                *buy = b.AddComponent<TPurchaseTailButton>();
                (*buy)->button = set->purchaseButton;
                (*buy)->nameText.Reset(b.AddComponent<engine::ui::Text>());
                (*buy)->nameText->text = "黄金尾巴";
            }, &e);
            Make("Equip", [&](engine::Entity& b) {
                set->equipButton.Reset(b.AddComponent<engine::ui::Button>());
                *equip = b.AddComponent<TEquipTailButton>();
                (*equip)->button = set->equipButton;
                (*equip)->text.Reset(b.AddComponent<engine::ui::Text>());
            }, &e);
        });
        set->InitUI();
        (*equip)->InitUI();
        return set;
    }
};

// Follows one gold tail through a refused purchase, a purchase, and two loads that take it away
// again. With no tail worn the income factor is 1.
TEST_F(Tails, BuyEquipAndTheIncomeFactor) {
    EXPECT_FLOAT_EQ(income->Value(), 1.0f);
    TEquipTailButton* equip = nullptr;
    TPurchaseTailButton* buy = nullptr;
    TTailSet* gold = Card(TailType::Gold, 1000, &equip, &buy);

    // One short of the price of 1000, to pin the limit.
    money->money.SetValueWithoutNotify(999);
    buy->OnPurchaseButtonClick();
    EXPECT_FALSE(tails->Owns(TailType::Gold)) << "not enough money";
    EXPECT_EQ(money->money.Value(), 999);

    money->money.SetValueWithoutNotify(1500);
    buy->OnPurchaseButtonClick();
    EXPECT_TRUE(tails->Owns(TailType::Gold));
    EXPECT_EQ(tails->currentTailType, TailType::Gold) << "a bought tail is equipped at once";
    EXPECT_EQ(money->money.Value(), 500);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1) && Shown(2)) << "both gold tails show";
    // The two gold values are neither added nor multiplied; 3.5 simply replaces 3.0.
    EXPECT_FLOAT_EQ(income->Value(), 3.5f) << "the later tail's value";
    EXPECT_FALSE(gold->purchaseButton->GetEntity()->ActiveSelf());
    EXPECT_TRUE(gold->equipButton->GetEntity()->ActiveSelf());
    EXPECT_EQ(equip->text->text, "已装备");
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["money"], 500);
    // The worn tail is stored as a number, 4 for gold, so renumbering TailType would change what
    // existing saves mean.
    EXPECT_EQ((*Stored())["currentTailType"], 4);

    // Equipping a tail not owned changes nothing.
    tails->EquipTail(TailType::Normal);
    EXPECT_EQ(tails->currentTailType, TailType::Gold);

    // Loads replace the owned tails and the worn one.
    TreasureSaveData none;
    none.unlockedTailTypes = {TailType::Normal};
    none.currentTailType = TailType::Normal;
    tails->Load(none);
    EXPECT_TRUE(Shown(0));
    EXPECT_FLOAT_EQ(income->Value(), 1.2f);
    // The label goes from "equipped" back to "equip", so the load has to refresh the card as well
    // as the models.
    EXPECT_EQ(equip->text->text, "装备");
    EXPECT_TRUE(equip->button->IsInteractable());
    EXPECT_TRUE(gold->purchaseButton->GetEntity()->ActiveSelf()) << "the gold tail is no longer owned";
    // The normal tail stays in the owned list here, so this shows that owning a tail without
    // wearing it gives no bonus.
    none.currentTailType = TailType::None;
    tails->Load(none);
    EXPECT_FALSE(Shown(0) || Shown(1) || Shown(2));
    EXPECT_FLOAT_EQ(income->Value(), 1.0f) << "a tail that isn't worn doesn't count";
}

}  // namespace
}  // namespace treasuretest
