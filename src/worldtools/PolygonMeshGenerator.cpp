/*
 * Turns the outline into a mesh whose vertices are the outline points themselves, so the clipper's
 * indices serve directly as mesh triangles. One mesh object is created on first use and refilled
 * in place, so whoever shares it sees each new shape.
 */
#include "worldtools/PolygonMeshGenerator.h"

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "worldtools/EarClipper.h"
#include "worldtools/MeshOutput.h"

void PolygonMeshGenerator::UpdateMesh() {
    // Leaves the previous mesh and area as they were.
    if (!generateMesh || points.size() < 3) return;
    if (!mesh) {
        mesh = std::make_shared<engine::Mesh>();
        mesh->name = "Polygon Mesh";
    }
    SetMeshOutput(MeshOutputOn(gameObject()), mesh);
    mesh->Clear();
    mesh->vertices = points;
    const std::vector<int> tris = Triangulate(points);
    mesh->SetTriangles(std::vector<std::uint32_t>(tris.begin(), tris.end()), 0);
    // Normals depend on the vertices and triangles set above.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    // Measured on local points, so the object's scale is not counted.
    area = CalculateArea(points, tris);
}

std::vector<int> PolygonMeshGenerator::Triangulate(const std::vector<glm::vec3>& verts) const {
    EarClipper::Result r =
        EarClipper::Triangulate(verts, EarClipper::Choice::SmallestEar, EarClipper::Corner::FlatAllowed);
    if (!r.complete) engine::Log::Warning("No valid ear found — polygon may be malformed.");
    // A member of a local is not moved implicitly on return; without the move the list would be
    // copied.
    return std::move(r.triangles);
}

float PolygonMeshGenerator::CalculateArea(const std::vector<glm::vec3>& verts, const std::vector<int>& tris) {
    return EarClipper::Area(verts, tris);
}

bool PolygonMeshGenerator::IsConvex(glm::vec3 a, glm::vec3 b, glm::vec3 c) const {
    return EarClipper::IsConvex(EarClipper::OutlinePlane(points), EarClipper::Corner::FlatAllowed, a, b, c);
}

bool PolygonMeshGenerator::PointInTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return EarClipper::PointInTriangle(p, a, b, c);
}
