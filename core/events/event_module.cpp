/*
 * Keeps two views of the events in step: eventInfoDic owns the entries, and the slots hold raw
 * copies of their pointers for quick lookup. Adding an entry ends in Index, and the tag-based
 * removals pick ids and hand them to RemoveEvent. Both views must be up to date before a callback
 * is emptied, because destroying listeners can call back into the module.
 */
#include "core/events/event_module.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace EventSystems {

std::string detail::DemangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = (status == 0 && name) ? name : type.name();
    // The demangled name is allocated with malloc; on failure it is null, which free accepts.
    std::free(name);
    return result;
}

void EventModule::ThrowMismatch(int id, const IEventInfo& info, const std::string& used) {
    throw InvalidCastException(fmt::format("EventModule: event {} has listeners of type {}, not {}", id,
                                           info.SignatureName(), used));
}

void EventModule::Index(int id, IEventInfo* info) {
    // Grows early enough that a probe soon meets a free slot. With 16 slots the third entry gives
    // 16 > 16 and fits; the fourth gives 20 > 16 and rebuilds to 32.
    if ((eventInfoDic.size() + 1) * 4 > slots_.size()) {
        Reindex();  // eventInfoDic already holds the new entry
        return;
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = SlotOf(id, mask);
    while (slots_[i].info) i = (i + 1) & mask;
    slots_[i] = {id, info->signature_, info->list_, info};
}

void EventModule::Reindex() {
    // The size stays a power of two so that masking can wrap the probe.
    std::size_t size = 16;
    while (size < eventInfoDic.size() * 8) size *= 2;
    slots_.assign(eventInfoDic.empty() ? 0 : size, Slot{});
    slotData_ = slots_.empty() ? EmptySlot() : slots_.data();
    mask_ = slots_.empty() ? 0 : slots_.size() - 1;
    if (slots_.empty()) return;
    const std::size_t mask = size - 1;
    for (const auto& [id, info] : eventInfoDic) {
        std::size_t i = SlotOf(id, mask);
        while (slots_[i].info) i = (i + 1) & mask;
        slots_[i] = {id, info->signature_, info->list_, info.get()};
    }
}

const EventModule::IEventInfo* EventModule::FindEvent(int id) const {
    return Find(id);
}

void EventModule::RemoveEvent(int eventId) {
    auto it = eventInfoDic.find(eventId);
    if (it == eventInfoDic.end()) return;
    std::shared_ptr<IEventInfo> info = std::move(it->second);
    eventInfoDic.erase(it);
    // Rebuilt rather than just freeing one slot: a gap in a probe run would hide the ids placed
    // after it.
    Reindex();
    info->Destory();
}

template <class Pred>
void EventModule::RemoveWhere(Pred pred) {
    // Decide on a copy of the ids first, then remove.
    std::vector<int> ids;
    ids.reserve(eventInfoDic.size());
    for (const auto& [id, info] : eventInfoDic)
        if (pred(info->EventTags())) ids.push_back(id);
    // An id that a destroyed listener has already removed is passed over by RemoveEvent.
    for (int id : ids) RemoveEvent(id);
}

void EventModule::RemoveEventsByTag(int tag) {
    RemoveWhere([tag](const std::set<int>& tags) { return tags.count(tag) > 0; });
}

void EventModule::RemoveEventsByTags(const std::vector<int>& tags) {
    if (tags.empty()) return;
    RemoveWhere([&](const std::set<int>& set) {
        return std::any_of(tags.begin(), tags.end(), [&](int t) { return set.count(t) > 0; });
    });
}

void EventModule::RemoveEventsNotContainingTag(int tag) {
    RemoveWhere([tag](const std::set<int>& tags) { return tags.empty() || tags.count(tag) == 0; });
}

void EventModule::RemoveEventsNotContainingTags(const std::vector<int>& tags) {
    // Without this return, none_of would be true for every event and an empty list would empty the
    // table.
    if (tags.empty()) return;
    RemoveWhere([&](const std::set<int>& set) {
        return set.empty() || std::none_of(tags.begin(), tags.end(), [&](int t) { return set.count(t) > 0; });
    });
}

void EventModule::ClearAll() {
    // Move the table out first: emptying a callback destroys its listeners,
    // whose captured state may call back into the module.
    auto old = std::move(eventInfoDic);
    eventInfoDic.clear();
    slots_.clear();
    // Lookups walk slotData_, so it must leave the cleared slots before any listener is destroyed.
    slotData_ = EmptySlot();
    mask_ = 0;
    for (auto& [id, info] : old) info->Destory();
}

}  // namespace EventSystems
