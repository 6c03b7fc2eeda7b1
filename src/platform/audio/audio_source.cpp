/*
 * Plays clips for a game object through voices of the audio system. Play keeps the handle of its
 * voice in voice_, and pausing, seeking and the position queries act on that one alone; one-shots
 * are started without keeping a handle. A position set while nothing plays waits in startTime_ for
 * the next Play. Code that may run without an audio system uses TryGet and checks for null.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object/game_object.h"

namespace engine {

// Copies the settings only. The voice, pause state and pending start time are left out, so a clone
// never controls the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : ClonableComponent<AudioSource>(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      outputAudioMixerGroup(other.outputAudioMixerGroup) {}

AudioSource::~AudioSource() {
    // Disabling stopped everything already; this covers a source freed some other way.
    if (AudioSystem* s = AudioSystem::TryGet()) s->StopVoices(this);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("[AudioSource] ", gameObject() ? gameObject()->name() : "?",
                     ": cannot play a disabled audio source");
        return;
    }
    AudioSystem& system = AudioSystem::Get();
    system.StopVoice(voice_);
    paused_ = false;
    // The pending start position is used once; playing again starts from the beginning.
    const float from = startTime_;
    startTime_ = 0.0f;
    // Checked after the old voice is stopped, so Play without a clip still silences the source.
    if (!clip) return;
    voice_ = system.StartVoice(this, clip, from, 1.0f, false);
}

void AudioSource::Stop() {
    startTime_ = 0.0f;
    paused_ = false;
    // Passes the source rather than voice_, so the request is not limited to the voice that Play
    // started.
    if (AudioSystem* s = AudioSystem::TryGet()) s->StopVoices(this);
    voice_ = {};
}

void AudioSource::Pause() {
    paused_ = true;
    if (AudioSystem* s = AudioSystem::TryGet()) s->SetVoicePaused(voice_, true);
}

void AudioSource::UnPause() {
    paused_ = false;
    if (AudioSystem* s = AudioSystem::TryGet()) s->SetVoicePaused(voice_, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("[AudioSource] ", gameObject() ? gameObject()->name() : "?",
                     ": cannot play a disabled audio source");
        return;
    }
    AudioSystem::Get().StartVoice(this, std::move(oneShot), 0.0, std::max(0.0f, volumeScale), true);
}

bool AudioSource::isPlaying() const {
    AudioSystem* s = AudioSystem::TryGet();
    // The backend counts a paused voice as active, so the pause flag has to be checked separately.
    return !paused_ && s && s->IsVoiceActive(voice_);
}

float AudioSource::time() const {
    AudioSystem* s = AudioSystem::TryGet();
    if (s && s->IsVoiceActive(voice_)) return static_cast<float>(s->VoicePosition(voice_));
    return startTime_;
}

void AudioSource::SetTime(float seconds) {
    // NaN would pass through the clamp below, so it is ignored here. Without a clip the length is
    // 0 and any finite time becomes 0.
    if (!std::isfinite(seconds)) return;
    const float length = clip ? clip->length() : 0.0f;
    seconds = std::clamp(seconds, 0.0f, length);
    AudioSystem* s = AudioSystem::TryGet();
    if (s && s->IsVoiceActive(voice_))
        s->SeekVoice(voice_, seconds);
    else
        startTime_ = seconds;
}

void AudioSource::OnEnable() {
    AudioSystem::Get();  // attach to the engine as soon as sound can happen
    // This happens on every enable, not just the first, and since OnDisable calls Stop the clip
    // starts from the beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
