/*
 * Each frame casts a ray straight down from its own object and eases the child wheel's local
 * height towards the ground found, or back to the start pose when none is in reach.
 */
#include "vehicle/WheelGroundFollower.h"

#include <algorithm>

#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/physics.h"
#include "platform/time.h"

void WheelGroundFollower::Start() {
    wheelRadiusVector = glm::vec3(0.0f, wheelRadius, 0.0f);
    if (Child) initPos = Child->localPosition();
}

void WheelGroundFollower::Update() {
    if (!Child) return;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform()->position(), glm::vec3(0, -1, 0), hit, 2.0f * wheelRadius,
                                 groundLayer)) {
        // With radius 0.1 the ray is 0.2 long; a hit at 0.07 puts the wheel at local height 0.03,
        // one at 0.15 at -0.05.
        const glm::vec3 local = Child->localPosition();
        // The wheel centre sits one radius above the ground it found.
        lp = glm::vec3(local.x, wheelRadius - hit.distance, local.z);
    } else {
        lp = initPos;
    }
    // Without the clamp, a frame longer than 1/15 s would overshoot the target.
    const float f = std::clamp(15.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
    Child->SetLocalPosition(Child->localPosition() + (lp - Child->localPosition()) * f);
}

glm::vec3 WheelGroundFollower::GetYForTire() const {
    return Child ? Child->position() - wheelRadiusVector : glm::vec3(0.0f);
}

void WheelGroundFollower::RemapReferences(const engine::CloneMap& map) {
    map(Child);
}
