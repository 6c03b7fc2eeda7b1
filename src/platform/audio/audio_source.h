#pragma once
// A sound emitter on an object. Settings are plain fields, read into the device every frame (and at
// once by Play); the object's world position is followed for 3D sounds. Disabling the component or
// its object stops it; playOnAwake plays the clip whenever it is enabled with a clip set.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/object/component.h"

namespace engine {

class AudioSource : public ClonableComponent<AudioSource> {
  public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);  // a copy starts silent
    ~AudioSource() override;

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed; 0 holds the sound still
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;   // 0 = 2D, 1 = fully 3D
    float minDistance = 1.0f;    // full volume up to here
    float maxDistance = 500.0f;  // no further attenuation beyond here
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    // Plays `clip` from the start (or from a time set while stopped); restarts a playing one.
    void Play();
    // Stops the clip and any one-shots of this source.
    void Stop();
    void Pause();
    void UnPause();
    // Plays another clip over whatever this source plays, with this source's settings; isPlaying
    // and time do not see it.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);

    // True while the clip plays (false when paused, stopped or ended).
    bool isPlaying() const;
    // Seconds into the clip; setting it while stopped sets where the next Play starts.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;

  private:
    AudioSystem::VoiceRef voice_;
    float startTime_ = 0.0f;
    bool paused_ = false;
};

}  // namespace engine
