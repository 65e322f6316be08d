/*
 * Loads sounds and plays them on a fixed set of SDL_mixer channels, falling back to a silent mode
 * that only measures clip lengths. Loading a clip opens the device, and the clips are cached by
 * path until Shutdown. Playing claims an idle channel and stamps it with a fresh voice id; later
 * calls on that voice act only while the channel still carries the id. The per-channel vectors run
 * in parallel, sized when the device opens and emptied when it closes, so with no device there are
 * no channels to walk.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/settings.h"

namespace engine {

namespace {
constexpr int kChannels = 32;

// Accepts only paths that stay below the content folder by their text: no leading slash, no colon
// (drive letters) and no ".." segment. "a/../b" is refused, while "a..b" passes because whole
// segments are compared.
bool SafeRelativePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.front() == '\\') return false;
    if (p.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound is inclusive so that a path ending in a slash gets one last empty segment; substr
    // accepts start equal to the size but throws beyond it.
    while (start <= p.size()) {
        std::size_t end = p.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = p.size();
        if (p.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

int BytesOf(Uint16 format) {
    return SDL_AUDIO_BITSIZE(format) / 8;
}
}  // namespace

AudioClip::~AudioClip() {
    // Freed by the device before it closes; a clip outliving the device only
    // holds its length.
    if (chunk_ && Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_FreeChunk(chunk_);
}

AudioDevice& AudioDevice::Get() {
    // Never destroyed: the mixer must not be torn down by static destructors
    // after SDL has quit. Shutdown() closes it in order.
    static AudioDevice* device = new AudioDevice();
    return *device;
}

bool AudioDevice::Open() {
    // A failed attempt is remembered too, so the driver is not probed again for each clip.
    // Shutdown clears the flag.
    if (open_ || tried_) return open_;
    tried_ = true;
    if (!masterSet_) master_ = Settings::AudioVolume();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarningF("AudioDevice: no sound output ({}); sounds are timed but not heard", SDL_GetError());
        return false;
    }
    sdlAudioInited_ = true;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LogWarningF("AudioDevice: no sound output ({}); sounds are timed but not heard", Mix_GetError());
        // The audio subsystem came up but the mixer did not, so it is closed here and Shutdown
        // won't quit it a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInited_ = false;
        return false;
    }
    Uint16 format = 0;
    int channels = 0;
    // The mixer may settle on another format than requested; clip lengths and start offsets are
    // computed from what it reports.
    Mix_QuerySpec(&freq_, &format, &channels);
    frameBytes_ = BytesOf(format) * channels;
    Mix_AllocateChannels(kChannels);
    // 0 marks a channel without an owner; voice ids start at 1.
    owners_.assign(kChannels, 0);
    channelVolume_.assign(kChannels, 1.0f);
    offsetChunks_.assign(kChannels, nullptr);
    open_ = true;
    LogInfoF("AudioDevice: opened '{}' at {} Hz, {} channels",
             SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", freq_, channels);
    return true;
}

// The order matters: playback halts first, then the views go, then the clips whose samples they
// point into, and the mixer closes last.
void AudioDevice::Shutdown() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (int ch = 0; ch < Channels(); ++ch) ReleaseOffsetChunk(ch);
        for (auto& [path, clip] : clips_) {
            if (clip && clip->chunk_) {
                Mix_FreeChunk(clip->chunk_);
                // Callers may still hold this clip; with the pointer cleared, its destructor has
                // nothing left to free.
                clip->chunk_ = nullptr;
            }
        }
        Mix_CloseAudio();
    }
    if (sdlAudioInited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioInited_ = false;
    clips_.clear();
    owners_.clear();
    channelVolume_.clear();
    offsetChunks_.clear();
    open_ = false;
    tried_ = false;
    masterSet_ = false;
}

void AudioDevice::UseSilentOutput() {
    Shutdown();
    tried_ = true;
    if (!masterSet_) master_ = Settings::AudioVolume();
}

// Only successful loads are cached, so a path that failed is tried again on the next call.
std::shared_ptr<AudioClip> AudioDevice::LoadClip(std::string_view contentPath, std::string& error) {
    if (auto it = clips_.find(contentPath); it != clips_.end()) return it->second;
    if (!SafeRelativePath(contentPath)) {
        error = "bad sound path '" + std::string(contentPath) + "'";
        return nullptr;
    }
    Open();
    const std::string file = ContentPath(contentPath).string();
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->path_ = std::string(contentPath);
    if (open_) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) {
            error = "cannot load '" + std::string(contentPath) + "': " + Mix_GetError();
            return nullptr;
        }
        clip->chunk_ = chunk;
        clip->frameBytes_ = frameBytes_;
        clip->bytesPerSecond_ = freq_ * frameBytes_;
        clip->length_ =
            clip->bytesPerSecond_ > 0 ? static_cast<float>(chunk->alen) / clip->bytesPerSecond_ : 0.0f;
    } else {
        // Silent: only the length is needed. SDL reads WAV files without an
        // audio device.
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes)) {
            error = "cannot load '" + std::string(contentPath) + "': " + SDL_GetError();
            return nullptr;
        }
        // For example, 16-bit stereo at 44100 Hz gives 44100 * 2 * 2 = 176400 bytes per second, so
        // 352800 bytes last 2 seconds.
        const int perSecond = spec.freq * BytesOf(spec.format) * spec.channels;
        clip->length_ = perSecond > 0 ? static_cast<float>(bytes) / perSecond : 0.0f;
        SDL_FreeWAV(buffer);
    }
    clips_.emplace(clip->path_, clip);
    return clip;
}

// Both volumes are clamped before they are multiplied, then scaled to the mixer's 0..128 range:
// 0.5 under a master of 0.5 gives 32.
int AudioDevice::ToMixVolume(float volume) const {
    float v = std::clamp(volume, 0.0f, 1.0f) * std::clamp(master_, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void AudioDevice::ReleaseOffsetChunk(int channel) {
    if (channel < 0 || channel >= static_cast<int>(offsetChunks_.size()) || !offsetChunks_[channel]) return;
    // The mixer must not be reading a chunk that is about to be freed. The comparison leaves the
    // channel alone if it is playing something else.
    if (Mix_Playing(channel) && Mix_GetChunk(channel) == offsetChunks_[channel]) Mix_HaltChannel(channel);
    Mix_FreeChunk(offsetChunks_[channel]);  // a view: frees the header, not the clip's samples
    offsetChunks_[channel] = nullptr;
}

VoiceHandle AudioDevice::Play(const AudioClip& clip, float volume, bool loop, float fromSeconds) {
    if (!open_ || !clip.chunk_) return {};
    int channel = -1;
    for (int ch = 0; ch < Channels(); ++ch)
        if (!Mix_Playing(ch)) {
            channel = ch;
            break;
        }
    if (channel < 0) return {};  // every channel busy: the sound is dropped, its state still counts
    // An idle channel can still hold the view of a sound that ended by itself; nothing frees it at
    // that moment, so it goes here before reuse.
    ReleaseOffsetChunk(channel);
    Mix_Chunk* chunk = clip.chunk_;
    if (fromSeconds > 0.0f && clip.bytesPerSecond_ > 0 && clip.frameBytes_ > 0) {
        Uint32 offset = static_cast<Uint32>(static_cast<double>(fromSeconds) * clip.bytesPerSecond_);
        // Rounds down to a whole frame, or the left and right samples would be misread. With
        // 4-byte frames at 176400 bytes per second, 0.33333 s gives byte 58799, which becomes
        // 58796.
        offset -= offset % static_cast<Uint32>(clip.frameBytes_);
        if (offset >= chunk->alen) return {};
        Mix_Chunk* view = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
        if (!view) return {};
        // The view has to outlive the playback, so the channel keeps it until ReleaseOffsetChunk.
        offsetChunks_[channel] = view;
        chunk = view;
    }
    Mix_Volume(channel, ToMixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return {};
    VoiceHandle h{channel, nextId_++};
    // Overwriting the id is what invalidates handles to the channel's earlier voice.
    owners_[channel] = h.id;
    channelVolume_[channel] = volume;
    return h;
}

// A voice that has finished still owns its channel until another takes it, so this does not mean
// it is sounding; MixerPlaying checks both.
bool AudioDevice::Owns(const VoiceHandle& voice) const {
    return open_ && voice.channel >= 0 && voice.channel < Channels() && owners_[voice.channel] == voice.id;
}

void AudioDevice::Stop(const VoiceHandle& voice) {
    if (!Owns(voice)) return;
    Mix_HaltChannel(voice.channel);
    ReleaseOffsetChunk(voice.channel);
    owners_[voice.channel] = 0;
}

void AudioDevice::SetVolume(const VoiceHandle& voice, float volume) {
    if (!Owns(voice)) return;
    // Stored without the master volume, so that SetMasterVolume can recompute the mix later.
    channelVolume_[voice.channel] = volume;
    Mix_Volume(voice.channel, ToMixVolume(volume));
}

bool AudioDevice::MixerPlaying(const VoiceHandle& voice) const {
    return Owns(voice) && Mix_Playing(voice.channel);
}

void AudioDevice::SetMasterVolume(float volume) {
    // Keeps a later Open from replacing this value with the setting; Shutdown drops the
    // preference.
    masterSet_ = true;
    // NaN and infinities become full volume, since clamp would let a NaN through.
    master_ = std::clamp(std::isfinite(volume) ? volume : 1.0f, 0.0f, 1.0f);
    for (int ch = 0; ch < Channels(); ++ch)
        if (owners_[ch] != 0) Mix_Volume(ch, ToMixVolume(channelVolume_[ch]));
}

}  // namespace engine
