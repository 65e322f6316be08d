#pragma once
// PlayParticle: named effects (a particle system and a sound) that scenes play
// by name ("Dig", "Success" ...). The first set of a name wins; later sets of
// that name are skipped. An unknown name is one error line and nothing plays.
// Reach it through PlayParticle::Instance(); its creation step registers the
// sets only (it doesn't claim the shared instance: the first PlayParticle found
// in the loaded scenes is the one that plays).

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "core/singletons/singleton_mono.h"
#include "engine/audio/audio_source.h"
#include "engine/object.h"
#include "engine/render/particles.h"

class PlayParticle : public core::SingletonMono<PlayParticle> {
  public:
    struct ParticleAudioSet {
        std::string name;
        engine::Ref<engine::ParticleSystem> particle;
        engine::Ref<engine::AudioSource> audioSource;
    };

    std::vector<ParticleAudioSet> particleAudioSets;
    std::map<std::string, ParticleAudioSet> particleAudioDict;

    void OnCreate() override;

    // False (and one error line) when no set has that name.
    bool Play(const std::string& name);
    bool Play(const std::string& name, const glm::vec3& position);

  private:
    const ParticleAudioSet* Find(const std::string& name) const;
};
