/*
 * Checks what raises the course's rewards, meaning the coin multiplier with its pet, potion and
 * double-coin factors, the doubled jump gain, and the shoes. Each test builds a small world by
 * hand, sets the references a scene would set, drives the components through their methods or
 * buttons, and reads back values, labels and the stored save. The multiplier tests check the
 * product of the factors and that a boost granted or loaded twice counts once. The shoe tests
 * share one Build() with a player, a four-shoe shop and a display, and then follow a choice from
 * slot to purchase to the models on the feet. Save tests register the holder with Manager and run
 * a frame before they change anything.
 */
#include <gtest/gtest.h>

#include "bridge/ad_manager.h"
#include "engine/host/host.h"
#include "engine/host/scripted_host.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "games/jump/jump_value.h"
#include "games/jump/pets.h"
#include "games/jump/shoes.h"
#include "jcourse_fixture.h"
#include "ui/init/ui_init.h"

using namespace Jumps;
using jcoursetest::JumpCourseFixture;
using jcoursetest::kCoinId;

namespace {

// ---- coin multiplier and boosts --------------------------------------------------------------

class MultiplierTest : public JumpCourseFixture {
  protected:
    // Pets 1, 2, 3 ... with the given coin bonuses, and the buff the pets beside the player add.
    std::unique_ptr<JumpPetBuff> PetBuff(JumpMoneyMultiplier& m, const std::vector<float>& bonuses) {
        // The data and the equipped list below use the same ids, i + 1, so bonuses {1.5, 1.0}
        // become pets 1 and 2 and both are found. An empty list still makes a factory, one without
        // pets.
        Make("Pets", [&](engine::Entity& e) {
            auto* f = e.AddComponent<JumpPetFactory>();
            for (std::size_t i = 0; i < bonuses.size(); ++i) {
                auto pet = std::make_shared<JumpPetSO>();
                pet->itemType = static_cast<JumpPetEnum>(i + 1);
                pet->multiplier = bonuses[i];
                f->itemDatas.push_back(pet);
            }
        });
        auto buff = std::make_unique<JumpPetBuff>(nullptr);
        PetList equipped;
        for (std::size_t i = 0; i < bonuses.size(); ++i) equipped.push_back(static_cast<JumpPetEnum>(i + 1));
        buff->OnEquippedPetsChanged(equipped);
        // The multiplier gets a raw pointer while the caller owns the buff, so the caller must
        // keep it alive until it calls RemoveBuff.
        m.AddBuff(buff.get());
        return buff;
    }
};

// The pet bonuses are added, not multiplied, and the sum is held at 1 or more; the potion and the
// double coins then each double it. The sixth row gives (1.5 + 1.0) * 2 * 2 = 10.
TEST_F(MultiplierTest, PetsPotionAndDoubleCoinsMultiplyTheCoins) {
    struct Row {
        std::vector<float> pets;
        bool potion, doubleCoin;
        float expected;
    };
    const Row rows[] = {
        {{}, false, false, 1.0f},
        {{0.5f, 0.5f}, false, false, 1.0f},  // max(1, 1.0)
        {{0.2f}, false, false, 1.0f},        // never below x1
        {{1.5f, 1.0f}, false, false, 2.5f},
        {{1.5f, 1.0f}, true, false, 5.0f},
        {{1.5f, 1.0f}, true, true, 10.0f},
        {{}, false, true, 2.0f},
    };
    for (const Row& r : rows) {
        // A fresh world per row keeps the pets, potion and offer of one row out of the next.
        NewWorld();
        JumpMoneyMultiplier* m = Multiplier(1.0f);
        auto buff = PetBuff(*m, r.pets);
        m->SetDoubleIndex(r.potion ? 1 : 0);
        DoubleCoin* offer = nullptr;
        Make("Offer", [&](engine::Entity& e) {
            offer = e.AddComponent<DoubleCoin>();
            offer->jumpMoneyMultiplier = m;
        });
        // Rows without the boost still create the offer, which shows that its mere presence leaves
        // the multiplier alone.
        if (r.doubleCoin) offer->GetDoubleCoin();
        EXPECT_FLOAT_EQ(m->AttributeValue(), r.expected) << r.pets.size() << " pets, potion " << r.potion;
        // The buff dies at the end of this pass while the multiplier lives on in the world, so it
        // has to be taken out first.
        m->RemoveBuff(buff.get());
    }
}

TEST_F(MultiplierTest, DoubleCoinsAreKeptForGoodAndNeverStackTwice) {
    JumpMoneyMultiplier* m = Multiplier(1.0f);
    engine::ui::Button* button = nullptr;
    engine::ui::Image* icon = nullptr;
    engine::ui::Text* label = nullptr;
    DoubleCoin* offer = nullptr;
    engine::Entity* holder = Make("Offer", [&](engine::Entity& e) {
        button = e.AddComponent<engine::ui::Button>();
        label = world->CreateEntity("Label", &e)->AddComponent<engine::ui::Text>();
        icon = world->CreateEntity("Icon", &e)->AddComponent<engine::ui::Image>();
        offer = e.AddComponent<DoubleCoin>();
        offer->jumpMoneyMultiplier = m;
        offer->button = button;
        offer->icon = icon;
    });
    // The holder is registered and a frame runs before the reward, so the save under test begins
    // without the boost.
    Manager({holder});
    Frame();
    offer->GetDoubleCoin();
    offer->GetDoubleCoin();  // a second reward: still one doubling
    EXPECT_FLOAT_EQ(m->AttributeValue(), 2.0f);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(label->text, "已双倍金币");
    EXPECT_EQ(icon->color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    // No frame passes between the reward and this read, so granting the boost has to write the
    // save by itself. The assertion also guards the dereference below.
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["hasDoubleCoin"], true);

    // After a restart the load applies it again, once.
    NewWorld();
    // The multiplier starts at 1 again in the new world; the 2 expected below can come only from
    // the loaded flag.
    m = Multiplier(1.0f);
    holder = Make("Offer", [&](engine::Entity& e) {
        button = e.AddComponent<engine::ui::Button>();
        offer = e.AddComponent<DoubleCoin>();
        offer->jumpMoneyMultiplier = m;
        offer->button = button;
    });
    Manager({holder});
    Frame();
    EXPECT_TRUE(offer->hasDoubleCoin);
    EXPECT_FALSE(button->interactable);
    EXPECT_FLOAT_EQ(m->AttributeValue(), 2.0f);
    // Loading a set flag onto an offer that already has the boost must change nothing: the value
    // stays 2 and does not become 4.
    JumpSaveData again;
    again.hasDoubleCoin = true;
    offer->Load(again);
    EXPECT_FLOAT_EQ(m->AttributeValue(), 2.0f);
}

TEST_F(MultiplierTest, DoubleJumpValueDoublesTheGainAndSurvivesALoad) {
    ::JumpValue* value = nullptr;
    DoubleJumpValue* offer = nullptr;
    engine::Entity* holder = Make("Offer", [&](engine::Entity& e) {
        value = e.AddComponent<::JumpValue>();
        offer = e.AddComponent<DoubleJumpValue>();
        offer->jumpValue = value;
    });
    EXPECT_FLOAT_EQ(value->GetAddValue(), 1.0f);
    offer->GetDoubleJumpValue();
    EXPECT_FLOAT_EQ(value->GetAddValue(), 2.0f);
    // The save is a plain value held by the test, so it outlives the world that is replaced below.
    JumpSaveData saved = offer->Save(JumpSaveData{});
    EXPECT_TRUE(saved.hasDoubleJumpValue);
    (void)holder;

    NewWorld();
    Make("Offer", [&](engine::Entity& e) {
        value = e.AddComponent<::JumpValue>();
        offer = e.AddComponent<DoubleJumpValue>();
        offer->jumpValue = value;
    });
    // Load has to pass the flag on to the new JumpValue, not just remember it in the offer; that
    // is why the check looks at the value component.
    offer->Load(saved);
    EXPECT_TRUE(value->isDouble2);
}

// The offer's button asks the host for a video; the host's success message
// grants the boost, and a repeated message grants nothing more.
TEST_F(MultiplierTest, TheVideoOfferGrantsDoubleCoinsThroughTheHost) {
    // Static state outlasts a test, so it is cleared here and again at the end, to keep this test
    // and its neighbours independent.
    AdManager::ResetStatics();
    engine::Settings::Override("cityLookupUrl", "");
    engine::Settings::Override("holidayLookupUrl", "");
    auto host = std::make_shared<engine::ScriptedHost>();
    engine::SetHost(host);
    // The scripted host answers one request with two success messages carrying the call's own
    // argument. The second plays the repeated message.
    host->OnCall("GameVideo1", [](engine::ScriptedHost& h, const engine::ScriptedHost::CallRecord& c) {
        h.Send("AdSuccessCallBack", c.argument, 2);
        h.Send("AdSuccessCallBack", c.argument, 3);
    });
    JumpMoneyMultiplier* m = Multiplier(1.0f);
    DoubleCoin* offer = nullptr;
    Make("Offer", [&](engine::Entity& e) {
        offer = e.AddComponent<DoubleCoin>();
        offer->jumpMoneyMultiplier = m;
    });
    offer->AD();
    // AD() only sends the request; the grant waits for the host's message, which arrives while
    // RunFor advances the world.
    EXPECT_FALSE(offer->hasDoubleCoin) << "not before the video was watched";
    RunFor(0.2f);
    EXPECT_TRUE(offer->hasDoubleCoin);
    // Two success messages arrived, yet the factor is 2 and not 4.
    EXPECT_FLOAT_EQ(m->AttributeValue(), 2.0f);
    offer->AD();  // bought: no second video
    EXPECT_EQ(host->Count("GameVideo1"), 1);
    // The world goes first, so its components are destroyed while the host and the overrides are
    // still in place.
    world.reset();
    engine::SetHost(nullptr);
    engine::Settings::ClearOverrides();
    AdManager::ResetStatics();
}

// ---- shoes -----------------------------------------------------------------------------------

class ShoeTest : public JumpCourseFixture {
  protected:
    std::vector<std::shared_ptr<ShooseSO>> shoes;
    Items::Inventory* inventory = nullptr;
    ::JumpValue* value = nullptr;
    EquipShoose* equip = nullptr;
    ShoosePanel* panel = nullptr;
    ShooseDisplay* display = nullptr;
    ShooseDisplayButton* buttons = nullptr;
    engine::ui::Button* purchase = nullptr;
    engine::ui::Button* equipButton = nullptr;
    engine::ui::Text* equipLabel = nullptr;
    engine::ui::Text* promptText = nullptr;
    std::vector<JumpShoose*> markers;

    // Builds the player before the shop, because the shop's components are given the player's
    // inventory and equipped shoe. The shoes get ids 101 to 104, prices 10, 20, 30 and 40, and
    // multipliers 1.5 to 3.0. It must return void, since gtest's ASSERT macros return from the
    // function they stand in.
    void Build() {
        const float mult[] = {1.5f, 2.0f, 2.5f, 3.0f};
        std::vector<std::shared_ptr<Items::ItemSO>> more;
        for (int i = 0; i < 4; ++i) {
            auto s = std::make_shared<ShooseSO>();
            s->id = 101 + i;
            s->shooseType = static_cast<ShooseType>(i + 1);
            s->price = 10 * (i + 1);
            s->multiplier = mult[i];
            s->maxStack = 1;
            s->worldTemplate = engine::TemplateRef{"templates/jump_course_shoe_yellow.json"};
            shoes.push_back(s);
            // Both lists hold the same objects, so a test can compare the equipped shoe with
            // shoes[i] by pointer.
            more.push_back(s);
        }
        Items(more);
        // The player: inventory, jump value, equipped shoe, two animal models with markers.
        PlayerModle* models = nullptr;
        Make("Player", [&](engine::Entity& e) {
            inventory = e.AddComponent<Items::Inventory>();
            e.AddComponent<InventorySL>()->inventory = inventory;
            value = e.AddComponent<::JumpValue>();
            equip = e.AddComponent<EquipShoose>();
            equip->jumpValue = value;
            models = e.AddComponent<PlayerModle>();
            // Two animals with two feet give four markers, which is the count Worn() reaches when
            // a shoe is on.
            for (int a = 1; a <= 2; ++a) {
                engine::Entity* model = world->CreateEntity("Animal" + std::to_string(a), &e);
                for (int foot = 0; foot < 2; ++foot)
                    markers.push_back(world->CreateEntity("Foot", model)->AddComponent<JumpShoose>());
                models->playerStages.push_back({static_cast<AnimalType>(a), model});
            }
            auto* look = e.AddComponent<ShooseModel>();
            look->playerModel = models;
            look->equipShoose = equip;
        });
        Make("Shop", [&](engine::Entity& root) {
            engine::Entity* tpl = world->CreateEntity("SlotTemplate", &root);
            tpl->AddComponent<engine::ui::Toggle>();
            auto* slot = tpl->AddComponent<ShooseSlot>();
            slot->lockMask = world->CreateEntity("Lock", tpl)->AddComponent<engine::ui::Image>();
            slot->selectedMask = world->CreateEntity("Selected", tpl)->AddComponent<engine::ui::Image>();
            slot->bottomPriceText = world->CreateEntity("Price", tpl)->AddComponent<engine::ui::Text>();
            // The template is a pattern for the slots and stays inactive, so it does not show up
            // as a fifth slot.
            tpl->SetActive(false);
            engine::Entity* grid = world->CreateEntity("Grid", &root);
            // The group may have no slot switched on, so the shop can stand with nothing chosen.
            grid->AddComponent<engine::ui::ToggleGroup>()->allowSwitchOff = true;
            engine::Entity* d = world->CreateEntity("Display", &root);
            display = d->AddComponent<ShooseDisplay>();
            display->mutiplier = world->CreateEntity("Multiplier", d)->AddComponent<engine::ui::Text>();
            display->price = world->CreateEntity("Price", d)->AddComponent<engine::ui::Text>();
            purchase = world->CreateEntity("Buy", &root)->AddComponent<engine::ui::Button>();
            engine::Entity* eq = world->CreateEntity("Equip", &root);
            equipButton = eq->AddComponent<engine::ui::Button>();
            equipLabel = world->CreateEntity("Label", eq)->AddComponent<engine::ui::Text>();
            engine::Entity* p = world->CreateEntity("Prompt", &root);
            auto* prompt = p->AddComponent<UI::JumpTextPrompt>();
            promptText = p->AddComponent<engine::ui::Text>();
            prompt->text = promptText;
            buttons = root.AddComponent<ShooseDisplayButton>();
            buttons->purchaseButton = purchase;
            buttons->equipButton = equipButton;
            buttons->display = display;
            buttons->inventory = inventory;
            buttons->coinData = coin;
            buttons->equipShoose = equip;
            buttons->jumpTextPrompt = prompt;
            panel = root.AddComponent<ShoosePanel>();
            panel->slotTemplate = tpl;
            panel->slotParent = grid;
            panel->display = d;
            panel->itemFactory = items;
            panel->inventory = inventory;
            // Added last, when the panel and the buttons already have their references, because
            // the initialisation fills the slot list from them.
            root.AddComponent<UI::InitChildUI>();
        });
        ASSERT_EQ(panel->slotList.size(), 4u);
    }

    ShooseSlot* Slot(int i) const { return panel->SlotAt(static_cast<std::size_t>(i)); }
    // Switches the toggle itself instead of calling the panel, so the selection takes the path a
    // player's click would.
    void Select(int i) { Slot(i)->toggle.Get()->SetIsOn(true); }
    // Ownership is asked before the lock, so an owned slot reads "owned" whatever its lock flag
    // says.
    std::vector<std::string> States() const {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i) {
            const ShooseSlot* s = Slot(i);
            out.push_back(s->hasItem ? "owned" : (s->IsLocked ? "locked" : "on sale"));
        }
        return out;
    }
    // Counts the objects hanging below the foot markers, so it measures what the models show and
    // not what the equip component claims.
    int Worn() const {
        int n = 0;
        for (auto* m : markers) n += static_cast<int>(m->GetEntity()->Children().size());
        return n;
    }
};

TEST_F(ShoeTest, ShoesAreSoldStrictlyInShopOrder) {
    Build();
    EXPECT_EQ(States(), (std::vector<std::string>{"on sale", "locked", "locked", "locked"}));
    EXPECT_EQ(Slot(0)->bottomPriceText.Get()->text, "10");
    EXPECT_TRUE(Slot(1)->lockMask.Get()->GetEntity()->ActiveSelf());
    // Owning 102 alone puts 103 on sale and locks 101, although 101 was not bought: the shop goes
    // on from the owned shoe and does not return to gaps before it.
    inventory->SetItems({{102, 1}});  // a save that owns B only
    EXPECT_EQ(States(), (std::vector<std::string>{"locked", "owned", "on sale", "locked"}));
    EXPECT_FALSE(Slot(2)->lockMask.Get()->GetEntity()->ActiveSelf());

    // A locked slot selects nothing: the display closes.
    Select(2);
    EXPECT_TRUE(display->GetEntity()->ActiveSelf());
    // Slot 3 is still locked, so choosing it must also close the display that slot 2 opened.
    Select(3);
    EXPECT_FALSE(display->GetEntity()->ActiveSelf());
}

TEST_F(ShoeTest, ExactPriceBuysEquipsAndSaves) {
    Build();
    Manager({inventory->GetEntity()});
    Frame();
    // 30 coins cover exactly the first two prices, 10 + 20, so both purchases end on the boundary
    // of what can be paid.
    inventory->AddItem(kCoinId, 30);
    Select(0);
    ASSERT_TRUE(purchase->GetEntity()->ActiveSelf());
    buttons->OnPurchase();  // 20 left: exactly B's price
    Select(1);
    EXPECT_EQ(display->mutiplier.Get()->text, "x2.0");
    buttons->OnPurchase();
    EXPECT_EQ(Coins(*inventory), 0);
    EXPECT_EQ(States(), (std::vector<std::string>{"owned", "owned", "on sale", "locked"}));
    // Buying also equips: the second shoe replaces the first, and its multiplier of 2.0 replaces
    // 1.5 instead of adding to it.
    EXPECT_EQ(equip->currentShoose, shoes[1]);
    EXPECT_FLOAT_EQ(value->shooseMultiply, 2.0f);
    EXPECT_FALSE(purchase->GetEntity()->ActiveSelf());
    EXPECT_TRUE(equipButton->GetEntity()->ActiveSelf());
    EXPECT_EQ(equipLabel->text, "已装备");
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["equippedShooseId"], 102);
    // The equipped shoe changes at once, but the models follow on the next frame, so the count
    // needs this step.
    Frame();
    EXPECT_EQ(Worn(), 4) << "every animal model wears it";
}

TEST_F(ShoeTest, TooFewCoinsChangeNothing) {
    Build();
    // One coin short of the price of 10. A refused purchase must take no coins, add no item and
    // equip nothing, and it tells the player why.
    inventory->AddItem(kCoinId, 9);
    Select(0);
    buttons->OnPurchase();
    EXPECT_EQ(promptText->text, "金币不足！");
    EXPECT_EQ(Coins(*inventory), 9);
    EXPECT_FALSE(inventory->HasItem(101));
    EXPECT_EQ(equip->currentShoose, nullptr);
}

TEST_F(ShoeTest, TheEquipButtonOnTheWornShoeTakesItOff) {
    Build();
    UI::InitChildUI::InitAll(*panel->GetEntity());  // a second UI root above the shop: wired once all the same
    ASSERT_EQ(panel->slotList.size(), 4u);
    inventory->AddItem(kCoinId, 10);
    Select(0);
    buttons->OnPurchase();
    Frame();
    ASSERT_EQ(Worn(), 4);
    // One press must toggle once. Had the second initialisation connected the button again, the
    // shoe would come off and go straight back on.
    equipButton->Press();  // the displayed shoe is the worn one
    // Taking the shoe off resets the multiplier to 1 immediately; the models lose it on the
    // following frame.
    EXPECT_EQ(equip->currentShoose, nullptr);
    EXPECT_FLOAT_EQ(value->shooseMultiply, 1.0f);
    EXPECT_EQ(equipLabel->text, "装备");
    Frame();
    EXPECT_EQ(Worn(), 0);
    buttons->OnEquip();  // and on again
    EXPECT_EQ(equip->currentShoose, shoes[0]);
    EXPECT_FLOAT_EQ(value->shooseMultiply, 1.5f);
}

TEST_F(ShoeTest, ASavedIdThatIsNoShoeLeavesThePlayerBarefoot) {
    Build();
    JumpSaveData data;
    // This id does exist among the items, so finding an item is not enough: it must also be a
    // shoe, otherwise nothing is equipped and the multiplier stays 1.
    data.equippedShooseId = kCoinId;  // the coin, not a shoe
    equip->Load(data);
    EXPECT_EQ(equip->currentShoose, nullptr);
    EXPECT_FLOAT_EQ(value->shooseMultiply, 1.0f);
    data.equippedShooseId = 103;
    equip->Load(data);
    EXPECT_FLOAT_EQ(value->shooseMultiply, 2.5f);
    // The valid id 103 is the third shoe, x2.5, and saving gives back the same id, so a load
    // followed by a save keeps the choice.
    EXPECT_EQ(equip->Save(JumpSaveData{}).equippedShooseId, 103);
}

}  // namespace
