#include "games/strong/strong_cups.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
#include "ui/binding/click.h"
#include "ui/widgets/reward_display.h"

namespace Strongs {

namespace {

int ClampCount(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// ---- StrongOneTime -----------------------------------------------------------------

void StrongOneTime::HoldInputIdle(Characters::CharacterInput* input) {
    if (!input) return;
    input->AddAction(Characters::ActionName::IdleAction);
    StartRoutine(ReleaseIdle(engine::Ref<Characters::CharacterInput>(input)));
}

engine::Routine StrongOneTime::ReleaseIdle(engine::Ref<Characters::CharacterInput> input) {
    co_await engine::WaitSeconds(0.1f);
    if (Characters::CharacterInput* i = input.Get()) i->RemoveAction(Characters::ActionName::IdleAction);
}

// ---- claims ---------------------------------------------------------------------------

void CollectStrongCup(engine::Component& cup, OneTimeCollectionData& record, int amount, bool teleport) {
    record.isCollected = true;
    if (engine::Entity* e = cup.GetEntity()) e->SetActive(false);
    if (StrongCupManager* cups = StrongCupManager::Instance()) cups->AddCup(amount);
    ShowStrongPrompt(cup, kCupsClaimed + std::to_string(amount), 2.0f);
    engine::World* w = cup.GetWorld();
    if (teleport) {
        if (w)
            if (auto* input = w->FindObjectOfType<Characters::CharacterInput>(true))
                if (StrongOneTime* one = StrongOneTime::Instance()) one->HoldInputIdle(input);
        if (StartPoint* start = StartPoint::Instance()) start->Reset();
    }
    WriteStrongSave("StrongOneTimeCup");
    if (w)
        if (auto* fly = w->FindObjectOfType<Slides::CoinAnimation>(true)) fly->PlayAnimation();
}

namespace {

template <class Cup>
void RegisterCup(Cup* cup, engine::Ref<StrongOneTime>& registered) {
    engine::Ref<Cup> self(cup);
    cup->collectionData.RefreshAction = [self] {
        if (Cup* c = self.Get()) c->Refresh();
    };
    if (StrongOneTime* m = StrongOneTime::Instance(); m && m->RegisterCollection(&cup->collectionData))
        registered.Reset(m);
}

template <class Cup>
void ReleaseCup(Cup* cup, engine::Ref<StrongOneTime>& registered) {
    if (StrongOneTime* m = registered.Get()) m->Release(&cup->collectionData);
    registered.Reset();
}

}  // namespace

void StrongOneTimeCup::OnCreate() { RegisterCup(this, registered_); }
void StrongOneTimeCup::OnDestroy() { ReleaseCup(this, registered_); }

void StrongOneTimeCup::Refresh() {
    if (engine::Entity* e = GetEntity()) e->SetActive(!collectionData.isCollected);
}

void StrongOneTimeCup::Collect_Save() {
    if (collectionData.isCollected) return;  // once: a second contact pays nothing
    CollectStrongCup(*this, collectionData, cupAmount, needTeleportPlayer);
}

void StrongTrippleCup::OnCreate() { RegisterCup(this, registered_); }
void StrongTrippleCup::OnDestroy() { ReleaseCup(this, registered_); }

void StrongTrippleCup::Refresh() {
    if (engine::Entity* e = GetEntity()) e->SetActive(!collectionData.isCollected);
}

int StrongTrippleCup::Amount() const {
    const StrongOneTimeCup* one = strongOneTimeCup.Get();
    return one ? ClampCount(static_cast<std::int64_t>(multiplier) * one->cupAmount) : 0;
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
    if (auto* one = e->GetComponentInParent<StrongOneTimeCup>(true)) {
        t->SetText(fmt::format("+{}奖杯", one->cupAmount));
    } else if (auto* triple = e->GetComponentInParent<StrongTrippleCup>(true)) {
        const StrongOneTimeCup* linked = triple->strongOneTimeCup.Get();
        const int amount = linked ? ClampCount(3LL * linked->cupAmount) : 0;
        t->SetText(fmt::format("+{}奖杯", amount));
    }
}

// ---- TrippleCupPanel ----------------------------------------------------------------

void TrippleCupPanel::InitUI() {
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
    strongTrippleCup.Reset(cup);
    if (Panels::PanelAppear* p = panelAppear.Get())
        p->OpenPanel(GetEntity());
    else if (GetEntity())
        GetEntity()->SetActive(true);
    if (engine::ui::Text* t = descriptionText.Get()) t->SetText("观看视频领取\n三倍奖杯");
    if (engine::ui::Text* t = numberText.Get()) t->SetText("x" + std::to_string(cup ? cup->Amount() : 0));
}

void TrippleCupPanel::OnClaimButtonClick() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<TrippleCupPanel> self(this);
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

void TrippleCupPanel::Close() {
    if (Panels::PanelAppear* p = panelAppear.Get())
        p->ClosePanel(GetEntity());
    else if (GetEntity())
        GetEntity()->SetActive(false);
}

// ---- StrongAdCupPanel ---------------------------------------------------------------

void StrongAdCupPanel::InitUI() {
    UI::UnbindClick(button, clickId_);
    clickId_ = UI::BindClick(button.Get(), this, &StrongAdCupPanel::OnButtonClick);
}

void StrongAdCupPanel::OnEnable() {
    if (engine::ui::Text* t = text.Get()) t->SetText("x" + std::to_string(GetCupRewardAmount()));
}

void StrongAdCupPanel::OnDestroy() { UI::UnbindClick(button, clickId_); }

int StrongAdCupPanel::GetCupRewardAmount() const {
    const StrongLevelManager* levels = StrongLevelManager::Instance();
    if (!levels) return 0;
    const int m = levels->maxLevelIndex;
    engine::LogInfoF("GetCupRewardAmount index: {}", m);
    const StrongLevel* level = nullptr;
    for (int at : {m, m + 1}) {
        auto it = levels->strongLevels.find(at);
        if (it != levels->strongLevels.end() && (level = it->second.Get())) break;
    }
    if (!level || !level->GetEntity()) return 0;
    for (const StrongOneTimeCup* cup : level->GetEntity()->GetComponentsInChildren<StrongOneTimeCup>(false))
        if (cup->IsActiveAndEnabled()) return ClampCount(2LL * cup->cupAmount);
    return 0;
}

void StrongAdCupPanel::OnButtonClick() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<StrongAdCupPanel> self(this);
    ads->ShowVideo([self] {
        if (StrongAdCupPanel* p = self.Get()) p->GetCupReward();
    });
}

void StrongAdCupPanel::GetCupReward() {
    const int amount = GetCupRewardAmount();
    if (StrongCupManager* cups = StrongCupManager::Instance()) cups->AddCup(amount);
    ShowStrongPrompt(*this, kCupsClaimed + std::to_string(amount), 2.0f);
}

}  // namespace Strongs

ENGINE_TYPE(Strongs::StrongCupManager, "Strongs.StrongCupManager") {
    using T = Strongs::StrongCupManager;
    type.Base<engine::Component>()
        .Field("cupCount", &T::cupCount)
        .Method("AddCup", &T::AddCup)
        .Method("RemoveCup", &T::RemoveCup)
        .Method("Get1000Cup", &T::Get1000Cup);
}

ENGINE_TYPE(Strongs::StrongCupNumber, "Strongs.StrongCupNumber") {
    type.Base<engine::Component>()
        .Field("cupManager", &Strongs::StrongCupNumber::cupManager)
        .Field("numberText", &Strongs::StrongCupNumber::numberText);
}

ENGINE_TYPE(Strongs::StrongOneTime, "Strongs.StrongOneTime") {
    type.Base<engine::Component>().Method("Refresh", &Strongs::StrongOneTime::Refresh);
}

ENGINE_TYPE(Strongs::StrongOneTimeCup, "Strongs.StrongOneTimeCup") {
    using T = Strongs::StrongOneTimeCup;
    type.Base<engine::Component>()
        .Field("collectionData", &T::collectionData)
        .Field("cupAmount", &T::cupAmount)
        .Field("needTeleportPlayer", &T::needTeleportPlayer)
        .Method("Collect", &T::Collect)
        .Method("Collect_Save", &T::Collect_Save)
        .Method("Refresh", &T::Refresh);
}

ENGINE_TYPE(Strongs::StrongTrippleCup, "Strongs.StrongTrippleCup") {
    using T = Strongs::StrongTrippleCup;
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
