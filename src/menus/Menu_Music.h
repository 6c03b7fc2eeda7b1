#pragma once
// The garage menu's music. One copy lives for the whole run (a scene loaded again brings a second,
// which hands over and goes): it plays while the menu is up and fades out when a drive starts.
#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class AudioSource;
}

class Menu_Music : public engine::Component, public engine::Singleton<Menu_Music> {
  public:
    engine::AudioSource* audioSource = nullptr;  // scene-set, on the same object
    float fadeSeconds = 1.5f;                    // real time, from full to silent when a drive starts

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // The menu is up again (a fresh "Control" after a drive): start from the top at full volume.
    void Resume();
    bool IsFading() const { return fading_; }

  private:
    float fullVolume_ = 1.0f;
    bool fading_ = false;
    bool driving_ = false;  // a drive started since the menu last came up
};
