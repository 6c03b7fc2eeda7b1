/*
 * Keeps the triangles and area in step with the outline. Triangulation runs on the local points,
 * while the area is taken from a world-space copy so that the object's scale counts.
 */
#include "worldtools/PolygonVisualizer.h"

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "worldtools/EarClipper.h"

void PolygonVisualizer::OnValidate() {
    // Only this path flattens; a direct call to Triangulate uses the heights as they are.
    for (auto& p : points) p.y = 0.0f;
    Triangulate();
}

void PolygonVisualizer::Triangulate() {
    EarClipper::Result r =
        EarClipper::Triangulate(points, EarClipper::Choice::SmallestEar, EarClipper::Corner::FlatAllowed);
    if (!r.complete) engine::Log::Warning("No valid ear found — polygon may be malformed.");
    triangles = std::move(r.triangles);
    std::vector<glm::vec3> world = points;
    if (const engine::Transform* t = transform())
        for (auto& p : world) p = t->TransformPoint(p);
    area = EarClipper::Area(world, triangles);
}

bool PolygonVisualizer::IsConvex(glm::vec3 a, glm::vec3 b, glm::vec3 c) const {
    return EarClipper::IsConvex(EarClipper::OutlinePlane(points), EarClipper::Corner::FlatAllowed, a, b, c);
}

bool PolygonVisualizer::PointInTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return EarClipper::PointInTriangle(p, a, b, c);
}
