/*
 * Each frame turns the ray by the elapsed time, casts it, stamps a hit with the game time, drops
 * expired hits and then draws. A frame adds at most one hit.
 */
#include "worldtools/RadarLineSweep.h"

#include <algorithm>

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/physics.h"
#include "platform/time.h"
#include "worldtools/DebugLines.h"

// Defined here, where DebugLines is a complete type: the unique_ptr cannot destroy one known only
// by the header's forward declaration.
RadarLineSweep::RadarLineSweep() = default;
RadarLineSweep::~RadarLineSweep() = default;

glm::vec3 RadarLineSweep::SweepDirection() const {
    return engine::Rotate(engine::AngleAxis(currentAngle, engine::kUp), engine::kForward);
}

void RadarLineSweep::Update() {
    currentAngle += rotationSpeed * engine::Time::deltaTime();
    // One subtraction is enough while a frame turns less than a full circle: at 90 degrees per
    // second, 0.1 s adds 9.
    if (currentAngle >= 360.0f) currentAngle -= 360.0f;

    const float now = static_cast<float>(engine::Time::time());
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform()->position(), SweepDirection(), hit, sweepDistance,
                                 detectionLayers))
        hitPoints.push_back({hit.point, now});
    std::erase_if(hitPoints, [&](const RadarHit& h) { return now - h.timestamp > hitPointLifetime; });

    Draw();
}

void RadarLineSweep::Draw() {
    DebugLines* draw = BeginDebugDraw(lines_, debugDraw, transform());
    if (!draw) return;
    const glm::vec3 origin = transform()->position();
    draw->Line(origin, origin + SweepDirection() * sweepDistance, {0, 0, 1, 1});
    for (const RadarHit& h : hitPoints) draw->Ring(h.point, 0.15f, {0, 1, 0, 1});
    draw->End();
}
