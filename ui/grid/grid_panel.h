#pragma once
// Item grids: a panel that makes one selectable slot per item of its list,
// and an optional detail display of the selected item.
//
// T is an item data asset with a 64-bit `id`. A game derives one class from
// each of GridPanel<T>, SlotBase<T> and DisplayBase<T>. The grid is built
// once, in InitUI: a copy of slotTemplate per item under slotParent (copies
// are switched on, so their creation step runs), each slot given its item and
// refreshed, keyed by the item's id (a later duplicate id wins the key, both
// slots stay), put into the panel's toggle group, and, with a display, wired
// so that selecting the slot refreshes the display. Nothing is selected.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/events/multicast.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/object.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "ui/init/ui_init.h"

namespace UI::GridPanel {

template <class T>
class ISlot {
  public:
    using Selected = events::Multicast<void(ISlot<T>*)>;
    virtual ~ISlot() = default;
    virtual const engine::AssetRef<T>& Data() const = 0;
    virtual void Data(engine::AssetRef<T> data) = 0;
    virtual void Refresh() = 0;
    virtual void AddOnSelected(events::ListenerId id, typename Selected::Function f) = 0;
    virtual void RemoveOnSelected(events::ListenerId id) = 0;
};

template <class T>
class IDisplay {
  public:
    using DataChanged = events::Multicast<void(ISlot<T>*)>;
    virtual ~IDisplay() = default;
    virtual void Refresh(ISlot<T>* slot) = 0;
    virtual void AddOnDataChanged(events::ListenerId id, typename DataChanged::Function f) = 0;
    virtual void RemoveOnDataChanged(events::ListenerId id) = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

template <class T>
class SlotBase : public engine::Component, public ISlot<T> {
  public:
    typename ISlot<T>::Selected OnSelected;
    engine::Ref<engine::ui::Toggle> toggle;
    engine::AssetRef<T> data;

    const engine::AssetRef<T>& Data() const override { return data; }
    void Data(engine::AssetRef<T> d) override { data = std::move(d); }
    void AddOnSelected(events::ListenerId id, typename ISlot<T>::Selected::Function f) override {
        OnSelected.Add(id, std::move(f));
    }
    void RemoveOnSelected(events::ListenerId id) override { OnSelected.Remove(id); }

    void OnCreate() override {
        auto* t = GetEntity()->template GetComponent<engine::ui::Toggle>();
        toggle.Reset(t);
        if (!t) return;
        engine::Ref<SlotBase> self(this);
        t->onValueChanged.AddListener([self](bool isOn) {
            if (auto* s = self.Get()) s->OnToggleValueChanged(isOn);
        });
    }

    virtual void OnToggleValueChanged(bool isOn) {
        if (isOn) InvokeSelected();
    }
    void InvokeSelected() { OnSelected.Invoke(this); }
    // For slots that can't be selected: the display closes.
    void InvokeSelectedWithNull() { OnSelected.Invoke(nullptr); }
};

template <class T>
class DisplayBase : public engine::Component, public IDisplay<T> {
  public:
    engine::AssetRef<T> currentData;
    typename IDisplay<T>::DataChanged OnDataChanged;

    const engine::AssetRef<T>& CurrentData() const { return currentData; }
    void AddOnDataChanged(events::ListenerId id, typename IDisplay<T>::DataChanged::Function f) override {
        OnDataChanged.Add(id, std::move(f));
    }
    void RemoveOnDataChanged(events::ListenerId id) override { OnDataChanged.Remove(id); }

    // Takes the slot's item; a subclass that shows it opens itself.
    void Refresh(ISlot<T>* slot) override {
        if (!slot || !slot->Data()) {
            currentData.reset();
            OnDataChanged.Invoke(nullptr);
            Close();
            return;
        }
        currentData = slot->Data();
        OnDataChanged.Invoke(slot);
    }
    void Open() override { GetEntity()->SetActive(true); }
    void Close() override { GetEntity()->SetActive(false); }
};

template <class T>
class GridPanel : public engine::Component, public UI::IUIInit {
  public:
    std::vector<engine::AssetRef<T>> dataList;
    std::map<std::int64_t, engine::Ref<engine::Component>> dataDict;
    engine::Ref<engine::Entity> slotTemplate;
    engine::Ref<engine::Entity> slotParent;
    std::vector<engine::Ref<engine::Component>> slotList;
    engine::Ref<engine::Entity> display;
    engine::Ref<engine::Component> displayComponent;
    engine::Ref<engine::Component> currentSlot;
    engine::Ref<engine::ui::ToggleGroup> toggleGroup;

    void InitUI() override {
        displayComponent.Reset();
        if (auto* d = display.Get())
            displayComponent.Reset(dynamic_cast<engine::Component*>(d->GetComponent<IDisplay<T>>()));
        toggleGroup.Reset(GetEntity()->template GetComponentInChildren<engine::ui::ToggleGroup>(false));

        engine::Entity* tpl = slotTemplate.Get();
        engine::World* world = GetWorld();
        if (!tpl || !world) return;
        engine::Entity* parent = slotParent.Get() ? slotParent.Get() : GetEntity();
        const auto items = dataList;
        for (const auto& item : items) {
            engine::Entity* copy = world->Instantiate(*tpl, parent);
            if (!copy) continue;
            copy->SetActive(true);
            ISlot<T>* slot = copy->GetComponent<ISlot<T>>();
            if (!slot) continue;  // a template without a slot can't take data
            slot->Data(item);
            slot->Refresh();
            auto* slotComponent = dynamic_cast<engine::Component*>(slot);
            slotList.emplace_back(slotComponent);
            if (item) dataDict[item->id] = engine::Ref<engine::Component>(slotComponent);
            if (displayComponent.Get()) {
                engine::Ref<GridPanel> self(this);
                slot->AddOnSelected(events::ListenerId::Keyed(this, &kSelectedKey), [self](ISlot<T>* s) {
                    if (auto* p = self.Get()) p->RefreshDisplay(s);
                });
            }
            if (auto* toggle = copy->GetComponent<engine::ui::Toggle>(); toggle && toggleGroup.Get())
                toggle->SetGroup(toggleGroup.Get());
        }
    }

    virtual void RefreshUI() {
        for (auto* s : Slots()) s->Refresh();
    }

    virtual void RefreshDisplay(ISlot<T>* slot) {
        currentSlot.Reset(dynamic_cast<engine::Component*>(slot));
        if (auto* d = Display()) d->Refresh(slot);
    }
    virtual void RefreshDisplay() {
        if (auto* d = Display()) d->Refresh(CurrentSlot());
    }

    template <class TSlot>
    TSlot* GetSlotById(std::int64_t id) const {
        auto it = dataDict.find(id);
        return it == dataDict.end() ? nullptr : dynamic_cast<TSlot*>(it->second.Get());
    }

    std::vector<ISlot<T>*> Slots() const {
        std::vector<ISlot<T>*> out;
        for (const auto& r : slotList)
            if (auto* s = dynamic_cast<ISlot<T>*>(r.Get())) out.push_back(s);
        return out;
    }
    ISlot<T>* CurrentSlot() const { return dynamic_cast<ISlot<T>*>(currentSlot.Get()); }
    IDisplay<T>* Display() const { return dynamic_cast<IDisplay<T>*>(displayComponent.Get()); }

  private:
    static inline const char kSelectedKey = 0;
};

}  // namespace UI::GridPanel
