/*
 * Leads a new player through one dig, wash and exhibit by moving a guide arrow from target to
 * target. Load starts the chain when the save still asks for it: start point, spawned crack,
 * table, exhibit slot. Events drive the steps except the filled hand, which a routine polls for. A
 * step subscribes the next one and drops its own listener, with counters keeping adds and removals
 * in balance. The last step hides the arrow, clears the flag and saves.
 */
#include "games/treasure/tutorial.h"

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/treasure/catalogue.h"
#include "games/treasure/gather.h"
#include "games/treasure/hand.h"
#include "games/treasure/museum.h"
#include "games/treasure/search.h"
#include "games/treasure/wash.h"

namespace Treasures {

namespace {

bool TutorialPendingNow() {
    engine::World* w = engine::World::Current();
    Tutorial* t = w ? w->FindObjectOfType<Tutorial>() : nullptr;
    return t && t->needTutorial();
}

void InstallHook() {
    // The pick asks the world for a pending tutorial each time; it never makes one.
    if (TreasureFactory* f = TreasureFactory::Instance()) f->tutorialPending = &TutorialPendingNow;
}

}  // namespace

void Tutorial::OnCreate() {
    SingletonMono::OnCreate();
    if (IsDuplicate()) return;
    InstallHook();
}

void Tutorial::OnDestroy() { Unsubscribe(); }

// Removal goes to the publishers remembered at subscription, not to the current instances. If one
// is gone, its counter still falls to 0, so the loops end and a later start begins clean.
void Tutorial::Unsubscribe() {
    while (crackListens_ > 0) ListenCracks(false);
    crackListens_ = 0;
    if (auto* w = dynamic_cast<WashSystem*>(wash_.Get()))
        for (; washListens_ > 0; --washListens_) w->OnEndWash.Remove(this, &Tutorial::Tutorial4);
    washListens_ = 0;
    for (; slotListens_ > 0; --slotListens_)
        for (const auto& ref : exhibitSlots)
            if (ExhibitSlot* s = ref.Get()) s->OnExhibitTreasureChanged.Remove(this, &Tutorial::Tutorial5);
    slotListens_ = 0;
}

TreasureSaveData Tutorial::Save(TreasureSaveData data) {
    data.needTutorial = needTutorial_;
    return data;
}

void Tutorial::Load(const TreasureSaveData& data) {
    // InstallHook does nothing without a factory, so this second attempt covers one that did not
    // exist yet in OnCreate.
    InstallHook();
    needTutorial_ = data.needTutorial;
    if (needTutorial_)
        StartTutorial();
    else
        engine::LogInfo("Tutorial: Skipping tutorial...");
}

void Tutorial::PointAt(engine::Entity* target) {
    GuideArrow* arrow = guideArrow.Get();
    if (!arrow || !target) return;
    if (engine::Entity* e = arrow->GetEntity(); e && !e->ActiveSelf()) e->SetActive(true);
    arrow->ShowGuide(target);
}

void Tutorial::ListenCracks(bool on) {
    if (on) {
        TreasureSpawnManager* m = TreasureSpawnManager::Instance();
        if (!m) return;
        spawner_.Reset(m);
        m->OnCrackSpawned.Add(this, &Tutorial::Tutorial2);
        ++crackListens_;
        return;
    }
    if (crackListens_ <= 0) return;
    if (auto* m = dynamic_cast<TreasureSpawnManager*>(spawner_.Get())) m->OnCrackSpawned.Remove(this, &Tutorial::Tutorial2);
    --crackListens_;
}

void Tutorial::StartTutorial() {
    // Must come before the slot list is cleared below, because the slot listeners are removed by
    // walking that list.
    Unsubscribe();
    if (guideArrow.Get() && tutorialStartPoint.Get()) PointAt(tutorialStartPoint.Get());
    ListenCracks(true);
    exhibitSlots.clear();
    if (engine::Entity* p = exhibitParent.Get())
        for (ExhibitSlot* s : ActiveBelow<ExhibitSlot>(*p)) exhibitSlots.emplace_back(s);
}

// The crack listener stays on until a treasure is in the hand, so a second crack moves the arrow
// and starts a second watcher. Later steps can then be subscribed twice, which is why listeners
// are counted rather than flagged.
void Tutorial::Tutorial2(Crack* crack) {
    if (crack) PointAt(crack->GetEntity());
    StartRoutine(WatchHand());
}

// Checks the hand once per interval and ends after the first treasure found, releasing one crack
// listener for this watcher.
engine::Routine Tutorial::WatchHand() {
    for (;;) {
        co_await engine::WaitSeconds(kWatchInterval);
        HandItemSlot* hand = handItemSlot.Get();
        if (!hand || !hand->currentTreasure.Get()) continue;
        PointAt(table.Get());
        if (WashSystem* w = WashSystem::Instance()) {
            wash_.Reset(w);
            w->OnEndWash.Add(this, &Tutorial::Tutorial4);
            ++washListens_;
        }
        ListenCracks(false);
        co_return;
    }
}

void Tutorial::Tutorial4(Treasure*) {
    if (ExhibitSlot* s = exhibitSlot.Get()) PointAt(s->GetEntity());
    if (washListens_ > 0)
        if (auto* w = dynamic_cast<WashSystem*>(wash_.Get())) {
            w->OnEndWash.Remove(this, &Tutorial::Tutorial4);
            --washListens_;
        }
    for (const auto& ref : exhibitSlots)
        if (ExhibitSlot* s = ref.Get()) s->OnExhibitTreasureChanged.Add(this, &Tutorial::Tutorial5);
    // Counts one pass over all the slots, not one per slot; removal repeats the whole pass for
    // each count.
    ++slotListens_;
}

void Tutorial::Tutorial5(Treasure*) {
    if (GuideArrow* arrow = guideArrow.Get()) arrow->HideGuide();
    if (slotListens_ > 0) {
        for (const auto& ref : exhibitSlots)
            if (ExhibitSlot* s = ref.Get()) s->OnExhibitTreasureChanged.Remove(this, &Tutorial::Tutorial5);
        --slotListens_;
    }
    // Save copies this flag into the record, so it is cleared before the write. Leaving the game
    // at an earlier step does not clear it here, and the tutorial then starts over at the next
    // load.
    needTutorial_ = false;
    WriteTreasureSave("Tutorial");
}

}  // namespace Treasures

ENGINE_TYPE(Treasures::Tutorial, "Treasures.Tutorial") {
    using C = Treasures::Tutorial;
    type.Base<engine::Component>()
        .Field("tutorialStartPoint", &C::tutorialStartPoint)
        .Field("guideArrow", &C::guideArrow)
        .Field("handItemSlot", &C::handItemSlot)
        .Field("table", &C::table)
        .Field("exhibitSlot", &C::exhibitSlot)
        .Field("exhibitParent", &C::exhibitParent)
        .Method("StartTutorial", &C::StartTutorial);
}
