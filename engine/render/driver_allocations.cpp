/*
 * In address sanitizer builds, loads the GL driver libraries once and keeps them mapped until
 * exit, so that the leak checker can match what they hold against the suppressions by library
 * name.
 */
#include "engine/render/driver_allocations.h"

#include <dlfcn.h>

#include <initializer_list>

namespace engine::gl {

void PinDriverLibraries() {
#if defined(ENGINE_GL_ASAN)
    static bool done = false;
    if (done) return;
    done = true;
    // The result is ignored: a library this system lacks is simply passed over.
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLdispatch.so.0", "libglapi.so.0", "libgbm.so.1",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                            "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
#endif
}

}  // namespace engine::gl

#if defined(ENGINE_GL_ASAN)
// What the GL driver keeps until exit is the driver's, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libEGL_mesa.so\nleak:libGLdispatch.so\nleak:libglapi.so\nleak:libgbm.so\n"
           "leak:libLLVM-15.so\n";
}
#endif
