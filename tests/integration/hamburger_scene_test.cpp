// The Hamburger scene, headless, driven by scripted input: draw, buy, cook,
// stack, earn, collect, the gift and both doublings, and a reload in the
// middle of a cook.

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

namespace {

namespace fs = std::filesystem;
using namespace Hamburgers;

constexpr float kFrame = 1.0f / 60.0f;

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

class HamburgerScene : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "hamburger-scene-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        engine::SetDataDirOverride(root / "data");
        engine::Preferences::SetDefaultPath(root / "data" / "prefs.sqlite");
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(false);
        AdManager::TestMode = true;  // rewarded videos reward at once
        engine::Input::ClearAll();
        EventSystems::EventBus::Clear();
        SetRandomSource(draws);
    }
    void TearDown() override {
        world.reset();
        SetRandomSource(nullptr);
        engine::Input::ClearAll();
        AdManager::ResetStatics();
        AdManager::TestMode = false;
        EventSystems::EventBus::Clear();
        engine::Preferences::SetDefaultPath({});
        LoadSaveSystem::SaveSystem::SetSharedCopyAllowed(std::nullopt);
        engine::SetDataDirOverride({});
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Start() {
        world.reset();
        EventSystems::EventBus::Clear();
        world = std::make_unique<engine::World>();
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
    bool Shown(const std::string& name) const {
        engine::Entity* e = Named(name);
        return e && e->ActiveInHierarchy();
    }
    void Press(const std::string& name) {
        engine::Entity* e = Named(name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->ActiveInHierarchy()) << name << " is hidden";
        e->GetComponent<engine::ui::Button>()->Press();
        world->Step(kFrame);
    }
    std::string Text(const std::string& name) const {
        engine::Entity* e = Named(name);
        if (!e) return "<none>";
        if (auto* t = e->GetComponent<engine::ui::Text>()) return t->text;
        if (auto* t = e->GetComponent<engine::ui::WorldText>()) return t->text;
        return "<none>";
    }
    template <class T>
    T* Find() const {
        return world->FindObjectOfType<T>(true);
    }
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world->Step(kFrame);
            if (done()) return true;
        }
        return false;
    }
    std::int64_t Money() const { return Find<MoneyManager>()->money; }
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

    fs::path root;
    std::unique_ptr<engine::World> world;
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
    EXPECT_EQ(Find<MoneyManager>()->money, 470);
}

TEST_F(HamburgerScene, LoadsCleanlyAsAfterTheTutorial) {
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
}

TEST_F(HamburgerScene, DrawCookStackEarnCollectAndReload) {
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
    world->RunFor(0.1f);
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
    world->RunFor(0.1f);
    EXPECT_TRUE(Visible(plate->objectStack[2].Get()));
    EXPECT_EQ(Find<MoneyPerSecond>()->moneyPerSecond, 10005);

    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning) ADD_FAILURE() << e.message;
}

}  // namespace
