#pragma once
// Watching a transform: a callback when its world placement may have changed
// (it or an ancestor moved, turned or scaled), at most once until the
// placement is read again (Transform::LocalToWorld). Read the placement before
// starting to watch. Physics keeps its colliders in step this way instead of
// looking at every one each step. Main thread only; one context watches a
// transform once.

#include "engine/transform.h"

namespace engine {

using TransformMoved = void (*)(void* context);

void WatchTransform(const Transform& transform, TransformMoved moved, void* context);
// Stops it; the transform is only compared, never read (it may be gone).
void UnwatchTransform(const Transform* transform, void* context);

}  // namespace engine
