#pragma once
// A camera-facing figure that never mirrors (signs, props): yaws towards the camera every frame.
// No content uses it yet.
#include "platform/object/component.h"

class CamUnit;

class Billboard_LookOnly : public engine::Component {
  public:
    float maxDistance = 10;
    CamUnit* current = nullptr;
    int frameConter = 0;  // kept for the figure's data; not used

    void Update() override;
    void Refresh() {}
};
