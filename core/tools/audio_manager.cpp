/*
 * Plays sounds by name or in rotation. AudioManager maps names to sources when it is created, and
 * its play, stop and test calls all go through one lookup that gives null for an unknown name.
 * PlayersAudio forwards to the shared manager, while AudioGroup skips names and steps through its
 * own list. The blocks at the end register the three components with the engine.
 */
#include "core/tools/audio_manager.h"

#include "engine/entity.h"
#include "engine/types.h"

namespace Tools {

void AudioManager::OnCreate() {
    SingletonMono::OnCreate();
    audioSources.clear();
    engine::Entity* self = GetEntity();
    if (!self) return;
    for (engine::AudioSource* source : self->GetComponentsInChildren<engine::AudioSource>(false))
        audioSources.try_emplace(source->Name(), source);  // the first of equal names keeps it
}

engine::AudioSource* AudioManager::Find(const std::string& name) const {
    auto it = audioSources.find(name);
    return it == audioSources.end() ? nullptr : it->second.Get();
}

void AudioManager::PlayAudio(const std::string& name) {
    if (engine::AudioSource* s = Find(name)) s->Play();
}

void AudioManager::PlayAudio(const std::string& name, float delay) {
    if (engine::AudioSource* s = Find(name)) {
        // The delay is a position in the clip, not a wait: Play follows at once.
        s->SetPosition(delay);
        s->Play();
    }
}

void AudioManager::StopAudio(const std::string& name) {
    if (engine::AudioSource* s = Find(name)) s->Stop();
}

bool AudioManager::IsPlaying(const std::string& name) const {
    engine::AudioSource* s = Find(name);
    return s && s->IsPlaying();
}

// If no scene has a manager, Instance() creates a bare one whose map is empty, so the call stays
// silent.
void PlayersAudio::PlayAudio(const std::string& name) {
    if (AudioManager* manager = AudioManager::Instance()) manager->PlayAudio(name);
}

bool AudioGroup::Next(int& index, engine::AudioSource*& source) {
    const int count = static_cast<int>(audioSources.size());
    if (count == 0) return false;
    // A list that shrank (or a negative index from scene data) starts over.
    if (index >= count || index < 0) index = 0;
    source = audioSources[static_cast<std::size_t>(index)].Get();
    // With three sources, index 2 wraps to 0; a stored 5 is first reset to 0, uses that source and
    // leaves 1. An empty slot still takes its turn, so callers test the source as well as the
    // result.
    index = (index + 1) % count;
    return true;
}

void AudioGroup::Play() {
    engine::AudioSource* source = nullptr;
    if (Next(currentIndex, source) && source) source->Play();
}

void AudioGroup::PlayOnShot() {
    engine::AudioSource* source = nullptr;
    if (Next(oneShotIndex, source) && source) source->PlayOneShot();
}

}  // namespace Tools

ENGINE_TYPE(Tools::AudioManager, "Tools.AudioManager") {
    using M = Tools::AudioManager;
    // PlayAudio is overloaded, so each cast picks the version whose address is taken.
    type.Base<engine::Component>()
        .Method("PlayAudio", static_cast<void (M::*)(const std::string&)>(&M::PlayAudio))
        .Method("PlayAudio", static_cast<void (M::*)(const std::string&, float)>(&M::PlayAudio))
        .Method("StopAudio", &M::StopAudio)
        .Method("IsPlaying", &M::IsPlaying);
}

ENGINE_TYPE(Tools::PlayersAudio, "Tools.PlayersAudio") {
    type.Base<engine::Component>().Method("PlayAudio", &Tools::PlayersAudio::PlayAudio);
}

ENGINE_TYPE(Tools::AudioGroup, "Tools.AudioGroup") {
    type.Base<engine::Component>()
        .Field("audioSources", &Tools::AudioGroup::audioSources)
        .Field("currentIndex", &Tools::AudioGroup::currentIndex)
        .Field("oneShotIndex", &Tools::AudioGroup::oneShotIndex)
        .Method("Play", &Tools::AudioGroup::Play)
        .Method("PlayOnShot", &Tools::AudioGroup::PlayOnShot);
}
