/*
 * Computes the height from the clock on each update and writes it on top of a stored rest
 * position, so the bobbing builds up no drift. OnCreate must record the rest positions before the
 * first OnUpdate. The spin, by contrast, adds a small turn per frame.
 */
#include "shell/generals/floating_object.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/types.h"

namespace Generals {

void FloatingObject::OnCreate() {
    auto& t = GetTransform();
    startLocalPos = t.LocalPosition();
    startWorldPos = t.Position();
    lastFloatingInWorld = floatingInWorld;
}

float FloatingObject::OffsetAt(double time) const {
    // Stays in double so that a large clock time keeps its fraction. At frequency 1 and phase 0,
    // time 0.25 gives +maxUp and 0.75 gives -maxDown.
    double s = std::sin(2.0 * glm::pi<double>() * static_cast<double>(frequency) * (time + phase));
    return static_cast<float>(s >= 0.0 ? s * maxUp : s * maxDown);
}

void FloatingObject::OnUpdate() {
    auto& t = GetTransform();
    float offset = OffsetAt(engine::Time().time);
    glm::vec3 up(0.0f, offset, 0.0f);
    // Taking off the current offset makes the write below land where the object already is: height
    // 2.3 with offset 0.3 gives rest 2.0.
    if (floatingInWorld != lastFloatingInWorld) {
        if (floatingInWorld)
            startWorldPos = t.Position() - up;
        else
            startLocalPos = t.LocalPosition() - up;
        lastFloatingInWorld = floatingInWorld;
    }
    if (floatingInWorld)
        t.SetPosition(startWorldPos + up);
    else
        t.SetLocalPosition(startLocalPos + up);
    if (rotate) t.Rotate(glm::vec3(0.0f, rotationSpeed * engine::Time().deltaTime, 0.0f), rotateInWorld);
}

}  // namespace Generals

ENGINE_TYPE(Generals::FloatingObject, "Generals.FloatingObject") {
    using F = Generals::FloatingObject;
    type.Base<engine::Component>()
        .Field("floatingInWorld", &F::floatingInWorld)
        .Field("frequency", &F::frequency)
        .Field("maxUp", &F::maxUp)
        .Field("maxDown", &F::maxDown)
        .Field("phase", &F::phase)
        .Field("rotate", &F::rotate)
        .Field("rotationSpeed", &F::rotationSpeed)
        .Field("rotateInWorld", &F::rotateInWorld);
}
