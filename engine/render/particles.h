#pragma once
// CPU particles drawn as camera-facing billboards ("Render.ParticleSystem").
//
// A system emits `emissionRate` particles a second and each burst's `count` at
// its `time` (seconds into a cycle of `duration`); a looping system starts a new
// cycle when one ends, a one-shot system stops emitting after one cycle.
// Particles start in the emitter's shape (a sphere of `shapeRadius`, or a cone
// of `coneAngle` degrees around the object's +Z) and move with `startSpeed`,
// pulled down by gravity x `gravityModifier`; they fade from startColor to
// endColor and from startSize to endSize over their life. Play() plays the
// systems below this object too; Stop() ends emission and lets the living
// particles finish (StopAndClear() removes them at once).

#include <glm/glm.hpp>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

enum class ParticleShape { Sphere = 0, Cone = 1 };

class ParticleSystem : public Renderer {
public:
    // Fields, in declaration order.
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 3.0f;
    float startSize = 0.3f;
    float endSize = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravityModifier = 0.0f;
    float emissionRate = 10.0f;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.2f;
    float coneAngle = 25.0f;
    bool worldSpace = true;  // false: particles move with the object
    int seed = 1;            // same seed, same particles (deterministic runs)

    struct Particle {
        glm::vec3 position;  // world space (or local when !worldSpace)
        glm::vec3 velocity;
        float age;
        float lifetime;
    };

    // Each of these acts on the systems below this object too.
    void Play();
    void Stop();          // emission ends; living particles finish their lives
    void StopAndClear();  // emission ends and every particle goes
    void Clear();         // removes the particles, keeps playing
    // Adds `count` particles now (playing or not).
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    std::size_t ParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    float CycleTime() const { return cycleTime_; }

    // Interpolated colour and size of a particle.
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // World position of a particle (local ones follow the object).
    glm::vec3 WorldPosition(const Particle& p) const;

    // Advances by `seconds` (the frame call uses the frame time).
    void Simulate(float seconds);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    template <class F>
    void ForTree(F&& f);
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool playing_ = false;
    bool emitting_ = false;
    bool awoke_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::size_t nextBurst_ = 0;
};

}  // namespace engine
