/*
 * Plays a component's clip as one restartable main voice plus any number of overlapping one-shots.
 * Whether a voice is still playing is worked out from its start time and the clip's length, not
 * asked of the mixer, so a voice the device could not sound still counts for its full duration.
 * Finished voices are dropped lazily, whenever the state is queried or a one-shot is added. The
 * clip loads on first need and again once its path has changed.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/types.h"

namespace engine {

namespace {
double Now() {
    return Time().unscaledTime;
}
}  // namespace

ENGINE_TYPE(AudioSource, "Audio.AudioSource") {
    type.Base<Component>()
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnStart", &AudioSource::playOnStart)
        .Method("Play", &AudioSource::Play)
        .Method("PlayOneShot", &AudioSource::PlayOneShot)
        .Method("Stop", &AudioSource::Stop)
        .Method("IsPlaying", &AudioSource::IsPlaying)
        .Method("SetVolume", &AudioSource::SetVolume)
        .Method("SetPosition", &AudioSource::SetPosition);
}

bool AudioSource::EnsureClip() {
    // Failures are remembered as well, so a missing clip is warned about once rather than on every
    // call, until the path changes.
    if (loadTried_ && loadedPath_ == clip) return clip_ != nullptr;
    loadTried_ = true;
    loadedPath_ = clip;
    clip_.reset();
    if (clip.empty()) {
        LogWarningF("AudioSource: '{}' has no clip", Name());
        return false;
    }
    std::string error;
    clip_ = AudioDevice::Get().LoadClip(clip, error);
    if (!clip_) LogWarningF("AudioSource: '{}': {}", Name(), error);
    return clip_ != nullptr;
}

bool AudioSource::HasClip() {
    return EnsureClip();
}

float AudioSource::ClipLength() {
    return EnsureClip() ? clip_->Length() : 0.0f;
}

void AudioSource::SetClip(std::string path) {
    // Stops first, because running voices are timed against the old clip's length.
    Stop();
    clip = std::move(path);
    position_ = 0.0f;
}

bool AudioSource::Alive(const Voice& v) const {
    if (!clip_) return false;
    if (v.loop) return true;
    // A 3 second clip started at 1 second lives for 2 seconds.
    return Now() - v.start < static_cast<double>(clip_->Length() - v.from);
}

void AudioSource::Prune() const {
    if (main_ && !Alive(*main_)) main_.reset();
    std::erase_if(oneShots_, [this](const Voice& v) { return !Alive(v); });
}

void AudioSource::StopVoice(Voice& v) {
    AudioDevice::Get().Stop(v.handle);
}

// Restarts the main voice and leaves one-shots running. A source attached to an entity must be
// active and enabled; one without an entity may play regardless.
void AudioSource::Play() {
    if (GetEntity() && !IsActiveAndEnabled()) return;
    if (main_) StopVoice(*main_);
    main_.reset();
    const float from = position_;
    // The start position is used up by one Play, so the next one begins at 0 unless SetPosition is
    // called again.
    position_ = 0.0f;
    if (!EnsureClip() || from >= clip_->Length()) return;
    Voice v;
    v.start = Now();
    v.from = std::max(0.0f, from);
    v.loop = loop;
    // The handle may be invalid; the voice is kept anyway, and device calls on such a handle do
    // nothing.
    v.handle = AudioDevice::Get().Play(*clip_, volume, loop, v.from);
    main_ = v;
}

void AudioSource::PlayOneShot() {
    if (GetEntity() && !IsActiveAndEnabled()) return;
    if (!EnsureClip()) return;
    // Clears finished one-shots so that repeated calls don't pile them up.
    Prune();
    Voice v;
    v.start = Now();
    v.handle = AudioDevice::Get().Play(*clip_, volume, false, 0.0f);
    oneShots_.push_back(v);
}

void AudioSource::Stop() {
    if (main_) StopVoice(*main_);
    main_.reset();
    for (auto& v : oneShots_) StopVoice(v);
    oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
    return VoiceCount() > 0;
}

int AudioSource::VoiceCount() const {
    Prune();
    return (main_ ? 1 : 0) + static_cast<int>(oneShots_.size());
}

float AudioSource::Position() const {
    Prune();
    if (!main_ || !clip_) return position_;
    double at = main_->from + (Now() - main_->start);
    const double length = clip_->Length();
    // Wraps a loop into the clip: started at 0.5 in a 2 second clip, after 4 seconds 4.5 becomes
    // 0.5.
    if (main_->loop && length > 0.0) at = std::fmod(at, length);
    return static_cast<float>(at);
}

// Sets where the next Play starts; a voice already playing does not move.
void AudioSource::SetPosition(float seconds) {
    position_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

// Writes the field too, so voices started later use the same volume.
void AudioSource::SetVolume(float v) {
    volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
    if (main_) AudioDevice::Get().SetVolume(main_->handle, volume);
    for (auto& o : oneShots_) AudioDevice::Get().SetVolume(o.handle, volume);
}

void AudioSource::OnStart() {
    if (playOnStart) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
