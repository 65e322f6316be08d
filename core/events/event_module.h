#pragma once
// EventModule: a synchronous publish-and-subscribe table of events by integer id.
//
// Each id holds one entry: an ordered listener list (like the multicast callback
// of core/events/multicast.h: a raise calls the listeners present when it began)
// and a set of
// integer tags by which groups of events are removed. The entry's listener
// signature is fixed by the first listener added under the id; adding, raising
// or removing under that id with other payload types throws InvalidCastException
// and changes nothing. Removing the last listener keeps the entry (and its
// signature and tags); only the whole-event operations take entries out.
//
// Listeners are member functions (identity: object and method) or callables with
// an explicit key (events::ListenerId). Payloads are passed by const reference;
// a listener may take them by value or by const reference. The payload types of
// an event are the decayed parameter types of its listeners; a raise takes them
// from its template arguments or, when none are given, from its arguments' types
// (a string literal counts as std::string):
//
//     module.AddEventListener(id, this, &Hud::OnScore);        // void OnScore(int)
//     module.AddEventListener<std::string>(id, key, [](const std::string&) {});
//     module.EventTrigger(id, 5);                              // payload int
//     module.EventTrigger<long>(id, 5);                        // payload long
//
// A raise runs its listeners on the caller's stack with no exception guard: a
// failing listener stops the rest and its error reaches the raiser. A listener's
// object must outlive every raise it is part of: a listener removed during a
// raise is still called in that raise (scene objects are destroyed at the end of
// the frame, so components may remove themselves freely).
//
// The module takes no lock; use it from one thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/events/event_errors.h"
#include "core/events/multicast.h"

namespace EventSystems {

namespace detail {

template <class M>
struct MemberTraits;
#define EVENTSYSTEMS_MEMBER_TRAITS(QUALIFIERS)       \
    template <class R, class C, class... P>          \
    struct MemberTraits<R (C::*)(P...) QUALIFIERS> { \
        using Class = C;                             \
        template <template <class...> class F>       \
        using Apply = F<std::decay_t<P>...>;         \
    };
EVENTSYSTEMS_MEMBER_TRAITS()
EVENTSYSTEMS_MEMBER_TRAITS(const)
EVENTSYSTEMS_MEMBER_TRAITS(noexcept)
EVENTSYSTEMS_MEMBER_TRAITS(const noexcept)
#undef EVENTSYSTEMS_MEMBER_TRAITS

// The payload type a raise argument stands for.
template <class Arg>
using PayloadOf = std::conditional_t<
    std::is_array_v<std::remove_reference_t<Arg>> &&
        std::is_same_v<std::remove_cv_t<std::remove_extent_t<std::remove_reference_t<Arg>>>, char>,
    std::string, std::decay_t<Arg>>;

template <class... A>
struct Pack {};

// One address per listener signature: a raise checks its payload types with
// a pointer compare (the type names are compared only when these differ).
template <class... A>
struct SignatureTag {
    static constexpr char value = 0;
};

// The listeners of one event, copy-on-write: a raise walks the list it
// started with while listeners added or removed meanwhile go to a new copy.
// The count of holders is a plain integer: the module is used from one thread.
template <class... A>
class ListenerList {
  public:
    using Function = std::function<void(const A&...)>;
    struct Listener {
        events::ListenerId id;
        Function fn;
    };

    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    ~ListenerList() { Release(block_); }

    void Add(events::ListenerId id, Function fn) { Writable().push_back({id, std::move(fn)}); }
    // Takes out the last equal listener.
    void Remove(events::ListenerId id) {
        if (!block_) return;
        const auto& v = block_->items;
        for (std::size_t i = v.size(); i-- > 0;)
            if (v[i].id == id) {
                auto& w = Writable();
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    void Clear() {
        Block* b = block_;
        block_ = nullptr;
        Release(b);
    }
    std::size_t Count() const { return block_ ? block_->items.size() : 0; }
    bool Empty() const { return Count() == 0; }
    bool Contains(events::ListenerId id) const {
        if (!block_) return false;
        for (const Listener& l : block_->items)
            if (l.id == id) return true;
        return false;
    }

    // Calls the listeners present now, in order. Touches only the held list
    // after the first call, so a listener may remove the whole event.
    void Invoke(const A&... args) const {
        Block* b = block_;
        if (!b) return;
        ++b->holders;
        Hold hold{b};
        for (const Listener& l : b->items) l.fn(args...);
    }

  private:
    struct Block {
        std::vector<Listener> items;
        std::size_t holders = 1;  // the list itself and each raise walking it
    };
    struct Hold {
        Block* b;
        ~Hold() { Release(b); }
    };
    static void Release(Block* b) {
        if (b && --b->holders == 0) delete b;
    }
    std::vector<Listener>& Writable() {
        if (!block_) {
            block_ = new Block();
        } else if (block_->holders > 1) {
            Block* copy = new Block{block_->items};
            Release(block_);
            block_ = copy;
        }
        return block_->items;
    }

    Block* block_ = nullptr;
};

std::string DemangledName(const std::type_info& type);

}  // namespace detail

class EventModule {
  public:
    static constexpr std::size_t kMaxPayloads = 16;

    class IEventInfo {
      public:
        virtual ~IEventInfo() = default;
        // Empties the entry's callback.
        virtual void Destory() = 0;
        virtual const std::set<int>& EventTags() const = 0;

        virtual std::size_t ListenerCount() const = 0;
        // The listener signature, for messages: "void(int, std::string)".
        virtual std::string SignatureName() const = 0;

      protected:
        friend class EventModule;
        explicit IEventInfo(const void* signature) : signature_(signature) {}
        std::set<int> eventTags;
        const void* signature_;  // detail::SignatureTag of the listener payloads
    };

    template <class... A>
    class BasicEventInfo : public IEventInfo {
      public:
        using Action = detail::ListenerList<A...>;
        Action action;

        BasicEventInfo() : IEventInfo(&detail::SignatureTag<A...>::value) {}

        void Destory() override { action.Clear(); }
        const std::set<int>& EventTags() const override { return eventTags; }
        std::size_t ListenerCount() const override { return action.Count(); }
        std::string SignatureName() const override { return SignatureNameOf<A...>(); }
    };

    // A payload-free event.
    class EventInfo final : public BasicEventInfo<> {};

    // An event with 1 to 16 payloads; each payload signature is its own type.
    template <class Signature>
    class MultipleParameterEventInfo;
    template <class... A>
    class MultipleParameterEventInfo<void(A...)> final : public BasicEventInfo<A...> {
        static_assert(sizeof...(A) >= 1 && sizeof...(A) <= kMaxPayloads);
    };

    template <class... A>
    using EntryFor = std::conditional_t<sizeof...(A) == 0, EventInfo, MultipleParameterEventInfo<void(A...)>>;

    template <class... A>
    using Listener = std::function<void(const A&...)>;

    EventModule() = default;
    EventModule(const EventModule&) = delete;
    EventModule& operator=(const EventModule&) = delete;

    // [Adding] A member function: obj->method(payloads...).
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void AddEventListener(int id, T* obj, M method) { AddMember(id, obj, method, nullptr, 0); }
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void AddEventListener(int id, T* obj, M method, int tag) { AddMember(id, obj, method, &tag, 1); }
    // An empty tag list is the plain form.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void AddEventListener(int id, T* obj, M method, const std::vector<int>& tags) {
        AddMember(id, obj, method, tags.data(), tags.size());
    }

    // [Adding] A callable with payload types A..., identified by key.
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    void AddEventListener(int id, events::ListenerId key, F&& fn) {
        Add<A...>(id, key, Listener<A...>(std::forward<F>(fn)), nullptr, 0);
    }
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    void AddEventListener(int id, events::ListenerId key, F&& fn, int tag) {
        Add<A...>(id, key, Listener<A...>(std::forward<F>(fn)), &tag, 1);
    }
    template <class... A, class F>
    requires std::is_invocable_v<F&, const A&...>
    void AddEventListener(int id, events::ListenerId key, F&& fn, const std::vector<int>& tags) {
        Add<A...>(id, key, Listener<A...>(std::forward<F>(fn)), tags.data(), tags.size());
    }

    // [Removing] Takes out the last equal listener; the entry and its tags stay.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void RemoveEventListener(int id, T* obj, M method) {
        using Traits = detail::MemberTraits<M>;
        RemovePack(id, events::ListenerId::Of(obj, method), typename Traits::template Apply<detail::Pack>{});
    }
    template <class... A>
    void RemoveEventListener(int id, events::ListenerId key) {
        if (IEventInfo* info = Find(id)) Cast<A...>(*info, id).action.Remove(key);
    }

    // [Raising] Calls the event's listeners with the payloads.
    template <class... A, class... Args>
    void EventTrigger(int id, Args&&... args) {
        if constexpr (sizeof...(A) == 0) {
            Raise<detail::PayloadOf<Args>...>(id, args...);
        } else {
            static_assert(sizeof...(A) == sizeof...(Args), "one argument per payload type");
            Raise<A...>(id, std::forward<Args>(args)...);
        }
    }

    // [Whole events]
    // Takes the entry out of the table and empties its callback.
    void RemoveEvent(int eventId);
    void RemoveEventsByTag(int tag);
    // Events holding at least one of the tags; an empty list removes nothing.
    void RemoveEventsByTags(const std::vector<int>& tags);
    // Events whose tag set is empty or lacks the tag.
    void RemoveEventsNotContainingTag(int tag);
    // Events whose tag set is empty or holds none of the tags; an empty list removes nothing.
    void RemoveEventsNotContainingTags(const std::vector<int>& tags);
    // Empties every entry's callback, then the table.
    void ClearAll();

    // [Inspection]
    const IEventInfo* FindEvent(int id) const;
    std::size_t EventCount() const { return eventInfoDic.size(); }

  private:
    template <class... A>
    static std::string SignatureNameOf() {
        std::string s = "void(";
        bool first = true;
        ((s += (first ? "" : ", ") + detail::DemangledName(typeid(A)), first = false), ...);
        return s + ")";
    }

    // The table of entries by id, open addressing, at most half full: a raise
    // looks its entry up in a step or two. eventInfoDic owns the entries.
    struct Slot {
        int id = 0;
        IEventInfo* info = nullptr;  // null: free
    };
    static std::size_t SlotOf(int id, std::size_t mask) {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) *
                                         0x9E3779B97F4A7C15ull) >> 40) & mask;
    }
    IEventInfo* Find(int id) const {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = SlotOf(id, mask);; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (!s.info) return nullptr;
            if (s.id == id) return s.info;
        }
    }
    void Index(int id, IEventInfo* info);
    void Reindex();
    template <class Pred>
    void RemoveWhere(Pred pred);
    [[noreturn]] static void ThrowMismatch(int id, const IEventInfo& info, const std::string& used);

    template <class... A>
    static BasicEventInfo<A...>& Cast(IEventInfo& info, int id) {
        using Entry = EntryFor<A...>;
        if (info.signature_ != &detail::SignatureTag<A...>::value) [[unlikely]]
            if (typeid(info) != typeid(Entry)) ThrowMismatch(id, info, SignatureNameOf<A...>());
        return static_cast<Entry&>(info);
    }

    template <class T, class M>
    void AddMember(int id, T* obj, M method, const int* tags, std::size_t tagCount) {
        using Traits = detail::MemberTraits<M>;
        static_assert(std::is_base_of_v<typename Traits::Class, T>, "the method must belong to the object");
        AddMemberPack(id, obj, method, tags, tagCount, typename Traits::template Apply<detail::Pack>{});
    }
    template <class T, class M, class... A>
    void AddMemberPack(int id, T* obj, M method, const int* tags, std::size_t tagCount, detail::Pack<A...>) {
        Add<A...>(id, events::ListenerId::Of(obj, method),
                  Listener<A...>([obj, method](const A&... args) { (obj->*method)(args...); }), tags,
                  tagCount);
    }
    template <class... A>
    void RemovePack(int id, events::ListenerId key, detail::Pack<A...>) {
        RemoveEventListener<A...>(id, key);
    }

    template <class... A>
    void Add(int id, events::ListenerId key, Listener<A...> fn, const int* tags, std::size_t tagCount) {
        static_assert(sizeof...(A) <= kMaxPayloads, "at most 16 payloads");
        static_assert((std::is_same_v<A, std::decay_t<A>> && ...), "payload types are plain value types");
        IEventInfo* info = Find(id);
        BasicEventInfo<A...>* entry;
        if (info) {
            entry = &Cast<A...>(*info, id);
        } else {
            auto created = std::make_shared<EntryFor<A...>>();
            entry = created.get();
            eventInfoDic.emplace(id, std::move(created));
            Index(id, entry);
        }
        entry->action.Add(key, std::move(fn));
        entry->eventTags.insert(tags, tags + tagCount);
    }

    template <class... A>
    void Raise(int id, const std::type_identity_t<A>&... args) {
        IEventInfo* info = Find(id);
        if (!info) return;
        // The list holds itself while its listeners run: one of them may remove the event.
        Cast<A...>(*info, id).action.Invoke(args...);
    }

    std::unordered_map<int, std::shared_ptr<IEventInfo>> eventInfoDic;
    std::vector<Slot> slots_;
};

}  // namespace EventSystems
