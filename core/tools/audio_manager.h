#pragma once
// Named sounds.
//
// AudioManager: the scene-wide sound service. Its object carries sound
// sources, each on a child object named after the sound ("Buy", "Gain",
// "OpenPanel", ...); code plays, stops and tests a sound by that name:
//   Tools::AudioManager::Instance()->PlayAudio("Buy");
// The names are gathered once, at creation: every sound source on the
// manager's object and its active descendants, in hierarchy order, under the
// name of the object that carries it (the first of two equal names keeps it).
// A source on an object that was inactive then is never reached by name. A
// name without a (still existing) source is ignored by every operation.
//
// PlayersAudio: plays a named sound through the shared manager; bound to
// animation events and scene controls by method name ("PlayAudio").
//
// AudioGroup: plays its list of sources in turn, one per call; Play() and
// PlayOnShot() (overlapping one-shots) keep separate turns.

#include <map>
#include <string>
#include <vector>

#include "core/singletons/singleton_mono.h"
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"

namespace Tools {

class AudioManager : public core::SingletonMono<AudioManager> {
  public:
    std::map<std::string, engine::Ref<engine::AudioSource>> audioSources;  // filled at creation

    void OnCreate() override;

    // Starts the named sound from the start of its clip.
    void PlayAudio(const std::string& name);
    // Starts the named sound `delay` seconds into its clip.
    void PlayAudio(const std::string& name, float delay);
    void StopAudio(const std::string& name);
    bool IsPlaying(const std::string& name) const;

  private:
    engine::AudioSource* Find(const std::string& name) const;
};

class PlayersAudio : public engine::Component {
  public:
    void PlayAudio(const std::string& name);
};

class AudioGroup : public engine::Component {
  public:
    // Fields, in declaration order.
    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    int currentIndex = 0;  // the next source for Play
    int oneShotIndex = 0;  // the next source for PlayOnShot

    void Play();
    void PlayOnShot();

  private:
    // The source whose turn it is (may be empty), advancing the turn; false for an empty list.
    bool Next(int& index, engine::AudioSource*& source);
};

}  // namespace Tools
