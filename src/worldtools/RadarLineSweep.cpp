#include "worldtools/RadarLineSweep.h"

#include <algorithm>

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/physics.h"
#include "platform/time.h"
#include "worldtools/DebugLines.h"

RadarLineSweep::RadarLineSweep() = default;
RadarLineSweep::~RadarLineSweep() = default;

glm::vec3 RadarLineSweep::SweepDirection() const {
    return engine::Rotate(engine::AngleAxis(currentAngle, engine::kUp), engine::kForward);
}

void RadarLineSweep::Update() {
    currentAngle += rotationSpeed * engine::Time::deltaTime();
    if (currentAngle >= 360.0f) currentAngle -= 360.0f;

    const float now = static_cast<float>(engine::Time::time());
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform()->position(), SweepDirection(), hit, sweepDistance,
                                 detectionLayers))
        hitPoints.push_back({hit.point, now});
    std::erase_if(hitPoints, [&](const RadarHit& h) { return now - h.timestamp > hitPointLifetime; });

    if (debugDraw) {
        Draw();
    } else if (lines_) {
        lines_->Clear();
    }
}

void RadarLineSweep::Draw() {
    if (!lines_) lines_ = std::make_unique<DebugLines>(transform());
    const glm::vec3 origin = transform()->position();
    lines_->Begin();
    lines_->Line(origin, origin + SweepDirection() * sweepDistance, {0, 0, 1, 1});
    for (const RadarHit& h : hitPoints) lines_->Ring(h.point, 0.15f, {0, 1, 0, 1});
    lines_->End();
}
