#pragma once
// Builds a flat renderable mesh from an outline (squares, pavements). Outlines drawn clockwise seen
// from above give an upward-facing mesh. No content uses it yet.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"
#include "platform/object/component.h"

class PolygonMeshGenerator : public engine::ClonableComponent<PolygonMeshGenerator> {
  public:
    std::vector<glm::vec3> points;  // local space
    bool generateMesh = true;
    std::shared_ptr<engine::Mesh> mesh;  // "Polygon Mesh", also handed to the object's MeshSlot
    float area = 0.0f;

    void OnValidate() { UpdateMesh(); }
    void UpdateMesh();
    std::vector<int> Triangulate(const std::vector<glm::vec3>& verts) const;
    static float CalculateArea(const std::vector<glm::vec3>& verts, const std::vector<int>& tris);
    bool IsConvex(glm::vec3 a, glm::vec3 b, glm::vec3 c) const;
    static bool PointInTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c);
};
