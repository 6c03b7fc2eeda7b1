#pragma once
// A waiting passenger's luggage, put down beside him for the driver on foot to carry to the car.
#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class Passenger;

class Passenger_Bag : public engine::Component {
  public:
    static constexpr const char* kPlayerCharacterTag = "PlayerCharacter";

    engine::GameObject* obj = nullptr;  // the visible luggage with its trigger
    engine::Transform* _transform = nullptr;
    Passenger* CurrentPassenger = nullptr;
    engine::Event<Passenger*> OnPickUp;

    void Start() override;
    bool HasFrameHooks() const override { return false; }
    void OnTriggerEnter(engine::Collider& other) override;

    void Active(Passenger* passenger);
    void Deactive();
};
