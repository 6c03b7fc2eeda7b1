#pragma once
// CPU-side mesh: vertex attributes plus one triangle list per sub-mesh (one material each).
//
// Winding: a triangle's front is the side from which its corners a, b, c run clockwise, as in the
// left-handed engines whose frame we follow; in our x right, y up, z forward frame that makes the
// front normal normalize(cross(b - a, c - a)).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/math/bounds.h"

namespace engine {

class Mesh {
  public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
    std::vector<std::vector<std::uint32_t>> submeshes;
    Bounds bounds;

    int SubMeshCount() const { return static_cast<int>(submeshes.size()); }
    // Drops or adds (empty) sub-meshes; negative counts are treated as 0.
    void SetSubMeshCount(int count);
    // Replaces one sub-mesh's triangles, adding sub-meshes up to that index. Refuses (error log,
    // mesh unchanged) an index count that is not a multiple of 3, an index past the vertices or a
    // negative sub-mesh.
    bool SetTriangles(std::vector<std::uint32_t> indices, int submesh, bool calculateBounds = true);
    // Empty for a sub-mesh that does not exist.
    const std::vector<std::uint32_t>& GetTriangles(int submesh) const;
    // Triangles over all sub-meshes.
    std::size_t TriangleCount() const;

    // Smooth normals: each vertex gets the area-weighted sum of its triangles' face normals.
    void RecalculateNormals();
    void RecalculateBounds();
    void Clear();  // everything but the name
    bool Validate(std::string* why = nullptr) const;

    // Moves on whenever the mesh changes, so the renderer knows to upload it again. The methods
    // above do it themselves; code that edits the vectors directly calls MarkModified(). Versions
    // are unique across all meshes, so a mesh assigned from another never keeps a version that
    // stood for different contents.
    std::uint64_t version() const { return version_; }
    void MarkModified() { version_ = NextVersion(); }

  private:
    static std::uint64_t NextVersion();
    std::uint64_t version_ = NextVersion();
};

}  // namespace engine
