/*
 * Turns a hit by the player's car body into a crash report to the car, ignoring other objects and
 * doing nothing when no car exists.
 */
#include "street/ObstacleCrashDetector.h"

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "vehicle/CarController.h"

void ObstacleCrashDetector::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    if (!other || !other->CompareTag(CarController::kPlayerCarBodyTag)) return;
    CarController* car = CarController::Instance();
    if (!car) return;
    // Without contacts the body's own position stands in for the crash point.
    const glm::vec3 point =
        collision.contacts.empty() ? other->transform()->position() : collision.contacts[0].point;
    car->OnCrash(gameObject(), point, false);
}
