#pragma once
// The horn button's sound: the player's chosen horn, picked when the drive starts; held down it
// plays from the start, let go it stops.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class CarHorn : public engine::Component {
  public:
    engine::AudioSource* Source = nullptr;
    // Turns a horn's sound name into a clip; the asset loader when unset.
    std::function<std::shared_ptr<const engine::AudioClip>(std::string_view sound)> soundLoader;

    void Start() override;

    void OnStartGame();
    void OnHornDown();
    void OnHornUp();

  private:
    engine::ScopedSubscription startSub_;
};
