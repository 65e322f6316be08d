/*
 * Pays out cups from one-time pickups and tripled ones, and works out the reward for an ad panel.
 * Both pickup types check their own collected flag and then share CollectStrongCup, which marks
 * the record, adds the amount, may send the player back to the start, and saves. A tripled cup is
 * claimed indirectly: OpenPanel sends it over the event bus to TrippleCupPanel, which remembers
 * it, shows a video and calls its Collect_Save once the reward arrives. InitUI must have run for
 * the panel to hear that event.
 */
#include "games/strong/strong_cups.h"

#include <cstdint>

#include <string>

#include <fmt/format.h>

#include "bridge/ad_manager.h"
#include "core/events/event_bus.h"
#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/strong/strong_levels.h"
#include "games/strong/strong_value.h"
#include "shell/progress/level_rule.h"
#include "ui/binding/click.h"
#include "ui/widgets/reward_display.h"

namespace Strongs {

// ---- StrongOneTime -----------------------------------------------------------------

void StrongOneTime::HoldInputIdle(Characters::CharacterInput* input) {
    if (!input) return;
    input->AddAction(Characters::ActionName::IdleAction);
    StartRoutine(ReleaseIdle(engine::Ref<Characters::CharacterInput>(input)));
}

// The reference is passed by value, so the coroutine frame keeps its own copy across the wait.
// It's resolved again afterwards because the input may be gone 0.1 seconds later.
engine::Routine StrongOneTime::ReleaseIdle(engine::Ref<Characters::CharacterInput> input) {
    co_await engine::WaitSeconds(0.1f);
    if (Characters::CharacterInput* i = input.Get()) i->RemoveAction(Characters::ActionName::IdleAction);
}

// ---- claims ---------------------------------------------------------------------------

void CollectStrongCup(engine::Component& cup, OneTimeCollectionData& record, int amount, bool teleport) {
    // Set before anything is paid, so a claim that comes back in during the steps below is stopped
    // by the caller's check.
    record.isCollected = true;
    if (engine::Entity* e = cup.GetEntity()) e->SetActive(false);
    if (StrongCupManager* cups = StrongCupManager::Instance()) cups->AddCup(amount);
    ShowStrongPrompt(cup, kCupsClaimed + std::to_string(amount), 2.0f);
    engine::World* w = cup.GetWorld();
    if (teleport) {
        // The routine is started on StrongOneTime, not on the cup, whose entity was switched off
        // above. The hold begins before StartPoint is reset.
        if (w)
            if (auto* input = w->FindObjectOfType<Characters::CharacterInput>(true))
                if (StrongOneTime* one = StrongOneTime::Instance()) one->HoldInputIdle(input);
        if (StartPoint* start = StartPoint::Instance()) start->Reset();
    }
    // Written once the flag is set and AddCup has run, so both changes precede the save.
    WriteStrongSave("StrongOneTimeCup");
    if (w)
        if (auto* fly = w->FindObjectOfType<Slides::CoinAnimation>(true)) fly->PlayAnimation();
}

void StrongOneTimeCup::Collect_Save() {
    if (collectionData.isCollected) return;  // once: a second contact pays nothing
    CollectStrongCup(*this, collectionData, cupAmount, needTeleportPlayer);
}

int StrongTrippleCup::Amount() const {
    const StrongOneTimeCup* one = strongOneTimeCup.Get();
    // Widened before the multiplication, so the product is formed in 64 bits and only then
    // narrowed: 3 times 20 gives 60. Without a linked cup the reward is 0.
    return one ? Progress::ClampToInt(static_cast<std::int64_t>(multiplier) * one->cupAmount) : 0;
}

void StrongTrippleCup::OpenPanel() {
    EventSystems::EventBus::EventTrigger<StrongTrippleCup*>(StrongString::OnTrippleCupOpen, this);
}

void StrongTrippleCup::Collect_Save() {
    if (collectionData.isCollected) return;  // once: a second video pays nothing
    CollectStrongCup(*this, collectionData, Amount(), needTeleportPlayer);
}

// ---- CupText ------------------------------------------------------------------------

void CupText::OnStart() {
    engine::Entity* e = GetEntity();
    if (!e) return;
    if (!text.Get()) text.Reset(e->GetComponent<engine::ui::WorldText>());
    engine::ui::WorldText* t = text.Get();
    if (!t) return;
    // A one-time cup among the parents wins; a tripled cup is looked for only when there is none,
    // and with neither the text stays unchanged.
    if (auto* one = e->GetComponentInParent<StrongOneTimeCup>(true)) {
        t->SetText(fmt::format("+{}奖杯", one->cupAmount));
    } else if (auto* triple = e->GetComponentInParent<StrongTrippleCup>(true)) {
        const StrongOneTimeCup* linked = triple->strongOneTimeCup.Get();
        const int amount = linked ? Progress::ClampToInt(3LL * linked->cupAmount) : 0;
        t->SetText(fmt::format("+{}奖杯", amount));
    }
}

// ---- TrippleCupPanel ----------------------------------------------------------------

void TrippleCupPanel::InitUI() {
    // The flag lets InitUI run again without adding a second listener, and the old click is
    // unbound first so that one press gives one call.
    if (!listening_) {
        EventSystems::EventBus::AddEventListener(StrongString::OnTrippleCupOpen, this, &TrippleCupPanel::Show);
        listening_ = true;
    }
    UI::UnbindClick(button, clickId_);
    clickId_ = UI::BindClick(button.Get(), this, &TrippleCupPanel::OnClaimButtonClick);
}

void TrippleCupPanel::OnDestroy() {
    if (listening_) EventSystems::EventBus::RemoveEventListener(StrongString::OnTrippleCupOpen, this, &TrippleCupPanel::Show);
    listening_ = false;
    UI::UnbindClick(button, clickId_);
}

void TrippleCupPanel::Show(StrongTrippleCup* cup) {
    // Kept until the video ends, since OnVideoRewarded takes no argument and pays the cup stored
    // here.
    strongTrippleCup.Reset(cup);
    Runs::ShowPanel(panelAppear, GetEntity());
    if (engine::ui::Text* t = descriptionText.Get()) t->SetText("观看视频领取\n三倍奖杯");
    if (engine::ui::Text* t = numberText.Get()) t->SetText("x" + std::to_string(cup ? cup->Amount() : 0));
}

void TrippleCupPanel::OnClaimButtonClick() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<TrippleCupPanel> self(this);
    // The callback can arrive after the panel is gone, so it captures a Ref and resolves it then
    // instead of using this.
    ads->ShowVideo([self] {
        if (TrippleCupPanel* p = self.Get()) p->OnVideoRewarded();
    });
}

void TrippleCupPanel::OnVideoRewarded() {
    StrongTrippleCup* cup = strongTrippleCup.Get();
    if (!cup) return;
    strongTrippleCup.Reset();  // forgotten before paying: a second reward finds nothing
    cup->Collect_Save();
    Close();
}

void TrippleCupPanel::Close() { Runs::HidePanel(panelAppear, GetEntity()); }

// ---- StrongAdCupPanel ---------------------------------------------------------------

int StrongAdCupPanel::GetCupRewardAmount() const {
    const StrongLevelManager* levels = StrongLevelManager::Instance();
    if (!levels) return 0;
    const int m = levels->maxLevelIndex;
    engine::LogInfoF("GetCupRewardAmount index: {}", m);
    const StrongLevel* level = nullptr;
    // Tries the level at maxLevelIndex, then the one after it. The assignment inside the condition
    // means an entry whose reference no longer resolves is passed over too: with maxLevelIndex 4
    // and only level 5 resolving, level 5 is used.
    for (int at : {m, m + 1}) {
        auto it = levels->strongLevels.find(at);
        if (it != levels->strongLevels.end() && (level = it->second.Get())) break;
    }
    if (!level || !level->GetEntity()) return 0;
    // The first enabled cup found in the level decides the amount, at double its value: 50 gives
    // 100. When none is left, for instance after all were collected and switched off, the result
    // is 0.
    for (const StrongOneTimeCup* cup : level->GetEntity()->GetComponentsInChildren<StrongOneTimeCup>(false))
        if (cup->IsActiveAndEnabled()) return Progress::ClampToInt(2LL * cup->cupAmount);
    return 0;
}

}  // namespace Strongs

ENGINE_TYPE(Strongs::StrongCupManager, "Strongs.StrongCupManager") {
    Runs::CupManagerFields(type);
}

ENGINE_TYPE(Strongs::StrongCupNumber, "Strongs.StrongCupNumber") {
    Runs::CupNumberFields(type);
}

ENGINE_TYPE(Strongs::StrongOneTime, "Strongs.StrongOneTime") {
    Runs::OneTimeRegistryFields(type);
}

ENGINE_TYPE(Strongs::StrongOneTimeCup, "Strongs.StrongOneTimeCup") {
    Runs::OneTimeCupFields(type);
}

ENGINE_TYPE(Strongs::StrongTrippleCup, "Strongs.StrongTrippleCup") {
    using T = Strongs::StrongTrippleCup;
    // The reward itself isn't listed, because Amount works it out from strongOneTimeCup and
    // multiplier.
    type.Base<engine::Component>()
        .Field("collectionData", &T::collectionData)
        .Field("strongOneTimeCup", &T::strongOneTimeCup)
        .Field("needTeleportPlayer", &T::needTeleportPlayer)
        .Field("multiplier", &T::multiplier)
        .Method("OpenPanel", &T::OpenPanel)
        .Method("Collect_Save", &T::Collect_Save)
        .Method("Refresh", &T::Refresh);
}

ENGINE_TYPE(Strongs::CupText, "Strongs.CupText") {
    type.Base<engine::Component>().Field("text", &Strongs::CupText::text);
}

ENGINE_TYPE(Strongs::TrippleCupPanel, "Strongs.TrippleCupPanel") {
    using T = Strongs::TrippleCupPanel;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("panelAppear", &T::panelAppear)
        .Field("strongTrippleCup", &T::strongTrippleCup)
        .Field("descriptionText", &T::descriptionText)
        .Field("numberText", &T::numberText)
        .Method("OnClaimButtonClick", &T::OnClaimButtonClick)
        .Method("Close", &T::Close);
}

ENGINE_TYPE(Strongs::StrongAdCupPanel, "Strongs.StrongAdCupPanel") {
    using T = Strongs::StrongAdCupPanel;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("text", &T::text)
        .Method("OnButtonClick", &T::OnButtonClick)
        .Method("GetCupReward", &T::GetCupReward);
}
