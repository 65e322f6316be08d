#pragma once
// The system's GL stack (SDL's EGL loading, Mesa's context set-up and shader
// compiler) keeps a few allocations until exit that the leak checker of
// sanitizer builds would report as ours. Allocations made while one of these
// lives are not leak-checked; everything else still is.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::gl {

// Keeps the GL driver libraries mapped once loaded (sanitizer builds only), so
// what they still hold at exit is attributed to them by name.
void PinDriverLibraries();

struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() { __lsan_disable(); }
    ~DriverAllocations() { __lsan_enable(); }
#else
    DriverAllocations() = default;
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace engine::gl
