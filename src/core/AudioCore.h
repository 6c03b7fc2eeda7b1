#pragma once
// The three stored volumes and the mixer they drive. The volumes are read from and written to the
// store on every access; RefreshAudioMixer pushes them into the mixer's exposed parameters.
#include <memory>

#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class AudioMixer;
}

class AudioCore : public engine::Component, public engine::Singleton<AudioCore> {
  public:
    std::shared_ptr<engine::AudioMixer> BaseAudioMixer;
    float MusicDefualt = 1.0f;
    float DialogueDefualt = 1.0f;
    float SfxDefualt = 1.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    float AudioVolume_Musics() const;
    void SetAudioVolume_Musics(float v);
    float AudioVolume_Dialogues() const;
    void SetAudioVolume_Dialogues(float v);
    float AudioVolume_Sfxs() const;
    void SetAudioVolume_Sfxs(float v);

    void RefreshAudioMixer();

    // 0..1 to the mixer's dB: linear from -80 dB (silent) to 0 dB; negative volumes are silent.
    static float VolumeToDb(float volume);

  private:
};
