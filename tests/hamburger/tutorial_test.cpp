// The first-start tutorial in the real kitchen: the money it starts from, its
// steps with the prompt and the guide arrow, the forced draws, the end in
// the save; and the draw of a world without a tutorial.

#include "core/tools/number_type.h"
#include "games/hamburger/tutorial.h"
#include "scene_fixture.h"

namespace htest {
namespace {

// Walks the tutorial through its steps 0 to 9 by calling the lever, the display, the stations and
// the money directly, and checks the prompt, the arrow and the save along the way. Other tests
// cover the starting money, a finished tutorial and the stations that do not count. The last two
// use an empty scene with hand-built parts, one for the hook between tutorial and draw, one for
// the prompt and the arrows.
class Tutorials : public SceneFixture {
  protected:
    // Without this, Start would store a finished tutorial whenever nothing is saved, and a new
    // game could not be tested.
    Tutorials() { newGame = true; }
    Tutorial* Tut() const { return Find<Tutorial>(); }
    GuideArrow* Arrow() const { return Find<GuideArrow>(); }
    engine::Entity* ArrowTarget() const { return Arrow()->targetTransform.Get(); }
};

TEST_F(Tutorials, StartingMoneyOfANewAndOfARepeatedTutorial) {
    struct Case {
        const char* what;
        // Whether a save exists before the case starts. Only the first case has none, and its run
        // leaves the save that the later cases replace, so the order of the cases matters.
        bool stored;
        std::int64_t money;
        std::int64_t expected;
    };
    // A new game first: nothing stored yet.
    for (Case c : {Case{"a new game: 470 becomes 460", false, 470, 460},
                   Case{"a repeated tutorial keeps earned money", true, 1000, 1000},
                   Case{"a repeated tutorial keeps 470", true, 470, 470},
                   Case{"a player short of 460 is topped up", true, 300, 460}}) {
        SCOPED_TRACE(c.what);
        world.reset();  // its scene-end save goes first
        ASSERT_EQ(Stored().has_value(), c.stored);
        if (c.stored) Store({{"needTutorial", true}, {"money", c.money}});
        Start();
        // The first case stores nothing, so its 470 is the money a new game itself begins with.
        // The other cases read back what was stored for them.
        EXPECT_EQ(Money()->money, c.money) << "nothing happens before 1 s";
        world->RunFor(1.0f);
        EXPECT_EQ(Money()->money, c.expected);
        EXPECT_EQ(UiText("MoneyText"), "持有：$" + Tools::NumberType::FormatLong(c.expected));
        EXPECT_EQ(Tut()->step, 0);
        EXPECT_EQ(UiText("TutorialText"), "快去抽取面包吧！");
        ASSERT_TRUE(Stored());
        // Only a new game or a top-up changes the money and has to write it. In the two cases that
        // keep their money, the save already holds the value the test put there, so checking it
        // would prove nothing.
        if (!c.stored || c.expected != c.money) {
            EXPECT_EQ((*Stored())["money"], c.expected) << "written at once";
            EXPECT_EQ((*Stored())["needTutorial"], true);
        }
    }
}

TEST_F(Tutorials, NoTutorialOnceDone) {
    Store({{"needTutorial", false}, {"money", 1000}, {"maxFactoryIndex", 5}});
    engine::LogCapture log;
    Start();
    // Runs past the 1 s mark at which a running tutorial would have set the money and shown its
    // first prompt.
    world->RunFor(1.5f);
    EXPECT_EQ(Money()->money, 1000);
    EXPECT_FALSE(Shown("TutorialText"));
    EXPECT_FALSE(Shown("GuideArrow"));
    EXPECT_EQ(Tutorial::ForcedItemType(world.get()), HamburgerItemType::None);
    // The draw follows the odds: the last record of weight 1 around index 5.
    random->floats = {100.0f};
    // White bread is what the tutorial forces at its first step, so any other kind shows that the
    // draw is free.
    EXPECT_NE(Find<HFactory>()->GetRandomHamburgerItem()->itemType, HamburgerItemType::WhiteBread);
    ExpectNoWarnings(log);
}

TEST_F(Tutorials, StepsLeadFromTheDrawToTheFirstMoney) {
    engine::LogCapture log;
    Start();
    // The tutorial does nothing during the first second, so the steps are checked just after it.
    world->RunFor(1.1f);
    ASSERT_EQ(Tut()->step, 0);
    EXPECT_TRUE(Shown("GuideArrow"));
    EXPECT_TRUE(Arrow()->isShowing);
    EXPECT_EQ(ArrowTarget(), Lever()->GetEntity());
    EXPECT_TRUE(Shown("TutorialText"));

    // The prompt stays up as long as its step does.
    world->RunFor(7.0f);
    EXPECT_TRUE(Shown("TutorialText")) << "still shown after the old display time";

    // 0 -> 1: a draw (white bread whatever the odds), 1 -> 2: taken into the hand.
    Draw(0.99f);
    EXPECT_EQ(Tut()->step, 1);
    EXPECT_EQ(UiText("TutorialText"), "快去领取面包吧！");
    EXPECT_EQ(ArrowTarget(), Named("WindowRegion"));
    // The step decides the kind, not the number drawn: white bread comes here with 0.99, and
    // butter comes at step 4 with 0.
    EXPECT_EQ(Display()->currentItem.Get()->ItemType(), HamburgerItemType::WhiteBread);
    // Buying the offer puts it into the hand, and that moves the tutorial from 1 to 2. The butter
    // repeats the pair later: the draw gives step 5, the purchase step 6.
    ASSERT_TRUE(Display()->PurchaseCurrentItem());
    EXPECT_EQ(Tut()->step, 2);
    EXPECT_EQ(ArrowTarget(), Bread(0)->GetEntity());

    // 2 -> 3 -> 4 at the first bread maker.
    Bread(0)->AddFood(Hand()->CurrentItem());
    // AddFood is called directly and not through the put-in button, so the test empties the hand
    // itself.
    Hand()->DropItem();
    EXPECT_EQ(Tut()->step, 3);
    EXPECT_EQ(UiText("TutorialText"), "启动面包机烘烤面包！");
    EXPECT_EQ(ArrowTarget(), Bread(0)->GetEntity()) << "unchanged";
    Bread(0)->StartCooking_Save();
    // The start of the cook moves the step, not its end: no time runs between the two lines.
    EXPECT_EQ(Tut()->step, 4);
    EXPECT_EQ(ArrowTarget(), Lever()->GetEntity());

    // 4 -> 5 -> 6: butter, 6 -> 7 -> 8 at the first pan.
    Draw(0.0f);
    EXPECT_EQ(Display()->currentItem.Get()->ItemType(), HamburgerItemType::Butter);
    EXPECT_EQ(Tut()->step, 5);
    ASSERT_TRUE(Display()->PurchaseCurrentItem());
    EXPECT_EQ(Tut()->step, 6);
    EXPECT_EQ(UiText("TutorialText"), "把黄油放入煎锅吧！");
    EXPECT_EQ(ArrowTarget(), Pan(0)->GetEntity());
    Pan(0)->AddFood(Hand()->CurrentItem());
    Hand()->DropItem();
    EXPECT_EQ(Tut()->step, 7);
    Pan(0)->StartCooking_Save();
    EXPECT_EQ(Tut()->step, 8);
    EXPECT_EQ(UiText("TutorialText"), "在这里领取金币");
    EXPECT_EQ(ArrowTarget(), Find<MoneyGetter>()->GetEntity());

    // 8 -> 9: a gift counts as the first money too.
    Find<GetMoneyButton>()->GetMoney();
    EXPECT_EQ(Tut()->step, 9);
    // Reaching step 9 ends the tutorial at once: the flag falls, the arrow goes and the save is
    // written. Only the last prompt outlives it.
    EXPECT_FALSE(Tut()->needTutorial);
    EXPECT_EQ(UiText("TutorialText"), "你一定要做出最大的汉堡！");
    EXPECT_FALSE(Shown("GuideArrow"));
    EXPECT_FALSE(Arrow()->isShowing);
    EXPECT_EQ((*Stored())["needTutorial"], false);
    // The two waits bracket the 3 s display time: still shown at 2.8 s, gone at 2.8 + 0.4 = 3.2 s.
    world->RunFor(2.8f);
    EXPECT_TRUE(Shown("TutorialText"));
    world->RunFor(0.4f);
    EXPECT_FALSE(Shown("TutorialText")) << "gone 3 s after the last step";
    EXPECT_FALSE(Shown("TutorialPrompt")) << "with its backdrop";
    // The draw follows the odds again.
    EXPECT_EQ(Tutorial::ForcedItemType(world.get()), HamburgerItemType::None);
    ExpectNoWarnings(log);
}

TEST_F(Tutorials, OnlyTheNamedStationsMoveItOn) {
    // Level 1 unlocks the second bread maker, so the test can use it. needTutorial is left out of
    // the save, and the tutorial still runs.
    Store({{"unlockValueSaveDatas", {{{"progressName", "BreadMaker"}, {"level", 1}}}}});
    Start();
    world->RunFor(1.1f);
    Draw();
    ASSERT_TRUE(Display()->PurchaseCurrentItem());
    ASSERT_EQ(Tut()->step, 2);
    // The hand is not emptied after this call, so the same bread can go to the first bread maker
    // below.
    Bread(1)->AddFood(Hand()->CurrentItem());
    EXPECT_EQ(Tut()->step, 2) << "the second bread maker does not count";
    Bread(0)->AddFood(Hand()->CurrentItem());
    EXPECT_EQ(Tut()->step, 3);
    // Earning money ends the tutorial from step 8 only, so 5 earned at step 3 must not skip the
    // steps between.
    Find<MoneyManager>()->AddMoney_Save(5);
    EXPECT_EQ(Tut()->step, 3) << "money only counts in step 8";
}

TEST_F(Tutorials, TheDrawNeverMakesATutorial) {
    EmptyScene();
    auto so = Food(HamburgerItemType::Egg);
    HamburgerItem* egg = Model(so);
    engine::Entity* factory = Make("Factory", [&](engine::Entity& e) {
        auto* f = e.AddComponent<HFactory>();
        // Egg is the only thing this factory can give, so the draw below has a known result with
        // or without a tutorial.
        f->factoryDatas = {{engine::Ref<HamburgerItem>(egg)}};
    });
    // Made after the factory, so that the tutorial finds one to set its forcedItemType hook on.
    engine::Entity* tut = Make("Tutorial", [](engine::Entity& e) { e.AddComponent<Tutorial>(); });
    auto* f = factory->GetComponent<HFactory>();
    ASSERT_TRUE(static_cast<bool>(f->forcedItemType)) << "the tutorial hooked itself into the draw";
    // ForcedItemType reports this field of the tutorial in the world, and None once that tutorial
    // is gone.
    tut->GetComponent<Tutorial>()->needTutorialItemType = HamburgerItemType::Egg;
    EXPECT_EQ(Tutorial::ForcedItemType(world.get()), HamburgerItemType::Egg);
    world->Destroy(tut);
    // A frame runs after Destroy so that the tutorial is gone before the next draw. The hook it
    // left on the factory must then cope with finding none.
    world->Step(1.0f / 60);
    EXPECT_EQ(f->GetRandomHamburgerItem()->itemType, HamburgerItemType::Egg);
    EXPECT_EQ(Tutorial::ForcedItemType(world.get()), HamburgerItemType::None);
    EXPECT_EQ(world->FindObjectOfType<Tutorial>(true), nullptr) << "no tutorial made by the draw";
}

TEST_F(Tutorials, PromptShowsUntilReplacedOrStoppedAndPlayerArrowPoints) {
    EmptyScene();
    engine::Entity* box = Make("Box");
    engine::Entity* label = Make("Label", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); }, box);
    // The box and its label both start hidden, so ResetPrompt has to switch on both for the label
    // to be visible.
    box->SetActive(false);
    label->SetActive(false);
    auto* prompt = box->AddComponent<TutorialPrompt>();
    prompt->tutorialText = engine::Ref<engine::ui::Text>(label->GetComponent<engine::ui::Text>());
    prompt->ResetPrompt("一");
    EXPECT_TRUE(label->ActiveInHierarchy()) << "the text and its backdrop show";
    world->RunFor(7.0f);
    EXPECT_TRUE(prompt->IsShowing());
    prompt->ResetPrompt("二");
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->text, "二");
    prompt->StopPrompt();
    // ActiveSelf is read for each entity, because a hidden box would make the label look hidden in
    // the hierarchy even if its own flag were still on.
    EXPECT_FALSE(label->ActiveSelf());
    EXPECT_FALSE(box->ActiveSelf());

    engine::Entity* target = Make("Target");
    engine::Entity* arrow = Make("Arrow", [&](engine::Entity& e) {
        e.AddComponent<GuideArrow>();
        // PlayerArrow passes its target to the GuideArrow on the same entity, which one frame is
        // enough to show.
        e.AddComponent<PlayerArrow>()->currentTarget = engine::Ref<engine::Entity>(target);
    });
    // A PlayerArrow with no GuideArrow beside it: the frame below has to get through without one.
    engine::Entity* lone = Make("Lone", [&](engine::Entity& e) {
        e.AddComponent<PlayerArrow>()->currentTarget = engine::Ref<engine::Entity>(target);
    });
    world->Step(1.0f / 60);
    EXPECT_TRUE(arrow->GetComponent<GuideArrow>()->isShowing);
    EXPECT_EQ(arrow->GetComponent<GuideArrow>()->targetTransform.Get(), target);
    EXPECT_NE(lone, nullptr);
}

}  // namespace
}  // namespace htest
