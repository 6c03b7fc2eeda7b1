#include "vehicle/CarModel_Part.h"

#include "core/PlayerSave.h"
#include "economy/DataBase_Car.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/CarController.h"

std::string CarModel_Part::DroppedKey(const std::string& carId, const std::string& partName) {
    return "Car_" + carId + "_Part_" + partName + "_Dropped";
}

void CarModel_Part::Initialize() {
    // Awake and the model's own set-up may both ask; the pose must be taken only once, before any drop.
    if (initialized_) return;
    initialized_ = true;
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!mr) mr = GetComponent<engine::MeshRenderer>();
    engine::Transform* t = transform();
    parent = t->parent();
    originalPosition = t->localPosition();
    originalRotation = t->localRotation();
    if (rb) {
        rb->SetIsKinematic(true);
        rb->SetUseGravity(true);
    }
}

void CarModel_Part::Init(const std::string& carId) {
    Initialize();
    _carId = carId;
    gameObject()->SetActive(!IsDropped());
}

void CarModel_Part::ApplyColors(const BodyColorPreset& body, const WindowColorPreset& window) {
    if (!mr) return;
    // The body's three names exactly: the car shader reads "_GlassColor", and a block holding
    // anything but its per-instance colours keeps the part out of instanced batches.
    engine::MaterialPropertyBlock block;
    block.SetColor("_PrimaryColor", body.primary);
    block.SetColor("_SecondaryColor", body.secondary);
    block.SetColor("_GlassColor", window.color);
    mr->SetPropertyBlock(block);
}

void CarModel_Part::Drop(const std::string& carId) {
    gameObject()->SetActive(false);
    PlayerSave::SetBool(DroppedKey(carId, gameObject()->name()), true);
}

void CarModel_Part::Repair(const std::string& carId) {
    gameObject()->SetActive(true);
    PlayerSave::DeleteKey(DroppedKey(carId, gameObject()->name()));
}

void CarModel_Part::ResetToSpawnPosition() {
    Initialize();
    if (rb) {
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
        rb->SetIsKinematic(true);
    }
    engine::Transform* t = transform();
    t->SetParent(parent, false);
    t->SetLocalPosition(originalPosition);
    t->SetLocalRotation(originalRotation);
}

void CarModel_Part::JumpWithVelocity(glm::vec3 jumpForce) {
    if (!CarController::Instance()) return;
    Initialize();
    transform()->SetParent(nullptr, true);
    if (rb) {
        rb->SetIsKinematic(false);
        rb->AddForce(jumpForce, engine::ForceMode::Impulse);
    }
    SetIsDropped(true);
}

bool CarModel_Part::IsDropped() const {
    return PlayerSave::GetBool(DroppedKey(_carId, gameObject()->name()), false);
}

void CarModel_Part::SetIsDropped(bool) {
    // The stored flag only ever becomes true here; repair deletes it.
    PlayerSave::SetBool(DroppedKey(_carId, gameObject()->name()), true);
}

void CarModel_Part::RemapReferences(const engine::CloneMap& map) {
    map(mr, rb, parent);
}
