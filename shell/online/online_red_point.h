#pragma once
// The red point of an online-reward panel.
//
// RedPointTriggerBase<Panel> raises a bool channel at its start step and on
// every refresh of the panel (the panel's `onLinePanelUpdated`): true while some
// slot that has a button reads "领取". A panel whose slots are not gathered yet
// shows nothing to claim. Each game derives its own named class from it and
// registers the fields with ENGINE_TYPE.
//
// `Panel` has `onLinePanelUpdated` (events::Multicast<void()>), SlotsGathered()
// and onlineSlots() (refs to slots with `button` and `buttonText`).

#include "core/events/event_so.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"

namespace Online {

// The label of a slot that can be claimed now.
inline constexpr const char* kClaimLabel = "领取";

template <class Panel>
class RedPointTriggerBase : public engine::Component {
  public:
    engine::AssetRef<EventSystems::EventSO> redPointEvent;  // typed: bool
    engine::Ref<Panel> onlinePanel;

    void OnStart() override {
        CheckRedPoint();
        if (Panel* p = onlinePanel.Get()) {
            p->onLinePanelUpdated.Add(this, &RedPointTriggerBase::CheckRedPoint);
            listened_ = p;
        }
    }

    void OnDestroy() override {
        if (Panel* p = listened_.Get())
            p->onLinePanelUpdated.Remove(this, &RedPointTriggerBase::CheckRedPoint);
        listened_ = {};
    }

    void CheckRedPoint() {
        const bool on = AnyClaimable();
        if (redPointEvent) redPointEvent->Invoke(on);
    }

    // True when some slot's button exists and its label reads "领取".
    bool AnyClaimable() {
        Panel* p = onlinePanel.Get();
        if (!p || !p->SlotsGathered()) return false;
        for (auto& ref : p->onlineSlots()) {
            auto* s = ref.Get();
            if (!s || !s->button.Get()) continue;
            if (engine::ui::Text* t = s->buttonText.Get(); t && t->text == kClaimLabel) return true;
        }
        return false;
    }

  private:
    engine::Ref<Panel> listened_;
};

}  // namespace Online
