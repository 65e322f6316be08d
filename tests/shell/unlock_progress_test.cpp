/*
 * Drives unlock progressions through level changes, cost queries, UI wiring and save/load, and
 * compares the exact order of the callbacks they raise. The fixture attaches listeners that append
 * one text line per callback to a shared vector, so tests clear it between a preparing step and
 * the step under test. A manager's entity stays inactive until its progressions are in place and
 * is then switched on. Warnings are read through a LogCapture created ahead of the call that
 * should log.
 */
#include "shell/unlocks/unlock_progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/world.h"
#include "shell/unlocks/unlock_manager.h"
#include "shell/unlocks/unlock_object.h"
#include "ui/init/ui_init.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Unlocks::UnlockManager;
using Unlocks::UnlockObject;
using Unlocks::UnlockProgress;
using Unlocks::UnlockSaveData;

// With hasList false the accessor returns null, which models a save that has no list at all, as
// opposed to an empty one. Otherwise the pointer leads to the save's own vector, so the manager
// edits it in place.
struct CookSave : Unlocks::ILockData {
    std::vector<UnlockSaveData> list;
    bool hasList = true;
    std::vector<UnlockSaveData>* UnlockValueSaveDatas() override { return hasList ? &list : nullptr; }
};

class UnlockTest : public ::testing::Test {
  protected:
    UnlockTest() { world.CreateEmptyScene("Cook"); }

    // A progression with `count` unlock objects under `parent`; their events go to `log`.
    UnlockProgress* Progress(const std::string& name, int count, engine::Entity* parent = nullptr,
                             std::vector<int> costs = {}) {
        engine::Entity* e = world.CreateEntity(name.empty() ? "Progress" : name, parent);
        auto* p = e->AddComponent<UnlockProgress>();
        p->progressName = name;
        if (!costs.empty()) {
            p->UnlockItemData = std::make_shared<UpgradeDatas::UnlockItemData>();
            p->UnlockItemData->unlockCosts = costs;
        }
        for (int i = 0; i < count; ++i) {
            auto* u = world.CreateEntity(name + "_" + std::to_string(i), e)->AddComponent<UnlockObject>();
            std::string tag = name + std::to_string(i);
            // Both listeners of an object share the owner u, so the second part of the key tells
            // them apart: the address of events for unlocking, that of log for locking.
            u->OnUnlock.Add(events::ListenerId::Keyed(u, &events),
                            [this, tag] { events.push_back("unlock " + tag); });
            u->OnLock.Add(events::ListenerId::Keyed(u, &log),
                          [this, tag] { events.push_back("lock " + tag); });
            p->unlocks.emplace_back(u);
        }
        p->OnLevelChanged.Add(events::ListenerId::Keyed(p, &events), [this, name](int l) {
            events.push_back(name + " level " + std::to_string(l));
        });
        return p;
    }
    // Builds a manager over one-object progressions, registered in the order of names. Its entity
    // is inactive while they are added, so the manager starts with the whole subtree present.
    // Whatever that start raised is cleared before the test looks.
    UnlockManager* Manager(const std::vector<std::string>& names) {
        engine::Entity* m = world.CreateEntity("UnlockManager");
        m->SetActive(false);
        for (const auto& n : names) Progress(n, 1, m);
        auto* mgr = m->AddComponent<UnlockManager>();
        m->SetActive(true);
        events.clear();
        return mgr;
    }

    engine::World world;
    std::vector<std::string> events;
    // The value is not read; its address serves as a listener key distinct from that of events.
    int log = 0;
};

// An object is unlocked when its index is below the level. At level 2 of three objects, indexes 0
// and 1 unlock, index 2 locks, and the level callback comes last.
TEST_F(UnlockTest, LevelUnlocksTheFirstObjectsAndLocksTheRestEveryTime) {
    UnlockProgress* p = Progress("A", 3);
    p->SetLevel(2);
    EXPECT_EQ(events, (std::vector<std::string>{"unlock A0", "unlock A1", "lock A2", "A level 2"}));
    EXPECT_TRUE(p->unlocks[1]->IsUnlocked());
    EXPECT_FALSE(p->unlocks[2]->IsUnlocked());

    events.clear();
    p->SetLevel(2);  // the same level raises everything again
    EXPECT_EQ(events.size(), 4u);

    events.clear();
    p->SetLevel(0);
    EXPECT_EQ(events, (std::vector<std::string>{"lock A0", "lock A1", "lock A2", "A level 0"}));
}

TEST_F(UnlockTest, NegativeLevelIsRefusedAndChangesNothing) {
    UnlockProgress* p = Progress("A", 2);
    p->SetLevel(1);
    events.clear();
    LogCapture log;
    p->SetLevel(-1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "CurrentLevel cannot be less than 0."));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(p->Level(), 1);
    EXPECT_TRUE(p->unlocks[0]->IsUnlocked());
}

// The list becomes A0, A1, A0, null. At level 1 the third entry unlocks although its index is 2,
// because its object first occurs at index 0; judged by its own index it would lock A0 again. The
// null entry raises no callback.
TEST_F(UnlockTest, AnObjectListedTwiceCountsAtItsFirstPlace) {
    UnlockProgress* p = Progress("A", 2);
    p->unlocks.push_back(p->unlocks[0]);
    p->unlocks.push_back(nullptr);
    p->SetLevel(1);
    EXPECT_EQ(events, (std::vector<std::string>{"unlock A0", "lock A1", "unlock A0", "A level 1"}));
}

// The level is the index of the next cost: level 0 costs 100, level 1 costs 250, and level 2 is
// past the end, which gives -1.
TEST_F(UnlockTest, CostsByLevelWithHalfEvenRounding) {
    UnlockProgress* p = Progress("A", 0, nullptr, {100, 250});
    struct Case {
        int level, cost;
        bool can;
    };
    for (Case c : {Case{0, 100, true}, Case{1, 250, true}, Case{2, -1, false}}) {
        p->level = c.level;
        EXPECT_EQ(p->GetUnlockCost(), c.cost) << c.level;
        EXPECT_EQ(p->CanUnlock(), c.can) << c.level;
    }
    // A float has 24 significant bits, so 16777217 lies halfway between two floats and becomes
    // 16777216; a pure integer path would return it unchanged.
    p->UnlockItemData->unlockCosts = {(1 << 24) + 1, -5};
    p->level = 0;
    EXPECT_EQ(p->GetUnlockCost(), 1 << 24);  // through a 32-bit float
    p->level = 1;
    EXPECT_FALSE(p->CanUnlock());  // a negative entry is no step

    // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Values outside
    // the int range, such as 3e9, are held at the nearest limit, since converting them directly is
    // undefined in C++.
    for (auto [in, out] : std::vector<std::pair<float, int>>{{0.5f, 0},
                                                             {1.5f, 2},
                                                             {2.5f, 2},
                                                             {-2.5f, -2},
                                                             {2.4f, 2},
                                                             {2.6f, 3},
                                                             {3e9f, INT_MAX},
                                                             {-3e9f, INT_MIN}})
        EXPECT_EQ(UpgradeDatas::RoundHalfEven(in), out) << in;
}

TEST_F(UnlockTest, MissingCostListWarns) {
    UnlockProgress* p = Progress("A", 0);
    LogCapture log;
    EXPECT_EQ(p->GetUnlockCost(), -1);
    EXPECT_FALSE(p->CanUnlock());
    EXPECT_EQ(log.Count(LogLevel::Warning, "UnlockItemData is not assigned."), 2);
}

TEST_F(UnlockTest, ActiveOnUnlockShowsAndHidesItsObject) {
    UnlockProgress* p = Progress("A", 1);
    engine::Entity* shown = world.CreateEntity("Stove");
    auto* a = shown->AddComponent<Unlocks::ActiveOnUnlock>();
    a->unlockObject.Reset(p->unlocks[0].Get());
    shown->SetActive(false);
    a->InitUI();  // wired while still hidden
    p->SetLevel(1);
    EXPECT_TRUE(shown->ActiveSelf());
    p->SetLevel(0);
    EXPECT_FALSE(shown->ActiveSelf());

    // The unlock object outlives its watcher here, so a listener left behind would act on a
    // destroyed entity at the next level change.
    world.Destroy(shown);
    p->SetLevel(1);  // the watcher is gone: nothing to show, nothing breaks

    engine::Entity* parent = world.CreateEntity("Kitchen");
    LogCapture log;
    world.CreateEntity("Oven", parent)->AddComponent<Unlocks::ActiveOnUnlock>()->InitUI();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UnlockObject is not assigned. Object: Kitchen/Oven"));
}

// The UI start-up root wires every ActiveOnUnlock below it, hidden ones too, so
// buying the next step shows the object it opens.
TEST_F(UnlockTest, ABoughtUnlockShowsItsObjectUnderAUIRoot) {
    UnlockProgress* p = Progress("Stations", 2);
    engine::Entity* root = world.CreateEntity("Kitchen");
    engine::Entity* group = world.CreateEntity("Stations", root);
    group->SetActive(false);  // a hidden parent: still wired
    engine::Entity* oven = world.CreateEntity("Oven", group);
    engine::Entity* grill = world.CreateEntity("Grill", group);
    oven->AddComponent<Unlocks::ActiveOnUnlock>()->unlockObject.Reset(p->unlocks[0].Get());
    grill->AddComponent<Unlocks::ActiveOnUnlock>()->unlockObject.Reset(p->unlocks[1].Get());
    oven->SetActive(false);
    grill->SetActive(false);
    // Added once the watchers have their unlock objects and while group is still inactive, so the
    // wiring has to reach into a hidden branch.
    root->AddComponent<UI::InitChildUI>();
    group->SetActive(true);

    p->SetLevel(p->Level() + 1);  // the first station bought
    EXPECT_TRUE(oven->ActiveInHierarchy());
    EXPECT_FALSE(grill->ActiveSelf());
    p->SetLevel(p->Level() + 1);
    EXPECT_TRUE(grill->ActiveInHierarchy());
    p->SetLevel(0);
    EXPECT_FALSE(oven->ActiveSelf());
    EXPECT_FALSE(grill->ActiveSelf());
}

// Registration keeps the first progression of a name and warns about the later one. The nameless
// one is left out with a warning, and Outside is absent because it is not below the manager's
// entity.
TEST_F(UnlockTest, ManagerRegistersItsSubtreeOnceByName) {
    LogCapture log;
    engine::Entity* m = world.CreateEntity("UnlockManager");
    m->SetActive(false);
    Progress("A", 1, m);
    Progress("B", 1, m)->GetEntity()->SetActive(false);  // inactive ones count too
    Progress("A", 1, m)->GetEntity()->SetName("SecondA");
    Progress("", 1, m);
    Progress("Outside", 1);
    auto* mgr = m->AddComponent<UnlockManager>();
    m->SetActive(true);
    EXPECT_EQ(mgr->RegistrationOrder(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(mgr->Find("A")->Name(), "A");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UnlockManager 已经包含名为 'A' 的 UnlockValue。"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no progressName"));
}

// Saved entries are applied in list order, then the progressions missing from the list go to 0: A
// and C first, then B. C is already at 1 and still raises its callbacks.
TEST_F(UnlockTest, LoadAppliesSavedLevelsAndZeroesTheRest) {
    UnlockManager* mgr = Manager({"A", "B", "C"});
    mgr->Find("B")->SetLevel(1);
    mgr->Find("C")->SetLevel(1);
    events.clear();
    CookSave save;
    save.list = {{"A", 1}, {"", 5}, {"Gone", 2}, {"C", 1}};
    LogCapture log;
    mgr->Load(&save);
    EXPECT_EQ(events, (std::vector<std::string>{"unlock A0", "A level 1", "unlock C0", "C level 1", "lock B0",
                                                "B level 0"}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "找不到名为 'Gone' 的 UnlockValue。"));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);  // the nameless entry is skipped silently

    events.clear();
    save.hasList = false;
    mgr->Load(&save);  // no list: every progression to 0
    EXPECT_EQ(mgr->Find("A")->Level(), 0);
    EXPECT_EQ(mgr->Find("C")->Level(), 0);
    // Three progressions with one object each: a lock and a level callback apiece, B included
    // though it was already at 0.
    EXPECT_EQ(events.size(), 6u);
    mgr->Load(static_cast<CookSave*>(nullptr));
}

// The old contents are dropped, so Gone does not survive, and the result follows the registration
// order B, A. Level 3 is stored as it is although A has a single object.
TEST_F(UnlockTest, SaveRefillsTheListInRegistrationOrder) {
    UnlockManager* mgr = Manager({"B", "A"});
    mgr->Find("A")->SetLevel(3);
    CookSave save;
    save.list = {{"Gone", 2}};
    EXPECT_EQ(mgr->Save(&save), &save);
    EXPECT_EQ(save.list, (std::vector<UnlockSaveData>{{"B", 0}, {"A", 3}}));
    EXPECT_EQ(mgr->Save(static_cast<CookSave*>(nullptr)), nullptr);

    LogCapture log;
    save.hasList = false;
    EXPECT_EQ(mgr->Save(&save), &save);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UnlockManager: the save object has no unlock list"));
}

}  // namespace
