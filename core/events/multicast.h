#pragma once
// Multicast callback: the shape of every On... event of the game.
//
// An ordered list of listeners, each a target and a method. Adding appends (the
// same listener added twice is called twice); removing takes out the last entry
// equal to the given listener and does nothing when there is none; raising calls
// the listeners that were in the list when the raise began, in order, with no
// exception guard: a failing listener stops the rest and its error reaches the
// raiser.
//
// Listeners are compared by target and key. Member functions get their key from
// the member pointer itself; free callables need an explicit key (any value that
// identifies them, usually the address of something that outlives them).

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace events {

// Identity of a listener: the target object and a key naming the method.
struct ListenerId {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> key{};

    template <class M>
    static ListenerId Of(const void* target, M member) {
        static_assert(sizeof(M) <= 2 * sizeof(void*));
        ListenerId id;
        id.target = target;
        std::memcpy(id.key.data(), &member, sizeof(M));
        return id;
    }
    static ListenerId Keyed(const void* target, const void* key) { return Of(target, key); }

    bool operator==(const ListenerId&) const = default;
};

template <class Sig>
class Multicast;

template <class... A>
class Multicast<void(A...)> {
public:
    using Function = std::function<void(A...)>;

    struct Listener {
        ListenerId id;
        Function fn;
    };

    // obj->method(args...) for a member function.
    template <class T, class M>
    void Add(T* obj, M method) {
        Add(ListenerId::Of(obj, method), [obj, method](A... args) { (obj->*method)(args...); });
    }
    template <class T, class M>
    void Remove(T* obj, M method) {
        Remove(ListenerId::Of(obj, method));
    }

    void Add(ListenerId id, Function fn) {
        if (!listeners_) listeners_ = std::make_shared<std::vector<Listener>>();
        Detach();
        listeners_->push_back({id, std::move(fn)});
    }
    void Remove(ListenerId id) {
        if (!listeners_) return;
        auto& v = *listeners_;
        for (auto it = v.rbegin(); it != v.rend(); ++it) {
            if (it->id == id) {
                Detach();
                auto& w = *listeners_;
                w.erase(w.begin() + (std::distance(it, v.rend()) - 1));
                return;
            }
        }
    }
    void Clear() { listeners_.reset(); }

    // Calls the listeners present when the raise began, in order.
    void Invoke(A... args) const {
        if (!listeners_ || listeners_->empty()) return;
        auto snapshot = listeners_;  // later changes copy the list, this one stays intact
        for (const Listener& l : *snapshot) l.fn(args...);
    }
    void operator()(A... args) const { Invoke(args...); }

    bool Empty() const { return !listeners_ || listeners_->empty(); }
    std::size_t Count() const { return listeners_ ? listeners_->size() : 0; }
    bool Contains(ListenerId id) const {
        return listeners_ && std::any_of(listeners_->begin(), listeners_->end(),
                                         [&](const Listener& l) { return l.id == id; });
    }
    const std::vector<Listener>* Listeners() const { return listeners_.get(); }

private:
    // Copy-on-write: a raise in progress keeps its own snapshot.
    void Detach() {
        if (listeners_.use_count() > 1) listeners_ = std::make_shared<std::vector<Listener>>(*listeners_);
    }
    std::shared_ptr<std::vector<Listener>> listeners_;
};

}  // namespace events
