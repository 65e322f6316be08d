#pragma once
// Base of everything that lives in a world (objects, components, data assets)
// and the weak handle that refers to them.
//
// Entities and components are owned by their parent (the scene or the entity);
// everyone else holds a Ref<T>, which reports absence once the thing is freed.
// Destroy is deferred to the end of the frame, so a raw pointer taken from a
// Ref stays valid for the rest of the current call.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole run; never reused.
    std::uint64_t RuntimeId() const { return runtimeId_; }
    // True once Destroy() was asked for (the object is freed at the end of the frame).
    bool IsDestroying() const { return destroying_; }

protected:
    friend class World;
    friend class Entity;
    bool destroying_ = false;

private:
    std::uint64_t runtimeId_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            // The owning block is that of the Object the pointer belongs to.
            const Object* o = ToObject(p);
            owner_ = o ? std::weak_ptr<const Object>(o->weak_from_this()) : std::weak_ptr<const Object>();
            if (owner_.expired()) ptr_ = nullptr;
        } else {
            owner_.reset();
        }
    }

    // The referenced thing, or nullptr once it has been freed.
    T* Get() const { return owner_.expired() ? nullptr : ptr_; }
    // Like Get(), but also nullptr while it is being destroyed.
    T* Live() const {
        T* p = Get();
        return p && !ToObject(p)->IsDestroying() ? p : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    static const Object* ToObject(const T* p) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const Object*>(p);
        else
            return dynamic_cast<const Object*>(p);  // interfaces: the object behind them
    }
    std::weak_ptr<const Object> owner_;
    T* ptr_ = nullptr;
};

}  // namespace engine
