#pragma once
// Singleton<T>: one shared, lazily created instance of a plain (non-component) class.
//
//     class Registry : public Singleton<Registry> { public: Registry(); ... };
//     Registry& r = Registry::Instance();
//
// T derives from Singleton<T> and has a parameterless constructor (public, or
// reachable through friendship with Singleton<T>). The first read of Instance()
// creates the object under the lock `syncRoot`, testing again inside the lock,
// so threads that read it together all get the same object. A constructor that
// throws leaves the instance unset (the next read tries again) and its error
// reaches the reader; the lock is released either way.
//
// The instance lives until the process ends and is never destroyed, so objects
// torn down during static destruction can still use it.

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace core {

template <class T>
class Singleton {
  public:
    static T& Instance() {
        if (T* p = instance.load(std::memory_order_acquire)) return *p;
        // A constructor that reads its own Instance() would otherwise wait on
        // the lock its thread already holds, forever.
        if (constructing)
            throw std::logic_error(std::string("Singleton: the constructor of ") + typeid(T).name() +
                                   " reads its own instance");
        std::lock_guard<std::mutex> lock(syncRoot);
        if (T* p = instance.load(std::memory_order_relaxed)) return *p;
        constructing = true;
        struct Reset {
            ~Reset() { constructing = false; }
        } reset;
        T* created = new T();
        instance.store(created, std::memory_order_release);
        return *created;
    }

  protected:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    ~Singleton() = default;

  private:
    static inline std::atomic<T*> instance{nullptr};
    static inline std::mutex syncRoot;
    static inline thread_local bool constructing = false;
};

}  // namespace core
