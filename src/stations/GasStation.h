#pragma once
// A gas station's forecourt trigger: the player's car driving in opens the pump page.
#include <string>

#include "platform/object/component.h"

class UI_GasStationPage;

class GasStation : public engine::Component {
  public:
    float fuelAmount = 100;      // kept for the record; not read
    std::string carTag = "Car";  // the scene sets the player car body's tag
    UI_GasStationPage* Page = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;
    bool HasFrameHooks() const override { return false; }
};
