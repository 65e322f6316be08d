/*
 * OnCreate copies the listed sets into a map, and both Play overloads look names up there through
 * Find, so a set added to the list later is not found.
 */
#include "shell/effects/play_particle.h"

#include "engine/entity.h"
#include "engine/log.h"
#include "engine/types.h"

void PlayParticle::OnCreate() {
    // emplace leaves an existing key alone, which is what makes the first set of a name win.
    for (const ParticleAudioSet& set : particleAudioSets) particleAudioDict.emplace(set.name, set);
}

const PlayParticle::ParticleAudioSet* PlayParticle::Find(const std::string& name) const {
    auto it = particleAudioDict.find(name);
    if (it != particleAudioDict.end()) return &it->second;
    engine::LogError("PlayParticle: no effect named '" + name + "'");
    return nullptr;
}

bool PlayParticle::Play(const std::string& name) {
    const ParticleAudioSet* set = Find(name);
    if (!set) return false;
    if (auto* p = set->particle.Get()) p->Play();
    if (auto* a = set->audioSource.Get()) a->Play();
    // True means that the name was found; a set lacking its particle system or its sound simply
    // skips that part.
    return true;
}

bool PlayParticle::Play(const std::string& name, const glm::vec3& position) {
    const ParticleAudioSet* set = Find(name);
    if (!set) return false;
    auto* p = set->particle.Get();
    auto* a = set->audioSource.Get();
    // Both are moved before either starts, so the effect begins at the new place. They stay there,
    // and a later Play without a position plays there too.
    if (p) p->GetTransform().SetPosition(position);
    if (a) a->GetTransform().SetPosition(position);
    if (p) p->Play();
    if (a) a->Play();
    return true;
}

ENGINE_TYPE(PlayParticle::ParticleAudioSet, "PlayParticle.ParticleAudioSet") {
    type.Field("name", &PlayParticle::ParticleAudioSet::name)
        .Field("particle", &PlayParticle::ParticleAudioSet::particle)
        .Field("audioSource", &PlayParticle::ParticleAudioSet::audioSource);
}

ENGINE_TYPE(PlayParticle, "PlayParticle") {
    type.Base<engine::Component>()
        .Field("particleAudioSets", &PlayParticle::particleAudioSets)
        .Method("Play", static_cast<bool (PlayParticle::*)(const std::string&)>(&PlayParticle::Play))
        .Method("Play", static_cast<bool (PlayParticle::*)(const std::string&, const glm::vec3&)>(
                            &PlayParticle::Play));
}
