#include "games/slide/pet_move.h"

#include "engine/clock.h"
#include "engine/types.h"

namespace Slides {

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float dt) {
    (void)target;
    (void)velocity;
    (void)smoothTime;
    (void)maxSpeed;
    (void)dt;
    return current;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    (void)to;
    (void)maxDegrees;
    return from;
}

void PetMove::OnFixedUpdate() {
    Step(engine::Time().deltaTime);
}

void PetMove::Step(float dt) {
    (void)dt;
}

}  // namespace Slides

ENGINE_TYPE(Slides::PetMove, "Slides.PetMove") {
    using M = Slides::PetMove;
    type.Base<engine::Component>()
        .Field("petPoint", &M::petPoint)
        .Field("offset", &M::offset)
        .Field("smoothTime", &M::smoothTime)
        .Field("maxSpeed", &M::maxSpeed)
        .Field("rotationSpeed", &M::rotationSpeed)
        .Field("onlyYaw", &M::onlyYaw)
        .Field("rotationDotThreshold", &M::rotationDotThreshold)
        .Field("rotationResponseExponent", &M::rotationResponseExponent)
        .Field("rollSwayDistanceThreshold", &M::rollSwayDistanceThreshold)
        .Field("rollSwayAngle", &M::rollSwayAngle)
        .Field("rollSwayFrequency", &M::rollSwayFrequency)
        .Field("rollPhase", &M::rollPhase)
        .Field("velocity", &M::velocity);
}
