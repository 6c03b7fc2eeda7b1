#include "cameras/CamSys.h"

#include <algorithm>

#include "vehicle/CarController.h"

void CamSys::Start() {}

void CamSys::FixedUpdate() {}

void CamSys::TriggerShake(float speed) {
    const CarController* car = CarController::Instance();
    const float top = car ? car->MaxSpeedWithNitro() : 0.0f;
    const float share = top > 0 ? std::clamp(speed / top, 0.0f, 1.0f) : 0.0f;
    _shakeTimer = _shakeDuration * share;
}
