#pragma once
// Outline of a flat area (pedestrian areas read it during play), with its triangulation and area.
// No content uses it yet.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

class PolygonVisualizer : public engine::ClonableComponent<PolygonVisualizer> {
  public:
    std::vector<glm::vec3> points;  // local space, in order; heights are kept at 0
    std::vector<int> triangles;
    float area = 0.0f;  // m², measured in world space

    // After an edit: flattens the outline and triangulates it again.
    void OnValidate();
    // Refills triangles (smallest ear first) and measures the area of what was found.
    void Triangulate();
    bool IsConvex(glm::vec3 a, glm::vec3 b, glm::vec3 c) const;
    static bool PointInTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c);
};
