#include "traffic/SimplePathFollower.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "traffic/PathWay_CatmullRom.h"

void SimplePathFollower::RemapReferences(const engine::CloneMap& map) {
    map(path);
}

void SimplePathFollower::Start() {
    rb = GetComponent<engine::Rigidbody>();
    if (!path) {
        engine::Log::Error(kNoPathLog);
        return;
    }
    targetPoint = path->GetWorldPosition(0.0f);
    ready_ = true;
}

bool SimplePathFollower::Cast(glm::vec3 origin, glm::vec3 direction, float length) {
    return engine::Physics::Raycast(origin, direction, hit_, length, obstacleLayer,
                                    engine::QueryTriggerInteraction::Ignore);
}

void SimplePathFollower::SlowDown(float dt) {
    currentSpeed = std::max(currentSpeed - brakeForce * dt, 0.0f);
}

void SimplePathFollower::Update() {
    if (!ready_ || !rb || !path || path->PointCount() < 2) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform* self = transform();
    const glm::vec3 pos = self->position();
    const glm::vec3 fwd = self->forward();

    const glm::vec3 toTarget = targetPoint - pos;
    const float toTargetLen = glm::length(toTarget);
    const glm::vec3 dir = toTargetLen > 0.00001f ? toTarget / toTargetLen : glm::vec3(0.0f);
    currentSteering = engine::Clamp(steeringSensitivity * (dir.x * fwd.z - dir.z * fwd.x), -1.0f, 1.0f);

    if (toTargetLen < 1.0f) {
        currentPathIndex = (currentPathIndex + 1) % path->PointCount();
        targetPoint = path->GetWorldPosition(static_cast<float>(currentPathIndex));
    }

    if (Cast(pos, fwd, rayLength)) {
        SlowDown(dt);
    } else {
        currentSpeed = std::min(currentSpeed + acceleration * dt, maxSpeed);
    }

    rb->SetVelocity(fwd * currentSpeed);
    const glm::vec3 look = targetPoint - pos;
    if (glm::dot(look, look) > 1e-10f)
        self->SetRotation(
            engine::Slerp(self->rotation(), engine::LookRotation(look), dt * steeringSensitivity));

    // Only between the lane's walls, with room on at least one side, may it keep its speed.
    const glm::vec3 right = self->right();
    const bool rightHit = Cast(pos, right, checkDistance);
    const float rightDistance = hit_.distance;
    const bool leftHit = Cast(pos, -right, checkDistance);
    const float leftDistance = hit_.distance;
    const float half = path->width * 0.5f;
    if (!(rightHit && leftHit && (rightDistance > half || leftDistance > half))) SlowDown(dt);
}
