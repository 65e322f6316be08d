#pragma once
// The system's GL stack (SDL's EGL loading, Mesa's context set-up and shader
// compiler) keeps a few allocations until exit that the leak checker of
// sanitizer builds would report as ours. Allocations made while one of these
// lives are not leak-checked; everything else still is.

// GCC says __SANITIZE_ADDRESS__, clang (the fuzz build) __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_GL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_GL_ASAN 1
#endif
#endif

#if defined(ENGINE_GL_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::gl {

// Keeps the GL driver libraries mapped once loaded (sanitizer builds only), so
// what they still hold at exit is attributed to them by name.
void PinDriverLibraries();

struct DriverAllocations {
#if defined(ENGINE_GL_ASAN)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() {}  // a guard that guards nothing here (and no unused-variable warning)
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace engine::gl
