#pragma once
// A building, wall or other solid thing that only reports crashes: the player's car body hitting it
// becomes a crash of the car (damage, shake, push-back); the obstacle itself does not react.
#include "platform/object/component.h"

class ObstacleCrashDetector : public engine::ClonableComponent<ObstacleCrashDetector> {
  public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
