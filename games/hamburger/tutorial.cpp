/*
 * Drives the first-play tutorial as a chain of numbered steps. Tutorial's start routine waits,
 * settles the wallet and calls RunStep(0); RunStep sets the prompt text, the arrow and the one
 * event that ends the step, and that event's handler goes through Next to the following step until
 * FinishTutorial closes the run. The fields step and listening_ carry the state between events,
 * and needTutorial together with needTutorialItemType decides what the food draw is forced to
 * give. TutorialPrompt only switches entities on and off, and PlayerArrow is independent of the
 * steps.
 */
#include "games/hamburger/tutorial.h"

#include "core/save/save_system.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"

namespace Hamburgers {

namespace {

MoneyManager* Wallet(engine::World* w) {
    if (w)
        if (auto* m = w->FindObjectOfType<MoneyManager>(true)) return m;
    return nullptr;
}

engine::Entity* EntityOf(engine::Component* c) { return c ? c->GetEntity() : nullptr; }

// The walk starts at the parent, so an entity is not below itself; a null entity gives false.
bool IsBelow(const engine::Entity* e, const engine::Entity* ancestor) {
    for (const engine::Entity* p = e ? e->Parent() : nullptr; p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

}  // namespace

// ---- TutorialPrompt -------------------------------------------------------------------------------

void TutorialPrompt::ResetPrompt(const std::string& newPromptText) {
    if (auto* t = tutorialText.Get()) t->SetText(newPromptText);
    StartPrompt();
}

void TutorialPrompt::StartPrompt() {
    engine::Entity* text = EntityOf(tutorialText.Get());
    if (!text) return;
    // The text and whatever holds it up to this prompt (its backdrop).
    engine::Entity* self = GetEntity();
    // Worked out once before the climb: for a text inside a backdrop inside this prompt, the loop
    // switches on all three and stops at the prompt. A text that lies elsewhere gets only itself
    // switched on, so unrelated parents are left alone.
    const bool below = IsBelow(text, self);
    for (engine::Entity* e = text; e; e = e->Parent()) {
        if (!e->ActiveSelf()) e->SetActive(true);
        if (!below || e == self) break;
    }
}

void TutorialPrompt::StopPrompt() {
    engine::Entity* text = EntityOf(tutorialText.Get());
    if (!text) return;
    text->SetActive(false);
    // Objects between the text and this prompt keep their own active flag and vanish with the
    // prompt's object. StartPrompt climbs back up to switch that object on again.
    if (engine::Entity* self = GetEntity(); self && IsBelow(text, self)) self->SetActive(false);
}

// Asks for the state in the hierarchy, so an active text under a hidden parent does not count as
// showing.
bool TutorialPrompt::IsShowing() const {
    engine::Entity* text = EntityOf(tutorialText.Get());
    return text && text->ActiveInHierarchy();
}

// ---- Tutorial ------------------------------------------------------------------------------------------

const char* Tutorial::StepText(int s) {
    static const char* const kTexts[] = {
        "快去抽取面包吧！",     "快去领取面包吧！", "把面包放入面包机吧！", "启动面包机烘烤面包！",
        "快再去抽取食物吧！",   "快去领取黄油吧！", "把黄油放入煎锅吧！",   "启动煎锅开始烹饪！",
        "在这里领取金币",       "你一定要做出最大的汉堡！"};
    // The table must hold kLastStep + 1 entries, since this check is all that bounds the index;
    // step 10 or -1 gives an empty string.
    return s >= 0 && s <= kLastStep ? kTexts[s] : "";
}

std::string Tutorial::TextOf(int s) const {
    // The sign is tested before the cast, because -1 as size_t would become a huge index.
    if (s >= 0 && static_cast<std::size_t>(s) < stepTexts.size() && !stepTexts[static_cast<std::size_t>(s)].empty())
        return stepTexts[static_cast<std::size_t>(s)];
    return StepText(s);
}

// Answers None until RunStep(0) has set a food. From then on draws give white bread through step 3
// and butter from step 4 until FinishTutorial clears needTutorial.
HamburgerItemType Tutorial::ForcedItemType(engine::World* world) {
    Tutorial* t = world ? world->FindObjectOfType<Tutorial>(false) : nullptr;
    if (!t || !t->needTutorial) return HamburgerItemType::None;
    return t->needTutorialItemType;
}

void Tutorial::OnCreate() {
    MonoSingleton::OnCreate();
    InstallDrawHook();
    // A tutorial that is inactive at creation does not start its routine here.
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) StartRoutine(TutorialRoutine());
}

void Tutorial::OnStart() { InstallDrawHook(); }

// Called from both OnCreate and OnStart, so a factory that appears between the two is still
// hooked. Repeating it just assigns the same function again, and that function captures nothing,
// so it holds no pointer to this tutorial.
void Tutorial::InstallDrawHook() {
    engine::World* w = GetWorld();
    HFactory* factory = w ? w->FindObjectOfType<HFactory>(true) : nullptr;
    if (!factory) return;
    // The draw asks the world for a running tutorial each time; it never makes one.
    factory->forcedItemType = [] { return Tutorial::ForcedItemType(engine::World::Current()); };
}

void Tutorial::OnDestroy() {
    Listen(listening_, false);
    // -1 matches no case in Listen, so a later removal does nothing.
    listening_ = -1;
}

HSaveData Tutorial::Save(HSaveData data) {
    data.needTutorial = needTutorial;
    return data;
}

void Tutorial::Load(const HSaveData& data) {
    needTutorial = data.needTutorial;
    // A new game: nothing of this game has been stored yet.
    newGame_ = !LoadSaveSystem::SaveSystem::ReadStored(kHamburgerSaveName).has_value();
}

engine::Routine Tutorial::TutorialRoutine() {
    co_await engine::WaitSeconds(kStartDelay);
    // Tested after the delay, so a Load that arrives during the wait still decides whether the
    // tutorial runs.
    if (!needTutorial) co_return;
    // The tutorial's money: a new game's 470 becomes 460; a player short of
    // it is topped up. A repeated tutorial never takes earned or gifted money.
    if (MoneyManager* wallet = Wallet(GetWorld())) {
        // With initMoney at 460, a wallet of 300 gets 160 more, while one of 900 is cut to 460
        // only in a new game.
        if (wallet->money < initMoney)
            wallet->AddMoney_Save(initMoney - wallet->money);
        else if (newGame_)
            wallet->RemoveMoney_Save(wallet->money - initMoney);
    }
    RunStep(0);
}

// Only step 0 passes first as true, which opens the guide with ShowGuide; later steps just move
// its target.
void Tutorial::PointArrowAt(engine::Entity* target, bool first) {
    GuideArrow* arrow = guideArrow.Get();
    if (!arrow) return;
    if (first)
        arrow->ShowGuide(target);
    else
        arrow->SetTarget(target);
}

// Enters a step completely: state, forced food, prompt, arrow, then listener. Any number from
// kLastStep up finishes the tutorial instead, which is how the end of step 8 leads to
// FinishTutorial.
void Tutorial::RunStep(int s) {
    if (s >= kLastStep) {
        FinishTutorial();
        return;
    }
    step = s;
    if (s == 0) {
        needTutorialItemType = HamburgerItemType::WhiteBread;
        if (GuideArrow* arrow = guideArrow.Get())
            if (arrow->GetEntity()) arrow->GetEntity()->SetActive(true);
    }
    if (s == 4) needTutorialItemType = HamburgerItemType::Butter;
    if (TutorialPrompt* prompt = tutorialPrompt.Get()) {
        prompt->ResetPrompt(TextOf(s));
        if (s == 0) prompt->StartPrompt();
    }
    switch (s) {
        case 0: PointArrowAt(EntityOf(gachaSwitchPoint.Get()), true); break;
        case 4: PointArrowAt(EntityOf(gachaSwitchPoint.Get()), false); break;
        case 1:
        case 5: PointArrowAt(EntityOf(gachaPlacePoint.Get()), false); break;
        case 2: PointArrowAt(EntityOf(firstBreadMackerPoint.Get()), false); break;
        case 6: PointArrowAt(EntityOf(firstFryingPanPoint.Get()), false); break;
        case 8: PointArrowAt(EntityOf(moneyGetter.Get()), false); break;
        default: break;  // 3 and 7 keep the station
    }
    // The old step's listener goes before the new one is added, and listening_ changes last
    // because the removal needs the old number. Steps 0 and 4 share the lever and steps 1 and 5
    // the hand, so a listener left behind would react again in the later step.
    Listen(listening_, false);
    Listen(s, true);
    listening_ = s;
}

// Adds or removes the handler that ends step s. Both directions run through the same switch, so a
// removal names the same event and method as the addition did. Numbers without a case, such as -1,
// do nothing, and a source that is gone is skipped.
void Tutorial::Listen(int s, bool on) {
    auto wire = [on, this](auto* source, auto& event, auto method) {
        if (!source) return;
        if (on)
            event.Add(this, method);
        else
            event.Remove(this, method);
    };
    GachaSwitch* lever = gachaSwitchPoint.Get();
    HItemSlot* hand = itemSlot.Get();
    BreadMaker* bread = firstBreadMackerPoint.Get();
    FryingPan* pan = firstFryingPanPoint.Get();
    switch (s) {
        case 0:
        case 4:
            if (lever) wire(lever, lever->OnGacha, &Tutorial::OnGacha);
            break;
        case 1:
        case 5:
            if (hand) wire(hand, hand->OnItemPickedUp, &Tutorial::OnItemPickedUp);
            break;
        case 2:
            if (bread) wire(bread, bread->OnAddFood, &Tutorial::OnBreadAddFood);
            break;
        case 3:
            if (bread) wire(bread, bread->OnCookingStart, &Tutorial::OnBreadCookingStart);
            break;
        case 6:
            if (pan) wire(pan, pan->OnAddFood, &Tutorial::OnPanAddFood);
            break;
        case 7:
            if (pan) wire(pan, pan->OnCookingStart, &Tutorial::OnPanCookingStart);
            break;
        case 8:
            // The wallet is looked up afresh for adding and for removing, not remembered between
            // them.
            if (MoneyManager* wallet = Wallet(GetWorld())) wire(wallet, wallet->OnAddScore, &Tutorial::OnAddScore);
            break;
        default: break;
    }
}

// Moves on only if the ended step is both the current one and the one being listened to, so a late
// or repeated event cannot skip a step. After step 2 has passed, another Next(2) finds step at 3
// and is ignored.
void Tutorial::Next(int endedStep) {
    if (step == endedStep && listening_ == endedStep) RunStep(endedStep + 1);
}

// One handler serves both draws, so it passes on the current step: a draw in step 0 leads to step
// 1, a draw in step 4 to step 5.
void Tutorial::OnGacha() {
    if (step == 0 || step == 4) Next(step);
}
// The picked-up food is not checked; any pickup ends step 1 or 5.
void Tutorial::OnItemPickedUp(HamburgerItemType) {
    if (step == 1 || step == 5) Next(step);
}
void Tutorial::OnBreadAddFood(HamburgerItem*) { Next(2); }
void Tutorial::OnBreadCookingStart(float) { Next(3); }
void Tutorial::OnPanAddFood(HamburgerItem*) { Next(6); }
void Tutorial::OnPanCookingStart(float) { Next(7); }
void Tutorial::OnAddScore(std::int64_t) { Next(8); }

// Also registered as a method, so it can be called at any step; it therefore removes whichever
// listener is active rather than assuming step 8.
void Tutorial::FinishTutorial() {
    step = kLastStep;
    if (TutorialPrompt* prompt = tutorialPrompt.Get()) prompt->ResetPrompt(TextOf(kLastStep));
    if (GuideArrow* arrow = guideArrow.Get()) {
        arrow->HideGuide();
        if (arrow->GetEntity()) arrow->GetEntity()->SetActive(false);
    }
    Listen(listening_, false);
    listening_ = -1;
    // Cleared before the save is written, because Save copies this flag; in the other order the
    // tutorial would be stored as still needed.
    needTutorial = false;
    WriteHamburgerSave("Tutorial");
    if (GetEntity() && GetEntity()->ActiveInHierarchy()) StartRoutine(StopPromptLater());
}

engine::Routine Tutorial::StopPromptLater() {
    co_await engine::WaitSeconds(kStopPromptDelay);
    // The prompt is fetched after the wait, since it may have gone in the meantime.
    if (TutorialPrompt* prompt = tutorialPrompt.Get()) prompt->StopPrompt();
}

// ---- PlayerArrow ----------------------------------------------------------------------------------------

void PlayerArrow::OnStart() {
    if (!GetEntity()) return;
    // Reads currentTarget once, at start; changing the field later does not move the arrow. The
    // GuideArrow must sit on the same entity.
    if (auto* arrow = GetEntity()->GetComponent<GuideArrow>()) arrow->ShowGuide(currentTarget.Get());
}

}  // namespace Hamburgers

// ---- registration ------------------------------------------------------------------------------------------

ENGINE_TYPE(Hamburgers::TutorialPrompt, "Hamburgers.TutorialPrompt") {
    using T = Hamburgers::TutorialPrompt;
    type.Base<engine::Component>()
        .Field("tutorialText", &T::tutorialText)
        .Field("promptText", &T::promptText)
        .Field("displayDuration", &T::displayDuration)
        .Method("StartPrompt", &T::StartPrompt)
        .Method("StopPrompt", &T::StopPrompt);
}

ENGINE_TYPE(Hamburgers::Tutorial, "Hamburgers.Tutorial") {
    using T = Hamburgers::Tutorial;
    // The current step, the forced food, listening_ and newGame_ are left out: they are run-time
    // state set by RunStep and Load.
    type.Base<engine::Component>()
        .Field("needTutorial", &T::needTutorial)
        .Field("initMoney", &T::initMoney)
        .Field("stepTexts", &T::stepTexts)
        .Field("guideArrow", &T::guideArrow)
        .Field("gachaSwitchPoint", &T::gachaSwitchPoint)
        .Field("gachaPlacePoint", &T::gachaPlacePoint)
        .Field("itemSlot", &T::itemSlot)
        .Field("firstBreadMackerPoint", &T::firstBreadMackerPoint)
        .Field("firstFryingPanPoint", &T::firstFryingPanPoint)
        .Field("moneyGetter", &T::moneyGetter)
        .Field("tutorialPrompt", &T::tutorialPrompt)
        .Method("FinishTutorial", &T::FinishTutorial);
}

ENGINE_TYPE(Hamburgers::PlayerArrow, "Hamburgers.PlayerArrow") {
    type.Base<engine::Component>().Field("currentTarget", &Hamburgers::PlayerArrow::currentTarget);
}
