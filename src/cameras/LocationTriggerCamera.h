#pragma once
// A zone with its own fixed camera: while the player's car is inside, that camera has the screen and
// the follow camera stands still.
#include "platform/object/component.h"

class CamUnit;

class LocationTriggerCamera : public engine::Component {
  public:
    CamUnit* unit = nullptr;
    bool carInside = false;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;
};
