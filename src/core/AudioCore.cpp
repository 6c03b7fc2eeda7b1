/*
 * Keeps the three volume settings in PlayerSave and turns them into decibels for the mixer. A
 * getter falls back to its Defualt field when nothing is stored under the key. A setter writes the
 * store alone, so a new volume reaches the mixer with the next RefreshAudioMixer, which Start also
 * runs once.
 */
#include "core/AudioCore.h"

#include <algorithm>

#include "core/PlayerSave.h"
#include "platform/audio/audio_mixer.h"
#include "platform/log.h"
#include "platform/object/singleton.h"

namespace {
constexpr const char* kMusicKey = "AudioVolume_Musics";
constexpr const char* kDialogueKey = "AudioVolume_Dialogues";
constexpr const char* kSfxKey = "AudioVolume_Sfxs";
}  // namespace

void AudioCore::Awake() {
    PublishInstance();
}

void AudioCore::Start() {
    RefreshAudioMixer();
}

void AudioCore::OnDestroy() {
    ReleaseInstance();
}

float AudioCore::AudioVolume_Musics() const {
    return PlayerSave::GetFloat(kMusicKey, MusicDefualt);
}
void AudioCore::SetAudioVolume_Musics(float v) {
    PlayerSave::SetFloat(kMusicKey, v);
}
float AudioCore::AudioVolume_Dialogues() const {
    return PlayerSave::GetFloat(kDialogueKey, DialogueDefualt);
}
void AudioCore::SetAudioVolume_Dialogues(float v) {
    PlayerSave::SetFloat(kDialogueKey, v);
}
float AudioCore::AudioVolume_Sfxs() const {
    return PlayerSave::GetFloat(kSfxKey, SfxDefualt);
}
void AudioCore::SetAudioVolume_Sfxs(float v) {
    PlayerSave::SetFloat(kSfxKey, v);
}

float AudioCore::VolumeToDb(float volume) {
    if (volume < 0.0f) return -80.0f;
    // Volumes above 1 are capped, so the result stays at or below 0 dB. For example, 0.5 gives 0.5
    // * 80 - 80 = -40 dB, and 0 gives -80 dB.
    return std::min(volume, 1.0f) * 80.0f - 80.0f;
}

void AudioCore::RefreshAudioMixer() {
    if (!BaseAudioMixer) {
        engine::Log::Warning("[AudioCore] No audio mixer assigned.");
        return;
    }
    BaseAudioMixer->SetFloat("Music", VolumeToDb(AudioVolume_Musics()));
    BaseAudioMixer->SetFloat("Sfx", VolumeToDb(AudioVolume_Sfxs()));
    BaseAudioMixer->SetFloat("Dialogue", VolumeToDb(AudioVolume_Dialogues()));
}
