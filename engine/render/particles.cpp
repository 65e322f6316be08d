/*
 * Steps an emitter's particles on the CPU and works out how each one looks. OnUpdate puts the
 * bursts in time order and hands the frame time to Simulate, which moves and removes old
 * particles, then calls Emit for the bursts and the steady rate that fall due. emitting_ says
 * whether new particles are due; playing_ outlasts it until the last particle is gone. Play, Stop
 * and StopAndClear set both through ForTree, while Emit and Simulate touch one system.
 */
#include "engine/render/particles.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/entity.h"
#include "engine/types.h"

namespace engine {

ENGINE_TYPE(engine::ParticleBurst, "Render.ParticleBurst") {
    type.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

ENGINE_TYPE(engine::ParticleSystem, "Render.ParticleSystem") {
    type.Base<Renderer>()
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("seed", &ParticleSystem::seed)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("StopAndClear", &ParticleSystem::StopAndClear)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", &ParticleSystem::Emit)
        .Method("IsPlaying", &ParticleSystem::IsPlaying);
}

// Without an entity there is no tree to visit, so f runs on this system alone.
template <class F>
void ParticleSystem::ForTree(F&& f) {
    if (!GetEntity()) {
        f(*this);
        return;
    }
    GetEntity()->Visit(
        [&](Entity& e) {
            for (ParticleSystem* p : e.GetComponents<ParticleSystem>()) f(*p);
        },
        true);
}

// Seeding happens here and not in Play, so a replay continues the random sequence instead of
// repeating it.
void ParticleSystem::OnCreate() { rng_.seed(static_cast<std::uint32_t>(seed)); }

void ParticleSystem::OnStart() {
    // awoke_ is also set by Play, Stop and StopAndClear, so a call made before the start wins: a
    // system stopped early isn't started here.
    if (playOnAwake && !awoke_) {
        awoke_ = true;
        if (!playing_) {
            // Only this system: children with playOnAwake start themselves.
            playing_ = emitting_ = true;
            cycleTime_ = 0.0f;
            emitDebt_ = 0.0f;
            nextBurst_ = 0;
        }
    }
}

void ParticleSystem::Play() {
    ForTree([](ParticleSystem& p) {
        p.awoke_ = true;
        if (p.playing_ && p.emitting_) return;  // already playing: keep going
        p.playing_ = p.emitting_ = true;
        p.cycleTime_ = 0.0f;
        p.emitDebt_ = 0.0f;
        p.nextBurst_ = 0;
    });
}

void ParticleSystem::Stop() {
    ForTree([](ParticleSystem& p) {
        p.awoke_ = true;
        p.emitting_ = false;
        // playing_ stays true until the last particle dies (see Simulate).
        if (p.particles_.empty()) p.playing_ = false;
    });
}

void ParticleSystem::StopAndClear() {
    ForTree([](ParticleSystem& p) {
        p.awoke_ = true;
        p.emitting_ = false;
        p.playing_ = false;
        p.particles_.clear();
    });
}

void ParticleSystem::Clear() {
    ForTree([](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float pi = glm::pi<float>();
    glm::vec3 origin(0.0f);
    glm::quat rotation(1, 0, 0, 0);
    if (GetEntity() && worldSpace) {
        origin = GetTransform().Position();
        rotation = GetTransform().Rotation();
    }
    // Whatever exceeds the room is dropped, not postponed: with maxParticles 1000 and 995 alive, a
    // burst of 10 adds 5.
    int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        glm::vec3 dir, start;
        if (shape == ParticleShape::Cone) {
            float half = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
            // An evenly drawn cosine spreads directions evenly over the cap; an evenly drawn angle
            // would crowd them near the axis. At coneAngle 25 they lean up to 25 degrees from +Z.
            float cosT = 1.0f - unit(rng_) * (1.0f - std::cos(half));
            float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
            float phi = 2.0f * pi * unit(rng_);
            dir = {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
            // The square root spreads starts evenly over the disc. Sharing phi with dir makes each
            // particle leave outwards from its own point.
            float r = shapeRadius * std::sqrt(unit(rng_));
            start = glm::vec3(r * std::cos(phi), r * std::sin(phi), 0.0f);
        } else {
            float z = unit(rng_) * 2.0f - 1.0f;
            float phi = 2.0f * pi * unit(rng_);
            float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            dir = {s * std::cos(phi), s * std::sin(phi), z};
            // The cube root fills the ball evenly: a draw of 0.125 gives half the radius, which
            // encloses an eighth of the volume.
            start = dir * (shapeRadius * std::cbrt(unit(rng_)));
        }
        Particle p;
        p.position = origin + rotation * start;
        p.velocity = rotation * dir * startSpeed;
        p.age = 0.0f;
        // Kept above zero because ColorOf and SizeOf divide by it.
        p.lifetime = std::max(1e-3f, startLifetime);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Age and move the living ones first, so particles born this frame start fresh.
    glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // Local particles move in the object's space, so world down is turned into that space;
    // otherwise they would fall along the object's own axis.
    if (!worldSpace && GetEntity()) gravity = GetTransform().InverseTransformDirection(gravity);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (playing_ && emitting_) {
        float cycle = std::max(1e-3f, duration);
        float remaining = dt;
        // Walk the frame through cycle ends so bursts of every passed cycle fire.
        while (emitting_ && remaining >= 0.0f) {
            // A step stops at the cycle's end. With a cycle of 1, cycleTime_ 0.75 and dt 0.5, the
            // first step covers 0.25 and the second 0.25 of the next cycle.
            float step = std::min(remaining, cycle - cycleTime_);
            float end = cycleTime_ + step;
            for (; nextBurst_ < bursts.size(); ++nextBurst_) {
                // Stopping at the first later burst relies on the order OnUpdate keeps. A dt of
                // zero still fires bursts at time 0.
                if (bursts[nextBurst_].time > end) break;
                Emit(bursts[nextBurst_].count);
            }
            emitDebt_ += std::max(0.0f, emissionRate) * step;
            // The fraction is carried over: a rate of 10 and a step of 0.25 give 2.5, so 2 are
            // born and 0.5 waits for the next step.
            int whole = static_cast<int>(emitDebt_);
            if (whole > 0) {
                Emit(whole);
                emitDebt_ -= static_cast<float>(whole);
            }
            cycleTime_ = end;
            remaining -= step;
            if (cycleTime_ >= cycle - 1e-6f) {
                if (looping) {
                    cycleTime_ = 0.0f;
                    nextBurst_ = 0;
                } else {
                    emitting_ = false;
                }
            }
            if (remaining <= 0.0f) break;
        }
    }
    // The natural end after Stop or a one-shot cycle: emission is over and the last particle has
    // died.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnUpdate() {
    // Bursts are data: keep them in time order whatever the file says.
    if (!std::is_sorted(bursts.begin(), bursts.end(),
                        [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; }))
        std::stable_sort(bursts.begin(), bursts.end(),
                         [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    Simulate(Time().deltaTime);
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return glm::mix(startColor, endColor, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (worldSpace || !GetEntity()) return p.position;
    return GetTransform().TransformPoint(p.position);
}

}  // namespace engine
