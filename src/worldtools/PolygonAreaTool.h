#pragma once
// Measures a world-space outline: triangulates it (first ear found, strictly convex corners only)
// and sums the triangles' area. Only editing uses it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

class PolygonAreaTool : public engine::ClonableComponent<PolygonAreaTool> {
  public:
    std::vector<glm::vec3> points;  // world space
    std::vector<int> triangles;
    float area = 0.0f;

    void OnValidate() { Triangulate(); }
    void Triangulate();
    // True when no listed vertex other than a, b and c lies in the triangle ABC.
    bool NoPointInTriangle(const std::vector<int>& indices, int a, int b, int c, glm::vec3 A, glm::vec3 B,
                           glm::vec3 C) const;
    bool IsConvex(glm::vec3 a, glm::vec3 b, glm::vec3 c) const;
    static bool PointInTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c);
};
