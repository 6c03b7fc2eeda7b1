#pragma once
// Development builds only: M fires 25 flying coins from TestPoint to the coin board and adds 25
// coins when they arrive; Z and X show and hide the wallet boards. Does nothing in release builds.
#include "platform/object/component.h"

namespace engine {
class Transform;
}

class TestCoin : public engine::Component {
  public:
    engine::Transform* TestPoint = nullptr;

    void Update() override;
    // The M key's action, for tests.
    void FireBurst();
};
