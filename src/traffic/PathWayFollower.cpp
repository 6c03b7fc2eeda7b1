/*
 * Drives a body towards one path point at a time. Start picks the first target, and each physics
 * step casts a ray towards it, chooses a velocity by blockBehavior, pushes and turns the body,
 * then picks a new target once the old one is within reachOffset. Without a first target the step
 * does nothing.
 */
#include "traffic/PathWayFollower.h"

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "traffic/PathWay.h"

void PathWayFollower::RemapReferences(const engine::CloneMap& map) {
    map(pathWay);
}

void PathWayFollower::Start() {
    rb = GetComponent<engine::Rigidbody>();
    if (!pathWay || pathWay->points.size() < 2) return;
    currentTarget = pathWay->GetNearestPointBasedOnDirection(transform()->position());
    hasTarget = true;
}

bool PathWayFollower::Cast(glm::vec3 origin, glm::vec3 direction, float length) {
    return engine::Physics::Raycast(origin, direction, hit_, length, obstacleLayer,
                                    engine::QueryTriggerInteraction::Ignore);
}

void PathWayFollower::FixedUpdate() {
    if (!hasTarget || !rb || !pathWay || pathWay->points.size() < 2) return;
    const float dt = engine::Time::fixedDeltaTime();
    const glm::vec3 pos = rb->position();
    glm::vec3 d = currentTarget - pos;
    // Height is ignored, so a target above or below the body can still be reached.
    d.y = 0.0f;
    const float dist = glm::length(d);
    d = dist > 0.00001f ? d / dist : glm::vec3(0.0f);

    const glm::vec3 origin = pos + engine::kUp * 0.5f;
    const bool blocked = Cast(origin, d, obstacleDetectionDistance);
    glm::vec3 v(0.0f);
    switch (blockBehavior) {
        case BlockBehavior::Rage:
            v = d * (blocked ? rageSpeed : maxSpeed);
            break;
        case BlockBehavior::Stop:
            v = blocked ? glm::vec3(0.0f) : d * maxSpeed;
            break;
        case BlockBehavior::Avoid:
            if (!blocked) {
                v = d * maxSpeed;
                break;
            }
            {
                const glm::vec3 r = engine::RightOf(d);
                const bool rightHit = Cast(origin, r, 1.0f);
                const bool leftHit = Cast(origin, -r, 1.0f);
                if (rightHit && leftHit) break;  // boxed in: stand still
                // Turns away from a hit on the right, otherwise goes right. d and r are unit
                // vectors at right angles, so their sum is about 1.41 long and must be normalised
                // to keep the speed at maxSpeed.
                const glm::vec3 steer = rightHit ? d - r : d + r;
                const float len = glm::length(steer);
                v = (len > 0.00001f ? steer / len : glm::vec3(0.0f)) * maxSpeed;
            }
            break;
    }

    glm::vec3 change = v - rb->velocity();
    // Leaves vertical motion to the physics. The cap below means that going from 12 m/s forward to
    // 5 backward, a change of 17, gets only 10 in this step when brakeSpeed is 10.
    change.y = 0.0f;
    rb->AddForce(engine::ClampMagnitude(change, brakeSpeed), engine::ForceMode::VelocityChange);

    if (glm::dot(v, v) > 0.0f) {
        engine::Transform* self = transform();
        self->SetRotation(engine::Slerp(self->rotation(), engine::LookRotation(v), dt * 5.0f));
    }

    // The search starts from the body, not the old target; when the point just reached is the
    // nearest, the one after it is chosen.
    if (dist <= reachOffset) currentTarget = pathWay->GetNearestPointBasedOnDirection(pos);
}
