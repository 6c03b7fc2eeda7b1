#pragma once
// The speech bubble over a fare who calls for the taxi: when a figure says its TaxiRequest line, a
// small Persian bubble follows that figure on screen for a couple of seconds. One bubble for all
// figures: a new call moves it to the newest caller.
#include <string>

#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
class Text;
}  // namespace engine

class NpcPawn;

namespace content {

class PassengerCallOut : public engine::Component {
  public:
    engine::Camera* camera = nullptr;      // the view the bubble is placed in; Camera::main() if none
    engine::GameObject* bubble = nullptr;  // shown while a call lasts; anchored at the caller's head
    engine::Text* label = nullptr;
    float showSeconds = 2.0f;
    float headHeight = 2.8f;  // metres above the figure's feet: over his icons

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // What the bubble follows now (null when hidden).
    const engine::Transform* caller() const { return caller_; }
    float remaining() const { return remaining_; }

  private:
    void Heard(const NpcPawn& pawn);
    engine::ScopedSubscription said_;
    const engine::Transform* caller_ = nullptr;
    float remaining_ = 0.0f;
};

// The bubble under canvas (a screen-space canvas laid out for 1280 x 720), hidden; its component is
// on the returned object.
PassengerCallOut* BuildCallOut(engine::GameObject* canvas);

}  // namespace content
