/*
 * Sells the next stage of an unlock progression. An UnlockPrompt places itself at the entry for
 * the current level and raises events when the player enters or leaves its trigger; UnlockButton
 * listens to its prompts, shows the price and, on a click, raises the level and takes the money.
 * The prompt listens to the progression and moves on when the level changes, so button and prompt
 * share state only through UnlockProgress. UnlockSaver hands the cooking save data to the
 * UnlockManager and back.
 */
#include "games/hamburger/unlocks.h"

#include "core/tools/audio_manager.h"
#include "core/tools/number_type.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/types.h"
#include "engine/world.h"
#include "ui/binding/click.h"

namespace Hamburgers {

namespace {

// The tag is read from the collider's own entity, not from its parents.
bool IsPlayer(engine::Collider& other) { return other.GetEntity() && other.GetEntity()->CompareTag("Player"); }

// Looks in the given world first and falls back to the singleton when there is no world or it
// holds no wallet.
MoneyManager* Wallet(engine::World* w) {
    if (w)
        if (auto* m = w->FindObjectOfType<MoneyManager>(true)) return m;
    return MoneyManager::Instance();
}

}  // namespace

// ---- UnlockPrompt ----------------------------------------------------------------------------

void UnlockPrompt::OnStart() { StartRoutine(WaitOneFrame()); }

engine::Routine UnlockPrompt::WaitOneFrame() {
    // The save has set the levels on the first frame.
    co_await engine::NextFrame();
    SecondFrame();
}

void UnlockPrompt::SecondFrame() {
    MoveToNext();
    // Guards against a second subscription if this is called again. MoveToNext may already have
    // hidden the sign, but it still subscribes, so a later level change can bring it back.
    if (listening_) return;
    if (Unlocks::UnlockProgress* p = unlockProgress.Get()) {
        p->OnLevelChanged.Add(this, &UnlockPrompt::OnLevelChanged);
        listening_ = true;
    }
}

void UnlockPrompt::OnDestroy() {
    if (!listening_) return;
    if (Unlocks::UnlockProgress* p = unlockProgress.Get()) p->OnLevelChanged.Remove(this, &UnlockPrompt::OnLevelChanged);
    listening_ = false;
}

// The passed level is ignored; MoveToNext reads the progression itself.
void UnlockPrompt::OnLevelChanged(int) { MoveToNext(); }

// With a level of 0 or more, the level is the index: of three entries, level 2 gives the third and
// level 3 gives null, which hides the sign. Without a progression, or at a negative level, it
// takes the first entry whose entity is switched off and skips empty references.
engine::Entity* UnlockPrompt::GetFirstLocked() const {
    if (Unlocks::UnlockProgress* p = unlockProgress.Get(); p && p->Level() >= 0) {
        const auto level = static_cast<std::size_t>(p->Level());
        return level < needUnlock.size() ? needUnlock[level].Get() : nullptr;
    }
    for (const auto& place : needUnlock)
        if (engine::Entity* e = place.Get(); e && !e->ActiveSelf()) return e;
    return nullptr;
}

void UnlockPrompt::MoveToNext() {
    engine::Entity* self = GetEntity();
    if (!self) return;
    engine::Entity* target = GetFirstLocked();
    if (!target) {
        self->SetActive(false);
        return;
    }
    Unlocks::UnlockProgress* p = unlockProgress.Get();
    // A missing progression counts as -1, the same as a negative price, and hides the sign; a
    // price of 0 still shows.
    const int cost = p ? p->GetUnlockCost() : -1;
    if (cost < 0) {
        self->SetActive(false);
        return;
    }
    // Undoes an earlier hide, for instance when the level has dropped back and there is something
    // to sell again.
    if (!self->ActiveSelf()) self->SetActive(true);
    if (auto* t = promptText.Get()) t->SetText("$" + Tools::NumberType::FormatLong(cost));
    auto& tr = self->GetTransform();
    tr.SetPosition(target->GetTransform().Position());
    tr.SetRotation(target->GetTransform().Rotation());
    // Position and rotation are taken in world space but the scale is local, so the sign's final
    // size also depends on its own parents.
    tr.SetLocalScale(target->GetTransform().LocalScale());
}

void UnlockPrompt::OnTriggerEnter(engine::Collider& other) {
    // The sign passes itself along, so one button can serve several signs and knows which one to
    // sell for.
    if (IsPlayer(other)) OnPlayerEnter(this);
}

void UnlockPrompt::OnTriggerExit(engine::Collider& other) {
    if (IsPlayer(other)) OnPlayerExit();
}

// ---- UnlockButton ------------------------------------------------------------------------------

void UnlockButton::InitUI() {
    // InitUI may run more than once; without this flag each run would bind the click again.
    if (wired_) return;
    wired_ = true;
    // Through a weak handle: the button is wired while hidden, before it is
    // ever created, so it may never hear of its own end.
    engine::Ref<UnlockButton> self(this);
    for (auto& r : unlockPrompts)
        if (UnlockPrompt* prompt = r.Get()) {
            prompt->OnPlayerEnter.Add(events::ListenerId::Of(this, &UnlockButton::Show), [self](UnlockPrompt* p) {
                if (UnlockButton* b = self.Get()) b->Show(p);
            });
            prompt->OnPlayerExit.Add(events::ListenerId::Of(this, &UnlockButton::Hide), [self] {
                if (UnlockButton* b = self.Get()) b->Hide();
            });
        }
    // A button set in the scene data wins; otherwise the one on this entity is used.
    if (!button.Get() && GetEntity()) button = engine::Ref<engine::ui::Button>(GetEntity()->GetComponent<engine::ui::Button>());
    if (auto* b = button.Get())
        UI::BindClick(b, this, &UnlockButton::OnButtonClick);
}

// Switches the button on first, then decides whether it can be pressed. Nothing is refreshed while
// it stays open, so OnButtonClick checks the money again.
void UnlockButton::Show(UnlockPrompt* unlockPrompt) {
    if (GetEntity()) GetEntity()->SetActive(true);
    currentUnlockPrompt = engine::Ref<UnlockPrompt>(unlockPrompt);
    Unlocks::UnlockProgress* p = unlockPrompt ? unlockPrompt->unlockProgress.Get() : nullptr;
    const int cost = p ? p->GetUnlockCost() : -1;
    auto* b = button.Get();
    // Also covers a missing prompt or progression, since both give -1; that is why unlockPrompt
    // can be used below without another null check.
    if (cost < 0) {
        if (b) b->interactable = false;
        return;
    }
    MoneyManager* wallet = Wallet(GetWorld());
    // Exactly enough is enough: with a price of 500, a wallet of 500 passes and one of 499 does
    // not.
    const bool affordable = wallet && wallet->money >= cost;
    if (b) b->interactable = affordable;
    if (auto* t = discriptionText.Get()) {
        t->SetText("解锁新" + unlockPrompt->unlockName + "需要$" + Tools::NumberType::FormatLong(cost));
        t->SetColor(affordable ? canUnlockColor : cannotUnlockColor);
    }
}

void UnlockButton::Hide() {
    if (GetEntity()) GetEntity()->SetActive(false);
}

void UnlockButton::OnButtonClick() {
    UnlockPrompt* prompt = currentUnlockPrompt.Get();
    Unlocks::UnlockProgress* p = prompt ? prompt->unlockProgress.Get() : nullptr;
    if (!p) return;
    // The price of this step, read before the level moves on (afterwards the
    // progression would give the next step's price). A progression with no
    // further step sells nothing.
    const int cost = p->GetUnlockCost();
    MoneyManager* wallet = Wallet(GetWorld());
    // Every refusal happens before anything changes. With a price of 200 and a wallet of 250, the
    // level rises by one and 50 remains; with 150, neither changes.
    if (cost < 0 || !wallet || wallet->money < cost) return;
    p->SetLevel(p->Level() + 1);
    wallet->RemoveMoney_Save(cost);
    Hide();
    if (auto* a = Tools::AudioManager::Instance()) a->PlayAudio("Buy");
}

// ---- UnlockSaver ---------------------------------------------------------------------------------

void UnlockSaver::OnCreate() {
    // A manager set beforehand is kept; otherwise the one on the same entity is taken.
    if (!unlockManager.Get() && GetEntity())
        unlockManager = engine::Ref<Unlocks::UnlockManager>(GetEntity()->GetComponent<Unlocks::UnlockManager>());
}

HSaveData UnlockSaver::Save(HSaveData data) {
    // The manager writes into this function's own copy, which is then returned; without a manager
    // the data passes through unchanged.
    if (Unlocks::UnlockManager* m = unlockManager.Get()) m->Save(&data);
    return data;
}

void UnlockSaver::Load(const HSaveData& data) {
    // The manager's Load gets a pointer to a copy, as the parameter is const; whatever it changes
    // there is dropped.
    HSaveData copy = data;
    if (Unlocks::UnlockManager* m = unlockManager.Get()) m->Load(&copy);
}

}  // namespace Hamburgers

// ---- registration ------------------------------------------------------------------------------------

ENGINE_TYPE(Hamburgers::UnlockPrompt, "Hamburgers.UnlockPrompt") {
    using U = Hamburgers::UnlockPrompt;
    // The two player events are not registered; UnlockButton connects them in InitUI.
    type.Base<engine::Component>()
        .Field("promptText", &U::promptText)
        .Field("unlockProgress", &U::unlockProgress)
        .Field("needUnlock", &U::needUnlock)
        .Field("unlockName", &U::unlockName)
        .Method("MoveToNext", &U::MoveToNext);
}

ENGINE_TYPE(Hamburgers::UnlockButton, "Hamburgers.UnlockButton") {
    using U = Hamburgers::UnlockButton;
    // The current prompt is left out because Show sets it each time the player enters a sign.
    type.Base<engine::Component>()
        .Field("cannotUnlockColor", &U::cannotUnlockColor)
        .Field("canUnlockColor", &U::canUnlockColor)
        .Field("discriptionText", &U::discriptionText)
        .Field("unlockPrompts", &U::unlockPrompts)
        .Field("button", &U::button)
        .Method("OnButtonClick", &U::OnButtonClick);
}

// Registers no fields, so the manager reference relies on the lookup in OnCreate.
ENGINE_TYPE(Hamburgers::UnlockSaver, "Hamburgers.UnlockSaver") { type.Base<engine::Component>(); }
