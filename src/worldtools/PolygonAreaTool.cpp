/*
 * Hands the outline to EarClipper and keeps the triangle indices with their summed area. The
 * remaining methods expose the same clipper tests, with the same strict corner rule.
 */
#include "worldtools/PolygonAreaTool.h"

#include "platform/log.h"
#include "worldtools/EarClipper.h"

void PolygonAreaTool::Triangulate() {
    EarClipper::Result r =
        EarClipper::Triangulate(points, EarClipper::Choice::FirstEar, EarClipper::Corner::StrictlyConvex);
    // A warning does not end the update: triangles and area are still replaced by what the clipper
    // returned.
    if (!r.complete) engine::Log::Warning("Triangulation failed — possibly malformed polygon.");
    triangles = std::move(r.triangles);
    area = EarClipper::Area(points, triangles);
}

bool PolygonAreaTool::NoPointInTriangle(const std::vector<int>& indices, int a, int b, int c, glm::vec3 A,
                                        glm::vec3 B, glm::vec3 C) const {
    const int count = static_cast<int>(points.size());
    for (int i : indices) {
        // Corners are skipped by index, not position, so another vertex lying exactly on a corner
        // is still tested. Indices outside points are ignored.
        if (i == a || i == b || i == c || i < 0 || i >= count) continue;
        if (EarClipper::PointInTriangle(points[static_cast<std::size_t>(i)], A, B, C)) return false;
    }
    return true;
}

bool PolygonAreaTool::IsConvex(glm::vec3 a, glm::vec3 b, glm::vec3 c) const {
    return EarClipper::IsConvex(EarClipper::OutlinePlane(points), EarClipper::Corner::StrictlyConvex, a, b,
                                c);
}

bool PolygonAreaTool::PointInTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return EarClipper::PointInTriangle(p, a, b, c);
}
