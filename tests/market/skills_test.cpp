// Skills: levels and their events, cooldown steps and texts, the search-same
// and search-shelf highlights, the large cart's capacity, the skill manager's
// save and load (unknown, missing and out-of-table records), the panel lines.

#include "games/market/skills.h"
#include "games/market/upgrade_panel.h"
#include "market_fixture.h"

namespace {

using markettest::Kind;
using markettest::MarketFixture;
using Markets::MarketObj;
using Markets::MarketSkillType;

// Builds a skill definition. Cooldowns are listed from level 1, so {10, 8, 6} gives 10 s at level
// 1 and 6 s at level 3. Costs are for the step up from a level: {20, 35} means 20 from level 1 to
// 2 and 35 from 2 to 3, which makes 3 the highest level. Going from 0 to 1 costs the unlock price
// instead.
std::shared_ptr<Markets::MarketSkillSO> Def(MarketSkillType t, std::vector<int> cold, std::vector<int> cost, int unlock) {
    auto so = std::make_shared<Markets::MarketSkillSO>();
    so->marketSkillType = t;
    so->levelToColdTime = std::move(cold);
    so->levelToCost = std::move(cost);
    so->unlockPrice = unlock;
    return so;
}

// The highlight material. The tests recognise a lit object by comparing with this colour, so the
// literals they use must change together with it.
std::shared_ptr<engine::Material> Prompt() {
    auto m = std::make_shared<engine::Material>();
    m->color = glm::vec4(0.3f, 1.0f, 0.95f, 1.0f);
    return m;
}

// Fixture with the three skills as children of one SkillManager entity. The pointers stay null
// until Skills() has run, and the tests call Managers() before it, since the skills work with the
// hand and the score kept there.
class MarketSkills : public MarketFixture {
  protected:
    engine::Entity* skills = nullptr;
    Markets::SearchSame* same = nullptr;
    Markets::SearchContainer* shelfSearch = nullptr;
    Markets::LargeCart* cart = nullptr;

    void Skills() {
        skills = Make("Skills", [&](engine::Entity& e) {
            e.AddComponent<Markets::SkillManager>();
            same = world->CreateEntity("Same", &e)->AddComponent<Markets::SearchSame>();
            same->marketSkillSO = Def(MarketSkillType::SearchSame, {10, 8, 6}, {20, 35}, 12);
            same->promptMaterial = Prompt();
            shelfSearch = world->CreateEntity("Shelf", &e)->AddComponent<Markets::SearchContainer>();
            shelfSearch->marketSkillSO = Def(MarketSkillType::SearchContainer, {12, 9, 6}, {18, 30}, 9);
            shelfSearch->promptMaterial = Prompt();
            cart = world->CreateEntity("Cart", &e)->AddComponent<Markets::LargeCart>();
            // The cart has no cooldown list. Its three costs allow level 4 as the highest.
            cart->marketSkillSO = Def(MarketSkillType::LargeCart, {}, {25, 40, 60}, 15);
        });
    }
    Markets::SkillManager* Manager() { return skills->GetComponent<Markets::SkillManager>(); }
    Markets::HandSlot* Hand() { return managers->GetComponent<Markets::HandSlot>(); }
    // Reads the colour from the renderer that sits on the same entity as the goods' collider.
    static glm::vec4 Colour(MarketObj* m) {
        return m->col->GetEntity()->GetComponent<engine::Renderer>()->SharedMaterial()->color;
    }
};

TEST_F(MarketSkills, CooldownStepsAndTexts) {
    Managers();
    Skills();
    engine::Entity* fill = Make("Fill", [](engine::Entity& e) { e.AddComponent<engine::ui::Image>(); });
    engine::Entity* text = Make("Text", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); });
    auto* display = Make("Cold", [&](engine::Entity& e) {
        auto* d = e.AddComponent<Markets::SkillColdDisplay>();
        d->skill.Reset(same);
        d->coldImage.Reset(fill->GetComponent<engine::ui::Image>());
        d->coldText.Reset(text->GetComponent<engine::ui::Text>());
    })->GetComponent<Markets::SkillColdDisplay>();
    // The display is connected before the test adds its own tick listener, so the text has already
    // been updated when that listener reads it.
    display->InitUI();
    std::vector<float> ticks;
    std::vector<std::string> texts;
    same->OnColdTick.Add(events::ListenerId::Keyed(this, &ticks), [&](float r) {
        ticks.push_back(r);
        texts.push_back(text->GetComponent<engine::ui::Text>()->text);
    });
    int finished = 0;
    same->OnColdFinished.Add(events::ListenerId::Keyed(this, &finished), [&] { ++finished; });

    std::vector<int> unlocked, levels;
    same->OnSkillUnlocked.Add(events::ListenerId::Keyed(this, &unlocked), [&] { unlocked.push_back(same->Level()); });
    same->OnLevelChanged.Add(events::ListenerId::Keyed(this, &levels), [&](int l) { levels.push_back(l); });
    EXPECT_EQ(same->ColdTime(), 0) << "locked";
    same->SetLevel(1);
    // The unlock event is raised before the level is stored, so Level() still gives 0 inside it.
    // The level event passes the new value, 1, as its argument.
    EXPECT_EQ(unlocked, (std::vector<int>{0})) << "listeners still read the old level";
    EXPECT_EQ(levels, (std::vector<int>{1}));
    EXPECT_EQ(same->ColdTime(), 10);

    same->ColdStart();
    EXPECT_TRUE(same->IsCooling());
    EXPECT_TRUE(display->GetEntity()->ActiveSelf());
    same->ColdStart();  // while cooling: nothing
    // The limit of 700 steps is 14 s, enough for the 10 s cooldown; it ends the loop if the finish
    // event fails to come.
    for (int i = 0; i < 700 && finished == 0; ++i) world->Step(1.0f / 50);
    ASSERT_EQ(finished, 1);
    // 33 steps of 0.3 s take 10 down to 0.1, and the 34th would go below zero and is held at 0.
    // With the tick at the start that makes 35. The second ColdStart() left no trace; a restart
    // would have added ticks.
    ASSERT_EQ(ticks.size(), 35u) << "the start and 34 steps of 0.3 s";
    EXPECT_FLOAT_EQ(ticks[0], 10.0f);
    EXPECT_NEAR(ticks[1], 9.7f, 1e-4f);
    EXPECT_NEAR(ticks[33], 0.1f, 1e-3f);
    EXPECT_FLOAT_EQ(ticks[34], 0.0f);
    // The text rounds up: 10, 9.7, 9.4 and 9.1 all show "10", and 8.8 is the first to show "9".
    // The last remainder of 0.1 therefore still reads "1", and "0" appears only at the end.
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
              (std::vector<std::string>{"10", "10", "10", "10", "9"}));
    EXPECT_EQ(texts[33], "1");
    EXPECT_EQ(texts[34], "0");
    EXPECT_FALSE(same->IsCooling());
    EXPECT_FALSE(display->GetEntity()->ActiveSelf());

    same->SetLevel(3);
    EXPECT_EQ(same->ColdTime(), 6);
    ticks.clear();
    same->ColdStart();
    for (int i = 0; i < 400 && same->IsCooling(); ++i) world->Step(1.0f / 50);
    // 6 divided by 0.3 is 20 steps, and the tick at the start makes 21.
    EXPECT_EQ(ticks.size(), 21u) << "6 s: 20 steps";

    // Beyond the cooldown list: no cooldown, and the display divides by nothing.
    same->SetLevel(4);
    EXPECT_EQ(same->ColdTime(), 0);
    same->ColdStart();
    EXPECT_FALSE(same->IsCooling());
    // Called directly because no cooldown runs at this level. With a full time of 0 the fill must
    // come out as 0, not as the result of a division by zero.
    display->OnSkillColdTick(3.0f);
    EXPECT_FLOAT_EQ(fill->GetComponent<engine::ui::Image>()->fillAmount, 0.0f);
}

TEST_F(MarketSkills, SearchSameLightsFreeGoodsOfTheTopKindForFiveSeconds) {
    auto cola = Kind("Cola"), chips = Kind("Chips");
    // One goods for each rule: on the hand, free twice, on a shelf, and of another kind. Only the
    // two free ones of the held kind may light up.
    MarketObj* held = Goods(cola, {0, 0, 2});
    MarketObj* free1 = Goods(cola, {1, 0, 2});
    MarketObj* free2 = Goods(cola, {2, 0, 2});
    MarketObj* shelved = Goods(cola, {3, 0, 2});
    MarketObj* other = Goods(chips, {4, 0, 2});
    Managers();
    Skills();
    engine::Entity* msg = Make("Message", [&](engine::Entity& e) {
        auto* t = e.AddComponent<engine::ui::Text>();
        e.AddComponent<UI::TextPrompt>()->text.Reset(t);
    });
    // Connects the skill to the message: the controller holds the text prompt, and the button
    // under it holds the skill whose failure is to be shown.
    auto* controller = Make("SkillButtons", [&](engine::Entity& e) {
        e.AddComponent<Markets::SkillFaildMessageController>()->textPrompt.Reset(msg->GetComponent<UI::TextPrompt>());
        world->CreateEntity("Button", &e)->AddComponent<Markets::SkillButton>()->skill.Reset(same);
    })->GetComponent<Markets::SkillFaildMessageController>();
    (void)controller;
    same->SetLevel(1);
    Frames(1);
    // Taken before the skill is used, to check later that the goods gets its own colour back.
    const glm::vec4 before = Colour(free1);

    same->UseSkill();
    EXPECT_EQ(msg->GetComponent<engine::ui::Text>()->text, Markets::kEmptyHandText);
    EXPECT_FALSE(same->IsCooling()) << "an empty hand starts no cooldown";

    Hand()->Add(held);
    shelved->state = MarketObj::ObjectState::Placed;
    same->UseSkill();
    // The cooldown at level 1 is 10 s and the highlight lasts 5 s, so the light goes out while the
    // skill is still cooling.
    EXPECT_TRUE(same->IsCooling());
    const glm::vec4 lit(0.3f, 1.0f, 0.95f, 1.0f);
    EXPECT_EQ(Colour(free1), lit);
    EXPECT_EQ(Colour(free2), lit);
    EXPECT_NE(Colour(held), lit) << "on the hand";
    EXPECT_NE(Colour(shelved), lit);
    EXPECT_NE(Colour(other), lit);
    for (int i = 0; i < 240; ++i) world->Step(1.0f / 50);
    EXPECT_EQ(Colour(free1), lit) << "4.8 s";
    // 20 more steps bring the total to 5.2 s, just past the end of the highlight.
    for (int i = 0; i < 20; ++i) world->Step(1.0f / 50);
    EXPECT_EQ(Colour(free1), before);
    EXPECT_EQ(same->Highlighted(), 0u);
}

TEST_F(MarketSkills, SearchShelfFollowsTheTopOfTheHand) {
    auto milk = Kind("Milk"), bread = Kind("Bread");
    MarketObj* b = Goods(bread, {0, 0, 2});
    MarketObj* m = Goods(milk, {1, 0, 2});
    Managers();
    Skills();
    // Adds a visible grey model to a shelf, since the highlight is checked on the renderer of the
    // shelf's model.
    auto shelfWithModel = [&](const std::shared_ptr<Markets::ItemCategory>& k, glm::vec3 at) {
        Markets::MarketContainer* c = Shelf(k, at, 2);
        engine::Entity* model = world->CreateEntity("Model", c->GetEntity());
        model->AddComponent<engine::MeshFilter>()->primitive = "Box";
        auto mat = std::make_shared<engine::Material>();
        mat->color = glm::vec4(0.5f, 0.5f, 0.5f, 1);
        model->AddComponent<engine::MeshRenderer>()->SetMaterial(mat);
        c->model.Reset(model);
        return c;
    };
    Markets::MarketContainer* milkShelf = shelfWithModel(milk, {0, 0, 6});
    Markets::MarketContainer* breadShelf = shelfWithModel(bread, {4, 0, 6});
    auto lit = [](Markets::MarketContainer* c) {
        return c->model->GetComponent<engine::Renderer>()->SharedMaterial()->color == glm::vec4(0.3f, 1.0f, 0.95f, 1);
    };
    shelfSearch->SetLevel(1);
    Hand()->Add(b);
    // Milk is added last and lies on top, so the search begins with the milk shelf.
    Hand()->Add(m);
    Frames(1);
    shelfSearch->UseSkill();
    EXPECT_EQ(shelfSearch->CurrentContainer(), milkShelf);
    EXPECT_TRUE(lit(milkShelf));
    // The skill is not used again from here on: each change of the hand moves the light by itself
    // while the highlight lasts, and an empty hand clears it without ending the search.
    Hand()->Place();  // bread on top now
    EXPECT_FALSE(lit(milkShelf));
    EXPECT_TRUE(lit(breadShelf));
    Hand()->Discard();  // nothing on the hand
    EXPECT_FALSE(lit(breadShelf));
    EXPECT_EQ(shelfSearch->CurrentContainer(), nullptr);
    Hand()->Add(b);
    EXPECT_TRUE(lit(breadShelf));
    // 310 frames take the search past its 5 s. Later changes of the hand must then light nothing.
    Frames(310);
    EXPECT_FALSE(lit(breadShelf)) << "after 5 s";
    Hand()->Discard();
    Hand()->Add(m);
    EXPECT_FALSE(lit(milkShelf)) << "the listener is gone";
}

TEST_F(MarketSkills, ManagerLoadsLevelsAndTheCartSetsTheCapacity) {
    Managers(5);
    Skills();
    auto* manager = Manager();
    ASSERT_EQ(manager->Skills().size(), 3u);
    struct Case {
        std::vector<Markets::MarketSkillSaveData> saved;
        int same, shelf, cart, capacity, errors, warnings;
    };
    // One manager loads the cases in turn, so each also tests that the levels of the case before
    // are replaced: the cart goes from 3 back to 0 when the third case has no record for it.
    // Capacity is 6 plus the cart's level, so level 3 gives 9. Types 0, 1 and 2 are the search for
    // goods, the search for shelves and the cart.
    const std::vector<Case> cases = {
        {{}, 0, 0, 0, 6, 0, 0},                                 // no records: all level 0, capacity 6
        {{{2, 3}, {0, 1}}, 1, 0, 3, 9, 0, 0},
        {{{7, 2}, {1, 2}}, 0, 2, 0, 6, 1, 0},                   // an unknown type: an error, the rest loads
        {{{0, 9}, {2, -4}}, 3, 0, 0, 6, 0, 1},                  // outside the tables: clamped, one warning
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Markets::MarketSaveData d;
        d.marketSkillSaveDataList = cases[i].saved;
        engine::LogCapture log;
        manager->Load(d);
        EXPECT_EQ(same->Level(), cases[i].same);
        EXPECT_EQ(shelfSearch->Level(), cases[i].shelf);
        EXPECT_EQ(cart->Level(), cases[i].cart);
        EXPECT_EQ(Hand()->capacity, cases[i].capacity);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), cases[i].errors);
        // The last case has two levels out of range, 9 and -4, but they share a single warning.
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), cases[i].warnings);
        if (cases[i].errors) {
            EXPECT_TRUE(log.Contains("Skill 7 not found in local data."));
        }
    }
    // Saves what the last case left behind. Each skill gets a record, even at level 0, and the
    // clamped 3 is written instead of the 9 that was loaded.
    Markets::MarketSaveData out = manager->Save(Markets::MarketSaveData{});
    ASSERT_EQ(out.marketSkillSaveDataList.size(), 3u);
    EXPECT_EQ(out.marketSkillSaveDataList[0].marketSkillType, 0);
    EXPECT_EQ(out.marketSkillSaveDataList[0].level, 3);
    EXPECT_EQ(out.marketSkillSaveDataList[2].marketSkillType, 2);
}

TEST_F(MarketSkills, UpgradeRulesAndPanelLines) {
    Managers();
    Skills();
    auto* score = managers->GetComponent<Markets::ScoreSystem>();
    // One below the unlock price of 12, then exactly on it: having the exact price is enough.
    score->score = 11;
    EXPECT_FALSE(same->IsCanUpgrade());
    score->score = 12;
    EXPECT_TRUE(same->IsCanUpgrade());
    same->SetLevel(3);
    score->score = 100000;
    EXPECT_FALSE(same->IsCanUpgrade()) << "highest level";

    EXPECT_EQ(Markets::LargeCartLine(1), "购物车容量7 -> 8");
    EXPECT_EQ(Markets::LargeCartLine(3), "购物车容量9 -> 10");
    EXPECT_EQ(Markets::LargeCartLine(4), "购物车容量10 (已满级)");
    struct Line {
        int level;
        const char* text;
    };
    // Levels 0 and 1 give the same line, so a locked skill already shows what level 1 offers. At
    // the highest level there is no next value and no arrow.
    for (const Line& l : {Line{0, "冷却时间 10s -> 8s"}, Line{1, "冷却时间 10s -> 8s"}, Line{2, "冷却时间 8s -> 6s"},
                          Line{3, "冷却时间 6s"}}) {
        // Writing the field directly bypasses SetLevel() and its events; the line is built from
        // the level alone.
        same->level = l.level;
        EXPECT_EQ(Markets::SkillColdLine(*same), l.text) << l.level;
    }

    // The skill buy button: unlock, level, highest level; the click pays and saves nothing more.
    engine::Entity* label = Make("Label", [](engine::Entity& e) { e.AddComponent<engine::ui::Text>(); });
    auto* buy = Make("Buy", [&](engine::Entity& e) {
        e.AddComponent<engine::ui::Button>();
        e.AddComponent<Markets::UpgradeButton>()->buttonText.Reset(label->GetComponent<engine::ui::Text>());
    })->GetComponent<Markets::UpgradeButton>();
    buy->InitUI();
    auto* button = buy->GetEntity()->GetComponent<engine::ui::Button>();
    same->level = 0;
    score->score = 11;
    // UpdateButton() also tells the button which skill it sells, so it must come before the click,
    // which takes no argument.
    buy->UpdateButton(same);
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->text, "解锁  12积分");
    EXPECT_FALSE(button->interactable);
    score->score = 40;
    buy->UpdateButton(same);
    EXPECT_TRUE(button->interactable);
    // The click pays the unlock price, 40 - 12 = 28, and raises the level to 1. The next price
    // shown is then the first entry of the cost list, 20.
    buy->OnButtonClick();
    EXPECT_EQ(same->Level(), 1);
    EXPECT_EQ(score->score, 28);
    buy->UpdateButton(same);
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->text, "升级  20积分");
    same->level = 3;
    buy->UpdateButton(same);
    EXPECT_EQ(label->GetComponent<engine::ui::Text>()->text, "已满级");
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(buy->isLevelMax());
    // The free way up obeys the same limit as the paid one.
    buy->ForceOpen();
    EXPECT_EQ(same->Level(), 3) << "no free level past the highest";
}

}  // namespace
