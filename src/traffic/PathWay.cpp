/*
 * Gives a follower its next target by finding the nearest stored point in world space and stepping
 * once along the path.
 */
#include "traffic/PathWay.h"

#include <algorithm>
#include <limits>

#include "platform/object/game_object.h"
#include "platform/object/transform.h"

glm::vec3 PathWay::GetNearestPointBasedOnDirection(glm::vec3 position) const {
    const int n = static_cast<int>(points.size());
    if (n == 0) return position;
    const engine::Transform* t = transform();
    int nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < n; ++i) {
        const float d = glm::distance(t->TransformPoint(points[static_cast<std::size_t>(i)]), position);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    int next = nearest + (direction == Direction::Clockwise ? 1 : -1);
    // Stepping back from point 0 of 4 gives 3 on a loop and 0 on an open path.
    next = loop ? ((next % n) + n) % n : std::clamp(next, 0, n - 1);
    return t->TransformPoint(points[static_cast<std::size_t>(next)]);
}
