#include "games/run/cups.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "bridge/ad_manager.h"
#include "character/regions/regions.h"
#include "core/tools/number_type.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/run/lane_points.h"
#include "games/run/speed_hud.h"
#include "ui/binding/click.h"
#include "ui/widgets/text_prompt.h"

namespace Runs {

namespace {

int ClampCount(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

// ---- OneTimeCollectionCup --------------------------------------------------------------

void OneTimeCollectionCup::OnCreate() {
    engine::Ref<OneTimeCollectionCup> self(this);
    collectionData.RefreshAction = [self] {
        if (OneTimeCollectionCup* c = self.Get()) c->Refresh();
    };
    if (OneTimeManager* m = OneTimeManager::Instance(); m && m->RegisterCollection(&collectionData))
        registered_.Reset(m);
}

void OneTimeCollectionCup::OnDestroy() {
    if (OneTimeManager* m = registered_.Get()) m->Release(&collectionData);
    registered_.Reset();
}

void OneTimeCollectionCup::Refresh() {
    if (engine::Entity* e = GetEntity()) e->SetActive(!collectionData.isCollected);
}

void OneTimeCollectionCup::Collect() {
    if (collectionData.isCollected) return;
    if (TripleClaimCupManager* m = TripleClaimCupManager::Instance()) m->CollectionCup(this);
}

void OneTimeCollectionCup::Collect_Save() {
    // Once only: a second tap or a second video reward pays nothing.
    if (collectionData.isCollected) return;
    collectionData.isCollected = true;
    engine::Entity* self = GetEntity();
    if (self) self->SetActive(false);
    if (CupManager* cups = CupManager::Instance()) cups->AddCup(cupAmount);
    ShowRunPrompt(*this, kCupsClaimed + std::to_string(cupAmount), 2.0f);
    if (needTeleportPlayer)
        if (engine::World* w = GetWorld())
            if (auto* tp = w->FindObjectOfType<Characters::CharacterTelesport>(true))
                if (ILaneRestartPoint* lane = LaneAbove(self))
                    if (engine::Entity* point = lane->LaneRestartPoint())
                        tp->Telesport(point->GetTransform().Position());
    WriteRunSave("OneTimeCollectionCup");
}

// ---- TripleClaimCupManager -------------------------------------------------------------

void TripleClaimCupManager::CollectionCup(OneTimeCollectionCup* cup) {
    oneTimeCollectionCup.Reset(cup);
    if (cup) OnCollectionCup.Invoke(cup);
}

// ---- CupRewardPanel ----------------------------------------------------------------------

void CupRewardPanel::InitUI() {
    if (TripleClaimCupManager* old = subscribed_.Get()) old->OnCollectionCup.Remove(this, &CupRewardPanel::SetUp);
    if (TripleClaimCupManager* m = TripleClaimCupManager::Instance()) {
        subscribed_.Reset(m);
        m->OnCollectionCup.Add(this, &CupRewardPanel::SetUp);
    }
    UI::UnbindClick(normalClaimButton, normalId_);
    UI::UnbindClick(tripleClaimButton, tripleId_);
    normalId_ = UI::BindClick(normalClaimButton.Get(), this, &CupRewardPanel::NormalClaim);
    tripleId_ = UI::BindClick(tripleClaimButton.Get(), this, &CupRewardPanel::WatchVideo);
}

void CupRewardPanel::OnDestroy() {
    if (TripleClaimCupManager* m = subscribed_.Get()) m->OnCollectionCup.Remove(this, &CupRewardPanel::SetUp);
    subscribed_.Reset();
    UI::UnbindClick(normalClaimButton, normalId_);
    UI::UnbindClick(tripleClaimButton, tripleId_);
}

void CupRewardPanel::SetUp(OneTimeCollectionCup* cup) {
    oneTimeCollectionCup.Reset(cup);
    if (engine::ui::Text* t = numberText.Get()) t->SetText("x" + std::to_string(cup ? cup->cupAmount : 0));
    ShowUI();
}

void CupRewardPanel::ShowUI() {
    if (Panels::PanelAppear* p = panelAppear.Get())
        p->OpenPanel(GetEntity());
    else if (GetEntity())
        GetEntity()->SetActive(true);
}

void CupRewardPanel::CloseUI() {
    if (Panels::PanelAppear* p = panelAppear.Get())
        p->ClosePanel(GetEntity());
    else if (GetEntity())
        GetEntity()->SetActive(false);
}

void CupRewardPanel::NormalClaim() {
    if (OneTimeCollectionCup* cup = oneTimeCollectionCup.Get()) cup->Collect_Save();
    CloseUI();
}

void CupRewardPanel::WatchVideo() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<CupRewardPanel> self(this);
    ads->ShowVideo([self] {
        if (CupRewardPanel* p = self.Get()) p->TripleClaim();
    });
}

void CupRewardPanel::TripleClaim() {
    if (OneTimeCollectionCup* cup = oneTimeCollectionCup.Get()) {
        const int before = cup->cupAmount;
        cup->cupAmount = ClampCount(static_cast<std::int64_t>(before) * CupRules::kTripleFactor);
        cup->Collect_Save();
        cup->cupAmount = before;
    }
    CloseUI();
}

// ---- ClaimCup / ClaimCupManager ----------------------------------------------------------

void ClaimCup::Collect_Save() {
    if (CupManager* cups = CupManager::Instance()) cups->AddCup(cupAmount);
    WriteRunSave("ClaimCup");
}

void ClaimCup::SetClaimInManager() {
    ClaimCupManager* m = ClaimCupManager::Instance();
    if (!m) return;
    m->SetCup(this);
    m->OpenPanel();
}

void ClaimCupManager::SetCup(ClaimCup* claimCup) {
    currentClaimCup.Reset(claimCup);
    if (engine::ui::Text* t = text.Get()) t->SetText("x" + std::to_string(claimCup ? claimCup->cupAmount : 0));
}

void ClaimCupManager::OpenPanel() {
    engine::Entity* p = panel.Get();
    if (!p) return;
    if (Panels::PanelAppear* a = panelAppear.Get())
        a->OpenPanel(p);
    else
        p->SetActive(true);
}

void ClaimCupManager::ClaimCup_Save() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<ClaimCupManager> self(this);
    ads->ShowVideo([self] {
        if (ClaimCupManager* m = self.Get()) m->OnVideoWatched();
    });
}

void ClaimCupManager::OnVideoWatched() {
    ClaimCup* spot = currentClaimCup.Get();
    if (!spot) return;
    spot->Collect_Save();
    if (engine::Entity* p = panel.Get()) {
        if (Panels::PanelAppear* a = panelAppear.Get())
            a->ClosePanel(p);
        else
            p->SetActive(false);
    }
    if (UI::JumpTextPrompt* prompt = textPrompt.Get())
        prompt->Show(kCupsClaimed + std::to_string(spot->cupAmount), 2.0f);
}

// ---- AdCupPanel --------------------------------------------------------------------------

int CupRules::AdCupAmount(int maxLevelIndex, const std::vector<int>& rewards) {
    if (maxLevelIndex <= 0 || rewards.empty()) return 1;
    const std::size_t at = std::min(static_cast<std::size_t>(maxLevelIndex), rewards.size() - 1);
    return ClampCount(static_cast<std::int64_t>(rewards[at]) * 2);
}

void AdCupPanel::InitUI() {
    UI::UnbindClick(button, clickId_);
    clickId_ = UI::BindClick(button.Get(), this, &AdCupPanel::WatchVideo);
}

void AdCupPanel::OnEnable() {
    if (engine::ui::Text* t = text.Get()) t->SetText("x" + std::to_string(GetCupRewardAmount()));
}

void AdCupPanel::OnDestroy() { UI::UnbindClick(button, clickId_); }

int AdCupPanel::GetCupRewardAmount() const {
    const ILaneProgress* lanes = FindLaneProgress(*this);
    const int furthest = lanes ? lanes->FurthestLevelIndex() : 0;
    if (furthest > 0 && cupRewardList.empty())
        engine::LogError("AdCupPanel: the trophy reward list is empty; the reward is 1");
    return CupRules::AdCupAmount(furthest, cupRewardList);
}

void AdCupPanel::WatchVideo() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<AdCupPanel> self(this);
    ads->ShowVideo([self] {
        if (AdCupPanel* p = self.Get()) p->GetCupReward();
    });
}

void AdCupPanel::GetCupReward() {
    const int amount = GetCupRewardAmount();
    if (CupManager* cups = CupManager::Instance()) cups->AddCup(amount);
    ShowRunPrompt(*this, kCupsClaimed + std::to_string(amount), 2.0f);
}

}  // namespace Runs

ENGINE_TYPE(Runs::CupManager, "Runs.CupManager") {
    using T = Runs::CupManager;
    type.Base<engine::Component>()
        .Field("cupCount", &T::cupCount)
        .Method("AddCup", &T::AddCup)
        .Method("RemoveCup", &T::RemoveCup)
        .Method("Get1000Cup", &T::Get1000Cup);
}

ENGINE_TYPE(Runs::CupNumber, "Runs.CupNumber") {
    type.Base<engine::Component>()
        .Field("cupManager", &Runs::CupNumber::cupManager)
        .Field("numberText", &Runs::CupNumber::numberText);
}

ENGINE_TYPE(Runs::OneTimeManager, "Runs.OneTimeManager") {
    type.Base<engine::Component>().Method("Refresh", &Runs::OneTimeManager::Refresh);
}

ENGINE_TYPE(Runs::OneTimeCollectionCup, "Runs.OneTimeCollectionCup") {
    using T = Runs::OneTimeCollectionCup;
    type.Base<engine::Component>()
        .Field("collectionData", &T::collectionData)
        .Field("cupAmount", &T::cupAmount)
        .Field("needTeleportPlayer", &T::needTeleportPlayer)
        .Method("Collect", &T::Collect)
        .Method("Collect_Save", &T::Collect_Save)
        .Method("Refresh", &T::Refresh);
}

ENGINE_TYPE(Runs::TripleClaimCupManager, "Runs.TripleClaimCupManager") {
    type.Base<engine::Component>().Field("oneTimeCollectionCup", &Runs::TripleClaimCupManager::oneTimeCollectionCup);
}

ENGINE_TYPE(Runs::CupRewardPanel, "Runs.CupRewardPanel") {
    using T = Runs::CupRewardPanel;
    type.Base<engine::Component>()
        .Field("normalClaimButton", &T::normalClaimButton)
        .Field("tripleClaimButton", &T::tripleClaimButton)
        .Field("panelAppear", &T::panelAppear)
        .Field("numberText", &T::numberText)
        .Method("ShowUI", &T::ShowUI)
        .Method("CloseUI", &T::CloseUI)
        .Method("NormalClaim", &T::NormalClaim)
        .Method("TripleClaim", &T::TripleClaim);
}

ENGINE_TYPE(Runs::ClaimCup, "Runs.ClaimCup") {
    using T = Runs::ClaimCup;
    type.Base<engine::Component>()
        .Field("cupAmount", &T::cupAmount)
        .Method("Collect_Save", &T::Collect_Save)
        .Method("SetClaimInManager", &T::SetClaimInManager);
}

ENGINE_TYPE(Runs::ClaimCupManager, "Runs.ClaimCupManager") {
    using T = Runs::ClaimCupManager;
    type.Base<engine::Component>()
        .Field("panelAppear", &T::panelAppear)
        .Field("panel", &T::panel)
        .Field("textPrompt", &T::textPrompt)
        .Field("text", &T::text)
        .Method("OpenPanel", &T::OpenPanel)
        .Method("ClaimCup_Save", &T::ClaimCup_Save);
}

ENGINE_TYPE(Runs::AdCupPanel, "Runs.AdCupPanel") {
    using T = Runs::AdCupPanel;
    type.Base<engine::Component>()
        .Field("button", &T::button)
        .Field("cupRewardList", &T::cupRewardList)
        .Field("text", &T::text)
        .Method("GetCupReward", &T::GetCupReward);
}
