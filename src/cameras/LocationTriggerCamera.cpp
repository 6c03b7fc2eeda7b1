#include "cameras/LocationTriggerCamera.h"

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "cameras/CameraGuard.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "vehicle/CarController.h"

void LocationTriggerCamera::Awake() {
    if (auto* zone = GetComponent<engine::Collider>()) zone->SetIsTrigger(true);
}

void LocationTriggerCamera::Start() {
    if (unit) unit->SetActive(false);
}

void LocationTriggerCamera::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(CarController::kPlayerCarBodyTag)) return;
    carInside = true;
    CameraGuard::IsLocationCamActive = true;
    CamDirector::ActivateCamera(unit);
}

void LocationTriggerCamera::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(CarController::kPlayerCarBodyTag) || !carInside) return;
    carInside = false;
    CameraGuard::IsLocationCamActive = false;
    CamDirector::GoDefaultUnit();
}

void LocationTriggerCamera::OnDestroy() {
    // The guard is global and outlives the scene: a zone that goes while the car is inside (back to
    // the menu) must not leave the next drive's follow camera frozen.
    if (carInside) CameraGuard::IsLocationCamActive = false;
}
