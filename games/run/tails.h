#pragma once
// Tails: models on the player that multiply the speed value. Each tail type is
// bought once (for trophies) on the tail board; buying equips it at once and
// any bought tail can be equipped again. The equipped tail shows its model and
// sets the tail buff (group Tail, additivePercents = tailValue - 1), so the
// tail group multiplies the value by tailValue.
//
// The rules are class templates so that the other tail games (their own save
// record, tail enum, attribute and currency) derive thin named classes:
//   TailManagerBase<Derived, Data, Type>  bought and equipped tails, saved in
//                                         Data::unlockedTailTypes / currentTailType;
//                                         Derived gives `void SaveTails()`
//   TailModelBase<Type>                   one tail model (tailType, tailValue)
//   TailBuffBase<Modifier>                the modifier in the attribute's Tail group
//   TailHolderBase<Manager, Tail, Attribute, Buff>
//                                         above the models: shows the equipped one, sets the buff
//   TailSetBase<Manager>                  one board entry (purchase or equip button)
//   EquipTailButtonBase<Manager, Set>     "装备" / "已装备"; virtual AfterEquip()
//   PurchaseTailButtonBase<Manager, Set, Wallet>
//                                         buys with Wallet (cupCount, RemoveCup);
//                                         virtual AfterPurchase(), virtual TooFewText()
//   Tail*Fields(type)                     their registered fields, for ENGINE_TYPE
// The run game's classes are at the end: TailManager, RunTail, TailBuff,
// RunTails, TailSet, EquipTailButton, PurchaseTailButton.
//
// Choices made here:
// - Equip buttons and board entries read the current state when they are set
//   up, so one created after the load's events shows the equipped tail as
//   "已装备" (not clickable) and a bought tail without its purchase button.
// - A tail holder created after the load shows the equipped tail at once.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/events/multicast.h"
#include "core/save/save_interfaces.h"
#include "core/singletons/singleton_mono.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/types.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"
#include "games/run/cups.h"
#include "games/run/run_save.h"
#include "games/run/run_types.h"
#include "games/run/speed_points.h"
#include "ui/init/ui_init.h"
#include "ui/widgets/text_prompt.h"

namespace Runs {

inline constexpr const char* kTailUnlocked = "已解锁尾巴";
inline constexpr const char* kTailEquipped = "已装备";
inline constexpr const char* kTailEquip = "装备";

// ---- TailManagerBase --------------------------------------------------------------------

template <class Derived, class Data, class TTail>
class TailManagerBase : public core::SingletonMono<Derived>,
                        public LoadSaveSystem::ISaveable<Data>,
                        public LoadSaveSystem::ILoadable<Data> {
  public:
    using TailTypeT = TTail;

    std::vector<TTail> unLockTails;  // bought, in order of purchase
    TTail currentTailType = TTail::None;
    events::Multicast<void(TTail)> onTailEquip;
    events::Multicast<void()> onRefreshUnlock;

    bool Owns(TTail type) const { return std::find(unLockTails.begin(), unLockTails.end(), type) != unLockTails.end(); }
    // Equips a bought tail (nothing for another); does not save.
    void EquipTail(TTail type) {
        if (!Owns(type)) return;
        currentTailType = type;
        onTailEquip.Invoke(type);
    }
    // Buys (once), refreshes the board, equips and saves.
    void UnlockTail_Save(TTail type) {
        if (!Owns(type)) unLockTails.push_back(type);
        onRefreshUnlock.Invoke();
        EquipTail(type);
        static_cast<Derived*>(this)->SaveTails();
    }

    Data Save(Data data) override {
        data.unlockedTailTypes = unLockTails;
        data.currentTailType = currentTailType;
        return data;
    }
    void Load(const Data& data) override {
        unLockTails = data.unlockedTailTypes;
        currentTailType = data.currentTailType;
        onRefreshUnlock.Invoke();
        onTailEquip.Invoke(currentTailType);
    }
};

// ---- TailModelBase / TailBuffBase -------------------------------------------------------

template <class TTail>
class TailModelBase : public engine::Component {
  public:
    using TailTypeT = TTail;
    TTail tailType = TTail::None;
    float tailValue = 0.5f;  // the factor on the value; every tail sets its own in the scene
};

template <class Modifier>
class TailBuffBase : public Modifier {
  public:
    TailBuffBase() {
        this->multiplierType = decltype(this->multiplierType)::Tail;
        this->additivePercents = 0.0f;
    }
};

// ---- TailHolderBase ---------------------------------------------------------------------

template <class Manager, class Tail, class Attribute, class Buff>
class TailHolderBase : public engine::Component {
  public:
    using TailT = typename Tail::TailTypeT;

    std::vector<engine::Ref<Tail>> tails;
    engine::Ref<Attribute> speedAttribute;
    std::shared_ptr<Buff> tailBuff;

    void OnCreate() override {
        tails.clear();
        if (engine::Entity* e = this->GetEntity())
            for (Tail* t : e->template GetComponentsInChildren<Tail>(true)) tails.emplace_back(t);
        tailBuff = std::make_shared<Buff>();
        if (Attribute* a = speedAttribute.Get()) a->AddBuff(tailBuff);
        if (Manager* m = Manager::Instance()) {
            subscribed_.Reset(m);
            m->onTailEquip.Add(this, &TailHolderBase::OnTailChange);
            if (m->currentTailType != TailT::None) OnTailChange(m->currentTailType);
        }
    }
    void OnDestroy() override {
        if (Manager* m = subscribed_.Get()) m->onTailEquip.Remove(this, &TailHolderBase::OnTailChange);
        subscribed_.Reset();
        if (Attribute* a = speedAttribute.Get(); a && tailBuff) a->RemoveBuff(tailBuff);
    }
    // Shows the tails of `type` and hides the others; the buff takes the value
    // of the last shown one (and keeps its value when none has the type).
    void OnTailChange(TailT type) {
        for (const auto& ref : tails) {
            Tail* t = ref.Get();
            if (!t || !t->GetEntity()) continue;
            const bool match = t->tailType == type;
            t->GetEntity()->SetActive(match);
            if (match && tailBuff) tailBuff->additivePercents = t->tailValue - 1.0f;
        }
    }

  private:
    engine::Ref<Manager> subscribed_;
};

// ---- board ------------------------------------------------------------------------------

namespace detail {
inline void ShowButton(const engine::Ref<engine::ui::Button>& b, bool on) {
    if (engine::ui::Button* button = b.Get())
        if (engine::Entity* e = button->GetEntity()) e->SetActive(on);
}
template <class T>
int BindButton(engine::ui::Button* b, T* owner, void (T::*method)()) {
    if (!b) return 0;
    engine::Ref<T> self(owner);
    return b->onClick.AddListener([self, method] {
        if (T* p = self.Get()) (p->*method)();
    });
}
}  // namespace detail

template <class Manager>
class TailSetBase : public engine::Component, public UI::IUIInit {
  public:
    using TailT = typename Manager::TailTypeT;
    enum class PortalType : int { Lock = 0, CanPurchase = 1, UnLock = 2 };

    TailT tailType = TailT::None;
    int price = 15;
    engine::Ref<engine::ui::Button> purchaseButton;
    engine::Ref<engine::ui::Button> equipButton;
    engine::Ref<engine::ui::Text> priceText;

    void InitUI() override {
        if (Manager* old = subscribed_.Get()) old->onRefreshUnlock.Remove(this, &TailSetBase::Refresh);
        subscribed_.Reset();
        if (Manager* m = Manager::Instance()) {
            subscribed_.Reset(m);
            m->onRefreshUnlock.Add(this, &TailSetBase::Refresh);
        }
        if (engine::ui::Text* t = priceText.Get()) t->SetText(PriceLabel(price));
        Refresh();
    }
    void OnDestroy() override {
        if (Manager* m = subscribed_.Get()) m->onRefreshUnlock.Remove(this, &TailSetBase::Refresh);
        subscribed_.Reset();
    }
    // Bought: the equip button; otherwise the purchase button (never locked).
    void Refresh() {
        Manager* m = subscribed_.Get();
        SetPortalType(m && m->Owns(tailType) ? PortalType::UnLock : PortalType::CanPurchase);
    }
    void SetPortalType(PortalType state) {
        switch (state) {
            case PortalType::Lock:
            case PortalType::CanPurchase:
                detail::ShowButton(purchaseButton, true);
                detail::ShowButton(equipButton, false);
                break;
            case PortalType::UnLock:
                detail::ShowButton(purchaseButton, false);
                detail::ShowButton(equipButton, true);
                break;
        }
    }

  protected:
    virtual std::string PriceLabel(int p) const { return "x" + std::to_string(p); }

  private:
    engine::Ref<Manager> subscribed_;
};

template <class Manager, class Set>
class EquipTailButtonBase : public engine::Component {
  public:
    using TailT = typename Manager::TailTypeT;

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Set> tailSet;
    TailT tailType = TailT::None;

    void OnDestroy() override {
        if (Manager* m = subscribed_.Get()) m->onTailEquip.Remove(this, &EquipTailButtonBase::OnTailChange);
        subscribed_.Reset();
        if (engine::ui::Button* b = button.Get(); b && clickId_) b->onClick.RemoveListener(clickId_);
        clickId_ = 0;
    }
    void OnTailChange(TailT type) {
        const bool mine = type == tailType;
        if (engine::ui::Text* t = text.Get()) t->SetText(mine ? kTailEquipped : kTailEquip);
        if (engine::ui::Button* b = button.Get()) b->SetInteractable(!mine);
    }
    void EquipTail_Save() {
        Manager* m = Manager::Instance();
        if (m) {
            m->EquipTail(tailType);
            m->SaveTails();
        }
        AfterEquip();
    }

  protected:
    // Takes the button, the entry above and its type, subscribes and shows
    // the current tail; false without an entry.
    bool SetUpButton() {
        engine::Entity* e = this->GetEntity();
        if (!button.Get() && e) button.Reset(e->template GetComponent<engine::ui::Button>());
        if (engine::ui::Button* b = button.Get()) {
            if (clickId_) b->onClick.RemoveListener(clickId_);
            clickId_ = detail::BindButton(b, this, &EquipTailButtonBase::EquipTail_Save);
        }
        if (!tailSet.Get() && e) tailSet.Reset(e->template GetComponentInParent<Set>(true));
        Set* set = tailSet.Get();
        if (!set) return false;
        tailType = set->tailType;
        if (Manager* old = subscribed_.Get()) old->onTailEquip.Remove(this, &EquipTailButtonBase::OnTailChange);
        subscribed_.Reset();
        if (Manager* m = Manager::Instance()) {
            subscribed_.Reset(m);
            m->onTailEquip.Add(this, &EquipTailButtonBase::OnTailChange);
            OnTailChange(m->currentTailType);
        }
        return true;
    }
    virtual void AfterEquip() {}

  private:
    engine::Ref<Manager> subscribed_;
    int clickId_ = 0;
};

template <class Manager, class Set, class Wallet>
class PurchaseTailButtonBase : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;
    engine::Ref<Set> tailSet;
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<UI::JumpTextPrompt> jumpTextPrompt;

    void OnCreate() override {
        engine::Entity* e = this->GetEntity();
        if (!button.Get() && e) button.Reset(e->template GetComponent<engine::ui::Button>());
        if (!tailSet.Get() && e) tailSet.Reset(e->template GetComponentInParent<Set>(true));
        if (!jumpTextPrompt.Get())
            if (engine::World* w = this->GetWorld()) jumpTextPrompt.Reset(w->FindObjectOfType<UI::JumpTextPrompt>(true));
        if (engine::ui::Button* b = button.Get()) {
            if (clickId_) b->onClick.RemoveListener(clickId_);
            clickId_ = detail::BindButton(b, this, &PurchaseTailButtonBase::OnPurchaseButtonClick);
        }
    }
    void OnDestroy() override {
        if (engine::ui::Button* b = button.Get(); b && clickId_) b->onClick.RemoveListener(clickId_);
        clickId_ = 0;
    }
    void OnPurchaseButtonClick() {
        Set* set = tailSet.Get();
        if (!set) return;
        Wallet* wallet = Wallet::Instance();
        UI::JumpTextPrompt* prompt = jumpTextPrompt.Get();
        if (wallet && wallet->cupCount >= set->price) {
            if (Manager* m = Manager::Instance()) m->UnlockTail_Save(set->tailType);
            if (prompt) prompt->Show(kTailUnlocked + (nameText.Get() ? nameText->text : std::string()), 1.5f);
            wallet->RemoveCup(set->price);
            AfterPurchase();
            return;
        }
        if (prompt) prompt->Show(TooFewText(), 1.5f);
    }

  protected:
    virtual void AfterPurchase() {}
    virtual std::string TooFewText() const { return kCupsTooFew; }

  private:
    int clickId_ = 0;
};

// ---- registered fields (the scene-wired names), for each game's ENGINE_TYPE ----------------

template <class T>
engine::TypeBuilder<T>& TailManagerFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("unLockTails", &T::unLockTails)
        .Field("currentTailType", &T::currentTailType)
        .Method("EquipTail", &T::EquipTail)
        .Method("UnlockTail_Save", &T::UnlockTail_Save);
}

template <class T>
engine::TypeBuilder<T>& TailModelFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("tailType", &T::tailType)
        .Field("tailValue", &T::tailValue);
}

template <class T>
engine::TypeBuilder<T>& TailHolderFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>().Field("speedAttribute", &T::speedAttribute);
}

template <class T>
engine::TypeBuilder<T>& TailSetFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("tailType", &T::tailType)
        .Field("price", &T::price)
        .Field("purchaseButton", &T::purchaseButton)
        .Field("equipButton", &T::equipButton)
        .Field("priceText", &T::priceText)
        .Method("Refresh", &T::Refresh);
}

template <class T>
engine::TypeBuilder<T>& EquipTailButtonFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("text", &T::text)
        .Field("button", &T::button)
        .Field("tailSet", &T::tailSet)
        .Method("EquipTail_Save", &T::EquipTail_Save);
}

template <class T>
engine::TypeBuilder<T>& PurchaseTailButtonFields(engine::TypeBuilder<T>& type) {
    return type.template Base<engine::Component>()
        .Field("button", &T::button)
        .Field("tailSet", &T::tailSet)
        .Field("nameText", &T::nameText)
        .Field("jumpTextPrompt", &T::jumpTextPrompt)
        .Method("OnPurchaseButtonClick", &T::OnPurchaseButtonClick);
}

// ---- the run game's tails ----------------------------------------------------------------

class TailManager : public TailManagerBase<TailManager, RunSaveData, TailType> {
  public:
    void SaveTails() { WriteRunSave("TailManager"); }
};

class RunTail : public TailModelBase<TailType> {};

class TailBuff : public TailBuffBase<SpeedAttribute::Modifier> {};

class RunTails : public TailHolderBase<TailManager, RunTail, SpeedAttribute, TailBuff> {};

class TailSet : public TailSetBase<TailManager> {};

class EquipTailButton : public EquipTailButtonBase<TailManager, TailSet> {
  public:
    void OnCreate() override { SetUpButton(); }
};

class PurchaseTailButton : public PurchaseTailButtonBase<TailManager, TailSet, CupManager> {};

}  // namespace Runs
