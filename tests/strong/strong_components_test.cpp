// The strength components on a small world made in code: the cap and its
// event, rebirths, the fold of the strength attribute with the fitness share,
// the save record, the level bar's drain, the pop-up pool and the HUD texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/init/ui_init.h"
#include "games/strong/strong_hud.h"
#include "games/strong/strong_levels.h"
#include "strong_fixture.h"

namespace {

using strongtest::StrongFixture;

// A listener key of its own for each lambda of a test.
events::ListenerId Key(int n) {
    // Only the addresses of these ints matter, not their values. Each n from 0 to 15 gives a
    // distinct id, and the same n gives the same id again, so two listeners on one event need
    // different numbers. A larger n would point outside the array.
    static const int keys[16] = {};
    return events::ListenerId::Keyed(&keys[n], &keys[n]);
}

class StrongValues : public StrongFixture {};

TEST_F(StrongValues, GainsStopAtTheCapAndEveryLiftThereRaisesTheCapEvent) {
    Managers();
    int maxEvents = 0;
    std::vector<std::int64_t> changes;
    strength->OnMaxValue.Add(Key(1), [&] { ++maxEvents; });
    strength->OnStrongValueChange.Add(Key(2), [&](std::int64_t c) { changes.push_back(c); });
    // Base 15 and one rebirth put the cap at the top of level 10.
    EXPECT_EQ(strength->MaxValue(), 305);
    strength->AddSpeedValue(300);
    EXPECT_EQ(maxEvents, 0);
    // 300 + 10 would be 310, so the strength stops at 305 and the cap event fires. The change
    // event still carries the full 10, not the 5 that fitted.
    strength->AddSpeedValue(10);
    EXPECT_EQ(strength->allStrongValue, 305);
    EXPECT_EQ(maxEvents, 1);
    EXPECT_EQ(changes.back(), 10) << "the change event carries the requested gain";
    // A lift made at the cap adds nothing but raises the cap event again, so listeners hear about
    // each try and not just about the first arrival.
    strength->AddSpeedValue(1);
    EXPECT_EQ(strength->allStrongValue, 305);
    EXPECT_EQ(maxEvents, 2);
    EXPECT_EQ(strength->Level(), 10);
}

// With base 0 the cap is 0 and the strength is already there, so both lifts count as lifts at the
// cap. The level stays 1 and does not drop to 0.
TEST_F(StrongValues, BaseZeroCapsEverythingAtZero) {
    Managers(false, 0);
    int maxEvents = 0;
    strength->OnMaxValue.Add(Key(3), [&] { ++maxEvents; });
    strength->AddSpeedValue(5);
    strength->AddSpeedValue(5);
    EXPECT_EQ(strength->allStrongValue, 0);
    EXPECT_EQ(strength->Level(), 1);
    EXPECT_EQ(maxEvents, 2);
}

TEST_F(StrongValues, CapsPerRebirthAndTheSaturatedTop) {
    Managers();
    // These are the thresholds of levels 10, 20, 30, 40 and 50, ten levels for each rebirth.
    const std::int64_t caps[] = {305, 1537, 6522, 26687, 108266};
    for (int t = 1; t <= 5; ++t) {
        respawn->respawnTimes = t;
        EXPECT_EQ(strength->MaxValue(), caps[t - 1]) << t;
    }
    // 28 rebirths ask for level 280, the first level whose threshold with base 15 no longer fits
    // in 64 bits, so the cap is held at the largest value.
    respawn->respawnTimes = 28;
    EXPECT_EQ(strength->MaxValue(), std::numeric_limits<std::int64_t>::max());
    respawn->respawnTimes = std::numeric_limits<int>::max();
    EXPECT_EQ(strength->MaxValue(), std::numeric_limits<std::int64_t>::max()) << "10 x times held in range";
    strength->strongRespawn = nullptr;
    EXPECT_EQ(strength->MaxValue(), 305) << "without a rebirth component the cap of level 10";
}

// No frame runs between creation and the checks. The buff must exist at once because other
// components write their shares into it, and tests set its base value directly.
TEST_F(StrongValues, StrongBuffExistsAsSoonAsTheAttributeIsCreated) {
    Managers();
    ASSERT_NE(attribute->strongBuff, nullptr);
    EXPECT_EQ(attribute->strongBuff->buffName, "StrongBuff");
    EXPECT_FLOAT_EQ(attribute->Value(), 1.0f);
}

TEST_F(StrongValues, RebirthResetsMultipliesAndRaisesTheCap) {
    Managers(true);
    Frame();
    // The top of level 9 is 252, one level short of the need for the first rebirth. The refused
    // try must also leave the rebirth count alone.
    SetLevelTop(9);
    EXPECT_FALSE(respawn->CanRespawn());
    EXPECT_FALSE(respawn->TryRespawn()) << "below the need";
    EXPECT_EQ(respawn->respawnTimes, 1);
    SetLevelTop(10);
    ASSERT_TRUE(respawn->CanRespawn());
    ASSERT_TRUE(respawn->TryRespawn());
    EXPECT_EQ(strength->allStrongValue, 0);
    EXPECT_EQ(respawn->respawnTimes, 2);
    // The second rebirth count gives a share of 1 on top of the base of 1, so each lift now counts
    // double.
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
    EXPECT_EQ(strength->MaxValue(), 1537);
    EXPECT_EQ(respawn->NeedLevel(), 20);
    auto stored = Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["respawnTimes"], 2) << "saved at once";

    // The strength was reset to 0, so this adds the full 1537, which is exactly the new cap for
    // level 20.
    SetLevelTop(20);
    ASSERT_TRUE(respawn->TryRespawnWithoutReset());
    EXPECT_EQ(strength->allStrongValue, 1537) << "the video rebirth keeps the strength";
    EXPECT_EQ(strength->MaxValue(), 6522);
    // At the old cap of 1537 this lift would have been lost. It counts because the third rebirth
    // count raised the cap to 6522.
    strength->AddSpeedValue(1);
    EXPECT_EQ(strength->allStrongValue, 1538) << "lifting goes on";
}

TEST_F(StrongValues, NormalRebirthStopsAtTwentySixVideoRebirthsGoOn) {
    Managers();
    respawn->respawnTimes = 26;
    // The count was written straight into the field, so the attribute's share has to be brought in
    // line by hand.
    respawn->RefreshBuff();
    // With 26 rebirths the need and the cap are both level 260. One level below, even the video
    // rebirth is refused, so it skips the limit of 26 but not the level need.
    SetLevelTop(259);
    EXPECT_FALSE(respawn->TryRespawnWithoutReset()) << "level 260 is needed";
    SetLevelTop(260);
    EXPECT_FALSE(respawn->TryRespawn());
    EXPECT_EQ(respawn->respawnTimes, 26);
    EXPECT_TRUE(respawn->TryRespawnWithoutReset());
    EXPECT_EQ(respawn->respawnTimes, 27);
}

TEST_F(StrongValues, FitnessShareDoublesTheGainInsideOnly) {
    Managers();
    fitness->UpdateFitnessBuff(1.0f);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
    respawn->respawnTimes = 2;
    respawn->RefreshBuff();
    // The two shares multiply: (1 + 1) x (1 + 1) = 4, where adding them would give 3. Setting the
    // fitness share back to 0 leaves the rebirth factor of 2, so an update replaces the old share
    // and does not pile up.
    EXPECT_FLOAT_EQ(attribute->Value(), 4.0f) << "rebirth x2 times fitness x2";
    fitness->UpdateFitnessBuff(0.0f);
    EXPECT_FLOAT_EQ(attribute->Value(), 2.0f);
}

TEST_F(StrongValues, SaveRecordKeysInOrderAndBadValuesLoadSafely) {
    Managers(true);
    Frame();
    strength->AddSpeedValue(42);
    LoadSaveSystem::SaveSystem::Save<Strongs::StrongSaveData>(Strongs::kStrongSaveName);
    auto stored = Stored();
    ASSERT_TRUE(stored.has_value());
    std::vector<std::string> keys;
    for (auto it = stored->begin(); it != stored->end(); ++it) keys.push_back(it.key());
    // The comparison is by order as well as by name, so moving, renaming or adding a field in the
    // record shows up here. The record carries all of these keys although this world has
    // components for only some of them.
    const std::vector<std::string> expected = {
        "allStrongValue", "respawnTimes", "cups", "currentTailType", "unlockedTailTypes", "currentShopIndex",
        "petList", "equippedPets", "capsuleToyUnlock", "maxLevelIndex", "oneTimeCollection", "isDoubleSpeedValue",
        "onlineTime", "passTime", "onlineRewardClaimed", "speedPotionRemain", "unlockedPortals"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ((*stored)["allStrongValue"], 42);

    // A stored record with a negative strength and no rebirths.
    world = std::make_unique<engine::World>();
    // A new world stands in for a restart of the game. The bad record is written before the
    // managers' first frame, since that is when the load reads it.
    world->CreateEmptyScene("Strong");
    LoadSaveSystem::SaveSystem::WriteStored(Strongs::kStrongSaveName, R"({"allStrongValue": -7, "respawnTimes": 0})");
    engine::LogCapture log;
    Managers(true);
    Frame();
    EXPECT_EQ(strength->allStrongValue, 0);
    EXPECT_EQ(respawn->respawnTimes, 1);
    int warnings = 0;
    for (const auto& e : log.Entries())
        if (e.level >= engine::LogLevel::Warning) ++warnings;
    // One warning for each bad value: -7 becomes a strength of 0, and 0 rebirths become 1, the
    // lowest count the rebirth formulas start from.
    EXPECT_EQ(warnings, 2);
}

TEST_F(StrongValues, TheLoadedStrengthReachesTheDisplaysTwoFramesLater) {
    LoadSaveSystem::SaveSystem::WriteStored(Strongs::kStrongSaveName, R"({"allStrongValue": 305, "respawnTimes": 1})");
    Managers(true);
    engine::ui::Text* number = nullptr;
    engine::ui::Text* bar = nullptr;
    Make("Hud", [&](engine::Entity& e) {
        number = e.AddComponent<engine::ui::Text>();
        auto* all = e.AddComponent<Strongs::AllStrongUI>();
        all->speedValue = strength;
        all->speedNumberText = number;
        // The bar's text sits on a child entity because the parent already carries the strength
        // number's text.
        auto* child = world->CreateEntity("BarText", &e);
        bar = child->AddComponent<engine::ui::Text>();
        auto* levelBar = e.AddComponent<Strongs::StrongValueBar>();
        levelBar->speedValue = strength;
        levelBar->barText = bar;
    });
    // The first frame loads the record and the displays follow later, so a check right after the
    // first frame would be too early. 305 is the cap for one rebirth, which is why the bar shows
    // its text for the cap and not a level's progress.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(number->text, "305");
    EXPECT_EQ(bar->text, Strongs::kAtCap);
}

// ---- the level bar ----------------------------------------------------------------------

class StrongBar : public StrongFixture {};

TEST_F(StrongBar, DrainsFromTheWholeStrengthAtTheLevelsRate) {
    Managers();
    strength->AddSpeedValue(305);
    Strongs::LevelStrongBar* bar = nullptr;
    Make("Level", [&](engine::Entity& e) {
        bar = e.AddComponent<Strongs::LevelStrongBar>();
        // The rate is 50 per second, taken in steps of 0.1 s, so each step removes 5.
        bar->strongValue = strength;
        bar->strongConsum = 50;
    });
    std::vector<std::int64_t> values;
    int depleted = 0;
    bar->OnValueChanged.Add(Key(4), [&](std::int64_t v) { values.push_back(v); });
    bar->OnDepleted.Add(Key(5), [&] { ++depleted; });
    bar->StartBar();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 305);
    world->RunFor(1.0f);
    // One second takes 50 from 305. The tolerance is one step, since a step may fall just before
    // or after the end of the run.
    EXPECT_NEAR(static_cast<double>(bar->GetCurrentValue()), 255.0, 5.0) << "5 every 0.1 s";
    // 305 / 5 is 61 steps, or 6.1 s, and the two runs add up to 6.3 s. The time left over shows
    // that the bar reports running out once and then stops.
    world->RunFor(5.3f);
    EXPECT_EQ(depleted, 1);
    EXPECT_EQ(bar->GetCurrentValue(), 0);
    EXPECT_FALSE(bar->Draining());
    EXPECT_EQ(values.back(), 0);
    // Each reported value is exactly 5 below the one before. As 305 is a multiple of 5, the last
    // step lands on 0 without a shortened one.
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_EQ(values[i - 1] - values[i], 5) << i;
}

// A bar that cannot start must not look like one that ran out, because running out is what costs
// the player the lane. It logs a single entry and raises no depleted event.
TEST_F(StrongBar, WithoutStrengthItWarnsAndNeverRunsOut) {
    Strongs::LevelStrongBar* bar = nullptr;
    Make("Level", [&](engine::Entity& e) { bar = e.AddComponent<Strongs::LevelStrongBar>(); });
    engine::LogCapture log;
    int depleted = 0;
    bar->OnDepleted.Add(Key(6), [&] { ++depleted; });
    bar->StartBar();
    world->RunFor(1.0f);
    EXPECT_EQ(depleted, 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "LevelStrongBar: strongValue is null, cannot start bar.");
}

// ---- pop-ups and rebirth texts -------------------------------------------------------------

class StrongHud : public StrongFixture {};

TEST_F(StrongHud, PopupsTakeTurnsAndShowTheUnroundedGain) {
    Managers();
    std::vector<Strongs::StrongValueGetAnime*> pops;
    Make("Popups", [&](engine::Entity& e) {
        for (int i = 0; i < 2; ++i) {
            engine::Entity* p = world->CreateEntity("Popup" + std::to_string(i), &e);
            auto* label = world->CreateEntity("Label", p);
            label->AddComponent<engine::ui::RectTransform>();
            auto* t = label->AddComponent<engine::ui::Text>();
            auto* a = p->AddComponent<Strongs::StrongValueGetAnime>();
            a->childRect = label->GetComponent<engine::ui::RectTransform>();
            a->text = t;
            pops.push_back(a);
        }
        // The set is given the strength but no list of pop-ups: it uses the ones under its own
        // entity, which are already in place here.
        e.AddComponent<Strongs::GetStrongValueSet>()->speedValue = strength;
    });
    attribute->strongBuff->addBaseValue = 2.5f;
    auto* add = managers->AddComponent<Strongs::AddStrength>();
    add->speedValue = strength;
    add->speedAttribute = attribute;
    add->AddValue();
    EXPECT_EQ(strength->allStrongValue, 3) << "2.5 rounds to 3";
    EXPECT_EQ(pops[0]->text.Get()->text, "+2.5");
    // hasInitPos turns true when a pop-up is first shown, so the test uses it as a mark for whose
    // turn it was.
    EXPECT_TRUE(pops[0]->hasInitPos);
    EXPECT_FALSE(pops[1]->hasInitPos);
    add->AddValue();
    EXPECT_TRUE(pops[1]->hasInitPos);
    // The mark stays set after a showing, so it is cleared to make the third gain visible on the
    // first pop-up.
    pops[0]->hasInitPos = false;
    add->AddValue();
    EXPECT_TRUE(pops[0]->hasInitPos) << "0, 1, 0";
    const std::int64_t before = strength->allStrongValue;
    attribute->strongBuff->addBaseValue = 0.4f;
    // After the turns 0, 1, 0 the second pop-up would be next, so its mark is the one to clear and
    // watch.
    pops[1]->hasInitPos = false;
    add->AddValue();
    EXPECT_EQ(strength->allStrongValue, before) << "0.4 adds nothing";
    EXPECT_FALSE(pops[1]->hasInitPos) << "a gain of 0 shows no pop-up";
}

TEST_F(StrongHud, RebirthMessageAndBarTexts) {
    Managers();
    engine::ui::Text *pre = nullptr, *after = nullptr, *message = nullptr, *progress = nullptr;
    Strongs::StrongValuePanelBar* bar = nullptr;
    engine::Entity* red = nullptr;
    Make("Rebirth", [&](engine::Entity& e) {
        // Each text gets an entity of its own under the rebirth panel.
        auto text = [&](const char* n) { return world->CreateEntity(n, &e)->AddComponent<engine::ui::Text>(); };
        pre = text("Pre");
        after = text("After");
        message = text("Message");
        progress = text("Progress");
        auto* d = e.AddComponent<Strongs::SDisplayValue>();
        d->pre = pre;
        d->after = after;
        d->respawnTimesText = message;
        d->respawnSystem = respawn;
        bar = e.AddComponent<Strongs::StrongValuePanelBar>();
        bar->respawnSystem = respawn;
        bar->speedValue = strength;
        bar->levelProgressText = progress;
        red = world->CreateEntity("RedPoint", &e);
        // The red point sits on the very entity that it switches. It must therefore still hear
        // about level changes while that entity is off, or it could not come back on at level 10.
        red->AddComponent<Strongs::StrongValueRedPoint>()->respawnBar = bar;
        e.AddComponent<UI::InitChildUI>();
    });
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(pre->text, "x1速度");
    EXPECT_EQ(after->text, "x2速度");
    EXPECT_EQ(message->text, "下一次重生：1");
    EXPECT_EQ(progress->text, "等级：1/10");
    EXPECT_FALSE(red->ActiveSelf());
    SetLevelTop(10);
    EXPECT_EQ(progress->text, "等级：10/10");
    EXPECT_TRUE(red->ActiveSelf());
    ASSERT_TRUE(respawn->TryRespawnWithoutReset());
    // The video rebirth leaves the strength at the top of level 10, so the level itself does not
    // change and the bar is refreshed by hand. The need is now 20, which turns the red point off.
    bar->OnLevelChanged();
    EXPECT_EQ(progress->text, "等级：10/20");
    EXPECT_FALSE(red->ActiveSelf());
    EXPECT_EQ(pre->text, "x2速度");
}

}  // namespace

// ---- lanes lost without the stone reaching the player ---------------------------------------

class StrongLanes : public StrongFixture {
  protected:
    int kills = 0;
    void ListenForKills() {
        // The bus is reached through static calls and not through an object of this test. The id
        // made from the fixture and its counter keeps this listener apart from others on the same
        // event.
        EventSystems::EventBus::AddEventListener<>(Strongs::StrongString::OnKillPlayer,
                                                   events::ListenerId::Keyed(this, &kills), [this] { ++kills; });
    }
    // A lane whose stone rolls `distance` and never meets a player.
    Strongs::StrongLevel* Lane(bool rollingStone, float distance = 1.0f) {
        Strongs::StrongLevel* level = nullptr;
        Make("Lane", [&](engine::Entity& e) {
            engine::Entity* s = world->CreateEntity("Stone", &e);
            s->AddComponent<engine::SphereCollider>()->isTrigger = true;
            auto* stone = s->AddComponent<Strongs::Stone>();
            if (rollingStone) {
                auto* anime = s->AddComponent<Strongs::StoneAnime>();
                anime->stone = stone;
                anime->moveDistance = distance;
            }
            auto* bar = e.AddComponent<Strongs::LevelStrongBar>();
            bar->strongValue = strength;
            // The level goes on last, when the stone, its roll and the bar are already in place.
            // Nothing hands them over here, yet the tests read stone and stoneAnime from the
            // level, so it finds them itself.
            level = e.AddComponent<Strongs::StrongLevel>();
        });
        return level;
    }
};

TEST_F(StrongLanes, ARollThatEndsShortStillEndsTheLane) {
    Managers();
    ListenForKills();
    Strongs::StrongLevel* level = Lane(true);
    // Called directly in place of draining a bar, so the test covers only what follows the bar
    // running out.
    level->OnKillPlayer();  // the bar ran out
    ASSERT_TRUE(level->stoneAnime.Get()->Moving());
    // There is no player for the stone to hit, so the kill can only come from the end of the roll.
    // Without that the lane would hang with its bar empty.
    RunFor(1.0f);
    EXPECT_EQ(kills, 1) << "the player falls when the roll ends";
    EXPECT_FALSE(level->stoneAnime.Get()->Moving());
    EXPECT_EQ(level->stone.Get()->GetEntity()->GetTransform().LocalPosition(), glm::vec3(0.0f)) << "back in place";
    EXPECT_TRUE(Strongs::StrongLevelManager::Instance()->IsPlayerDead);
}

TEST_F(StrongLanes, ALaneWithoutARollingStoneEndsToo) {
    Managers();
    ListenForKills();
    Strongs::StrongLevel* level = Lane(false);
    level->OnKillPlayer();
    // With no roll to wait for, the lane ends after a delay instead: not yet at 0.5 s, but by 0.8
    // s.
    RunFor(0.5f);
    EXPECT_EQ(kills, 0);
    RunFor(0.3f);
    EXPECT_EQ(kills, 1);
}

TEST_F(StrongLanes, OnlyTheFarEndClears) {
    Managers();
    Strongs::StrongLevel* level = Lane(true);
    auto* box = level->GetEntity()->AddComponent<engine::BoxCollider>();
    box->size = {3, 3, 20};
    box->center = {0, 1.5f, 0};
    box->isTrigger = true;
    // The box is 20 long and centred on z = 14, so the lane runs from z = 4 to z = 24, and from
    // -1.5 to 1.5 in x.
    level->GetEntity()->GetTransform().SetPosition({0, 0, 14});
    EXPECT_TRUE(level->PastFarEnd({0, 0, 24.4f}));
    EXPECT_TRUE(level->PastFarEnd({0.5f, 1, 30}));
    EXPECT_FALSE(level->PastFarEnd({0, 0, -16})) << "a teleport back to the start";
    // x = 2 lies beyond the side at 1.5, so leaving there is no clear. The teleport to z = -16
    // leaves behind the near end at 4.
    EXPECT_FALSE(level->PastFarEnd({2.0f, 0, 14})) << "out through a side";
    // The middle is z = 14, so 4.5 is in the first half and 23.5 in the second, whichever end the
    // player came in by.
    EXPECT_FALSE(level->PastHalf({0, 0, 4.5f}));
    EXPECT_TRUE(level->PastHalf({0, 0, 23.5f})) << "coming in through the far end";
}
