#include "vehicle/CarController.h"

#include "core/PlayerSave.h"
#include "economy/DataBase_Car.h"
#include "platform/object/singleton.h"
#include "platform/object/transform.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarModel.h"

void CarController::Awake() {
    engine::ClaimSingleton(instance_, this);
    if (!_transform) _transform = transform();
}

void CarController::OnDestroy() {
    engine::ReleaseSingleton(instance_, this);
}

float CarController::accSpeed() const {
    if (!_carData) return 0;
    const float a = _carData->accSpeed;
    const CarConsumablesSettings* wear = _carModel ? _carModel->GetSettings() : nullptr;
    if (!wear) return a;
    return a - a * _carData->Oil_MaxSpeed_Rate * (1 - wear->oil) -
           a * _carData->Wire_MaxSpeed_Rate * (1 - wear->wire) -
           a * _carData->Tire_MaxSpeed_Rate * (1 - wear->tire);
}

float CarController::currentNitro() {
    return PlayerSave::GetFloat("NitroValue", 65.0f);
}

void CarController::SetCurrentNitro(float seconds) {
    PlayerSave::SetFloat("NitroValue", seconds);
}

// Driving, crashes and the deferred set-up land with the driving model.
void CarController::Start() {}
void CarController::Update() {}
void CarController::FixedUpdate() {}
void CarController::Nitor_Input(bool value) {
    isAcc = value;
}
void CarController::ActivateNitro() {}
void CarController::DeactivateNitro() {
    isNitroActive = false;
}
void CarController::CleanInput() {
    isAcc = isReverse = isRight = isLeft = isNitroActive = false;
}
void CarController::SetIsBlockByPassenger(bool value) {
    _isBlockByPassenger = value;
}
void CarController::Repair(bool active) {
    isRepairing = active;
}
void CarController::SetPosition(glm::vec3, glm::vec3) {}
void CarController::TriggerRampJump(glm::vec3) {}
void CarController::Slip(float) {}
void CarController::OnCrash(engine::GameObject*, glm::vec3, bool) {}
void CarController::SetTurnSpeed() {}
void CarController::ShowRepairCarTutorial() {}
glm::vec3 CarController::GetVelocity() const {
    return _motorRb ? _motorRb->velocity() : glm::vec3(0.0f);
}
glm::vec3 CarController::GetPos() const {
    return _transform ? _transform->position() : glm::vec3(0.0f);
}
engine::Transform* CarController::GetCameraTarget() const {
    return nullptr;
}
std::vector<glm::vec3> CarController::GetDoorWorldPositions() const {
    return {};
}
