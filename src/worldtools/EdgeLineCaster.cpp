/*
 * Casts a fan of rays from the object's position and draws the result. Update casts only when
 * BeginDraw hands it a drawing target, and Cast refills the one list that rays() also returns, so
 * each call replaces the last results.
 */
#include "worldtools/EdgeLineCaster.h"

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/physics.h"
#include "worldtools/DebugLines.h"

const std::vector<EdgeLineCaster::FanRay>& EdgeLineCaster::Cast() {
    rays_.clear();
    const glm::vec3 origin = transform()->position();
    for (int i = 0; i < numberOfLines; ++i) {
        const glm::vec3 dir = RandomDirection();
        engine::RaycastHit hit;
        // A miss is kept too, at full length, so the list has one entry per line.
        if (engine::Physics::Raycast(origin, dir, hit, maxDistance, detectionLayers))
            rays_.push_back({origin, hit.point, true});
        else
            rays_.push_back({origin, origin + dir * maxDistance, false});
    }
    return rays_;
}

void EdgeLineCaster::Update() {
    DebugLines* draw = BeginDraw();
    if (!draw) return;
    for (const FanRay& r : Cast()) {
        draw->Line(r.origin, r.end, r.hit ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1});
        if (r.hit) draw->Ring(r.end, 0.1f, {0, 1, 0, 1});
    }
    draw->End();
}
