/*
 * Steers a car towards an aim point that slides along a spline lane. Start finds the nearest
 * progress and a random sideways offset; until that succeeds the physics and frame callbacks do
 * nothing. Each physics step turns progress into a direction, casts the rays, brakes the body and
 * stores the wanted velocity in dd, which LateUpdate then eases the body towards. Progress
 * advances only while the body is near the aim, so the aim does not run away from a blocked car.
 */
#include "traffic/PathFollower_CatmullRom.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/time.h"
#include "traffic/CarSensor.h"
#include "traffic/CatmullRomUtility.h"
#include "traffic/PathWay_CatmullRom.h"

namespace {

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

void PathFollower_CatmullRom::RemapReferences(const engine::CloneMap& map) {
    map(pathWay, Sensor);
}

void PathFollower_CatmullRom::Start() {
    rb = GetComponent<engine::Rigidbody>();
    if (!Sensor) engine::Log::Error("[PathFollower_CatmullRom] No Sensor assigned.");
    // Without a body or two points initialized stays false and the later callbacks return at once.
    // A missing sensor is only logged, as the step tests it before use.
    if (!rb || !pathWay || pathWay->PointCount() < 2) return;
    progress = FindNearestProgress(rb->position());
    const float half = pathWay->width * 0.5f;
    lateralOffset = engine::Random::Range(-half, half);
    initialized = true;
}

// With 5 points, index -1 becomes 4 on a loop and 0 on an open path. The added n is needed because
// % keeps the sign of a negative index.
int PathFollower_CatmullRom::ClampIndex(int index) const {
    const int n = pathWay ? pathWay->PointCount() : 0;
    if (n <= 0) return 0;
    if (pathWay->loop) return ((index % n) + n) % n;
    return std::clamp(index, 0, n - 1);
}

float PathFollower_CatmullRom::FindNearestProgress(glm::vec3 position) const {
    if (!pathWay) return 0.0f;
    const auto& pts = pathWay->points_a();
    const int n = static_cast<int>(pts.size());
    if (n == 0) return 0.0f;
    const engine::Transform* t = pathWay->transform();
    float best = std::numeric_limits<float>::infinity();
    float result = 0.0f;
    // An open path has no segment from its last point back to its first: its pieces end at point
    // n - 1, which the last segment's u = 1 sample already covers.
    const int segments = pathWay->loop ? n : std::max(n - 1, 1);
    for (int i = 0; i < segments; ++i) {
        const glm::vec3 p0 = pts[static_cast<std::size_t>(ClampIndex(i - 1))];
        const glm::vec3 p1 = pts[static_cast<std::size_t>(i)];
        const glm::vec3 p2 = pts[static_cast<std::size_t>(ClampIndex(i + 1))];
        const glm::vec3 p3 = pts[static_cast<std::size_t>(ClampIndex(i + 2))];
        for (int k = 0; k <= 10; ++k) {
            const float u = static_cast<float>(k) * 0.1f;
            const glm::vec3 w =
                t->TransformPoint(CatmullRomUtility::GetCatmullRomPosition(u, p0, p1, p2, p3));
            const glm::vec3 d = w - position;
            // Squared distances order the samples just as well without a square root. A nearest
            // sample at i = 3, k = 4 gives progress 3.4.
            const float d2 = glm::dot(d, d);
            if (d2 < best) {
                best = d2;
                result = static_cast<float>(i) + u;
            }
        }
    }
    return result;
}

void PathFollower_CatmullRom::ApplyBraking() {
    if (!rb) return;
    // With brakeSpeed 10 and a 0.02 s step k is 0.2, so 5 m/s drops to 4. The clamp keeps a large
    // brakeSpeed from reversing the car.
    const float k = engine::Clamp01(engine::Time::fixedDeltaTime() * brakeSpeed);
    rb->SetVelocity(rb->velocity() * (1.0f - k));
}

void PathFollower_CatmullRom::StartLaneChange() {
    isChangingLane = true;
    const float half = pathWay ? pathWay->width * 0.5f : 0.0f;
    const float target = lateralOffset > 0.0f ? -half : half;
    lateralOffset = engine::MoveTowards(lateralOffset, target, engine::Time::fixedDeltaTime());
    if (std::abs(lateralOffset) >= half) isChangingLane = false;
}

bool PathFollower_CatmullRom::Cast(glm::vec3 origin, glm::vec3 direction, float length) {
    // Trigger volumes (the sensor's own among them) are not obstacles.
    return engine::Physics::Raycast(origin, direction, hit_, length, obstacleLayer,
                                    engine::QueryTriggerInteraction::Ignore);
}

// The right ray is cast only when the left one is clear, so a call brakes and logs at most once.
bool PathFollower_CatmullRom::RaycastForCorners(glm::vec3 rayOrigin, glm::vec3 flatDirection) {
    const glm::vec3 left =
        engine::Rotate(engine::AngleAxis(-cornerDetectionAngle, engine::kUp), flatDirection);
    if (Cast(rayOrigin, left, cornerRayLength)) {
        engine::Log::Info(kLeftCornerLog);
    } else {
        const glm::vec3 right =
            engine::Rotate(engine::AngleAxis(cornerDetectionAngle, engine::kUp), flatDirection);
        if (!Cast(rayOrigin, right, cornerRayLength)) return false;
        engine::Log::Info(kRightCornerLog);
    }
    ApplyBraking();
    return true;
}

bool PathFollower_CatmullRom::RaycastForSides(glm::vec3 rayOrigin) {
    // The side rays follow the body's own heading, while the corner rays are turned from the
    // direction of travel.
    const glm::vec3 right = transform()->right();
    if (Cast(rayOrigin, -right, sideDetectionDistance)) {
        engine::Log::Info(kLeftSideLog);
    } else {
        if (!Cast(rayOrigin, right, sideDetectionDistance)) return false;
        engine::Log::Info(kRightSideLog);
    }
    ApplyBraking();
    return true;
}

void PathFollower_CatmullRom::FixedUpdate() {
    if (!initialized || !rb || !pathWay || pathWay->PointCount() < 2) return;
    const float dt = engine::Time::fixedDeltaTime();
    engine::Transform* self = transform();
    const glm::vec3 pos = rb->position();

    const glm::vec3 aim = pathWay->GetWorldPosition(progress);
    const glm::vec3 tangent = pathWay->GetTangent(progress);
    const glm::vec3 lane = aim + engine::RightOf(tangent) * lateralOffset;

    glm::vec3 d = Flat(lane - pos);
    if (prioritizeLaneAlignment) {
        const glm::vec3 s = Flat(pathWay->GetWorldPosition(std::floor(progress)) - pos);
        // With strength 2 and a 0.02 s step, 4 % of the way towards the segment's starting control
        // point is mixed in.
        d += (s - d) * engine::Clamp01(laneAlignmentStrength * dt);
    }
    // The length is kept before normalising because the reach test at the end needs it.
    const float dist = glm::length(d);
    d = dist > 0.00001f ? d / dist : glm::vec3(0.0f);

    const glm::vec3 origin = pos + engine::kUp * blockRayOffsetY + self->right() * blockRayOffsetX +
                             self->forward() * blockRayOffsetZ;
    isBlocked = Cast(origin, d, obstacleDetectionDistance);
    const bool veryClose = obstacleDetectionDistance <= veryCloseObstacleDistance;

    // Stops at the first reason found; the corner and side checks have braked by themselves already.
    if ((isBlocked && veryClose) || RaycastForCorners(origin, d) || RaycastForSides(origin) ||
        (Sensor && Sensor->IsBlock()))
        ApplyBraking();

    if (stopOnCloseObstacle && isBlocked && veryClose) {
        ApplyBraking();
        // Returning here skips steering and progress, so the aim point does not move in such a
        // step.
        return;
    }

    glm::vec3 v(0.0f);
    switch (blockBehavior) {
        case BlockBehavior::Rage:
            v = d * (isBlocked ? rageSpeed : maxSpeed);
            break;
        case BlockBehavior::Avoid:
            if (isBlocked && !isChangingLane) {
                StartLaneChange();
            } else {
                v = d * maxSpeed;
            }
            break;
        case BlockBehavior::Stop:
            // The target is a share of the current velocity: at 5 m/s and a factor of 0.9 it is
            // 4.5, and it shrinks as the body slows.
            v = isBlocked ? rb->velocity() * blockBrakeFactor : d * maxSpeed;
            break;
    }
    dd = v;

    // A near-zero v has no direction to look along, and the speed test keeps a standing car from
    // turning on the spot.
    if (glm::dot(v, v) >= 1e-10f && glm::length(rb->velocity()) > 0.2f) {
        const glm::quat current = self->rotation();
        glm::quat target = engine::LookRotation(v);
        // At 45 degrees per second and a 0.02 s step the target is at most 0.9 degrees away, and
        // the Nlerp covers 12 % of that.
        const float maxTurn = maxSteeringAngle * dt;
        if (limitSteering && engine::Angle(current, target) > maxTurn)
            target = engine::RotateTowards(current, target, maxTurn);
        self->SetRotation(engine::Nlerp(current, target, dt * 6.0f));
    }

    if (dist <= reachOffset) {
        // The added 0.1 keeps the aim creeping forward when the body stands still within reach. At
        // 5 m/s and a 0.02 s step progress grows by 0.102, so 4.95 on a loop of 5 points wraps to
        // 0.052; an open path holds at its last point.
        progress += dt * (glm::length(rb->velocity()) + 0.1f);
        const float n = static_cast<float>(pathWay->PointCount());
        progress = pathWay->loop ? std::fmod(progress, n) : std::min(progress, n - 1.0f);
    }
}

void PathFollower_CatmullRom::LateUpdate() {
    if (!initialized || !rb) return;
    // A 0.02 s frame closes 6 % of the gap to dd; the clamp stops a frame longer than a third of a
    // second from overshooting it.
    const float k = engine::Clamp01(engine::Time::deltaTime() * 3.0f);
    rb->SetVelocity(rb->velocity() + (dd - rb->velocity()) * k);
}
