#pragma once
// EventSO: an event channel kept in a data asset ("EventSystems.EventSO").
//
// Scene objects that refer to the same asset file share one channel object
// (the world loads each asset path once) and talk through it without knowing
// each other. One asset carries one payload-free channel and one typed channel
// per payload type:
//
//   channel->Subscribe(this, &Hud::OnSlideEnd);           // payload-free
//   channel->Subscribe(this, &Hud::OnCoins);              // void OnCoins(int): the int channel
//   channel->Invoke();  channel->Invoke(5);  channel->Invoke<std::int64_t>(5);
//
// The two kinds follow different rules:
// - Payload-free: Invoke() runs the listeners from the last subscribed to the
//   first. A listener whose target is not a live scene component (destroyed,
//   a plain object, or a free callable without an owner) is taken out of the
//   list without being called. Unsubscribe removes the first equal entry.
// - Typed: Invoke<P>(args) runs the listeners present when the raise began,
//   in subscription order. Listeners stay in the list; one whose target was a
//   scene object (component or asset) that has since been freed is skipped,
//   never called through a dangling pointer. Plain targets and free callables
//   are always called. Unsubscribe removes the last equal entry and drops the
//   channel when it becomes empty.
// Every call runs inside its own guard: a failure is logged as a warning and
// the rest still run.
//
// The channel outlives scenes, so components unsubscribe when they are
// disabled or destroyed. Nothing of a channel is saved. Main thread only.
//
// A listener added or removed by a listener during a raise: the payload-free
// walk goes by position from the end of the live list (an entry added
// meanwhile is not reached; removals shift what is left); a typed raise keeps
// the list it started with.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/events/multicast.h"
#include "engine/asset.h"
#include "engine/component.h"
#include "engine/object.h"

namespace EventSystems {

namespace detail {

// Readable C++ name of a type ("int", "Slides::PetSO*").
std::string TypeName(const std::type_info& type);

// What a listener is attached to: whether it can be tested for liveness and
// how it is named in failure lines.
struct ListenerTarget {
    engine::Ref<engine::Object> object;  // the engine object behind the target, if any
    bool isObject = false;               // the target was an engine object when subscribed
    bool isComponent = false;            // ... and a scene component
    std::string typeName;                // C++ type of a plain target or of the method's class

    // The scene component, while it still exists.
    engine::Component* LiveComponent() const {
        return isComponent ? static_cast<engine::Component*>(object.Get()) : nullptr;
    }
    // False only for a target that was an engine object and has been freed.
    bool Reachable() const { return !isObject || object.Get() != nullptr; }

    template <class T>
    static ListenerTarget Of(T* obj) {
        ListenerTarget t;
        t.typeName = TypeName(typeid(T));
        const engine::Object* o = nullptr;
        if constexpr (std::is_base_of_v<engine::Object, T>)
            o = obj;
        else if constexpr (std::is_polymorphic_v<T>)
            o = obj ? dynamic_cast<const engine::Object*>(obj) : nullptr;
        if constexpr (std::is_polymorphic_v<T>)
            if (obj) t.typeName = TypeName(typeid(*obj));
        if (o) {
            t.isObject = true;
            auto* mutableObject = const_cast<engine::Object*>(o);
            t.object.Reset(mutableObject);
            t.isComponent = dynamic_cast<engine::Component*>(mutableObject) != nullptr;
        }
        return t;
    }
    static ListenerTarget Owner(engine::Component* owner) {
        ListenerTarget t;
        if (owner) {
            t.isObject = true;
            t.isComponent = true;
            t.object.Reset(owner);
            t.typeName = owner->ClassName();
        }
        return t;
    }
};

void LogPlainFailure(const ListenerTarget& target, const char* what);
void LogTypedFailure(const std::type_info& payload, const ListenerTarget& target, const char* what);

template <class M>
struct MemberArg;
template <class C, class A>
struct MemberArg<void (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
};
template <class C, class A>
struct MemberArg<void (C::*)(A) const> {
    using type = std::remove_cvref_t<A>;
};

}  // namespace detail

class EventSO : public engine::Asset {
  public:
    using ListenerId = events::ListenerId;

    EventSO();
    ~EventSO() override;

    // ---- payload-free channel ------------------------------------------------
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    void Subscribe(T* obj, void (C::*method)()) {
        AddPlain(ListenerId::Of(obj, method), detail::ListenerTarget::Of(obj),
                 [obj, method] { (obj->*method)(); });
    }
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    void Subscribe(T* obj, void (C::*method)() const) {
        AddPlain(ListenerId::Of(obj, method), detail::ListenerTarget::Of(obj),
                 [obj, method] { (obj->*method)(); });
    }
    // A callable identified by `id`; `owner` is the component it belongs to
    // (without one it is removed at the first raise, uncalled).
    void Subscribe(ListenerId id, std::function<void()> fn, engine::Component* owner = nullptr) {
        AddPlain(id, detail::ListenerTarget::Owner(owner), std::move(fn));
    }
    // A method without parameter leaves the payload-free channel; one with a
    // parameter leaves the typed channel of that payload.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M>
    void Unsubscribe(T* obj, M method) {
        if constexpr (requires { typename detail::MemberArg<M>::type; })
            Unsubscribe<typename detail::MemberArg<M>::type>(ListenerId::Of(obj, method));
        else
            RemovePlain(ListenerId::Of(obj, method));
    }
    void Unsubscribe(ListenerId id) { RemovePlain(id); }
    void Invoke();

    // ---- typed channels -------------------------------------------------------
    // The payload type is the method's parameter type without const and reference.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> && requires { typename detail::MemberArg<M>::type; }
    void Subscribe(T* obj, M method) {
        using P = typename detail::MemberArg<M>::type;
        Channel<P>(true)->Add(ListenerId::Of(obj, method), detail::ListenerTarget::Of(obj),
                              [obj, method](const P& args) { (obj->*method)(args); });
    }
    // A callable of payload P identified by `id`, optionally owned by a component
    // (it is then skipped once that component is freed).
    template <class P, class F>
    requires std::is_invocable_v<F&, const P&>
    void Subscribe(ListenerId id, F&& fn, engine::Component* owner = nullptr) {
        Channel<P>(true)->Add(id, detail::ListenerTarget::Owner(owner),
                              std::function<void(const P&)>(std::forward<F>(fn)));
    }
    template <class P>
    void Unsubscribe(ListenerId id) {
        auto it = typed_.find(std::type_index(typeid(P)));
        if (it == typed_.end()) return;
        auto* channel = static_cast<TypedChannel<P>*>(it->second.get());
        channel->Remove(id);
        if (channel->Empty()) typed_.erase(it);
    }
    // Drops the whole channel of payload P.
    template <class P>
    void Unsubscribe() {
        typed_.erase(std::type_index(typeid(P)));
    }
    // Invoke(5) raises the int channel; Invoke<std::int64_t>(5) the 64-bit one.
    template <class P = void, class A>
    void Invoke(A&& args) {
        using Payload = std::conditional_t<std::is_void_v<P>, std::decay_t<A>, P>;
        auto it = typed_.find(std::type_index(typeid(Payload)));
        if (it == typed_.end()) return;
        auto keep = it->second;  // a listener may drop the channel while it runs
        static_cast<const TypedChannel<Payload>*>(keep.get())->Raise(static_cast<const Payload&>(args));
    }

    // ---- both -----------------------------------------------------------------
    void Clear();

    std::size_t ListenerCount() const { return actionList_.size(); }
    template <class P>
    std::size_t ListenerCount() const {
        auto it = typed_.find(std::type_index(typeid(P)));
        return it == typed_.end() ? 0 : static_cast<const TypedChannel<P>*>(it->second.get())->Count();
    }
    template <class P>
    bool HasChannel() const {
        return typed_.count(std::type_index(typeid(P))) != 0;
    }

  private:
    struct PlainEntry {
        ListenerId id;
        detail::ListenerTarget target;
        std::function<void()> fn;
        bool removed = false;  // taken out of the list (a raise in progress skips it)
    };

    struct ChannelBase {
        virtual ~ChannelBase() = default;
    };

    template <class P>
    class TypedChannel final : public ChannelBase {
      public:
        struct Entry {
            ListenerId id;
            detail::ListenerTarget target;
            std::function<void(const P&)> fn;
        };

        void Add(ListenerId id, detail::ListenerTarget target, std::function<void(const P&)> fn) {
            Detach();
            list_->push_back({id, std::move(target), std::move(fn)});
        }
        void Remove(ListenerId id) {
            auto& v = *list_;
            for (std::size_t i = v.size(); i-- > 0;) {
                if (v[i].id == id) {
                    Detach();
                    list_->erase(list_->begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
            }
        }
        bool Empty() const { return list_->empty(); }
        std::size_t Count() const { return list_->size(); }

        void Raise(const P& args) const {
            auto snapshot = list_;  // changes made by listeners copy the list; this raise keeps its own
            for (const Entry& e : *snapshot) {
                if (!e.target.Reachable()) continue;
                try {
                    e.fn(args);
                } catch (const std::exception& ex) {
                    detail::LogTypedFailure(typeid(P), e.target, ex.what());
                } catch (...) {
                    detail::LogTypedFailure(typeid(P), e.target, "unknown exception");
                }
            }
        }

      private:
        void Detach() {
            if (list_.use_count() > 1) list_ = std::make_shared<std::vector<Entry>>(*list_);
        }
        std::shared_ptr<std::vector<Entry>> list_ = std::make_shared<std::vector<Entry>>();
    };

    template <class P>
    TypedChannel<P>* Channel(bool create) {
        static_assert(!std::is_reference_v<P> && !std::is_const_v<P>);
        auto key = std::type_index(typeid(P));
        auto it = typed_.find(key);
        if (it != typed_.end()) return static_cast<TypedChannel<P>*>(it->second.get());
        if (!create) return nullptr;
        auto channel = std::make_shared<TypedChannel<P>>();
        auto* raw = channel.get();
        typed_.emplace(key, std::move(channel));
        return raw;
    }

    void AddPlain(ListenerId id, detail::ListenerTarget target, std::function<void()> fn);
    void RemovePlain(ListenerId id);

    // Typed channels by payload type, and the payload-free listeners in subscription order.
    std::map<std::type_index, std::shared_ptr<ChannelBase>> typed_;
    std::vector<std::shared_ptr<PlainEntry>> actionList_;
};

}  // namespace EventSystems
