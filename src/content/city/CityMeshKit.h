#pragma once
// Low-poly geometry for the city's models: flat-shaded boxes, prisms, domes and cones with their
// colours in the vertices, so a whole building is one mesh drawn with one shared material.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace content {

class CityMeshKit {
  public:
    enum Face : unsigned {
        kPosX = 1u,
        kNegX = 2u,
        kPosY = 4u,
        kNegY = 8u,
        kPosZ = 16u,
        kNegZ = 32u,
        kAllButBottom = 1u | 2u | 4u | 16u | 32u,
    };

    // A flat quad; the corners go round its edge in either order, normal says which side is front.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec4 colour);
    // The same with texture coordinates at its corners; the mesh then carries uvs, and every other
    // vertex has the default uv.
    void TexturedQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec4 colour,
                      glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC, glm::vec2 uvD);
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal, glm::vec4 colour);
    void Box(glm::vec3 min, glm::vec3 max, glm::vec4 colour, unsigned faces = kAllButBottom);
    // An upright n-sided prism, its top closed (bottom open).
    void Prism(glm::vec3 baseCentre, float radius, float height, int sides, glm::vec4 colour,
               float twist = 0.0f);
    // A cone (or a pyramid with few sides) standing on baseCentre.
    void Cone(glm::vec3 baseCentre, float radius, float height, int sides, glm::vec4 colour,
              float twist = 0.0f);
    // The upper half of a sphere, flat-shaded in rings; pointed lifts the top into an onion tip.
    void Dome(glm::vec3 centre, float radius, int sides, int rings, glm::vec4 colour, float pointed = 0.0f);
    // Another mesh's triangles moved by m (sub-mesh 0 only; colours white when it has none). Its uvs
    // are kept for a textured kit, not enough to make one.
    void Append(const engine::Mesh& mesh, const glm::mat4& m, glm::vec4 tint = glm::vec4(1.0f));
    // One sub-mesh of another mesh, with only the vertices it uses.
    void AppendSubMesh(const engine::Mesh& mesh, int submesh, glm::vec4 tint);
    // Another kit's triangles as they are, their colours multiplied by tint.
    void Append(const CityMeshKit& kit, glm::vec4 tint = glm::vec4(1.0f));

    // The uv of every vertex added from now on without one; the mesh then carries uvs. Pointed at a
    // white texel of a texture atlas, it keeps the vertex colours as they are.
    void SetDefaultUv(glm::vec2 uv);

    bool Empty() const { return vertices_.empty(); }
    std::size_t VertexCount() const { return vertices_.size(); }
    std::size_t TriangleCount() const { return indices_.size() / 3; }
    std::shared_ptr<engine::Mesh> Build(std::string name) const;
    // The same, moving the kit's lists into the mesh instead of copying them; the kit is left empty.
    std::shared_ptr<engine::Mesh> Take(std::string name);

  private:
    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec4 colour,
                 glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC, glm::vec2 uvD);

    std::vector<glm::vec3> vertices_, normals_;
    std::vector<glm::vec2> uvs_;
    glm::vec2 defaultUv_{0.0f};
    bool textured_ = false;
    std::vector<glm::vec4> colours_;
    std::vector<std::uint32_t> indices_;
};

// A new object under `parent` named `name`, drawing the kit's mesh (built under the same name) with
// `material`.
engine::GameObject* MeshObject(const char* name, engine::Transform* parent, const CityMeshKit& kit,
                               const std::shared_ptr<engine::Material>& material);

}  // namespace content
