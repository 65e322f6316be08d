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
// failing listener stops the rest and its error reaches the raiser. A listener
// removed during a raise is still called in that raise (scene objects are
// destroyed at the end of the frame, so components may remove themselves
// freely). A member listener whose object is an engine object (a component, a
// data asset) is skipped once that object has been freed, so a component that
// forgot to remove itself is never called through a dangling pointer; any other
// object must outlive every raise it is part of.
//
// The module takes no lock; use it from one thread.

#include <cstddef>
#include <cstdint>
#include <cstring>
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
#include "engine/object.h"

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

// Listener lists replaced or emptied while a raise may still walk them wait
// here until the outermost raise of their module ends. A raise marks the module
// with plain stores only: no count goes up and down on each raise.
class Reclaimer {
  public:
    Reclaimer() = default;
    Reclaimer(const Reclaimer&) = delete;
    Reclaimer& operator=(const Reclaimer&) = delete;
    ~Reclaimer() { FreeRetired(); }

    bool Raising() const { return raising_; }
    // Frees `block` now, or at the end of the outermost raise.
    template <class Block>
    void Drop(Block* block) {
        if (!block) return;
        if (!raising_) {
            delete block;
            return;
        }
        retired_.push_back({block, [](void* p) { delete static_cast<Block*>(p); }});
    }

    // Marks a raise for its lifetime; the outermost one frees what was dropped.
    class Raise {
      public:
        explicit Raise(Reclaimer& r) : r_(r), outer_(!r.raising_) { r.raising_ = true; }
        Raise(const Raise&) = delete;
        Raise& operator=(const Raise&) = delete;
        ~Raise() {
            if (!outer_) return;
            r_.raising_ = false;
            if (!r_.retired_.empty()) [[unlikely]]
                r_.FreeRetired();
        }

      private:
        Reclaimer& r_;
        bool outer_;
    };

  private:
    void FreeRetired() {
        // Freeing a list destroys its callables, whose captured state may call
        // back into the module: take the list out first.
        while (!retired_.empty()) {
            auto batch = std::move(retired_);
            retired_.clear();
            for (auto& [p, free] : batch) free(p);
        }
    }

    bool raising_ = false;
    std::vector<std::pair<void*, void (*)(void*)>> retired_;
};

// The engine object behind a listener's target, watched so that a raise skips
// the listener once the object is freed. Nothing for a target that isn't an
// engine object, or one that no shared owner holds (it can't be watched; it is
// always called).
template <class T>
std::weak_ptr<const engine::Object> WatchedOwner(T* obj) {
    const engine::Object* o = nullptr;
    if constexpr (std::is_base_of_v<engine::Object, T>)
        o = obj;
    else if constexpr (std::is_polymorphic_v<T>)
        o = obj ? dynamic_cast<const engine::Object*>(obj) : nullptr;
    if (!o) return {};
    return o->weak_from_this();
}

// The listeners of one event. A raise walks the list it started with: while
// any raise of the module runs, a change builds a new list and the old one
// waits in the module's Reclaimer.
//
// A member listener is called straight through its identity (the object and
// the member pointer kept in its ListenerId) by a function made for its class
// and method; only callables are held in a std::function.
template <class... A>
class ListenerList {
  public:
    using Function = std::function<void(const A&...)>;
    struct Listener;
    using Call = void (*)(const Listener&, const A&...);
    struct Listener {
        events::ListenerId id;
        Call call = nullptr;
        Function fn;                                 // callables only
        std::weak_ptr<const engine::Object> owner;  // a member listener's engine object, if watched
    };

    explicit ListenerList(Reclaimer& reclaimer) : reclaimer_(reclaimer) {}
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    ~ListenerList() { reclaimer_.Drop(block_); }

    template <class T, class M>
    void AddMember(T* obj, M method) {
        Listener l;
        l.id = events::ListenerId::Of(obj, method);
        l.owner = WatchedOwner(obj);
        l.call = l.owner.expired() ? &CallMember<T, M> : &CallWatchedMember<T, M>;
        Writable().push_back(std::move(l));
        Changed();
    }
    void Add(events::ListenerId id, Function fn) {
        Listener l;
        l.id = id;
        l.call = &CallFunction;
        l.fn = std::move(fn);
        Writable().push_back(std::move(l));
        Changed();
    }
    // Takes out the last equal listener.
    void Remove(events::ListenerId id) {
        if (!block_) return;
        const auto& v = *block_;
        for (std::size_t i = v.size(); i-- > 0;)
            if (v[i].id == id) {
                auto& w = Writable();
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
                Changed();
                return;
            }
    }
    void Clear() {
        Block* b = block_;
        block_ = nullptr;
        Changed();
        reclaimer_.Drop(b);
    }
    std::size_t Count() const { return block_ ? block_->size() : 0; }
    bool Empty() const { return Count() == 0; }
    bool Contains(events::ListenerId id) const {
        if (!block_) return false;
        for (const Listener& l : *block_)
            if (l.id == id) return true;
        return false;
    }

    // Calls the listeners present now, in order, skipping those whose object
    // has been freed. Touches only the list it started with after the first
    // call, so a listener may remove the whole event.
    void Invoke(const A&... args) const {
        if (const Listener* l = solo_) {
            // A member listener's call reads all it needs of the list before the
            // method runs, and nothing of the list is read after it: the method
            // may change or remove the event without the list being held.
            l->call(*l, args...);
            return;
        }
        const Block* b = block_;
        if (!b || b->empty()) return;
        Reclaimer::Raise raise(reclaimer_);
        for (const Listener& l : *b) l.call(l, args...);
    }

  private:
    using Block = std::vector<Listener>;

    template <class T, class M>
    static void CallMember(const Listener& l, const A&... args) {
        T* obj = static_cast<T*>(const_cast<void*>(l.id.target));
        M method;
        std::memcpy(static_cast<void*>(&method), l.id.key.data(), sizeof(M));
        (obj->*method)(args...);
    }
    // A listener whose object is freed is skipped.
    template <class T, class M>
    static void CallWatchedMember(const Listener& l, const A&... args) {
        if (!l.owner.expired()) CallMember<T, M>(l, args...);
    }
    static void CallFunction(const Listener& l, const A&... args) { l.fn(args...); }

    // The lone member listener, when the list holds just one: a raise calls it
    // without looking at the list. Kept after every change of block_.
    void Changed() {
        solo_ = block_ && block_->size() == 1 && block_->front().call != &CallFunction ? &block_->front()
                                                                                        : nullptr;
    }

    Block& Writable() {
        if (!block_) {
            block_ = new Block();
        } else if (reclaimer_.Raising()) {
            Block* copy = new Block(*block_);
            reclaimer_.Drop(block_);
            block_ = copy;
            Changed();
        }
        return *block_;
    }

    const Listener* solo_ = nullptr;
    Reclaimer& reclaimer_;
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
        IEventInfo(const void* signature, const void* list) : signature_(signature), list_(list) {}
        std::set<int> eventTags;
        const void* signature_;  // detail::SignatureTag of the listener payloads
        const void* list_;       // the detail::ListenerList of those payloads
    };

    template <class... A>
    class BasicEventInfo : public IEventInfo {
      public:
        using Action = detail::ListenerList<A...>;
        Action action;

        explicit BasicEventInfo(detail::Reclaimer& reclaimer)
            : IEventInfo(&detail::SignatureTag<A...>::value, &action), action(reclaimer) {}

        void Destory() override { action.Clear(); }
        const std::set<int>& EventTags() const override { return eventTags; }
        std::size_t ListenerCount() const override { return action.Count(); }
        std::string SignatureName() const override { return SignatureNameOf<A...>(); }
    };

    // A payload-free event.
    class EventInfo final : public BasicEventInfo<> {
      public:
        using BasicEventInfo<>::BasicEventInfo;
    };

    // An event with 1 to 16 payloads; each payload signature is its own type.
    template <class Signature>
    class MultipleParameterEventInfo;
    template <class... A>
    class MultipleParameterEventInfo<void(A...)> final : public BasicEventInfo<A...> {
        static_assert(sizeof...(A) >= 1 && sizeof...(A) <= kMaxPayloads);

      public:
        using BasicEventInfo<A...>::BasicEventInfo;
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

    // The table of entries by id, open addressing, at most a quarter full: a raise
    // looks its entry up in a step or two. eventInfoDic owns the entries.
    // A slot copies its entry's signature and listener list, so that a raise
    // reads the entry itself only when the payload types differ.
    struct Slot {
        int id = 0;
        const void* signature = nullptr;
        const void* list = nullptr;
        IEventInfo* info = nullptr;  // null: free
    };
    static std::size_t SlotOf(int id, std::size_t mask) {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)) *
                                         0x9E3779B97F4A7C15ull) >> 40) & mask;
    }
    const Slot* FindSlot(int id) const {
        const std::size_t mask = mask_;
        const Slot* slots = slotData_;
        for (std::size_t i = SlotOf(id, mask);; i = (i + 1) & mask) {
            const Slot& s = slots[i];
            if (s.id == id && s.info) [[likely]] return &s;
            if (!s.info) return nullptr;
        }
    }
    IEventInfo* Find(int id) const {
        const Slot* s = FindSlot(id);
        return s ? s->info : nullptr;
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
        EntryOf<A...>(id, tags, tagCount).action.AddMember(obj, method);
    }
    template <class... A>
    void RemovePack(int id, events::ListenerId key, detail::Pack<A...>) {
        RemoveEventListener<A...>(id, key);
    }

    template <class... A>
    void Add(int id, events::ListenerId key, Listener<A...> fn, const int* tags, std::size_t tagCount) {
        EntryOf<A...>(id, tags, tagCount).action.Add(key, std::move(fn));
    }
    // The entry of the id with the tags added, created when there is none;
    // throws InvalidCastException (changing nothing) for another signature.
    template <class... A>
    BasicEventInfo<A...>& EntryOf(int id, const int* tags, std::size_t tagCount) {
        static_assert(sizeof...(A) <= kMaxPayloads, "at most 16 payloads");
        static_assert((std::is_same_v<A, std::decay_t<A>> && ...), "payload types are plain value types");
        IEventInfo* info = Find(id);
        BasicEventInfo<A...>* entry;
        if (info) {
            entry = &Cast<A...>(*info, id);
        } else {
            auto created = std::make_shared<EntryFor<A...>>(reclaimer_);
            entry = created.get();
            eventInfoDic.emplace(id, std::move(created));
            Index(id, entry);
        }
        entry->eventTags.insert(tags, tags + tagCount);
        return *entry;
    }

    template <class... A>
    void Raise(int id, const std::type_identity_t<A>&... args) {
        const Slot* s = FindSlot(id);
        if (!s) return;
        if (s->signature != &detail::SignatureTag<A...>::value) [[unlikely]]
            Cast<A...>(*s->info, id);  // throws unless the signature is the same after all
        // The walked list outlives the raise: one of the listeners may remove the event.
        static_cast<const detail::ListenerList<A...>*>(s->list)->Invoke(args...);
    }

    // Declared first: entries hand it the lists they drop while they are destroyed.
    detail::Reclaimer reclaimer_;
    std::unordered_map<int, std::shared_ptr<IEventInfo>> eventInfoDic;
    std::vector<Slot> slots_;
    // What FindSlot walks: slots_, or one free slot while it is empty.
    static const Slot* EmptySlot() {
        static const Slot none{};
        return &none;
    }
    const Slot* slotData_ = EmptySlot();
    std::size_t mask_ = 0;
};

}  // namespace EventSystems
