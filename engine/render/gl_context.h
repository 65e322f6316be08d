#pragma once
// The renderer's hold on the GL context. The desktop runtime calls Attach once
// the context is current and Detach before it destroys it; in between the
// render system draws. Nothing here needs a window: any current GL 3.3 core
// context will do.

namespace engine::gl {

// Builds the renderer's shared GL objects; false (logged) when the context is
// unusable (older than 3.3).
bool Attach();
// Frees every GL object the renderer made (meshes, textures, programs, targets).
void Detach();
bool Attached();
// Counts contexts attached so far: GL names made under an older one are stale.
unsigned Generation();

}  // namespace engine::gl
