// The online scene objects as the Jump scene includes them: the template with
// its reward list, slot template, coin item, channels and widgets.

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "games/jump/jump_value.h"
#include "online_fixture.h"

using namespace Jumps;
using jonlinetest::JumpOnlineFixture;

// Loads the online template as a whole and plays through it, from the red point to the saved
// claims. The template's own slots, coin item and widgets are used, and the test adds just what
// lies outside it: the item factory, the player's inventory and the jump value. These have to be
// connected before Manager and the first frame, after which the clock is set forward and the
// buttons are pressed in the order a player would use.
class JumpOnlineTemplateTest : public JumpOnlineFixture {};

TEST_F(JumpOnlineTemplateTest, TemplatePanelPaysCoinItemsAndRunsTheJumpPotion) {
    Make("Items", [&](engine::Entity& e) {
        // The coin the template's slots pay: the game's own coin item.
        e.AddComponent<Items::ItemFactory>()->itemSOList.push_back(
            world->LoadAsset<Items::ItemSO>("assets/jump/course_coin.json"));
    });
    player = Player();
    inventory = player->GetComponent<Items::Inventory>();
    ::JumpValue* jumpValue = nullptr;
    Make("JumpValue", [&](engine::Entity& e) { jumpValue = e.AddComponent<::JumpValue>(); });
    engine::Entity* online = world->Instantiate(engine::TemplateRef{"templates/jump_online.json"});
    ASSERT_NE(online, nullptr);
    // The scene's overrides.
    online->FindChild("Potions")->GetComponent<JumpValuePotion>()->jumpValue = jumpValue;
    panel = online->FindChild("OnlineUI")->GetComponent<JumpOnlinePanel>();
    ASSERT_NE(panel, nullptr);
    panel->inventory = inventory;
    clock = online->FindChild("OnlineClock")->GetComponent<JumpOnLineManager>();
    Manager({online});
    Frame(0.0f);

    slots.clear();
    for (auto& ref : panel->onlineSlots()) slots.push_back(ref.Get());
    ASSERT_EQ(slots.size(), 8u);
    // 180 s is enough for the first two slots, the coins and the potion, which are claimed below.
    clock->onlineTime = 180;
    RunFor(0.5f);
    EXPECT_TRUE(online->FindChild("OnlineUI/OnlineButton/RedPoint")->GetComponent<engine::ui::Image>()->Enabled());
    online->FindChild("OnlineUI/OnlineButton")->GetComponent<engine::ui::Button>()->Press();
    Frame();
    EXPECT_EQ(slots[0]->rewardText->text, "x100");
    EXPECT_EQ(slots[1]->rewardText->text, "药水10分钟");
    EXPECT_NE(slots[1]->rewardIcon->sprite, nullptr) << "a potion slot shows the potion";
    slots[0]->button->Press();
    slots[1]->button->Press();
    EXPECT_EQ(inventory->GetTotalQuantity(1), 100);
    EXPECT_TRUE(jumpValue->isDouble1) << "the jump potion works from the grant";
    Play(1);
    auto* widget = online->FindChild("OnlineUI/PotionHUD/JumpPotionUI");
    EXPECT_EQ(widget->GetComponent<engine::ui::CanvasGroup>()->alpha, 1.0f);
    // The potion runs for 10 minutes, so one played second leaves 09:59.
    EXPECT_EQ(widget->FindChild("Time")->GetComponent<engine::ui::Text>()->text, "09:59");
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0, 1}));
    // The pass time was taken when the clock stood at 180 and does not follow the second played
    // since.
    EXPECT_EQ((*Stored())["passTime"], 180);
}
