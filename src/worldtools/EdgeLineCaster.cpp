#include "worldtools/EdgeLineCaster.h"

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "worldtools/DebugLines.h"

EdgeLineCaster::EdgeLineCaster() = default;
EdgeLineCaster::~EdgeLineCaster() = default;

const std::vector<EdgeLineCaster::FanRay>& EdgeLineCaster::Cast() {
    rays_.clear();
    const glm::vec3 origin = transform()->position();
    const glm::vec3 forward = transform()->forward();
    for (int i = 0; i < numberOfLines; ++i) {
        const float yaw = engine::Random::Range(minAngle, maxAngle);
        const glm::vec3 dir = engine::Rotate(engine::AngleAxis(yaw, engine::kUp), forward);
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(origin, dir, hit, maxDistance, detectionLayers))
            rays_.push_back({origin, hit.point, true});
        else
            rays_.push_back({origin, origin + dir * maxDistance, false});
    }
    return rays_;
}

void EdgeLineCaster::Update() {
    if (!debugDraw) {
        if (lines_) lines_->Clear();
        return;
    }
    Cast();
    if (!lines_) lines_ = std::make_unique<DebugLines>(transform());
    lines_->Begin();
    for (const FanRay& r : rays_) {
        if (r.hit) {
            lines_->Line(r.origin, r.end, {0, 1, 0, 1});
            lines_->Ring(r.end, 0.1f, {0, 1, 0, 1});
        } else {
            lines_->Line(r.origin, r.end, {1, 0, 0, 1});
        }
    }
    lines_->End();
}
