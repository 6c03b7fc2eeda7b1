#pragma once
// Ear clipping shared by the polygon tools (PolygonVisualizer, PolygonMeshGenerator, PolygonAreaTool).
//
// The corner test is made in the outline's own plane (the axis plane that the outline's Newell normal
// points out of) and against the outline's own winding, so horizontal outlines (y = 0) triangulate
// correctly in either winding; a test on fixed x-y coordinates would see every horizontal corner as
// flat and clip reflex corners, covering ground outside the outline.
//
// Each pass clips one corner, so the work ends by itself after n - 3 passes; there is no pass cap that
// would cut large outlines short.
#include <span>
#include <vector>

#include <glm/glm.hpp>

class EarClipper {
  public:
    enum class Choice {
        SmallestEar,  // the ear with the smallest sum of squared sides; the first in list order on ties
        FirstEar,     // the first ear in list order
    };
    enum class Corner {
        FlatAllowed,  // flat (collinear) corners count as convex
        StrictlyConvex,
    };

    struct Result {
        std::vector<int> triangles;  // three corner indices per triangle
        bool complete = true;        // false when no ear was left before the outline was used up
    };

    // Barycentric containment, with the point projected onto the triangle's plane. Edges at u = 0 and
    // w = 0 count as inside, the edge u + w = 1 does not.
    static bool PointInTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c);

    // The outline's plane: which axis to drop (0 x, 1 y, 2 z) and the winding sign seen along it
    // (+1, -1, or 0 for an outline with no area).
    struct Plane {
        int axis = 1;
        float winding = 0.0f;
    };
    static Plane OutlinePlane(std::span<const glm::vec3> points);
    // The turn of the corner cur between prev and next, measured along the plane's axis and signed so
    // that a convex corner of the outline gives a positive value (0 when flat).
    static float CornerTurn(const Plane& plane, glm::vec3 prev, glm::vec3 cur, glm::vec3 next);
    static bool IsConvex(const Plane& plane, Corner rule, glm::vec3 prev, glm::vec3 cur, glm::vec3 next);

    static Result Triangulate(std::span<const glm::vec3> points, Choice choice, Corner rule);

    // Sum of the triangles' 3D areas; triangles with an index out of range are skipped.
    static float Area(std::span<const glm::vec3> points, std::span<const int> triangles);
};
