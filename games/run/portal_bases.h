/*
 * Takes a portal from locked to bought to used. An entry's InitUI fills its labels, subscribes to
 * the manager's load and to the lane events, then works out its state; each of those events makes
 * it work the state out again. The purchase button adds to the manager's list, which is the one
 * record of what is bought, and switches its entry over directly. The portal button asks the lanes
 * for a target point and moves the character there. Both buttons look for their entry among their
 * parents when none is wired.
 */
#pragma once
// The portal board's rules as class templates, for the games whose portals
// work like the run game's (their own save record, manager and currency):
//
//   PortalManagerBase<Derived, Data>   bought level indices, saved in
//                                      Data::unlockedPortals; onLoad after a load
//   PortalSetBase<Manager>             one board entry: locked while the furthest
//                                      level index is below its own, buyable,
//                                      then bought (the portal button shows)
//   PurchasePortalButtonBase<Manager, Set, Wallet>
//                                      buys with Wallet (cupCount, RemoveCup)
//   PortalButtonBase<Set>              teleports to the start of level index + 1
//   Portal*Fields(type)                their registered fields, for ENGINE_TYPE
//
// The furthest level and the level starts come through ILaneProgress
// (lane_points.h), which the game's level manager implements.
//
// Choices made here:
// - A portal already bought is not sold again (nothing is charged twice).
// - Entries read the current state when the board is set up, besides the
//   refresh on the three events.

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "character/regions/regions.h"
#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/types.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/run/cup_bases.h"
#include "games/run/lane_points.h"
#include "ui/binding/click.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

namespace Runs {

// Aliases the cup text, so both refusals read the same.
inline constexpr const char* kPortalTooFew = kCupsTooFew;

// Holds the bought indices between load and save. Adding to the list raises no event, so code that
// buys a portal must update the entry on the board itself.
template <class Derived, class Data>
class PortalManagerBase : public core::SingletonMono<Derived>,
                          public LoadSaveSystem::ISaveable<Data>,
                          public LoadSaveSystem::ILoadable<Data> {
  public:
    std::vector<int> unLockPortals;  // level indices of bought portals, in order of purchase
    events::Multicast<void()> onLoad;

    bool Owns(int levelIndex) const {
        return std::find(unLockPortals.begin(), unLockPortals.end(), levelIndex) != unLockPortals.end();
    }
    // The record comes in by value and only unlockedPortals is replaced; its other fields go back
    // as they came.
    Data Save(Data data) override {
        data.unlockedPortals = unLockPortals;
        return data;
    }
    void Load(const Data& data) override {
        // Replaces the whole list, so a purchase missing from the loaded record is dropped. It has
        // to come before onLoad, whose listeners read the list through Owns.
        unLockPortals = data.unlockedPortals;
        onLoad.Invoke();
    }
};

// The shown state is never saved: it is derived from the furthest level and the manager's list,
// and can be recomputed at any time with Refresh.
template <class Manager>
class PortalSetBase : public engine::Component, public UI::IUIInit {
  public:
    enum class PortalType : int { Lock = 0, CanPurchase = 1, UnLock = 2 };

    int levelIndex = 0;
    int price = 0;
    engine::Ref<engine::ui::Button> purchaseButton;
    engine::Ref<engine::ui::Button> portalButton;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> priceText;

    void InitUI() override {
        SetUp();
        Unsubscribe();  // a second set-up replaces the first subscriptions
        // Without a manager at set-up there is no load subscription; Refresh then looks the
        // manager up itself.
        if (Manager* m = Manager::Instance()) {
            portals_.Reset(m);
            m->onLoad.Add(this, &PortalSetBase::Refresh);
        }
        if (ILaneProgress* lanes = FindLaneProgress(*this)) {
            lanes_.Reset(lanes);
            lanes->FurthestLevelChanged().Add(this, &PortalSetBase::OnFurthestChanged);
            lanes->LanesLoaded().Add(this, &PortalSetBase::Refresh);
        }
        // Comes after both references are set, because it reads the furthest level through lanes_.
        // With lanes_ still empty, the level would count as 0.
        Refresh();
    }
    void OnDestroy() override { Unsubscribe(); }
    void SetUp() {
        // Indices count from 0 and labels from 1: levelIndex 0 shows as 阶段1.
        if (engine::ui::Text* t = levelText.Get()) t->SetText(fmt::format("阶段{}", levelIndex + 1));
        if (engine::ui::Text* t = priceText.Get()) t->SetText(PriceLabel(price));
    }
    // The lock test comes first, so even a bought portal shows as locked while the furthest level
    // is below it. For levelIndex 2, a furthest index of 1 gives Lock; a furthest index of 2 gives
    // UnLock when bought and CanPurchase otherwise. Without lanes the furthest index is 0, so an
    // entry with levelIndex 1 or more stays locked.
    void Refresh() {
        const ILaneProgress* lanes = lanes_.Get();
        const int furthest = lanes ? lanes->FurthestLevelIndex() : 0;
        const Manager* m = portals_.Get() ? portals_.Get() : Manager::Instance();
        if (furthest < levelIndex)
            SetPortalType(PortalType::Lock);
        else if (m && m->Owns(levelIndex))
            SetPortalType(PortalType::UnLock);
        else
            SetPortalType(PortalType::CanPurchase);
    }
    // Shows one of the two buttons and records the state. It does not check the state against the
    // level or the list; callers decide that.
    void SetPortalType(PortalType state) {
        // Switches the button's whole entity on or off; a button that is not wired is skipped.
        auto show = [](const engine::Ref<engine::ui::Button>& b, bool on) {
            if (engine::ui::Button* button = b.Get())
                if (engine::Entity* e = button->GetEntity()) e->SetActive(on);
        };
        switch (state) {
            case PortalType::UnLock:
                show(purchaseButton, false);
                show(portalButton, true);
                break;
            case PortalType::Lock:
            case PortalType::CanPurchase:
                show(purchaseButton, true);
                // Lock and CanPurchase look alike except for this: the purchase button is visible
                // in both but can be pressed only in CanPurchase.
                if (engine::ui::Button* b = purchaseButton.Get()) b->SetInteractable(state == PortalType::CanPurchase);
                show(portalButton, false);
                break;
            default:
                // A value outside the enum leaves both the buttons and state_ as they were.
                return;
        }
        state_ = state;
    }
    PortalType State() const { return state_; }

  protected:
    // Games override this to word the price differently; by default a price of 50 reads x50.
    virtual std::string PriceLabel(int p) const { return fmt::format("x{}", p); }

  private:
    // Adapts the event's signature; the argument is ignored because Refresh reads the furthest
    // index itself.
    void OnFurthestChanged(int) { Refresh(); }
    // Removes the handlers from the very objects they were added to, not from whichever manager is
    // current now. Clearing the references makes a repeated call do nothing, which InitUI relies
    // on at the first set-up.
    void Unsubscribe() {
        if (Manager* m = portals_.Get()) m->onLoad.Remove(this, &PortalSetBase::Refresh);
        portals_.Reset();
        if (ILaneProgress* lanes = lanes_.Get()) {
            lanes->FurthestLevelChanged().Remove(this, &PortalSetBase::OnFurthestChanged);
            lanes->LanesLoaded().Remove(this, &PortalSetBase::Refresh);
        }
        lanes_.Reset();
    }
    engine::Ref<Manager> portals_;
    engine::Ref<ILaneProgress> lanes_;
    PortalType state_ = PortalType::Lock;
};

// Sells the entry it belongs to. Wallet has to offer Instance, cupCount and RemoveCup, and Set has
// to offer levelIndex, price and SetPortalType.
template <class Manager, class Set, class Wallet>
class PurchasePortalButtonBase : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Set> portalSet;
    engine::Ref<UI::JumpTextPrompt> jumpTextPrompt;

    void OnCreate() override {
        engine::Entity* e = this->GetEntity();
        // References wired in the scene win; only empty ones are searched for.
        if (!button.Get() && e) button.Reset(e->template GetComponent<engine::ui::Button>());
        if (!portalSet.Get() && e) portalSet.Reset(e->template GetComponentInParent<Set>(true));
        if (!jumpTextPrompt.Get())
            if (engine::World* w = this->GetWorld()) jumpTextPrompt.Reset(w->FindObjectOfType<UI::JumpTextPrompt>(true));
        // Drops the earlier binding first, so that running OnCreate again doesn't make one click
        // buy twice.
        UI::UnbindClick(button, clickId_);
        clickId_ = UI::BindClick(button.Get(), this, &PurchasePortalButtonBase::OnPurchaseButtonClick);
    }
    void OnDestroy() override { UI::UnbindClick(button, clickId_); }
    // Buys when the wallet holds at least the price: with a price of 50, 50 cups are enough and 49
    // bring up the prompt. The lock is not tested here, as a locked entry's button is kept from
    // being pressed by SetPortalType.
    void OnPurchaseButtonClick() {
        Set* set = portalSet.Get();
        if (!set) return;
        Manager* portals = Manager::Instance();
        Wallet* cups = Wallet::Instance();
        UI::JumpTextPrompt* prompt = jumpTextPrompt.Get();
        if (portals && portals->Owns(set->levelIndex)) return;  // bought already: never charged twice
        if (portals && cups && cups->cupCount >= set->price) {
            // Recorded before the cups are removed, so whatever RemoveCup sets off already finds
            // the portal owned.
            portals->unLockPortals.push_back(set->levelIndex);
            // Set directly, since the manager's onLoad is raised only by a load and would not
            // refresh the entry now.
            set->SetPortalType(Set::PortalType::UnLock);
            if (prompt) prompt->Show(fmt::format("已解锁关卡{}", set->levelIndex + 1), 1.5f);
            cups->RemoveCup(set->price);
            return;
        }
        // Also reached when the manager or the wallet is missing, not just when there are too few
        // cups.
        if (prompt) prompt->Show(kPortalTooFew, 1.5f);
    }

  private:
    int clickId_ = 0;
};

template <class Set>
class PortalButtonBase : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Set> portalSet;
    engine::Ref<Characters::CharacterTelesport> characterTelesport;

    void OnCreate() override {
        engine::Entity* e = this->GetEntity();
        if (!button.Get() && e) button.Reset(e->template GetComponent<engine::ui::Button>());
        if (!portalSet.Get() && e) portalSet.Reset(e->template GetComponentInParent<Set>(true));
        if (!characterTelesport.Get())
            if (engine::World* w = this->GetWorld())
                characterTelesport.Reset(w->FindObjectOfType<Characters::CharacterTelesport>());
        // All three are needed for a teleport; if one is missing, the click is never bound and the
        // button does nothing.
        if (!button.Get() || !portalSet.Get() || !characterTelesport.Get()) {
            engine::LogWarning("Button component not found on PortalButton.");
            return;
        }
        UI::UnbindClick(button, clickId_);
        clickId_ = UI::BindClick(button.Get(), this, &PortalButtonBase::OnButtonClick);
    }
    void OnDestroy() override { UI::UnbindClick(button, clickId_); }
    void OnButtonClick() {
        Set* set = portalSet.Get();
        if (!set) return;
        engine::LogInfo(fmt::format("PortalButton clicked for level {}", set->levelIndex));
        // Looked up at each click instead of being kept, so there is no reference to release in
        // OnDestroy.
        ILaneProgress* lanes = FindLaneProgress(*this);
        // The target is the level after the entry's own: levelIndex 0 asks for point 1. When there
        // is no such point, the click ends without calling OnTargetFound or moving the character.
        engine::Entity* point = lanes ? lanes->LaneTeleportPoint(set->levelIndex + 1) : nullptr;
        if (!point) return;
        OnTargetFound(set->levelIndex);
        if (Characters::CharacterTelesport* tp = characterTelesport.Get()) tp->Telesport(point->GetTransform().Position());
    }

  protected:
    // The target of `levelIndex` + 1 exists; called before the teleport.
    virtual void OnTargetFound(int /*levelIndex*/) {}

  private:
    int clickId_ = 0;
};

// ---- registered fields (the scene-wired names), for each game's ENGINE_TYPE ----

template <class T>
engine::TypeBuilder<T>& PortalManagerFields(engine::TypeBuilder<T>& type) {
    // Returns the builder, so a game can chain fields of its own after these.
    return type.template Base<engine::Component>().Field("unLockPortals", &T::unLockPortals);
}

template <class T>
engine::TypeBuilder<T>& PortalSetFields(engine::TypeBuilder<T>& type) {
    // The subscription references and state_ are left out, because InitUI sets them up afresh.
    return type.template Base<engine::Component>()
        .Field("levelIndex", &T::levelIndex)
        .Field("price", &T::price)
        .Field("purchaseButton", &T::purchaseButton)
        .Field("portalButton", &T::portalButton)
        .Field("levelText", &T::levelText)
        .Field("priceText", &T::priceText)
        .Method("Refresh", &T::Refresh);
}

template <class T>
engine::TypeBuilder<T>& PurchasePortalButtonFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("button", &T::button)
        .Field("portalSet", &T::portalSet)
        .Field("jumpTextPrompt", &T::jumpTextPrompt)
        .Method("OnPurchaseButtonClick", &T::OnPurchaseButtonClick);
}

template <class T>
engine::TypeBuilder<T>& PortalButtonFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("button", &T::button)
        .Field("portalSet", &T::portalSet)
        .Field("characterTelesport", &T::characterTelesport)
        .Method("OnButtonClick", &T::OnButtonClick);
}

}  // namespace Runs
