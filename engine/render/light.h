#pragma once
// Lights: the directional light ("Render.Light", shining along its object's +Z)
// and the scene's environment ("Render.Environment": the sky colours the
// ambient light is computed from).
//
// The ambient light is a three-colour hemisphere (up, horizon, down). It is
// computed from the environment's sky colours when the environment becomes
// active and whenever RefreshEnvironmentLighting() is called; changing the sky
// colours alone doesn't change the ambient light until the next refresh.

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class Light : public Component {
public:
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    // The brightest active enabled light, else nullptr.
    static Light* Main();
    glm::vec3 Direction() const;  // world direction the light travels
};

class Environment : public Component {
public:
    glm::vec4 skyColor{0.55f, 0.72f, 0.95f, 1.0f};
    glm::vec4 horizonColor{0.80f, 0.85f, 0.90f, 1.0f};
    glm::vec4 groundColor{0.35f, 0.32f, 0.28f, 1.0f};
    float ambientIntensity = 1.0f;

    // Computes the ambient light from these colours (a disabled environment
    // leaves the last computed light in force).
    void OnEnable() override;
};

struct AmbientLight {
    glm::vec3 up{0.4f};
    glm::vec3 horizon{0.4f};
    glm::vec3 down{0.4f};
};

// The ambient light in force (a neutral grey when no environment ever set one).
AmbientLight CurrentAmbientLight();
// Recomputes the ambient light from the active environment's sky colours
// (with no environment: the neutral default).
void RefreshEnvironmentLighting();
// Back to the neutral default (tests).
void ResetEnvironmentLighting();
// The ambient hemisphere computed from sky colours (what a refresh stores).
AmbientLight ComputeAmbient(const glm::vec3& sky, const glm::vec3& horizon, const glm::vec3& ground, float intensity);

}  // namespace engine
