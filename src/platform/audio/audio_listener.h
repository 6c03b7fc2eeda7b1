#pragma once
// Where the player hears from: the transform of the camera or the car. One is active at a time;
// the most recently enabled one wins, and a second active listener is logged once.
#include "platform/object/component.h"

namespace engine {

class AudioListener : public ClonableComponent<AudioListener> {
  public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
