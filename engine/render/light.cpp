/*
 * Picks the main light and keeps one ambient light for the whole process. Enabling an environment
 * or calling the refresh computes a new value and stores it under a mutex; CurrentAmbientLight
 * returns a copy, so readers need no environment or world.
 */
#include "engine/render/light.h"

#include <mutex>

#include "engine/entity.h"
#include "engine/types.h"
#include "engine/world.h"

namespace engine {

ENGINE_TYPE(engine::Light, "Render.Light") {
    type.Base<Component>().Field("color", &Light::color).Field("intensity", &Light::intensity);
}

ENGINE_TYPE(engine::Environment, "Render.Environment") {
    type.Base<Component>()
        .Field("skyColor", &Environment::skyColor)
        .Field("horizonColor", &Environment::horizonColor)
        .Field("groundColor", &Environment::groundColor)
        .Field("ambientIntensity", &Environment::ambientIntensity);
}

namespace {
std::mutex ambientMutex;
AmbientLight ambient;
}  // namespace

Light* Light::Main() {
    World* world = World::Current();
    if (!world) return nullptr;
    Light* best = nullptr;
    // Strictly greater, so the first of several equally bright lights wins.
    for (Light* l : world->FindObjectsOfType<Light>())
        if (l->IsActiveAndEnabled() && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

glm::vec3 Light::Direction() const { return GetTransform().Forward(); }

AmbientLight ComputeAmbient(const glm::vec3& sky, const glm::vec3& horizon, const glm::vec3& ground, float intensity) {
    // Cosine-weighted averages of a sky that fades from the horizon to the zenith
    // (and to the ground below): surfaces facing up see mostly sky.
    AmbientLight a;
    // With sky 1, horizon 0.5, ground 0 and intensity 1, up is 0.5 + 0.5 * 0.67 = 0.835, horizon
    // 0.25 + 0.25 = 0.5, and down 0.5 * 0.33 = 0.165.
    a.up = glm::mix(horizon, sky, 0.67f) * intensity;
    a.horizon = (horizon * 0.5f + (sky + ground) * 0.25f) * intensity;
    a.down = glm::mix(horizon, ground, 0.67f) * intensity;
    return a;
}

AmbientLight CurrentAmbientLight() {
    std::lock_guard lock(ambientMutex);
    return ambient;
}

void ResetEnvironmentLighting() {
    std::lock_guard lock(ambientMutex);
    ambient = AmbientLight{};
}

void RefreshEnvironmentLighting() {
    Environment* env = nullptr;
    if (World* world = World::Current())
        for (Environment* e : world->FindObjectsOfType<Environment>())
            if (e->IsActiveAndEnabled()) {
                // The first active environment found is used; others are ignored.
                env = e;
                break;
            }
    AmbientLight next;
    if (env)
        next = ComputeAmbient(glm::vec3(env->skyColor), glm::vec3(env->horizonColor), glm::vec3(env->groundColor),
                              env->ambientIntensity);
    // Locked only for the store: the search and the arithmetic run outside.
    std::lock_guard lock(ambientMutex);
    ambient = next;
}

// The environment enabled last wins, whereas a refresh takes the first one found.
void Environment::OnEnable() {
    AmbientLight a = ComputeAmbient(glm::vec3(skyColor), glm::vec3(horizonColor), glm::vec3(groundColor),
                                    ambientIntensity);
    std::lock_guard lock(ambientMutex);
    ambient = a;
}

}  // namespace engine
