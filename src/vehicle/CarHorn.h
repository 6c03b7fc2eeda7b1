#pragma once
// The horn button's sound: the player's chosen horn, picked when the drive starts; held down it
// plays from the start, let go it stops.
#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class AudioSource;
}

class CarHorn : public engine::Component {
  public:
    engine::AudioSource* Source = nullptr;

    void Start() override;

    void OnStartGame();
    void OnHornDown();
    void OnHornUp();

  private:
    engine::ScopedSubscription startSub_;
};
