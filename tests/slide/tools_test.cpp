/*
 * Builds a complete tool shop in code and drives it the way a player would: click a slot, then buy
 * or arm through the buttons. Ownership and the equipped index live in the unlock component, money
 * in the money manager, and the speed and back object in the equipment, so the tests compare all
 * of these with the slot states after each action. A stored save has to be written before the
 * first frame, because that frame runs the start steps and the load. The save counts tools in two
 * ways: owned tools by type number from 1, the equipped tool by list index from 0.
 */
#include "games/slide/tools.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui/graphic.h"
#include "slide_fixture.h"
#include "ui/widgets/text_prompt.h"

using namespace Slides;
using slidetest::SlideFixture;

namespace {

// A slot: icon, locked look, selection frame, owned mark and name, found by path.
const char* kSlotTemplate = R"({
  "name": "Slot",
  "components": [{"type": "Slides.ShopSlot", "fields": {
      "iconImage": "@icon", "blackMask": "@mask", "selectedMask": "@selected", "check": "@check",
      "nameText": "@name"}}, {"type": "ui.Button"}],
  "children": [
    {"id": "icon", "name": "Icon", "components": [{"type": "ui.Image"}]},
    {"id": "mask", "name": "Mask", "components": [{"type": "ui.Image"}]},
    {"id": "selected", "name": "Selected", "components": [{"type": "ui.Image"}]},
    {"id": "check", "name": "Check", "components": [{"type": "ui.Image"}]},
    {"id": "name", "name": "Name", "components": [{"type": "ui.Text"}]}
  ]
})";

}  // namespace

class ToolShopTest : public SlideFixture {
  protected:
    // Equipment, unlock and buttons all hold this same channel. With separate channels a tool
    // armed from the buttons would not reach the other two.
    std::shared_ptr<EventSystems::EventSO> armChannel = Channel();
    std::vector<std::shared_ptr<ShopItemSO>> tools;
    SlideAttributes* attrs = nullptr;
    Equipment* equipment = nullptr;
    PlayerUnlock* unlock = nullptr;
    MoneyManager* money = nullptr;
    ToolShop* shop = nullptr;
    ToolShopDisplay* display = nullptr;
    ToolShopButtons* buttons = nullptr;
    engine::Entity* backObjs[5]{};
    engine::ui::Text* priceText = nullptr;

    void SetUp() override {
        SlideFixture::SetUp();
        // The slot template goes to disk and its folder becomes the content directory, so that the
        // shop's relative path "templates/slot.json" resolves to it when the shop builds its
        // slots.
        std::filesystem::create_directories(root / "content" / "templates");
        std::ofstream(root / "content" / "templates" / "slot.json") << kSlotTemplate;
        engine::SetContentDirOverride(root / "content");
        NewWorld();
        // Types start at 1, so tool i is stored as i + 1 in playerItems. Prices run from 100 to
        // 500 and speeds from 5 to 25: tool 1 has type 2, costs 200 and adds 10.
        for (int i = 0; i < 5; ++i) {
            auto t = std::make_shared<ShopItemSO>();
            t->itemName = "Tool" + std::to_string(i);
            t->itemType = static_cast<ShopItemType>(i + 1);
            t->price = 100 * (i + 1);
            t->addSpeed = 5 * (i + 1);
            t->trailColor = glm::vec4(0.1f * i, 0.5f, 1.0f, 1.0f);
            tools.push_back(t);
        }
        Make("Factory", [&](engine::Entity& e) {
            auto* f = e.AddComponent<ShopItemFactory>();
            for (auto& t : tools) f->itemDatas.push_back(t);
        });
        // The back objects start switched off, so an active one in a test shows that equipping its
        // tool turned it on.
        for (int i = 0; i < 5; ++i) {
            backObjs[i] = Make("Back" + std::to_string(i));
            backObjs[i]->SetActive(false);
        }
        Make("Player", [&](engine::Entity& e) {
            // The attributes go on first, since GetComponent<AddSpeed> below can only find a
            // component that the entity already has.
            attrs = slidetest::AddAttributes(e);
            equipment = e.AddComponent<Equipment>();
            equipment->addSpeed = e.GetComponent<AddSpeed>();
            equipment->onArm = armChannel;
            for (int i = 0; i < 5; ++i)
                equipment->backSlotInfos.push_back({static_cast<ShopItemType>(i + 1), backObjs[i], {}});
        });
        engine::Entity* unlockHolder = Make("Unlock", [&](engine::Entity& e) {
            unlock = e.AddComponent<PlayerUnlock>();
            unlock->onArm = armChannel;
        });
        engine::Entity* moneyHolder =
            Make("Money", [&](engine::Entity& e) { money = e.AddComponent<MoneyManager>(); });
        engine::Entity* slots = Make("Slots");
        Make("Price", [&](engine::Entity& e) { priceText = e.AddComponent<engine::ui::Text>(); });
        Make("Display", [&](engine::Entity& e) {
            display = e.AddComponent<ToolShopDisplay>();
            display->priceText = priceText;
        });
        Make("Buttons", [&](engine::Entity& e) {
            buttons = e.AddComponent<ToolShopButtons>();
            buttons->moneyManager = money;
            buttons->onArm = armChannel;
        });
        // The display is made before the buttons exist, so this link is set afterwards.
        display->buttons = buttons;
        Make("Shop", [&](engine::Entity& e) {
            shop = e.AddComponent<ToolShop>();
            shop->slotTemplate.path = "templates/slot.json";
            shop->slotRoot = slots;
            shop->display = display;
            shop->unlock = unlock;
        });
        Manager({moneyHolder, unlockHolder});
    }
    // The content override outlives a single world, so it is cleared here. Otherwise later tests
    // would look for their content in this test's folder.
    void TearDown() override {
        engine::SetContentDirOverride({});
        SlideFixture::TearDown();
    }

    // States come in slot order, which is also the order of the tools list, so a test can compare
    // the whole row at once.
    std::vector<ShopItemState> States() const {
        std::vector<ShopItemState> out;
        for (auto& s : shop->slotList) out.push_back(s->state);
        return out;
    }
    ShopSlot* Slot(int i) const { return shop->slotList.at(i).Get(); }
    float Speed() const { return attrs->GetAttributeValue(SlideAttribute::AddSpeed); }

    // A stored save, then the first frame (start steps and the load).
    void StartWith(const std::string& json) {
        LoadSaveSystem::SaveSystem::WriteStored(kSlideSaveName, json);
        Frame();
    }
};

using S = ShopItemState;

// The first tool is CanBuy even with no money: the state tells whose turn it is in the order, and
// affordability shows only in the price colour. The speed of 10 is the base without a tool.
TEST_F(ToolShopTest, NewGameOffersTheFirstTool) {
    Frame();
    ASSERT_EQ(shop->slotList.size(), 5u);
    EXPECT_EQ(States(), (std::vector<S>{S::CanBuy, S::Locked, S::Locked, S::Locked, S::Locked}));
    EXPECT_FALSE(equipment->HasArm());
    EXPECT_FLOAT_EQ(Speed(), 10.0f);
    EXPECT_EQ(Slot(0)->nameText->text, "Tool0");
}

TEST_F(ToolShopTest, LoadRestoresOwnershipAndTheEquippedTool) {
    // playerItems holds types and currentArmIndex a list index, so 1 equips the second tool, whose
    // type is 2. The fourth tool is on offer because the first three are owned.
    StartWith(R"({"money": 5, "playerItems": [1, 2, 3], "currentArmIndex": 1})");
    EXPECT_EQ(States(), (std::vector<S>{S::CanArm, S::Armed, S::CanArm, S::CanBuy, S::Locked}));
    EXPECT_TRUE(Slot(1)->Selected());
    EXPECT_FALSE(Slot(0)->Selected());
    EXPECT_TRUE(backObjs[1]->ActiveSelf());
    EXPECT_FLOAT_EQ(Speed(), 20.0f);  // 10 + the second tool's 10
}

// Five tools give the indexes 0 to 4. Index 9 must end in an error and empty hands, with the speed
// left at its base of 10.
TEST_F(ToolShopTest, SavedIndexOutsideTheListEquipsNothing) {
    engine::LogCapture log;
    StartWith(R"({"playerItems": [1], "currentArmIndex": 9})");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ItemFactory: GetItemSO: index 9 is out of range"));
    EXPECT_FALSE(equipment->HasArm());
    EXPECT_FLOAT_EQ(Speed(), 10.0f);
}

TEST_F(ToolShopTest, BuyingWithExactlyThePriceEquipsAndUnlocksTheNext) {
    StartWith(R"({"money": 100})");
    Slot(0)->Click();
    EXPECT_TRUE(display->GetEntity()->ActiveSelf());
    // White means affordable. The price of 100 equals the money, so this pins the comparison as
    // "at least", not "more than".
    EXPECT_EQ(priceText->color, glm::vec4(1.0f));
    buttons->Buy();
    EXPECT_EQ(money->money, 0);
    EXPECT_TRUE(unlock->Owns(ShopItemType::Donut));
    EXPECT_EQ(unlock->currentArmIndex, 0);
    // Buying also arms the tool: base 10 plus its 5 gives 15, with no separate call to Arm.
    EXPECT_FLOAT_EQ(Speed(), 15.0f);
    EXPECT_EQ(States(), (std::vector<S>{S::Armed, S::CanBuy, S::Locked, S::Locked, S::Locked}));
    auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["money"], 0);
    // The same tool is stored as type 1 here and as index 0 below.
    EXPECT_EQ((*stored)["playerItems"], engine::Json::parse("[1]"));
    EXPECT_EQ((*stored)["currentArmIndex"], 0);
}

TEST_F(ToolShopTest, NotEnoughMoneyShowsThePromptAndChangesNothing) {
    UI::TextPrompt* prompt = nullptr;
    engine::Entity* label = Make("PromptText", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); });
    Make("Prompt", [&](engine::Entity& e) {
        prompt = e.AddComponent<UI::TextPrompt>();
        prompt->text = label->GetComponent<engine::ui::Text>();
    });
    // One coin short of the price of 100, the nearest amount that must still be refused.
    StartWith(R"({"money": 99})");
    Slot(0)->Click();
    EXPECT_EQ(priceText->color, glm::vec4(1, 0, 0, 1));
    buttons->Buy();
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->text, "金币不足");
    EXPECT_TRUE(prompt->IsShowing());
    EXPECT_EQ(money->money, 99);
    EXPECT_TRUE(unlock->playerItems.empty());
    EXPECT_EQ(States()[0], S::CanBuy);

    // Re-showing the card follows the money.
    money->AddMoney(1);
    // The price colour is checked after the card is switched off and on, since showing the card
    // compares the price with the money again, now 100 against 100.
    display->GetEntity()->SetActive(false);
    display->GetEntity()->SetActive(true);
    EXPECT_EQ(priceText->color, glm::vec4(1.0f));
}

TEST_F(ToolShopTest, ArmingAnOwnedToolSwapsTheBuffAndSaves) {
    StartWith(R"({"playerItems": [1, 2, 3], "currentArmIndex": 2})");
    // Base 10 plus the third tool's 15.
    EXPECT_FLOAT_EQ(Speed(), 25.0f);
    Slot(0)->Click();
    buttons->Arm();
    // 10 + 5, not 10 + 15 + 5: the old tool's buff has to go before or as the new one comes in.
    // Its back object goes off for the same reason.
    EXPECT_FLOAT_EQ(Speed(), 15.0f);
    EXPECT_TRUE(backObjs[0]->ActiveSelf());
    EXPECT_FALSE(backObjs[2]->ActiveSelf());
    EXPECT_EQ(States(), (std::vector<S>{S::Armed, S::CanArm, S::CanArm, S::CanBuy, S::Locked}));
    EXPECT_EQ((*Stored())["currentArmIndex"], 0);
}

TEST_F(ToolShopTest, LockedSlotsCantBeBoughtOutOfOrder) {
    // Far more than the fourth tool's price of 400, so only the buying order can stop the
    // purchase.
    StartWith(R"({"money": 10000})");
    Slot(3)->Click();  // a locked slot hides the card
    EXPECT_FALSE(display->GetEntity()->ActiveSelf());
    buttons->Buy();
    EXPECT_EQ(money->money, 10000);
    EXPECT_TRUE(unlock->playerItems.empty());
}

TEST_F(ToolShopTest, TrailTakesTheEquippedToolsColour) {
    auto start = Channel();
    SlideTrail* trail = nullptr;
    engine::Entity* particles = Make("Particles");
    Make("Trail", [&](engine::Entity& e) {
        trail = e.AddComponent<SlideTrail>();
        trail->startClimb = start;
        trail->equipment = equipment;
        trail->particleParent = particles;
    });
    StartWith(R"({"playerItems": [1, 2, 3], "currentArmIndex": 2})");
    // The channel is raised after the load, when the equipment already holds tool 2. The trail
    // then takes that tool's colour, red 0.2, which differs from every other tool's.
    start->Invoke();
    EXPECT_EQ(trail->color, tools[2]->trailColor);
}
