/*
 * Chases a point that slides along the lane path. Each fixed step moves the object straight toward
 * the point, turns it that way, steers the rigidbody if there is one, and then advances the point.
 * pathT carries the progress from step to step.
 */
#include "traffic/Car2.h"

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "traffic/PathWay_CatmullRom.h"

void Car2::RemapReferences(const engine::CloneMap& map) {
    map(path);
}

void Car2::Start() {
    rb = GetComponent<engine::Rigidbody>();
    if (!path) engine::Log::Error(kNoPathLog);
}

void Car2::FixedUpdate() {
    if (!path || path->PointCount() < 2) return;
    const float dt = engine::Time::fixedDeltaTime();
    const float n = static_cast<float>(path->PointCount());
    engine::Transform* self = transform();
    const glm::vec3 pos = self->position();
    const glm::vec3 to = path->GetWorldPosition(pathT * n) - pos;
    const float len = glm::length(to);
    // Within 0.00001 of the target there is no usable direction: d stays zero and the rotation is
    // kept, which avoids a division by zero.
    const glm::vec3 d = len > 0.00001f ? to / len : glm::vec3(0.0f);

    self->SetPosition(pos + d * speed * dt);
    if (len > 0.00001f)
        self->SetRotation(engine::Slerp(self->rotation(), engine::LookRotation(d), dt * turnSpeed));

    if (rb && path->width > 0.0f) {
        // The direction is read as a point in the car's own frame; its sideways part, scaled to the
        // lane, becomes the sideways velocity in the world.
        const glm::vec3 local = self->InverseTransformPoint(d);
        glm::vec3 v = rb->velocity();
        v.x = engine::Clamp(local.x / path->width, -1.0f, 1.0f) * steeringSensitivity;
        rb->SetVelocity(v);
    }

    // At speed 5, step 0.02 and 10 points, pathT gains 0.01, so the look-up argument pathT * n
    // gains 0.1. Past 1 it restarts at 0 and drops the excess.
    pathT += speed * dt / n;
    if (pathT > 1.0f) pathT = 0.0f;
}
