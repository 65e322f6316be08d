#pragma once
// A sound source: one clip on a scene object, played by the object's name
// through the game's named-sound service (which maps child object names to
// their sources: GetComponentsInChildren<AudioSource>() and Name()).
//
// Play/Stop/IsPlaying follow the clock, not the mixer: a voice counts as
// playing from Play until its clip's length has passed in unscaled time (for
// ever when looping) or until Stop. So the state is the same with sound, on
// the dummy driver and with no audio device at all, and headless runs are
// deterministic. The mixer only makes it heard.
//
// Scene fields: "clip" (a path under content/, e.g. "sounds/Buy.wav"),
// "volume" (0..1), "loop", "playOnStart".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/component.h"

namespace engine {

class AudioSource : public Component {
  public:
    std::string clip;          // path under the content folder
    float volume = 1.0f;       // 0..1, times the global volume
    bool loop = false;         // Play repeats until Stop (one-shots never loop)
    bool playOnStart = false;  // Play when the scene starts

    // Starts the clip at Position() (which then returns to the start); a Play
    // while playing restarts it. Without a loadable clip, or on an inactive
    // object, nothing plays.
    void Play();
    // Plays once on top of whatever this source plays; quick calls overlap.
    void PlayOneShot();
    // Stops every voice of this source, one-shots included.
    void Stop();
    // Any voice of this source still sounding (by the clock).
    bool IsPlaying() const;
    // Voices still sounding: the main one and the one-shots.
    int VoiceCount() const;

    // Where the next Play starts, in seconds into the clip; while playing,
    // how far the main voice has got.
    float Position() const;
    void SetPosition(float seconds);

    void SetVolume(float v);
    void SetClip(std::string path);
    // The clip's length in seconds (0 without a clip). Loads it when needed.
    float ClipLength();
    bool HasClip();

    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct Voice {
        double start = 0.0;  // unscaled clock time the voice began
        float from = 0.0f;   // seconds into the clip at `start`
        bool loop = false;
        VoiceHandle handle;
    };
    bool EnsureClip();
    bool Alive(const Voice& v) const;
    void Prune() const;
    void StopVoice(Voice& v);

    std::shared_ptr<AudioClip> clip_;
    std::string loadedPath_;  // the path clip_ (or the last failure) belongs to
    bool loadTried_ = false;
    float position_ = 0.0f;
    mutable std::optional<Voice> main_;
    mutable std::vector<Voice> oneShots_;
};

}  // namespace engine
