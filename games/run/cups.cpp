/*
 * Carries out the trophy payouts: one-time pick-ups, repeatable claim spots and the ad panel all
 * pay through CupManager::AddCup, which raises the change and saves. A touched pick-up travels
 * from Collect through TripleClaimCupManager's event to CupRewardPanel, whose buttons call back
 * into the pick-up's Collect_Save with the plain or the tripled amount. A claim spot instead makes
 * itself the current spot of ClaimCupManager, which pays it once the video reward comes in. A
 * pick-up is marked as collected only in Collect_Save, so closing the panel without a claim leaves
 * it available.
 */
#include "games/run/cups.h"

#include <algorithm>
#include <cstdint>

#include "bridge/ad_manager.h"
#include "character/regions/regions.h"
#include "core/tools/number_type.h"
#include "engine/log.h"
#include "engine/types.h"
#include "engine/world.h"
#include "games/run/lane_points.h"
#include "games/run/speed_hud.h"
#include "shell/progress/level_rule.h"
#include "ui/binding/click.h"
#include "ui/widgets/text_prompt.h"

namespace Runs {

// ---- OneTimeCollectionCup --------------------------------------------------------------

void OneTimeCollectionCup::Collect() {
    // A collected pick-up raises no event, so the reward panel doesn't open for it.
    if (collectionData.isCollected) return;
    if (TripleClaimCupManager* m = TripleClaimCupManager::Instance()) m->CollectionCup(this);
}

void OneTimeCollectionCup::Collect_Save() {
    // Once only: a second tap or a second video reward pays nothing.
    if (collectionData.isCollected) return;
    // Set before AddCup, because AddCup raises the change: a listener that reaches this pick-up
    // again is stopped by the check above.
    collectionData.isCollected = true;
    engine::Entity* self = GetEntity();
    if (self) self->SetActive(false);
    if (CupManager* cups = CupManager::Instance()) cups->AddCup(cupAmount);
    ShowRunPrompt(*this, kCupsClaimed + std::to_string(cupAmount), 2.0f);
    // The pick-up is already hidden here, but its entity still serves to find the lane. A missing
    // teleporter, lane or restart point skips only the move; the save below still runs.
    if (needTeleportPlayer)
        if (engine::World* w = GetWorld())
            if (auto* tp = w->FindObjectOfType<Characters::CharacterTelesport>(true))
                if (ILaneRestartPoint* lane = LaneAbove(self))
                    if (engine::Entity* point = lane->LaneRestartPoint())
                        tp->Telesport(point->GetTransform().Position());
    // AddCup has saved already when there is a CupManager; this call also asks for a save when
    // there is none, since the collected flag has changed.
    WriteRunSave("OneTimeCollectionCup");
}

// ---- TripleClaimCupManager -------------------------------------------------------------

void TripleClaimCupManager::CollectionCup(OneTimeCollectionCup* cup) {
    // Stored before the event, so a listener that reads the field sees the new pick-up. Null
    // clears it and raises nothing.
    oneTimeCollectionCup.Reset(cup);
    if (cup) OnCollectionCup.Invoke(cup);
}

// ---- CupRewardPanel ----------------------------------------------------------------------

void CupRewardPanel::InitUI() {
    // Dropping the old subscription and the old click bindings first keeps a repeated InitUI from
    // running a handler twice for one event or tap.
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
    // Uses the manager remembered at subscription rather than Instance(), which may be null or
    // another object by now.
    if (TripleClaimCupManager* m = subscribed_.Get()) m->OnCollectionCup.Remove(this, &CupRewardPanel::SetUp);
    subscribed_.Reset();
    UI::UnbindClick(normalClaimButton, normalId_);
    UI::UnbindClick(tripleClaimButton, tripleId_);
}

// Runs on OnCollectionCup and keeps the pick-up for both claim buttons. The text shows the plain
// amount: a cupAmount of 5 reads x5, though the triple claim pays 15.
void CupRewardPanel::SetUp(OneTimeCollectionCup* cup) {
    oneTimeCollectionCup.Reset(cup);
    if (engine::ui::Text* t = numberText.Get()) t->SetText("x" + std::to_string(cup ? cup->cupAmount : 0));
    ShowUI();
}

void CupRewardPanel::ShowUI() { ShowPanel(panelAppear, GetEntity()); }

void CupRewardPanel::CloseUI() { HidePanel(panelAppear, GetEntity()); }

// The panel closes even when the pick-up is gone or already collected; Collect_Save decides
// whether anything is paid.
void CupRewardPanel::NormalClaim() {
    if (OneTimeCollectionCup* cup = oneTimeCollectionCup.Get()) cup->Collect_Save();
    CloseUI();
}

void CupRewardPanel::WatchVideo() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    // The reward arrives later, so the callback holds a Ref and checks it; a panel that is gone by
    // then is skipped.
    engine::Ref<CupRewardPanel> self(this);
    ads->ShowVideo([self] {
        if (CupRewardPanel* p = self.Get()) p->TripleClaim();
    });
}

void CupRewardPanel::TripleClaim() {
    if (OneTimeCollectionCup* cup = oneTimeCollectionCup.Get()) {
        const int before = cup->cupAmount;
        // Collect_Save takes both the payment and the prompt text from cupAmount, so the tripled
        // value stands there for that call and the old one returns after it: 5, then 15, then 5.
        // The product is formed in 64 bits because three times a large int would overflow.
        cup->cupAmount = Progress::ClampToInt(static_cast<std::int64_t>(before) * CupRules::kTripleFactor);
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
    // SetCup comes first, so the panel opens with this spot's amount already in its text.
    m->SetCup(this);
    m->OpenPanel();
}

void ClaimCupManager::SetCup(ClaimCup* claimCup) {
    currentClaimCup.Reset(claimCup);
    if (engine::ui::Text* t = text.Get()) t->SetText("x" + std::to_string(claimCup ? claimCup->cupAmount : 0));
}

void ClaimCupManager::OpenPanel() { ShowPanel(panelAppear, panel.Get()); }

void ClaimCupManager::ClaimCup_Save() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    engine::Ref<ClaimCupManager> self(this);
    ads->ShowVideo([self] {
        if (ClaimCupManager* m = self.Get()) m->OnVideoWatched();
    });
}

void ClaimCupManager::OnVideoWatched() {
    // Read when the reward arrives, not when the video was asked for, so the spot set last is the
    // one paid. Without a spot nothing is paid and the panel stays as it is.
    ClaimCup* spot = currentClaimCup.Get();
    if (!spot) return;
    spot->Collect_Save();
    HidePanel(panelAppear, panel.Get());
    if (UI::JumpTextPrompt* prompt = textPrompt.Get())
        prompt->Show(kCupsClaimed + std::to_string(spot->cupAmount), 2.0f);
}

// ---- AdCupPanel --------------------------------------------------------------------------

int CupRules::AdCupAmount(int maxLevelIndex, const std::vector<int>& rewards) {
    if (maxLevelIndex <= 0 || rewards.empty()) return 1;
    // The empty list is handled above, since size() - 1 would wrap around. With rewards {5, 10,
    // 20}, index 1 gives 20 and index 2 gives 40; index 7 is held to the last entry and also gives
    // 40.
    const std::size_t at = std::min(static_cast<std::size_t>(maxLevelIndex), rewards.size() - 1);
    return Progress::ClampToInt(static_cast<std::int64_t>(rewards[at]) * 2);
}

int AdCupPanel::GetCupRewardAmount() const {
    // Worked out anew for each display and each reward, so the amount follows progress made in
    // between. No lane progress counts as index 0.
    const ILaneProgress* lanes = FindLaneProgress(*this);
    const int furthest = lanes ? lanes->FurthestLevelIndex() : 0;
    if (furthest > 0 && cupRewardList.empty())
        engine::LogError("AdCupPanel: the trophy reward list is empty; the reward is 1");
    return CupRules::AdCupAmount(furthest, cupRewardList);
}

}  // namespace Runs

ENGINE_TYPE(Runs::CupManager, "Runs.CupManager") {
    // Scenes are wired by the registered strings, so a renamed C++ member has to keep its string.
    Runs::CupManagerFields(type);
}

ENGINE_TYPE(Runs::CupNumber, "Runs.CupNumber") {
    Runs::CupNumberFields(type);
}

ENGINE_TYPE(Runs::OneTimeManager, "Runs.OneTimeManager") {
    Runs::OneTimeRegistryFields(type);
}

ENGINE_TYPE(Runs::OneTimeCollectionCup, "Runs.OneTimeCollectionCup") {
    Runs::OneTimeCupFields(type);
}

ENGINE_TYPE(Runs::TripleClaimCupManager, "Runs.TripleClaimCupManager") {
    type.Base<engine::Component>().Field("oneTimeCollectionCup", &Runs::TripleClaimCupManager::oneTimeCollectionCup);
}

ENGINE_TYPE(Runs::CupRewardPanel, "Runs.CupRewardPanel") {
    using T = Runs::CupRewardPanel;
    // WatchVideo is not registered here; InitUI binds it to the triple claim button in code.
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
