#pragma once
// The process-wide sound output over SDL2_mixer, opened on first use.
//
// When no audio device can be opened (no sound card, SDL refusing the driver)
// the device runs silent: clips still load (their length is known from the
// file) and sources keep their play/stop state by the clock, so game logic
// behaves the same with and without sound. Headless runs use SDL's "dummy"
// audio driver (SDL_AUDIODRIVER=dummy), which opens and mixes into nothing.
//
// The global volume comes from the setting "audioVolume" (0..1) when the
// device opens; SetMasterVolume changes it at run time.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace engine {

// A decoded sound. `chunk` is null while the device is silent.
class AudioClip {
  public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Path() const { return path_; }
    float Length() const { return length_; }  // seconds
    Mix_Chunk* Chunk() const { return chunk_; }
    // Bytes per second of the decoded samples (0 while silent).
    int BytesPerSecond() const { return bytesPerSecond_; }
    // Bytes per sample frame (all channels), for offsets that keep alignment.
    int FrameBytes() const { return frameBytes_; }

  private:
    friend class AudioDevice;
    AudioClip() = default;
    std::string path_;
    float length_ = 0.0f;
    Mix_Chunk* chunk_ = nullptr;
    int bytesPerSecond_ = 0;
    int frameBytes_ = 0;
};

// One playing sound on a mixer channel. The id tells whether the channel
// still belongs to this voice (channels are reused once a sound ends).
struct VoiceHandle {
    int channel = -1;
    std::uint64_t id = 0;
    bool Valid() const { return channel >= 0; }
};

class AudioDevice {
  public:
    static AudioDevice& Get();

    // Opens the device if it is not open yet; false when it runs silent.
    bool Open();
    bool IsOpen() const { return open_; }
    // True once Open was tried and failed.
    bool IsSilent() const { return tried_ && !open_; }
    // Halts every sound, frees the clips and closes the device (app exit).
    // The next use opens it again.
    void Shutdown();
    // Closes the device and runs silent from now on (until Shutdown): tests of
    // the silent path, and a muted run.
    void UseSilentOutput();

    // Loads a clip from a path relative to the content folder, once per path.
    // On failure returns nullptr and sets `error` (the caller logs it).
    std::shared_ptr<AudioClip> LoadClip(std::string_view contentPath, std::string& error);

    // Starts a clip `fromSeconds` into it; loops forever when `loop`.
    // `volume` is the source's own volume (the master volume is applied here).
    // An invalid handle when silent or when every channel is busy.
    VoiceHandle Play(const AudioClip& clip, float volume, bool loop, float fromSeconds = 0.0f);
    void Stop(const VoiceHandle& voice);
    void SetVolume(const VoiceHandle& voice, float volume);
    // Whether the mixer is still sounding this voice (false when silent).
    bool MixerPlaying(const VoiceHandle& voice) const;

    float MasterVolume() const { return master_; }
    void SetMasterVolume(float volume);

    int Channels() const { return static_cast<int>(owners_.size()); }

  private:
    AudioDevice() = default;
    bool Owns(const VoiceHandle& voice) const;
    void ReleaseOffsetChunk(int channel);
    int ToMixVolume(float volume) const;

    bool open_ = false;
    bool tried_ = false;
    bool sdlAudioInited_ = false;
    float master_ = 1.0f;
    bool masterSet_ = false;  // SetMasterVolume wins over the setting
    int freq_ = 0;
    int frameBytes_ = 0;
    std::uint64_t nextId_ = 1;
    std::vector<std::uint64_t> owners_;     // voice id per channel
    std::vector<float> channelVolume_;      // the source volume per channel
    std::vector<Mix_Chunk*> offsetChunks_;  // per channel: a view into a clip, started mid-way
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace engine
