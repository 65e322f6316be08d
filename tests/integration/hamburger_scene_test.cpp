// The Hamburger scene, headless, driven by scripted input: a new game from the
// menu through the tutorial to the first money, a gift, a station bought at
// its price sign, reloads and a menu round trip; draw, buy, cook, stack, earn,
// collect, the gift and both doublings, and a reload in the middle of a cook.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "core/save/save_system.h"
#include "core/tools/audio_manager.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"
#include "engine/world.h"
#include "games/hamburger/food.h"
#include "games/hamburger/gacha.h"
#include "games/hamburger/plate.h"
#include "games/hamburger/stations.h"
#include "games/hamburger/tutorial.h"
#include "games/hamburger/unlocks.h"
#include "scene_test.h"

namespace {

namespace fs = std::filesystem;
using namespace Hamburgers;

using gametest::kFrame;

class Draws : public RandomSource {
  public:
    std::deque<float> next;
    float Range(float min, float max) override {
        if (next.empty()) return min;
        float v = next.front();
        next.pop_front();
        return std::clamp(v, min, max);
    }
    int Range(int min, int maxExclusive) override {
        // Flicker picks walk the list in turn.
        int span = std::max(1, maxExclusive - min);
        return min + (turn_++ % span);
    }

  private:
    int turn_ = 0;
};

class HamburgerScene : public gametest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        SetRandomSource(draws);
    }
    void TearDown() override {
        world.reset();
        SetRandomSource(nullptr);
        SceneTest::TearDown();
    }
    void Start() {
        NewWorld();
        ASSERT_NE(world->LoadSceneNow("Hamburger"), nullptr);
        world->RunFor(0.3f);
        player = world->FindWithTag("Player");
        ASSERT_NE(player, nullptr);
    }
    void WalkTo(glm::vec3 feet) {
        player->GetTransform().SetPosition(feet);
        world->RunFor(0.25f);
    }
    engine::Entity* Named(const std::string& name) const { return world->Find(name, true); }
    template <class T>
    T* Find() const {
        return world->FindObjectOfType<T>(true);
    }
    std::int64_t Money() const { return Find<MoneyManager>()->money; }
    // A game whose tutorial is done.
    static void StoreAfterTutorial() {
        LoadSaveSystem::SaveSystem::WriteStored(kHamburgerSaveName,
                                                LoadSaveSystem::SaveSystem::ToText(engine::Json{{"needTutorial", false}}));
    }
    static std::optional<engine::Json> Stored() { return LoadSaveSystem::SaveSystem::ReadStored(kHamburgerSaveName); }
    // The guide arrow shows its trail and its last arrow stands on `target`.
    void ExpectArrowOn(engine::Entity* target) {
        auto* guide = Find<GuideArrow>();
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->GetEntity()->ActiveInHierarchy());
        EXPECT_EQ(guide->targetTransform.Get(), target);
        world->Step(kFrame);
        engine::Entity* last = nullptr;
        for (auto& a : guide->arrows)
            if (a.Get() && a.Get()->ActiveInHierarchy()) last = a.Get();
        ASSERT_NE(last, nullptr) << "no arrow shown";
        EXPECT_LT(glm::length(last->GetTransform().Position() - target->GetTransform().Position()), 0.01f);
        EXPECT_TRUE(Shown("GuideDistance"));
    }
    void ExpectStep(int step, const char* text) {
        EXPECT_EQ(Find<Tutorial>()->step, step);
        EXPECT_TRUE(Shown("TutorialText")) << text;
        EXPECT_EQ(Text("TutorialText"), text);
    }
    void NoWarnings(const engine::LogCapture& log) {
        for (const auto& e : log.Entries())
            if (e.level >= engine::LogLevel::Warning && e.message.find("AdManager: city look-up failed") == std::string::npos)
                ADD_FAILURE() << e.message;
    }
    // Pulls the lever, waits at the window and buys what comes.
    void DrawAndBuy(float r, const char* name, const char* rarity, const char* price) {
        WalkTo({-3.6f, 0.05f, 2.1f});
        ASSERT_TRUE(Shown("GachaButton"));
        draws->next = {r};
        Press("GachaButton");
        WalkTo({-6, 0.05f, 0.8f});
        ASSERT_TRUE(RunUntil(3.0f, [&] { return Shown("PurchaseButton"); }));
        EXPECT_EQ(Text("LabelName"), name);
        EXPECT_EQ(Text("LabelRarity"), rarity);
        EXPECT_EQ(Text("LabelPrice"), price);
        Press("PurchaseButton");
        ASSERT_NE(Find<HItemSlot>()->CurrentItem(), nullptr);
    }
    bool Visible(HamburgerItem* food) const {
        for (auto* r : food->GetEntity()->GetComponentsInChildren<engine::Renderer>(false))
            if (!r->Enabled()) return false;
        return true;
    }

    std::shared_ptr<Draws> draws = std::make_shared<Draws>();
    engine::Entity* player = nullptr;
};

TEST_F(HamburgerScene, TheMenuButtonOpensTheKitchen) {
    engine::Preferences::Default().SetInt("YinSi", 1);
    world = std::make_unique<engine::World>();
    ASSERT_TRUE(world->LoadScene(0));
    world->RunFor(1.2f);
    ASSERT_EQ(world->ActiveScene()->Name(), "Menu");
    engine::Entity* button = world->Find("LevelHamburger");
    ASSERT_NE(button, nullptr);
    auto c = button->GetComponent<engine::ui::RectTransform>()->ScreenCorners();
    const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
    auto& ui = engine::ui::UiSystem::For(*world);
    ui.PointerDown(centre);
    ui.PointerUp(centre);
    world->RunFor(2.5f);
    EXPECT_EQ(world->ActiveScene()->Name(), "Hamburger");
    EXPECT_NE(Find<HSaveManager>(), nullptr);
    world->RunFor(1.0f);
    EXPECT_EQ(Find<MoneyManager>()->money, 460) << "a new game starts its tutorial with 460";
}

TEST_F(HamburgerScene, LoadsCleanlyAsAfterTheTutorial) {
    StoreAfterTutorial();
    engine::LogCapture log;
    Start();
    world->RunFor(1.0f);
    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.message;
    EXPECT_EQ(Money(), 470);
    EXPECT_EQ(Text("MoneyText"), "持有：$470");
    EXPECT_EQ(Text("IncomeText"), "$0/s");
    EXPECT_TRUE(Shown("Gift0"));
    EXPECT_TRUE(Shown("PauseButton"));
    EXPECT_FALSE(Shown("GachaButton"));
    EXPECT_FALSE(Shown("TutorialText"));
    EXPECT_FALSE(Shown("BreadMaker1")) << "locked";
    EXPECT_TRUE(Shown("BreadMakerSign"));
}

TEST_F(HamburgerScene, DrawCookStackEarnCollectAndReload) {
    StoreAfterTutorial();
    engine::LogCapture log;
    Start();

    // 1. White bread from the machine (100 of the 470).
    DrawAndBuy(0.0f, "白面包", "普通", "$100");
    EXPECT_EQ(Money(), 370);
    EXPECT_EQ(Text("MoneyText"), "持有：$370");
    EXPECT_TRUE(Shown("DropItemButton"));

    // 2. Into the first bread maker and started.
    BreadMaker* bread = Named("BreadMaker0")->GetComponent<BreadMaker>();
    WalkTo({5, 0.05f, 1});
    Press("PutInFoodButton");
    EXPECT_FALSE(Shown("DropItemButton"));
    world->RunFor(0.1f);
    Press("ToastBreadButton");
    ASSERT_TRUE(bread->IsCooking());
    world->RunFor(0.5f);
    EXPECT_EQ(Text("Tick"), "00:10");

    // 3. Done: "Ding", and the bread lands on the plate.
    Plate* plate = Find<Plate>();
    ASSERT_TRUE(RunUntil(11.0f, [&] { return !bread->IsCooking(); }));
    EXPECT_TRUE(Tools::AudioManager::Instance()->IsPlaying("Ding"));
    world->RunFor(1.1f);  // its rise and flight
    ASSERT_EQ(plate->objectStack.size(), 1u);
    EXPECT_TRUE(Visible(plate->objectStack[0].Get()));
    EXPECT_EQ(Text("IncomeText"), "$2/s");
    EXPECT_EQ(Text("IncomeLabel"), "$2/s");

    // 4. Income piles up at the pick-up point and is collected by walking in.
    MoneyGetter* getter = Find<MoneyGetter>();
    WalkTo({0, 0.05f, -6});
    world->RunFor(3.0f);
    std::int64_t pile = getter->accumulatedMoney;
    EXPECT_GE(pile, 6);
    EXPECT_EQ(Text("PileText"), "$" + std::to_string(pile));
    WalkTo({0, 0.05f, -1.6f});
    EXPECT_EQ(Money(), 370 + pile);
    WalkTo({0, 0.05f, -6});

    // 5. The gift (a video) and the double money.
    std::int64_t before = Money();
    Press("Gift0");
    EXPECT_EQ(Money(), before + 1800);
    EXPECT_TRUE(Shown("Gift1"));
    Press("DoubleMoney");
    EXPECT_EQ(Text("IncomeText"), "$2/s x2");
    std::int64_t p0 = getter->accumulatedMoney;
    world->RunFor(2.0f);
    EXPECT_EQ((getter->accumulatedMoney - p0) % 4, 0);
    EXPECT_GE(getter->accumulatedMoney - p0, 4);

    // 6. Butter into the first frying pan; double speed halves what is left.
    DrawAndBuy(1.5f, "黄油", "普通", "$150");
    FryingPan* pan = Named("FryingPan0")->GetComponent<FryingPan>();
    WalkTo({-2, 0.05f, 8});
    Press("PutInFoodButton");
    world->RunFor(0.1f);
    Press("FryingButton");
    ASSERT_TRUE(pan->IsCooking());
    world->RunFor(2.0f);
    EXPECT_NEAR(pan->RemainingCookingTime(), 10.0f, 0.1f);
    Press("DoubleSpeed");
    EXPECT_NEAR(pan->RemainingCookingTime(), 4.0f, 0.1f);
    EXPECT_FALSE(Named("DoubleSpeed")->GetComponent<engine::ui::Button>()->interactable);

    // 7. A long cook: banana bread (100 s, 50 at double speed) put in directly.
    bread->CookOnLoad(HamburgerItemType::BananaBread, RarityChange::None, 50.0f);
    world->RunFor(5.0f);
    ASSERT_TRUE(RunUntil(1.0f, [&] { return plate->objectStack.size() == 2; }));
    const float remainder = bread->RemainingCookingTime();
    const std::int64_t money = Money();
    const std::int64_t pileNow = getter->accumulatedMoney;

    // 8. Reload during the cook.
    Start();
    bread = Named("BreadMaker0")->GetComponent<BreadMaker>();
    plate = Find<Plate>();
    getter = Find<MoneyGetter>();
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(plate->objectStack.size(), 2u);
    EXPECT_EQ(Find<MoneyPerSecond>()->moneyPerSecond, 5);
    EXPECT_EQ(getter->accumulatedMoney, pileNow);
    EXPECT_TRUE(Find<DoubleManager>()->IsDoubleMoney());
    EXPECT_TRUE(Find<DoubleManager>()->IsDoubleSpeed());
    EXPECT_FALSE(Named("DoubleMoney")->GetComponent<engine::ui::Button>()->interactable);
    EXPECT_TRUE(Shown("Gift1"));
    ASSERT_TRUE(bread->IsCooking());
    EXPECT_NEAR(bread->RemainingCookingTime(), remainder, 0.3f);
    // ... and later it lands on the plate.
    ASSERT_TRUE(RunUntil(remainder + 1.0f, [&] { return plate->objectStack.size() == 3; }));
    world->RunFor(1.1f);
    EXPECT_TRUE(Visible(plate->objectStack[2].Get()));
    EXPECT_EQ(Find<MoneyPerSecond>()->moneyPerSecond, 10005);

    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.message;
}

// The road of a new player: from the menu into the kitchen, the tutorial's ten
// steps to the first money, a gift, a bread maker bought at its sign, and
// back through a reload and a menu round trip with everything kept.
TEST_F(HamburgerScene, NewGameTutorialUnlockAndReload) {
    engine::Preferences::Default().SetInt("YinSi", 1);  // consent was given on an earlier start
    world = std::make_unique<engine::World>();
    ASSERT_TRUE(world->LoadScene(0));
    world->RunFor(1.2f);
    ASSERT_EQ(world->ActiveScene()->Name(), "Menu");
    engine::LogCapture log;
    Tap("LevelHamburger");
    ASSERT_TRUE(RunUntil(3.0f, [&] { return world->ActiveScene()->Name() == "Hamburger" && Find<MoneyManager>(); }));
    world->RunFor(0.2f);
    player = world->FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Text("MoneyText"), "持有：$470");
    ASSERT_TRUE(RunUntil(1.2f, [&] { return Money() == 460; }));
    EXPECT_EQ(Text("MoneyText"), "持有：$460");
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["money"], 460);

    // 0: to the lever.
    ExpectStep(0, "快去抽取面包吧！");
    ExpectArrowOn(Named("LeverRegion"));
    // 1: the draw is white bread whatever the odds; to the machine.
    WalkTo({-3.6f, 0.05f, 2.1f});
    draws->next = {0.99f};
    Press("GachaButton");
    ExpectStep(1, "快去领取面包吧！");
    ExpectArrowOn(Named("WindowRegion"));
    WalkTo({-6, 0.05f, 0.8f});
    ASSERT_TRUE(RunUntil(3.0f, [&] { return Shown("PurchaseButton"); }));
    EXPECT_EQ(Text("LabelName"), "白面包");
    Press("PurchaseButton");
    EXPECT_EQ(Money(), 360);
    // 2, 3: into the first bread maker and started.
    ExpectStep(2, "把面包放入面包机吧！");
    ExpectArrowOn(Named("BreadMaker0"));
    WalkTo({5, 0.05f, 1});
    Press("PutInFoodButton");
    ExpectStep(3, "启动面包机烘烤面包！");
    world->RunFor(0.1f);
    Press("ToastBreadButton");
    // 4, 5: butter this time.
    ExpectStep(4, "快再去抽取食物吧！");
    ExpectArrowOn(Named("LeverRegion"));
    WalkTo({-3.6f, 0.05f, 2.1f});
    draws->next = {0.0f};
    Press("GachaButton");
    ExpectStep(5, "快去领取黄油吧！");
    WalkTo({-6, 0.05f, 0.8f});
    ASSERT_TRUE(RunUntil(3.0f, [&] { return Shown("PurchaseButton"); }));
    EXPECT_EQ(Text("LabelName"), "黄油");
    Press("PurchaseButton");
    // 6, 7: into the first pan and started.
    ExpectStep(6, "把黄油放入煎锅吧！");
    ExpectArrowOn(Named("FryingPan0"));
    WalkTo({-2, 0.05f, 8});
    Press("PutInFoodButton");
    ExpectStep(7, "启动煎锅开始烹饪！");
    world->RunFor(0.1f);
    Press("FryingButton");
    // 8: the first collection.
    ExpectStep(8, "在这里领取金币");
    ExpectArrowOn(Named("MoneyGetter"));
    WalkTo({0, 0.05f, -6});
    Plate* plate = Find<Plate>();
    ASSERT_TRUE(RunUntil(12.0f, [&] { return plate->objectStack.size() == 1; }));
    EXPECT_EQ(plate->objectStackNoRender.size(), 1u) << "the bread is still on its way";
    ASSERT_TRUE(RunUntil(1.2f, [&] { return plate->objectStackNoRender.empty(); }));
    EXPECT_TRUE(Visible(plate->objectStack[0].Get()));
    EXPECT_EQ(Text("IncomeText"), "$2/s");
    world->RunFor(2.0f);
    const std::int64_t pile = Find<MoneyGetter>()->accumulatedMoney;
    ASSERT_GT(pile, 0);
    const std::int64_t before = Money();
    WalkTo({0, 0.05f, -1.6f});
    EXPECT_EQ(Money(), before + pile);
    // 9: done, and saved so.
    ExpectStep(9, "你一定要做出最大的汉堡！");
    EXPECT_FALSE(Shown("GuideArrow"));
    EXPECT_EQ((*Stored())["needTutorial"], false);
    world->RunFor(3.2f);
    EXPECT_FALSE(Shown("TutorialText"));
    EXPECT_FALSE(Shown("TutorialPrompt"));

    // A gift, then the second bread maker at its sign.
    WalkTo({0, 0.05f, -6});
    std::int64_t money = Money();
    Press("Gift0");
    EXPECT_EQ(Money(), money + 1800);
    money = Money();
    EXPECT_FALSE(Shown("BreadMaker1"));
    EXPECT_EQ(Text("BreadMakerSignPrice"), "$600");
    WalkTo(Named("Bm1Spot")->GetTransform().Position() + glm::vec3(0, 0.05f, 0));
    ASSERT_TRUE(Shown("UnlockButton"));
    EXPECT_EQ(Text("UnlockText"), "解锁新面包机需要$600");
    EXPECT_TRUE(Named("UnlockButton")->GetComponent<engine::ui::Button>()->interactable);
    Press("UnlockButton");
    EXPECT_TRUE(Shown("BreadMaker1")) << "the bought station appears";
    EXPECT_TRUE(Tools::AudioManager::Instance()->IsPlaying("Buy"));
    EXPECT_FALSE(Shown("UnlockButton"));
    EXPECT_EQ(Money(), money - 600);
    EXPECT_EQ(Named("BreadMakerSign")->GetTransform().Position(), Named("Bm2Spot")->GetTransform().Position());
    // And a decoration at its own sign.
    WalkTo({0, 0.05f, -6});
    money = Money();
    WalkTo(Named("Deco0Spot")->GetTransform().Position() + glm::vec3(0, 0.05f, 0));
    ASSERT_TRUE(Shown("UnlockButton"));
    EXPECT_EQ(Text("UnlockText"), "解锁新装饰需要$300");
    Press("UnlockButton");
    EXPECT_TRUE(Shown("Decoration0"));
    EXPECT_EQ(Money(), money - 300);
    WalkTo({0, 0.05f, -6});
    world->RunFor(2.0f);  // the butter lands too
    ASSERT_EQ(plate->objectStack.size(), 2u);
    EXPECT_TRUE(plate->objectStackNoRender.empty());
    const std::size_t foods = plate->objectStack.size();

    // To the menu and back: no tutorial, the money stays, the station is still bought.
    money = Money();
    Tap("PauseButton");
    for (int i = 0; i < 40; ++i) world->Step(kFrame);
    Tap("QuitToMenuButton");
    ASSERT_TRUE(RunUntil(3.0f, [&] { return world->ActiveScene()->Name() == "Menu"; }));
    world->RunFor(1.2f);
    Tap("LevelHamburger");
    ASSERT_TRUE(RunUntil(3.0f, [&] { return world->ActiveScene()->Name() == "Hamburger" && Find<MoneyManager>(); }))
        << world->ActiveScene()->Name() << " timeScale " << engine::Time().timeScale;
    world->RunFor(1.5f);
    EXPECT_EQ(Money(), money);
    EXPECT_FALSE(Shown("TutorialText"));
    EXPECT_FALSE(Shown("GuideArrow"));
    EXPECT_TRUE(Shown("BreadMaker1"));
    EXPECT_FALSE(Shown("BreadMaker2"));
    EXPECT_FALSE(Shown("FryingPan1"));
    EXPECT_TRUE(Shown("Decoration0"));
    EXPECT_FALSE(Shown("Decoration1"));
    EXPECT_EQ(Find<Plate>()->objectStack.size(), foods);
    EXPECT_EQ(Named("BreadMakerSign")->GetTransform().Position(), Named("Bm2Spot")->GetTransform().Position());

    // And a reload of the scene alone.
    money = Money();
    Start();
    world->RunFor(1.2f);
    EXPECT_EQ(Money(), money);
    EXPECT_FALSE(Shown("TutorialText"));
    EXPECT_TRUE(Shown("BreadMaker1"));
    EXPECT_TRUE(Shown("Decoration0"));
    EXPECT_EQ(Find<Plate>()->objectStack.size(), foods);
    NoWarnings(log);
}

}  // namespace
