#pragma once
// The car radio: silent until the first drive starts, then one track of the player's music after
// another, a fresh pick each time one ends. Voice lines can duck it for a moment.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class RadioPlayer : public engine::Component {
  public:
    static RadioPlayer* Instance() { return _refrence; }

    engine::AudioSource* AudioSource = nullptr;  // scene-set
    // A catalogue clip name ("Music/RadioTehran") to its sound; unset, the Ogg file of that name
    // under the assets folder.
    std::function<std::shared_ptr<const engine::AudioClip>(std::string_view clip)> clipLoader;
    float retrySeconds = 5.0f;      // real time before trying again after a track that would not load
    float duckVolume = 0.3f;        // of the radio's own volume, while a voice line plays
    float duckFadeSeconds = 0.25f;  // real time into and out of the dip

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    bool IsActive() const { return isActive_; }
    void Active() { isActive_ = true; }
    void Deactive() { isActive_ = false; }
    // Plays a random available track, avoiding the last one when another is available; silent
    // with none.
    void FindNewMusic();
    // Dips the radio for `seconds` of real time (a voice line of that length); overlapping calls
    // keep it down until the last one ends.
    void Duck(float seconds);
    float DuckGain() const { return duckGain_; }
    // The catalogue name of the track on air, empty when silent.
    const std::string& CurrentTrack() const { return current_; }

  private:
    static inline RadioPlayer* _refrence = nullptr;
    bool isActive_ = false;
    float baseVolume_ = 1.0f;
    float duckLeft_ = 0.0f;
    float duckGain_ = 1.0f;
    float retryLeft_ = 0.0f;
    std::string current_;
    engine::ScopedSubscription onStart_;
};
