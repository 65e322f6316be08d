// The online scene objects as the Slide scene includes them: the template with
// its reward list, slot template, channels and widgets.

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "online_fixture.h"

using namespace Slides;
using slidetest::OnlineFixture;

class OnlineTemplateTest : public OnlineFixture {};

TEST_F(OnlineTemplateTest, TemplatePanelPaysPotionsAndRedPointWork) {
    MakeMoney();
    engine::Entity* player = Make("Player", [&](engine::Entity& e) { slidetest::AddAttributes(e); });
    engine::Entity* online = world->Instantiate(engine::TemplateRef{"templates/slide_online.json"});
    ASSERT_NE(online, nullptr);
    auto* speed = online->FindChild("Potions")->GetComponent<SpeedPotion>();
    ASSERT_NE(speed, nullptr);
    // The player is not part of the template, so this link has to be set after instantiation, and
    // it is in place before the first frame.
    speed->addSpeed = player->GetComponent<AddSpeed>();  // the scene's override
    clock = online->FindChild("OnlineClock")->GetComponent<OnlineTimeManager>();
    // Just the template's root is given to the manager; the claims of the panel below it reach the
    // store all the same.
    Manager({money->GetEntity(), online});
    Frame(0.0f);

    panel = online->FindChild("OnlineUI")->GetComponent<OnlinePanel>();
    ASSERT_NE(panel, nullptr);
    slots.clear();
    for (auto& ref : panel->onlineSlots()) slots.push_back(ref.Get());
    ASSERT_EQ(slots.size(), 8u) << "one slot per reward of the list";
    EXPECT_EQ(Label(0), "01:00");
    auto* redDot = online->FindChild("OnlineUI/OnlineButton/RedPoint")->GetComponent<engine::ui::Image>();
    EXPECT_FALSE(redDot->Enabled());

    // Set by hand to 180 s, past the 60 s of the first slot; the 0.5 s run gives the red point
    // time to notice. It adds no whole second, so the window opens at exactly 180 and its label
    // reads 03:00.
    clock->onlineTime = 180;
    RunFor(0.5f);
    EXPECT_TRUE(redDot->Enabled()) << "the red point follows the clock while the window is closed";

    // Opening the window records the pass time, so the clock has to be set before this press.
    online->FindChild("OnlineUI/OnlineButton")->GetComponent<engine::ui::Button>()->Press();
    Frame();
    engine::Entity* window = online->FindChild("OnlineUI/Panels/OnlinePanel");
    EXPECT_TRUE(window->ActiveInHierarchy());
    EXPECT_EQ(online->FindChild("OnlineUI/Panels/OnlinePanel/PassTime")->GetComponent<engine::ui::Text>()->text,
              "03:00");
    EXPECT_EQ(slots[0]->rewardText->text, "x200");

    EXPECT_EQ(slots[1]->rewardText->text, "药水10分钟");
    EXPECT_NE(slots[1]->rewardIcon->sprite, nullptr) << "a potion slot shows the potion";
    slots[0]->button->Press();
    slots[1]->button->Press();  // the speed potion
    EXPECT_EQ(money->money, 200);
    EXPECT_EQ(speed->potionRemainTime, 600);
    EXPECT_TRUE(slots[1]->GetEntity()->FindChild("MorePotion") != nullptr);
    // One played second takes the potion from 600 s to 599, shown as 09:59, and is enough for the
    // speed attribute and the HUD widget to pick the potion up.
    Play(1);
    EXPECT_FLOAT_EQ(player->GetComponent<AddSpeed>()->AttributeValue(), 12.0f);
    auto* widget = online->FindChild("OnlineUI/PotionHUD/SpeedPotionUI");
    EXPECT_EQ(widget->GetComponent<engine::ui::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(widget->FindChild("Time")->GetComponent<engine::ui::Text>()->text, "09:59");
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["onlineRewardClaimed"], engine::Json::array({0, 1}));
    EXPECT_EQ((*Stored())["passTime"], 180);
}
