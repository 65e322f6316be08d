/*
 * Runs the panel that sells skill and robot levels for score, the ad buttons beside it, and the
 * opening camera flight, mask and greeting. A select button hands its target to a display, which
 * fills the texts and passes the target on to a buy button; after a purchase the buy button's
 * event leads back to the display's UpdateUI, so the panel redraws itself. Skills and robots share
 * the panel, and each display shows its own buy button and hides the other's. The intro is a chain
 * of events: StartCamera::OnComplete starts the mask, and StartMask::OnMaskComplete the greeting.
 */
#include "games/market/upgrade_panel.h"

#include <algorithm>

#include <fmt/format.h>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/market/market_wiring.h"

namespace Markets {

namespace {

int Score() {
    ScoreSystem* s = ScoreSystem::Instance();
    // Without a score system the score counts as 0, so anything with a price above 0 cannot be
    // bought.
    return s ? s->score : 0;
}

void SetShown(engine::Component* c, bool shown) {
    if (c && c->GetEntity()) c->GetEntity()->SetActive(shown);
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
    if (engine::ui::Text* x = t.Get()) x->SetText(s);
}

}  // namespace

using Wiring::ChildText;
using Wiring::ListenClick;
using Wiring::StopClick;
using Wiring::Unwire;
using Wiring::Wire;

// ---- Lines ----------------------------------------------------------------------------------

std::string SkillColdLine(const MarketSkillBase& skill) {
    if (!skill.marketSkillSO) return "";
    const auto& cold = skill.marketSkillSO->levelToColdTime;
    if (cold.empty()) return "";
    // Entry L-1 belongs to level L, and a locked skill is shown like level 1. With 30, 25 and 20,
    // levels 0 and 1 read "30s -> 25s", level 2 "25s -> 20s" and level 3 just "20s".
    std::size_t i = static_cast<std::size_t>(std::max(skill.Level() - 1, 0));
    // A level beyond the table shows the last entry, since the skill may have more levels than
    // cold times.
    if (i >= cold.size()) i = cold.size() - 1;
    if (i + 1 < cold.size()) return fmt::format("冷却时间 {}s -> {}s", cold[i], cold[i + 1]);
    return fmt::format("冷却时间 {}s", cold[i]);
}

std::string RobotColdLine(const MarketRobot& robot) {
    const auto& rows = robot.robotDataList;
    if (rows.empty()) return "";
    // Unlike the skill table, row 0 belongs to level 0, so the level is the index. With three
    // rows, level 0 shows rows 0 and 1, and level 2 shows its own time alone.
    std::size_t i = static_cast<std::size_t>(std::max(robot.RobotLevel(), 0));
    if (i >= rows.size()) i = rows.size() - 1;
    if (i + 1 < rows.size())
        return fmt::format("冷却时间 {}s -> {}s", FormatGeneral(rows[i].coldTime), FormatGeneral(rows[i + 1].coldTime));
    return fmt::format("冷却时间 {}s", FormatGeneral(rows[i].coldTime));
}

std::string LargeCartLine(int level) {
    // The sums repeat the capacity rule of LargeCart (level + 6): level 3 reads 9 -> 10, level 4
    // reads 10 and full. The limit is fixed here and not read from levelToCost, so a cost table of
    // another length than three needs a change here too.
    if (level > 3) return fmt::format("购物车容量{} (已满级)", level + 6);
    return fmt::format("购物车容量{} -> {}", level + 6, level + 7);
}

// ---- Selection ------------------------------------------------------------------------------

void UpgradeSelectButton::InitUI() {
    ListenClick(this, button, listener_, [this] { OnClickSelectButton(); });
    // Lets OnEnable select from now on. An enable that came before InitUI was ignored, which is
    // why the next line makes up for it.
    initialised_ = true;
    if (updateOnEnable) DelayedSelect();
}

void UpgradeSelectButton::OnEnable() {
    if (initialised_ && updateOnEnable) DelayedSelect();
}

void UpgradeSelectButton::OnDestroy() { StopClick(button, listener_); }

void UpgradeSelectButton::DelayedSelect() {
    SkillManager* manager = SkillManager::Instance();
    if (!manager) return;
    // The button can be destroyed during the two frames, so the call holds a reference that it
    // tests, not a bare pointer. The wait itself runs on the manager and goes on if this button is
    // switched off meanwhile.
    engine::Ref<UpgradeSelectButton> self(this);
    manager->RunAfterTwoFrames([self] {
        if (UpgradeSelectButton* s = self.Get()) s->OnClickSelectButton();
    });
}

void UpgradeSelectButton::OnClickSelectButton() {
    MarketSkillBase* skill = marketSkill.Get();
    if (!skill) return;
    // The bus carries the text to UpgradeButton, which has no direct link from this class. An
    // empty text is sent as well; the display then keeps the line it works out from the skill's
    // table.
    EventSystems::EventBus::EventTrigger<std::string>(GlobalString::OnUpgradeSelectButtonClick, _coldTimeText);
    if (SkillDisplay* d = skillDisplay.Get()) d->UpdateUI(skill, _coldTimeText);
}

void SelectButtonWithColdText::OnClickSelectButton() {
    UpgradeSelectButton::OnClickSelectButton();
    // The buy button passes this text along with its purchase event, so the display shows it again
    // after an upgrade and not the table's line.
    if (UpgradeButton* u = upgradeButton.Get()) u->coldTimeTextInput = _coldTimeText;
}

void LargeCartColdText::InitUI() {
    if (!upgradeSelectButton) upgradeSelectButton.Reset(GetEntity()->GetComponent<UpgradeSelectButton>());
    // Follows the skill itself, so the line is renewed by a purchase, a forced upgrade and a load
    // alike.
    Wire(marketSkill.Get(), &MarketSkillBase::OnLevelChanged, this, &LargeCartColdText::UpdateColdTimeText, wired_);
}

void LargeCartColdText::OnDestroy() {
    Unwire(marketSkill.Get(), &MarketSkillBase::OnLevelChanged, this, &LargeCartColdText::UpdateColdTimeText, wired_);
}

// Repeats OnDestroy so that the listener cannot outlive the widget. The qualified name spells out
// that this class's version runs.
LargeCartColdText::~LargeCartColdText() { LargeCartColdText::OnDestroy(); }

// Runs inside SetLevel, where Level() is still the old value, so the line is built from the
// argument. The text goes to three places: the select button for the next selection, the display
// for now, and the bus for the buy button.
void LargeCartColdText::UpdateColdTimeText(int level) {
    std::string text = LargeCartLine(level);
    if (UpgradeSelectButton* b = upgradeSelectButton.Get()) b->SetColdTimeText(text);
    if (SkillDisplay* d = skillDisplay.Get()) d->UpdateColdTimeText(text);
    EventSystems::EventBus::EventTrigger<std::string>(GlobalString::OnUpgradeSelectButtonClick, text);
}

void UpgradeRobotButton::InitUI() {
    ListenClick(this, button, listener_, [this] { Click(); });
}

void UpgradeRobotButton::OnDestroy() { StopClick(button, listener_); }

void UpgradeRobotButton::Click() {
    // A missing robot is passed on as null, and UpdateUI then leaves the panel as it is.
    if (RobotDisplay* d = robotDisplay.Get()) d->UpdateUI(marketRobot.Get());
}

// ---- Displays -------------------------------------------------------------------------------

void SkillDisplay::InitUI() {
    // A purchase comes back here with the skill and the buy button's text, and both go straight
    // into UpdateUI. UpdateUI does not raise that event itself, so there is no loop.
    Wire(upgradeButton.Get(), &UpgradeButton::OnUpgradeButtonClick, this, &SkillDisplay::UpdateUI, wired_);
}

void SkillDisplay::OnDestroy() {
    Unwire(upgradeButton.Get(), &UpgradeButton::OnUpgradeButtonClick, this, &SkillDisplay::UpdateUI, wired_);
}

SkillDisplay::~SkillDisplay() { SkillDisplay::OnDestroy(); }

void SkillDisplay::UpdateUI(MarketSkillBase* skill, const std::string& coldText) {
    if (!skill) return;
    const MarketSkillSO* so = skill->marketSkillSO.get();
    if (engine::ui::Image* i = image.Get()) i->SetSprite(so ? so->icon : nullptr);
    SetText(nameText, so ? so->skillName : "");
    // MaxLevel is the number of costs plus one: with three costs a skill at level 2 reads 2/4.
    // Without a definition the maximum shows as 1.
    SetText(levelText, fmt::format("等级 {}/{}", skill->Level(), so ? so->MaxLevel() : 1));
    SetText(descriptionText, so ? so->skillDescription : "");
    SetText(coldTimeText, SkillColdLine(*skill));
    // Turns the shared panel over to skills. ForceClaimButton reads these two switches to tell
    // which kind is selected.
    SetShown(upgradeButton.Get(), true);
    SetShown(robotPanelButton.Get(), false);
    if (UpgradeButton* u = upgradeButton.Get()) u->UpdateButton(skill);
    // Comes after the table's line so that a text supplied by the caller wins; an empty one leaves
    // the table's line standing.
    if (!coldText.empty()) SetText(coldTimeText, coldText);
}

void SkillDisplay::UpdateColdTimeText(const std::string& text) { SetText(coldTimeText, text); }

void RobotDisplay::InitUI() {
    Wire(robotButton.Get(), &RobotPanelButton::OnUpgradeButtonClick, this, &RobotDisplay::UpdateUI, wired_);
}

void RobotDisplay::OnDestroy() {
    Unwire(robotButton.Get(), &RobotPanelButton::OnUpgradeButtonClick, this, &RobotDisplay::UpdateUI, wired_);
}

RobotDisplay::~RobotDisplay() { RobotDisplay::OnDestroy(); }

void RobotDisplay::UpdateUI(MarketRobot* robot) {
    if (!robot) return;
    if (engine::ui::Image* i = image.Get()) i->SetSprite(icon);
    // robotId counts from 0 and the name from 1, so robot 0 is shown as number 1.
    SetText(nameText, fmt::format("清理机器人量产型{}号", robot->robotId + 1));
    // Row 0 is level 0, so five rows mean a highest level of 4.
    SetText(levelText, fmt::format("等级 {}/{}", robot->RobotLevel(), static_cast<int>(robot->robotDataList.size()) - 1));
    SetText(descriptionText, "自动帮你把物品归位");
    SetText(coldTimeText, RobotColdLine(*robot));
    // The reverse of SkillDisplay::UpdateUI: the robot's buy button takes the place of the
    // skill's.
    SetShown(upgradeButton.Get(), false);
    SetShown(robotButton.Get(), true);
    if (RobotPanelButton* b = robotButton.Get()) b->UpdateButton(robot);
}

// ---- Buy buttons ----------------------------------------------------------------------------

void UpgradeButton::InitUI() {
    ChildText(this, buttonText);
    ListenClick(this, upgradeButton, listener_, [this] { OnButtonClick(); });
    // The flag keeps a repeated InitUI from listening twice, and tells OnDestroy whether there is
    // a listener to remove.
    if (!busListening_) {
        EventSystems::EventBus::AddEventListener(GlobalString::OnUpgradeSelectButtonClick, this,
                                                 &UpgradeButton::UpdateColdTimeText);
        busListening_ = true;
    }
}

void UpgradeButton::OnDestroy() {
    StopClick(upgradeButton, listener_);
    if (busListening_)
        EventSystems::EventBus::RemoveEventListener(GlobalString::OnUpgradeSelectButtonClick, this,
                                                    &UpgradeButton::UpdateColdTimeText);
    // Cleared because the destructor runs this function again; the second pass then leaves the bus
    // alone.
    busListening_ = false;
}

UpgradeButton::~UpgradeButton() { UpgradeButton::OnDestroy(); }

// Works out price, label and whether the score is enough. With an unlock price of 50 and costs 100
// and 200, level 0 asks 50, level 1 asks 100, level 2 asks 200, and level 3 is full.
void UpgradeButton::UpdateButton(MarketSkillBase* skill) {
    // Set before the check, so a null skill clears the target and later clicks do nothing.
    marketSkill.Reset(skill);
    if (!skill || !skill->marketSkillSO) return;
    const MarketSkillSO& so = *skill->marketSkillSO;
    const int level = skill->Level();
    bool interactable = false;
    std::string label;
    if (level <= 0) {
        currentPrice = so.unlockPrice;
        label = fmt::format("解锁  {}积分", currentPrice);
        interactable = Score() >= currentPrice;
    } else if (level - 1 >= static_cast<int>(so.levelToCost.size())) {
        // No step is left to buy, so the price takes a marker value and interactable stays false.
        currentPrice = kLevelMaxPrice;
        label = "已满级";
    } else {
        currentPrice = so.levelToCost[level - 1];
        label = fmt::format("升级  {}积分", currentPrice);
        interactable = Score() >= currentPrice;
    }
    SetText(buttonText, label);
    if (engine::ui::Button* b = upgradeButton.Get()) b->SetInteractable(interactable);
}

// The same test as in UpdateButton: with three costs it turns true at level 4. With no skill or
// definition the answer is false, so callers check the target themselves.
bool UpgradeButton::isLevelMax() const {
    MarketSkillBase* s = marketSkill.Get();
    if (!s || !s->marketSkillSO) return false;
    return s->Level() - 1 >= static_cast<int>(s->marketSkillSO->levelToCost.size());
}

// Buys one level. Whether the score is enough is settled in UpdateButton, through the button's
// interactable state, and not tested again here.
void UpgradeButton::OnButtonClick() {
    MarketSkillBase* s = marketSkill.Get();
    if (!s || isLevelMax()) return;
    // The level goes up before the score is taken, so RemoveScore_Save runs with the new level in
    // place. The event comes last because it leads to UpdateButton, which replaces currentPrice
    // with the price of the next step.
    s->SetLevel(s->Level() + 1);
    if (ScoreSystem* score = ScoreSystem::Instance()) score->RemoveScore_Save(currentPrice);
    OnUpgradeButtonClick(s, coldTimeTextInput);
}

// The same step without a price, for ForceClaimButton. No score call is made on this path, so the
// save is written here, after the listeners have run.
void UpgradeButton::ForceOpen(engine::ui::Button*) {
    MarketSkillBase* s = marketSkill.Get();
    if (!s || isLevelMax()) return;
    s->SetLevel(s->Level() + 1);
    OnUpgradeButtonClick(s, coldTimeTextInput);
    WriteMarketSave("UpgradeButton");
}

void RobotPanelButton::InitUI() {
    ChildText(this, buttonText);
    ListenClick(this, upgradeButton, listener_, [this] { OnButtonClick(); });
}

void RobotPanelButton::OnDestroy() { StopClick(upgradeButton, listener_); }

void RobotPanelButton::UpdateButton(MarketRobot* robot) {
    // Null is stored too, so a click after it finds no robot and returns.
    currentRobot.Reset(robot);
    if (!robot) return;
    const std::optional<int> price = robot->NextCost();
    // An empty price means that the robot has no next level; the marker price and the full label
    // follow from that.
    currentPrice = price ? *price : kLevelMaxPrice;
    if (!price)
        SetText(buttonText, "已满级");
    else if (robot->State() == MarketRobotState::Locked)
        SetText(buttonText, fmt::format("解锁  {}积分", *price));
    else
        SetText(buttonText, fmt::format("升级  {}积分", *price));
    // The test for a price comes first so that an empty optional is not dereferenced.
    if (engine::ui::Button* b = upgradeButton.Get()) b->SetInteractable(price && Score() >= *price);
}

bool RobotPanelButton::isLevelMax() const {
    MarketRobot* r = currentRobot.Get();
    // Levels start at row 0, so with five rows level 4 gives 5 >= 5 and is the last. No robot
    // counts as not full.
    return r && r->RobotLevel() + 1 >= static_cast<int>(r->robotDataList.size());
}

void RobotPanelButton::OnButtonClick() {
    MarketRobot* r = currentRobot.Get();
    if (!r) return;
    // Price and level are the robot's own business here. The event goes out whatever came of it,
    // so the display redraws from the robot's actual state.
    r->BuyNext_Save();
    OnUpgradeButtonClick(r);
}

void RobotPanelButton::ForceOpen() {
    MarketRobot* r = currentRobot.Get();
    if (!r) return;
    // The forced counterpart of OnButtonClick, with the same redraw afterwards.
    r->ForceBuyNext_Save();
    OnUpgradeButtonClick(r);
}

// ---- Lock texts -----------------------------------------------------------------------------

void LockText::InitUI() {
    if (!text) text.Reset(GetEntity()->GetComponent<engine::ui::Text>());
    // Without a skill of its own the text takes the one of the select button it sits in, inactive
    // parents included.
    if (!marketSkill)
        if (auto* sel = GetEntity()->GetComponentInParent<UpgradeSelectButton>(true)) marketSkill.Reset(sel->marketSkill.Get());
    if (MarketSkillBase* s = marketSkill.Get(); s && !wired_) {
        Wire(s, &MarketSkillBase::OnLevelChanged, this, &LockText::UpdateLockText, wired_);
        // The event only reports changes, so the present level is written once by hand.
        UpdateLockText(s->Level());
    }
}

void LockText::OnDestroy() {
    Unwire(marketSkill.Get(), &MarketSkillBase::OnLevelChanged, this, &LockText::UpdateLockText, wired_);
}

LockText::~LockText() { LockText::OnDestroy(); }

// Takes the level from the argument, because the skill's own field is not yet updated when the
// event arrives.
void LockText::UpdateLockText(int level) {
    SetText(text, level == 0 ? std::string("解锁") : fmt::format("等级{}", level));
}

namespace {
// Reads the robot at the time of writing, so a delayed call shows its newest state.
void WriteRobotLock(engine::ui::Text* t, const MarketRobot* r) {
    if (!t || !r) return;
    t->SetText(r->State() == MarketRobotState::Locked ? std::string("解锁") : fmt::format("等级{}", r->RobotLevel()));
}
}  // namespace

void RobotLockText::InitUI() {
    if (!text) text.Reset(GetEntity()->GetComponent<engine::ui::Text>());
    if (wired_) return;
    // Set even without a robot, since the bus listener below is added either way and has to be
    // removed again.
    wired_ = true;
    if (MarketRobot* r = robot.Get()) {
        r->OnRobotLevelChanged.Add(this, &RobotLockText::UpdateLockText);
        UpdateLockText(r);
    }
    // A second source besides the robot's own event. It can name another robot, which
    // UpdateLockText filters out.
    EventSystems::EventBus::AddEventListener(GlobalString::OnUpgradeRobot, this, &RobotLockText::UpdateLockText);
}

void RobotLockText::OnDestroy() {
    if (!wired_) return;
    if (MarketRobot* r = robot.Get()) r->OnRobotLevelChanged.Remove(this, &RobotLockText::UpdateLockText);
    EventSystems::EventBus::RemoveEventListener(GlobalString::OnUpgradeRobot, this, &RobotLockText::UpdateLockText);
    wired_ = false;
}

RobotLockText::~RobotLockText() { RobotLockText::OnDestroy(); }

// The panel was hidden while the robot changed (its load, for one): the text
// catches up when it is shown.
void RobotLockText::OnEnable() {
    // Before InitUI the text may not have been looked up yet, and InitUI writes the first state
    // itself.
    if (wired_) WriteRobotLock(text.Get(), robot.Get());
}

void RobotLockText::UpdateLockText(MarketRobot* r) {
    if (!r || r != robot.Get()) return;
    // The routine runs on the root of this hierarchy, which stays active while
    // the panel is closed; with the root hidden as well the text is written now.
    engine::Entity* root = GetEntity()->Root();
    // Any component of the root can host the routine, so the first one is taken; a root without
    // components falls through to the direct write.
    engine::Component* host = root->Components().empty() ? nullptr : root->Components().front().get();
    if (host && root->ActiveInHierarchy()) {
        host->StartRoutine(WriteNextFrame());
        return;
    }
    WriteRobotLock(text.Get(), r);
}

engine::Routine RobotLockText::WriteNextFrame() {
    // The host can outlive this text, so after the wait the object is reached only through this
    // reference and not through `this`.
    engine::Ref<RobotLockText> self(this);
    co_await engine::NextFrame();
    if (RobotLockText* s = self.Get()) WriteRobotLock(s->text.Get(), s->robot.Get());
}

// ---- Red point ------------------------------------------------------------------------------

void UpgradeRedPoint::InitUI() {
    engine::Component* host = corountineHost.Get();
    if (!host) {
        engine::LogWarning(
            "UpgradeRedPoint: no routine host is set; the red point runs its own check loop, which stops while it is "
            "hidden (an outside host keeps the loop running while the red point is deactivated).");
        host = this;
    }
    // The loop is started before SetActive below, because the red point may be its own host and
    // would fail this test once hidden. A filled loop_ keeps a second InitUI from starting another
    // loop.
    if (host->GetEntity()->ActiveInHierarchy() && !loop_) {
        loop_ = host->StartRoutine(CheckLoop());
        // Remembers where the loop really runs, so OnDestroy stops it there even if corountineHost
        // has changed.
        runningOn_.Reset(host);
    }
    // Sets the right state at once, without waiting for the loop.
    GetEntity()->SetActive(NeedShowRedPoint());
}

void UpgradeRedPoint::OnDestroy() {
    if (engine::Component* h = runningOn_.Get()) h->StopRoutine(loop_);
    loop_ = {};
}

engine::Routine UpgradeRedPoint::CheckLoop() {
    engine::Ref<UpgradeRedPoint> self(this);
    while (true) {
        // Looked up anew on each round, as the loop may run on another component that outlives the
        // red point. The interval is read each round too, so a change takes effect at the next
        // wait.
        UpgradeRedPoint* s = self.Get();
        if (!s) co_return;
        s->GetEntity()->SetActive(s->NeedShowRedPoint());
        co_await engine::WaitSeconds(s->checkInterval);
    }
}

// One affordable skill or robot is enough, and the search stops there. Empty references are
// skipped.
bool UpgradeRedPoint::NeedShowRedPoint() const {
    for (auto& r : upgradeSelectButtons)
        if (UpgradeSelectButton* b = r.Get())
            if (MarketSkillBase* s = b->marketSkill.Get(); s && s->IsCanUpgrade()) return true;
    for (auto& r : upgradeRobotButtons)
        if (UpgradeRobotButton* b = r.Get())
            if (MarketRobot* robot = b->marketRobot.Get(); robot && robot->IsCanUpgrade()) return true;
    return false;
}

// ---- Ad buttons -----------------------------------------------------------------------------

void ADScoreButton::OnCreate() {
    ListenClick(this, button, listener_, [this] { Click(); });
}

void ADScoreButton::OnDestroy() { StopClick(button, listener_); }

void ADScoreButton::Click() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The callback may come after the button is gone; it then finds no object and gives no reward.
    engine::Ref<ADScoreButton> self(this);
    ads->ShowVideo([self] {
        if (ADScoreButton* s = self.Get()) s->Reward();
    });
}

void ADScoreButton::Reward() {
    // The score comes first, so it is granted even when no panel or prompt is set.
    if (ScoreSystem* s = ScoreSystem::Instance()) s->AddScore_Save(scoreAmount);
    if (Panels::PanelAppear* p = panelAppear.Get()) p->ClosePanel(panel.Get());
    if (UI::TextPrompt* t = textPrompt.Get()) t->Show("恭喜获得" + std::to_string(scoreAmount) + "积分", 2.0f);
}

void ForceClaimButton::OnCreate() {
    ListenClick(this, button, listener_, [this] { Click(); });
}

void ForceClaimButton::OnDestroy() { StopClick(button, listener_); }

// Checks each frame which buy button is switched on and follows its maximum, the skill's before
// the robot's. With neither on, the button keeps its last state.
void ForceClaimButton::OnUpdate() {
    engine::ui::Button* b = button.Get();
    if (!b) return;
    if (UpgradeButton* u = upgradeButton.Get(); u && u->GetEntity()->ActiveSelf())
        b->SetInteractable(!u->isLevelMax());
    else if (RobotPanelButton* r = robotPanelButton.Get(); r && r->GetEntity()->ActiveSelf())
        b->SetInteractable(!r->isLevelMax());
}

void ForceClaimButton::Click() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    if (UpgradeButton* u = upgradeButton.Get(); u && u->GetEntity()->ActiveSelf()) {
        // The target is fixed at the click, so a change of selection during the video does not
        // move the reward from a skill to a robot. Which skill is upgraded is read when the
        // callback runs.
        engine::Ref<UpgradeButton> target(u);
        ads->ShowVideo([target] {
            UpgradeButton* t = target.Get();
            if (!t) return;
            if (t->marketSkill.Get()) t->ForceOpen(nullptr);
            WriteMarketSave("ForceClaimButton");
        });
        return;
    }
    if (RobotPanelButton* r = robotPanelButton.Get(); r && r->GetEntity()->ActiveSelf()) {
        engine::Ref<RobotPanelButton> target(r);
        ads->ShowVideo([target] {
            RobotPanelButton* t = target.Get();
            if (t && t->currentRobot.Get()) t->ForceOpen();
        });
    }
}

// ---- Intro ----------------------------------------------------------------------------------

void StartCamera::OnCreate() {
    engine::Entity* t = target.Get();
    if (!t) {
        // Without a target, or with no duration, the event fires within OnCreate, so listeners
        // have to be wired by then or they miss it.
        OnComplete();
        return;
    }
    if (duration <= 0.0f) {
        GetTransform().SetPosition(t->GetTransform().Position());
        OnComplete();
        return;
    }
    // Hidden for the flight only; the two early exits above leave it alone.
    if (engine::Entity* h = hidenObject.Get()) h->SetActive(false);
    StartRoutine(Fly());
}

engine::Routine StartCamera::Fly() {
    flying_ = true;
    glm::vec3 start = GetTransform().Position();
    // Both ends are read once, so the flight does not follow a moving target and can finish if the
    // target is destroyed on the way.
    glm::vec3 end = target.Get() ? target->GetTransform().Position() : start;
    float t = 0.0f;
    while (t < duration) {
        t += engine::Time().deltaTime;
        // Straight-line motion at even speed. The clamp holds back the last frame: with a duration
        // of 2, a t of 2.01 gives 1 and not a point beyond the target.
        GetTransform().SetPosition(start + (end - start) * std::clamp(t / duration, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    co_await engine::WaitSeconds(0.5f);
    // Puts the camera exactly on the end point before the mask is told to start.
    GetTransform().SetPosition(end);
    flying_ = false;
    OnComplete();
}

void StartMask::InitUI() {
    if (!maskImage) {
        maskImage.Reset(GetEntity()->GetComponent<engine::ui::Image>());
        // Inactive children are searched as well, since the mask may be hidden as a whole at this
        // point.
        if (!maskImage) maskImage.Reset(GetEntity()->GetComponentInChildren<engine::ui::Image>(true));
    }
    if (!startCamera)
        if (engine::World* w = GetWorld()) startCamera.Reset(w->FindObjectOfType<StartCamera>(true));
    // Wired while the mask is still hidden; the camera's event is what switches it on.
    Wire(startCamera.Get(), &StartCamera::OnComplete, this, &StartMask::OnRotationComplete, wired_);
}

void StartMask::OnDestroy() {
    Unwire(startCamera.Get(), &StartCamera::OnComplete, this, &StartMask::OnRotationComplete, wired_);
}

// The mask waits hidden (never created) for the camera: its listener goes with it.
StartMask::~StartMask() { StartMask::OnDestroy(); }

void StartMask::OnRotationComplete() {
    // Comes before StartRoutine, because the fade runs on this entity and it has been hidden until
    // now.
    GetEntity()->SetActive(true);
    if (!maskImage.Get()) return;
    StartRoutine(Fade());
}

// Darkens to full cover, swaps the scene behind it, then clears again; each half takes `duration`.
// Starting from an alpha of 0.2, the first half passes 0.6 at its middle.
engine::Routine StartMask::Fade() {
    auto alpha = [this](float a) {
        if (engine::ui::Image* i = maskImage.Get()) i->color.a = a;
    };
    float a0 = maskImage.Get() ? maskImage->color.a : 0.0f;
    // Keeps the divisions below from dividing by zero when the duration is 0.
    float d = std::max(duration, 1e-4f);
    for (float t = 0.0f; t < d; t += engine::Time().deltaTime) {
        alpha(a0 + (1.0f - a0) * std::clamp(t / d, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    // The loop ends without having reached its last value, so full cover is set by hand.
    alpha(1.0f);
    // The camera is switched off while the mask covers the screen, so the change is not seen.
    if (StartCamera* c = startCamera.Get()) c->GetEntity()->SetActive(false);
    for (float t = 0.0f; t < d; t += engine::Time().deltaTime) {
        alpha(1.0f - std::clamp(t / d, 0.0f, 1.0f));
        co_await engine::NextFrame();
    }
    alpha(0.0f);
    OnMaskComplete();
    if (engine::Entity* h = hidenObject.Get()) h->SetActive(true);
    // Comes last: this routine runs on the entity it hides, so work placed after it might not be
    // done.
    GetEntity()->SetActive(false);
}

// One of two ways to the greeting: this flag greets a second after creation, while InitUI ties it
// to the end of the mask.
void StartText::OnCreate() {
    if (startOnAwake) StartRoutine(GreetLater());
}

void StartText::InitUI() { Wire(startMask.Get(), &StartMask::OnMaskComplete, this, &StartText::Greet, wired_); }

void StartText::OnDestroy() { Unwire(startMask.Get(), &StartMask::OnMaskComplete, this, &StartText::Greet, wired_); }

void StartText::Greet() {
    if (UI::TextPrompt* p = textPrompt.Get()) p->Show(kGreetingText, 2.0f);
}

engine::Routine StartText::GreetLater() {
    co_await engine::WaitSeconds(1.0f);
    Greet();
}

}  // namespace Markets

ENGINE_TYPE(Markets::UpgradeSelectButton, "Markets.UpgradeSelectButton") {
    using B = Markets::UpgradeSelectButton;
    // The listener number and initialised_ are left out; they are set up anew in InitUI.
    type.Base<engine::Component>()
        .Field("marketSkill", &B::marketSkill)
        .Field("skillDisplay", &B::skillDisplay)
        .Field("updateOnEnable", &B::updateOnEnable)
        .Field("_coldTimeText", &B::_coldTimeText)
        .Field("button", &B::button)
        .Method("OnClickSelectButton", &B::OnClickSelectButton);
}

ENGINE_TYPE(Markets::SelectButtonWithColdText, "Markets.SelectButtonWithColdText") {
    using B = Markets::SelectButtonWithColdText;
    // Builds on the select button's registration, so only the added field is named.
    type.Base<Markets::UpgradeSelectButton>().Field("upgradeButton", &B::upgradeButton);
}

ENGINE_TYPE(Markets::LargeCartColdText, "Markets.LargeCartColdText") {
    using T = Markets::LargeCartColdText;
    type.Base<engine::Component>()
        .Field("marketSkill", &T::marketSkill)
        .Field("upgradeSelectButton", &T::upgradeSelectButton)
        .Field("skillDisplay", &T::skillDisplay);
}

ENGINE_TYPE(Markets::UpgradeRobotButton, "Markets.UpgradeRobotButton") {
    using B = Markets::UpgradeRobotButton;
    type.Base<engine::Component>()
        .Field("marketRobot", &B::marketRobot)
        .Field("robotDisplay", &B::robotDisplay)
        .Field("button", &B::button)
        .Method("Click", &B::Click);
}

ENGINE_TYPE(Markets::SkillDisplay, "Markets.SkillDisplay") {
    using D = Markets::SkillDisplay;
    type.Base<engine::Component>()
        .Field("image", &D::image)
        .Field("nameText", &D::nameText)
        .Field("levelText", &D::levelText)
        .Field("descriptionText", &D::descriptionText)
        .Field("coldTimeText", &D::coldTimeText)
        .Field("upgradeButton", &D::upgradeButton)
        .Field("robotPanelButton", &D::robotPanelButton);
}

ENGINE_TYPE(Markets::RobotDisplay, "Markets.RobotDisplay") {
    using D = Markets::RobotDisplay;
    // The robot's buy button is called robotButton here but robotPanelButton in SkillDisplay; both
    // are switched by the two displays.
    type.Base<engine::Component>()
        .Field("image", &D::image)
        .Field("nameText", &D::nameText)
        .Field("levelText", &D::levelText)
        .Field("descriptionText", &D::descriptionText)
        .Field("coldTimeText", &D::coldTimeText)
        .Field("icon", &D::icon)
        .Field("upgradeButton", &D::upgradeButton)
        .Field("robotButton", &D::robotButton);
}

ENGINE_TYPE(Markets::UpgradeButton, "Markets.UpgradeButton") {
    using B = Markets::UpgradeButton;
    // marketSkill is not among the fields, as UpdateButton sets it with each selection.
    type.Base<engine::Component>()
        .Field("buttonText", &B::buttonText)
        .Field("upgradeButton", &B::upgradeButton)
        .Field("coldTimeTextInput", &B::coldTimeTextInput)
        .Field("currentPrice", &B::currentPrice)
        .Method("OnButtonClick", &B::OnButtonClick);
}

ENGINE_TYPE(Markets::RobotPanelButton, "Markets.RobotPanelButton") {
    using B = Markets::RobotPanelButton;
    // currentRobot is likewise left out and comes from UpdateButton.
    type.Base<engine::Component>()
        .Field("buttonText", &B::buttonText)
        .Field("upgradeButton", &B::upgradeButton)
        .Field("currentPrice", &B::currentPrice)
        .Method("OnButtonClick", &B::OnButtonClick);
}

ENGINE_TYPE(Markets::LockText, "Markets.LockText") {
    using T = Markets::LockText;
    type.Base<engine::Component>().Field("marketSkill", &T::marketSkill).Field("text", &T::text);
}

ENGINE_TYPE(Markets::RobotLockText, "Markets.RobotLockText") {
    using T = Markets::RobotLockText;
    type.Base<engine::Component>().Field("robot", &T::robot).Field("text", &T::text);
}

ENGINE_TYPE(Markets::UpgradeRedPoint, "Markets.UpgradeRedPoint") {
    using P = Markets::UpgradeRedPoint;
    // The spelling corountineHost is the same in the member and in the registered name; changing
    // one does not change the other.
    type.Base<engine::Component>()
        .Field("upgradeSelectButtons", &P::upgradeSelectButtons)
        .Field("upgradeRobotButtons", &P::upgradeRobotButtons)
        .Field("checkInterval", &P::checkInterval)
        .Field("corountineHost", &P::corountineHost);
}

ENGINE_TYPE(Markets::ADScoreButton, "Markets.ADScoreButton") {
    using B = Markets::ADScoreButton;
    type.Base<engine::Component>()
        .Field("scoreAmount", &B::scoreAmount)
        .Field("panel", &B::panel)
        .Field("panelAppear", &B::panelAppear)
        .Field("textPrompt", &B::textPrompt)
        .Field("button", &B::button)
        .Method("Click", &B::Click);
}

ENGINE_TYPE(Markets::ForceClaimButton, "Markets.ForceClaimButton") {
    using B = Markets::ForceClaimButton;
    type.Base<engine::Component>()
        .Field("upgradeButton", &B::upgradeButton)
        .Field("robotPanelButton", &B::robotPanelButton)
        .Field("button", &B::button)
        .Method("Click", &B::Click);
}

ENGINE_TYPE(Markets::UpgradePanel, "Markets.UpgradePanel") { type.Base<engine::Component>(); }

ENGINE_TYPE(Markets::StartCamera, "Markets.StartCamera") {
    using C = Markets::StartCamera;
    // flying_ is running state of the flight and not a field.
    type.Base<engine::Component>()
        .Field("duration", &C::duration)
        .Field("hidenObject", &C::hidenObject)
        .Field("target", &C::target);
}

ENGINE_TYPE(Markets::StartMask, "Markets.StartMask") {
    using M = Markets::StartMask;
    type.Base<engine::Component>()
        .Field("startCamera", &M::startCamera)
        .Field("duration", &M::duration)
        .Field("hidenObject", &M::hidenObject)
        .Field("maskImage", &M::maskImage);
}

ENGINE_TYPE(Markets::StartText, "Markets.StartText") {
    using T = Markets::StartText;
    type.Base<engine::Component>()
        .Field("startMask", &T::startMask)
        .Field("textPrompt", &T::textPrompt)
        .Field("startOnAwake", &T::startOnAwake);
}
