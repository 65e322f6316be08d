/*
 * Plays several appearances as one group, and raises an event at a chosen number of enables. The
 * group is collected once at creation, so OnCreate has to run before OnEnable or Appear finds
 * nothing to play. Objects listed later are not picked up.
 */
#include "ui/appear/appear_many.h"

#include <algorithm>

#include "engine/types.h"

namespace UI {

void AppearMany::OnCreate() {
    appearances.clear();
    for (const auto& ref : appearObjects) {
        engine::Entity* e = ref.Get();
        if (!e) continue;
        // An object without an appearance is left out, so this list can be shorter than
        // appearObjects.
        if (IAppearance* a = FindAppearance(e)) appearances.emplace_back(a);
    }
}

void AppearMany::OnEnable() {
    if (appearWhenEnabled) Appear();
}

void AppearMany::Appear() {
    GetEntity()->SetActive(true);
    // Copy: an appearance may be destroyed by what its Appear sets off.
    auto list = appearances;
    // An entry destroyed before its turn gives null and is passed over.
    for (auto& ref : list)
        if (IAppearance* a = ref.Get()) a->Appear();
}

void AppearMany::Disappear() {
    auto list = appearances;
    for (auto& ref : list)
        if (IAppearance* a = ref.Get()) a->Disappear();
}

float AppearMany::GetMaxAppearDuration() const {
    float longest = 0.0f;
    bool any = false;
    for (const auto& ref : appearances)
        if (IAppearance* a = ref.Get()) {
            // The first live entry replaces the starting 0 instead of competing with it: 0.3, 0.8,
            // 0.5 gives 0.8.
            longest = any ? std::max(longest, a->GetAppearDuration()) : a->GetAppearDuration();
            any = true;
        }
    return longest;
}

void EventByEnableCount::OnCreate() {
    count = 0;
}

void EventByEnableCount::OnEnable() {
    ++count;
    // Equality makes the event fire once per count: with a target of 3 the third enable raises it
    // and the fourth doesn't. A target of 0 is never met, since the count is already 1 at the
    // first check.
    if (count == targetCount) onCountArrived.Invoke();
}

}  // namespace UI

ENGINE_TYPE(UI::AppearMany, "UI.AppearMany") {
    type.Base<engine::Component>()
        .Field("appearObjects", &UI::AppearMany::appearObjects)
        .Field("appearWhenEnabled", &UI::AppearMany::appearWhenEnabled)
        .Field("duration", &UI::AppearMany::duration)
        .Method("Appear", &UI::AppearMany::Appear)
        .Method("Disappear", &UI::AppearMany::Disappear)
        .Method("GetMaxAppearDuration", &UI::AppearMany::GetMaxAppearDuration);
}

ENGINE_TYPE(UI::EventByEnableCount, "UI.EventByEnableCount") {
    type.Base<engine::Component>()
        .Field("count", &UI::EventByEnableCount::count)
        .Field("targetCount", &UI::EventByEnableCount::targetCount)
        .Field("onCountArrived", &UI::EventByEnableCount::onCountArrived)
        .Method("Reset", &UI::EventByEnableCount::Reset);
}
