#pragma once
// The page that comes up when the tank runs dry with no reserve left: the game freezes, and the
// player either buys an emergency refill for gems or goes back to the garage.
#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class GameObject;
}
class Fuel;

class UI_EmptyFuel : public engine::Component {
  public:
    engine::GameObject* Obj = nullptr;  // the page
    Fuel* fuel = nullptr;               // the car's tank; found through the car when unset
    // The emergency refill: litres for PriceGem gems. The scene sets both from the shop's data.
    int PriceGem = 1;
    float RefillLiters = 10;

    void Start() override;
    void Update() override;

    void Active();
    void OnGasClick();
    void OnMenuClick();

  private:
    void Bind(Fuel* f);

    engine::ScopedSubscription emptySub_;
    bool bound_ = false;
};
