// Cups in a small world: the count's rules as a table, what is saved at once,
// what a load restores and the HUD counter.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/save/save_system.h"
#include "engine/log.h"
#include "engine/ui/graphic.h"
#include "games/strong/strong_cups.h"
#include "cup_test.h"
#include "strong_fixture.h"

namespace {

using strongtest::StrongFixture;

class StrongCups : public StrongFixture {
  protected:
    Strongs::StrongCupManager* cups = nullptr;

    // The strength managers and the cup manager under one save manager.
    void CupWorld() {
        Managers();
        // The object is off while the cup and save managers go in and comes back on once saveList
        // is filled, so they become active together and fully set up.
        managers->SetActive(false);
        cups = managers->AddComponent<Strongs::StrongCupManager>();
        managers->AddComponent<Strongs::StrongSaveManager>()->saveList.emplace_back(managers);
        managers->SetActive(true);
    }
    void Load() { Frame(); }
    // A missing record comes back as an empty Json, so a comparison fails in the test without
    // reading through an empty optional.
    engine::Json Saved() {
        auto s = Stored();
        return s ? *s : engine::Json();
    }
    // Has to run before Load, whose single frame is when the save manager reads the record.
    static void Seed(const std::string& json) { LoadSaveSystem::SaveSystem::WriteStored(Strongs::kStrongSaveName, json); }
};

TEST_F(StrongCups, AddAndRemoveRaiseTheCountSaturateAndSaveAtOnce) {
    CupWorld();
    Load();
    // The shared check gets a function, not a copy, so it can read the stored record afresh after
    // each step.
    cuptest::ExpectCountStepsSaturateRaiseAndSave(*cups, [&] { return Saved(); });
}

TEST_F(StrongCups, ALoadRaisesTheStoredCountWithoutSavingAndANegativeOneReadsAsZero) {
    struct Case {
        const char* stored;
        int count;
        int warnings;
    };
    const Case cases[] = {{R"({"cups": 42})", 42, 0}, {R"({"cups": -3})", 0, 1}, {R"({})", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case gets a fresh fixture. Taking down first and setting up again keeps the calls
        // paired with the ones the test framework makes around the whole test.
        TearDown();
        SetUp();
        Seed(c.stored);
        engine::LogCapture log;
        CupWorld();
        // -1 can't be a loaded count, since negative ones read as 0, so it shows up a load that
        // raised no event.
        int raised = -1;
        cups->onCupCountChanged.Add(events::ListenerId::Keyed(this, &raised), [&](int n) { raised = n; });
        Load();
        EXPECT_EQ(cups->cupCount, c.count);
        EXPECT_EQ(raised, c.count) << "the load raises the count";
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "StrongCupManager"), c.warnings);
        const auto stored = Stored();
        ASSERT_TRUE(stored.has_value());
        // The stored -3 stays as it is even though the count in memory is now 0.
        EXPECT_EQ(stored->dump(), engine::Json::parse(c.stored).dump()) << "a load writes nothing";
    }
}

TEST_F(StrongCups, TheCounterShowsTheShortenedCount) {
    CupWorld();
    engine::ui::Text* text = nullptr;
    Make("CupNumber", [&](engine::Entity& e) {
        text = e.AddComponent<engine::ui::Text>();
        auto* n = e.AddComponent<Strongs::StrongCupNumber>();
        n->numberText = text;
    });
    Load();
    EXPECT_EQ(text->GetText(), "0");
    cups->AddCup(1500);
    EXPECT_EQ(text->GetText(), "1.5K");
    // 1500 - 1000 leaves 500, which is below a thousand and so is shown in full.
    cups->RemoveCup(1000);
    EXPECT_EQ(text->GetText(), "500");
}

}  // namespace
