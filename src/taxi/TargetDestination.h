#pragma once
// A target that wanders: whenever the player reaches it, it moves on to another of its places.
#include <vector>

#include "platform/object/component.h"

namespace engine {
class Transform;
}

class TargetDestination : public engine::Component {
  public:
    engine::Transform* player = nullptr;
    std::vector<engine::Transform*> possibleDestinations;
    float reachThreshold = 1;
    engine::Transform* currentTarget = nullptr;

    void Start() override;
    void Update() override;

  private:
    void PickNext();
};
