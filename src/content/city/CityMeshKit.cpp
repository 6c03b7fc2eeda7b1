/*
 * Gathers triangles into position, normal, colour and uv lists plus one index list, then copies or
 * moves them into an engine mesh. The box, prism, cone and dome code splits its shape into flat
 * faces and passes them to Triangle or Quad, which give every face its own vertices so that edges
 * stay sharp. The four vertex lists must grow together, because one index picks the same entry
 * from each. Uvs are recorded from the first vertex on, but reach the mesh only once textured_ is
 * set.
 */
#include "content/city/CityMeshKit.h"

#include "platform/object/game_object.h"
#include "platform/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

namespace {
constexpr float kPi = 3.14159265f;
}

void CityMeshKit::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal, glm::vec4 colour) {
    // Front faces run so that cross(b - a, c - a) points out; swap when the caller's order is the
    // other way round.
    if (glm::dot(glm::cross(b - a, c - a), normal) < 0.0f) std::swap(b, c);
    // Taken before the corners are pushed, so it is the index the first of them will get.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // A zero normal would turn into NaNs when normalised, so it becomes straight up instead.
    const glm::vec3 n = glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    for (const glm::vec3& p : {a, b, c}) {
        vertices_.push_back(p);
        normals_.push_back(n);
        colours_.push_back(colour);
        uvs_.push_back(defaultUv_);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void CityMeshKit::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal,
                       glm::vec4 colour) {
    // All four corners get the same uv, so a plain face samples a single point of the texture and
    // does not make the kit textured.
    const glm::vec2 z = defaultUv_;
    AddQuad(a, b, c, d, normal, colour, z, z, z, z);
}

void CityMeshKit::TexturedQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal,
                               glm::vec4 colour, glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC, glm::vec2 uvD) {
    AddQuad(a, b, c, d, normal, colour, uvA, uvB, uvC, uvD);
    textured_ = true;
}

void CityMeshKit::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal,
                          glm::vec4 colour, glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC, glm::vec2 uvD) {
    // Swapping b and d walks the edge the other way, a, d, c, b, and still goes round it; swapping
    // b and c would cross the quad over itself. The uvs move with their corners so a texture is
    // not mirrored by the swap.
    if (glm::dot(glm::cross(b - a, c - a), normal) < 0.0f) {
        std::swap(b, d);
        std::swap(uvB, uvD);
    }
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const glm::vec3 n = glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
    const glm::vec3 p[4] = {a, b, c, d};
    const glm::vec2 uv[4] = {uvA, uvB, uvC, uvD};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(p[i]);
        normals_.push_back(n);
        colours_.push_back(colour);
        uvs_.push_back(uv[i]);
    }
    // Both triangles share the diagonal from a to c. With base 8 the indices are 8, 9, 10 and 8,
    // 10, 11.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Vertices added earlier keep the uv they were given, so call this before adding any geometry.
void CityMeshKit::SetDefaultUv(glm::vec2 uv) {
    defaultUv_ = uv;
    textured_ = true;
}

void CityMeshKit::Box(glm::vec3 lo, glm::vec3 hi, glm::vec4 colour, unsigned faces) {
    // Corners 0 to 3 go round the low z side and 4 to 7 repeat them at high z. lo must not exceed
    // hi on any axis: the normals below are fixed, so a box with swapped corners would face
    // inwards.
    const glm::vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    if (faces & kPosX) Quad(p[1], p[2], p[6], p[5], {1, 0, 0}, colour);
    if (faces & kNegX) Quad(p[0], p[4], p[7], p[3], {-1, 0, 0}, colour);
    if (faces & kPosY) Quad(p[3], p[7], p[6], p[2], {0, 1, 0}, colour);
    if (faces & kNegY) Quad(p[0], p[1], p[5], p[4], {0, -1, 0}, colour);
    if (faces & kPosZ) Quad(p[4], p[5], p[6], p[7], {0, 0, 1}, colour);
    if (faces & kNegZ) Quad(p[0], p[3], p[2], p[1], {0, 0, -1}, colour);
}

void CityMeshKit::Prism(glm::vec3 base, float radius, float height, int sides, glm::vec4 colour,
                        float twist) {
    // Fewer than three sides would enclose nothing.
    sides = std::max(sides, 3);
    const glm::vec3 top = base + glm::vec3(0, height, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = twist + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = twist + 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const glm::vec3 d0(std::cos(a0) * radius, 0, std::sin(a0) * radius);
        const glm::vec3 d1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        // The sum of two neighbouring corner directions points through the middle of the side
        // between them, which is that side's normal. The radius must not be zero, or there is no
        // direction to normalise.
        const glm::vec3 out = glm::normalize(d0 + d1);
        Quad(base + d0, base + d1, top + d1, top + d0, out, colour);
        // The cap is a fan round the top centre, one triangle per side.
        Triangle(top, top + d0, top + d1, {0, 1, 0}, colour);
    }
}

void CityMeshKit::Cone(glm::vec3 base, float radius, float height, int sides, glm::vec4 colour, float twist) {
    sides = std::max(sides, 3);
    const glm::vec3 tip = base + glm::vec3(0, height, 0);
    for (int i = 0; i < sides; ++i) {
        const float a0 = twist + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = twist + 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const glm::vec3 p0 = base + glm::vec3(std::cos(a0) * radius, 0, std::sin(a0) * radius);
        const glm::vec3 p1 = base + glm::vec3(std::cos(a1) * radius, 0, std::sin(a1) * radius);
        // The cross product may point in or out depending on the corner order, so its sign is
        // chosen by comparing it with the direction from the base centre to the middle of the base
        // edge. Triangle normalises it.
        const glm::vec3 n = glm::cross(p1 - p0, tip - p0);
        Triangle(p0, p1, tip, glm::dot(n, (p0 + p1) * 0.5f - base) >= 0.0f ? n : -n, colour);
    }
}

void CityMeshKit::Dome(glm::vec3 centre, float radius, int sides, int rings, glm::vec4 colour,
                       float pointed) {
    sides = std::max(sides, 3);
    rings = std::max(rings, 1);
    auto point = [&](int ring, int i) {
        const float t = static_cast<float>(ring) / static_cast<float>(rings);
        // Ring 0 lies on the rim at elevation 0 and the last ring at 90 degrees, where the radius
        // shrinks to practically nothing.
        const float elev = t * kPi * 0.5f;
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        float r = std::cos(elev) * radius;
        float y = std::sin(elev) * radius;
        // The cube leaves the lower rings almost round and lifts mainly the top. With radius 6.6
        // and pointed 0.45 the tip rises by 2.97, the half-way ring by only 0.37, and the whole
        // dome is 6.6 * 1.45 = 9.57 high.
        if (pointed > 0.0f) y += pointed * radius * t * t * t;  // an onion's rising tip
        return centre + glm::vec3(std::cos(a) * r, y, std::sin(a) * r);
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < sides; ++i) {
            const glm::vec3 a = point(ring, i), b = point(ring, i + 1), c = point(ring + 1, i + 1),
                            d = point(ring + 1, i);
            const glm::vec3 mid = (a + b + c + d) * 0.25f;
            glm::vec3 n = glm::cross(b - a, d - a);
            // When the edges meeting at a span almost no area, the opposite corners supply the
            // normal.
            if (glm::length(n) < 1e-6f) n = glm::cross(c - b, d - b);
            if (glm::dot(n, mid - centre) < 0.0f) n = -n;
            // In the last ring c and d meet at the tip, so the second half of a quad would have no
            // area; one triangle closes the dome.
            if (ring == rings - 1)
                Triangle(a, b, c, n, colour);
            else
                Quad(a, b, c, d, n, colour);
        }
    }
}

void CityMeshKit::Append(const engine::Mesh& mesh, const glm::mat4& m, glm::vec4 tint) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // The inverse transpose keeps normals at right angles to their faces under uneven scaling. It
    // needs a matrix that can be inverted.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // An attribute list is used only when it has one entry per vertex; otherwise each vertex gets
    // the default, which keeps this kit's lists the same length.
    const bool hasN = mesh.normals.size() == mesh.vertices.size();
    const bool hasC = mesh.colors.size() == mesh.vertices.size();
    const bool hasUv = mesh.uv.size() == mesh.vertices.size();
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        vertices_.push_back(glm::vec3(m * glm::vec4(mesh.vertices[i], 1.0f)));
        const glm::vec3 n = hasN ? nm * mesh.normals[i] : glm::vec3(0, 1, 0);
        normals_.push_back(glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0, 1, 0));
        colours_.push_back(hasC ? mesh.colors[i] * tint : tint);
        uvs_.push_back(hasUv ? mesh.uv[i] : defaultUv_);
    }
    // The indices of all sub-meshes end up in the kit's single list, so the split between them is
    // lost.
    for (int s = 0; s < mesh.SubMeshCount(); ++s)
        for (std::uint32_t idx : mesh.GetTriangles(s)) indices_.push_back(base + idx);
}

void CityMeshKit::AppendSubMesh(const engine::Mesh& mesh, int submesh, glm::vec4 tint) {
    const std::vector<std::uint32_t>& idx = mesh.GetTriangles(submesh);
    const bool hasN = mesh.normals.size() == mesh.vertices.size();
    const bool hasC = mesh.colors.size() == mesh.vertices.size();
    const bool hasUv = mesh.uv.size() == mesh.vertices.size();
    // Maps a vertex index of the source mesh to its index here; UINT32_MAX means not copied yet.
    std::vector<std::uint32_t> remap(mesh.vertices.size(), UINT32_MAX);
    // At most one new vertex per index: grow once, not step by step.
    const std::size_t most = vertices_.size() + std::min(idx.size(), mesh.vertices.size());
    vertices_.reserve(most);
    normals_.reserve(most);
    colours_.reserve(most);
    uvs_.reserve(most);
    indices_.reserve(indices_.size() + idx.size());
    for (std::uint32_t v : idx) {
        // Copied at first use and shared after that: in an empty kit, source indices 5, 7, 5 copy
        // two vertices and become 0, 1, 0.
        if (remap[v] == UINT32_MAX) {
            remap[v] = static_cast<std::uint32_t>(vertices_.size());
            vertices_.push_back(mesh.vertices[v]);
            normals_.push_back(hasN ? mesh.normals[v] : glm::vec3(0, 1, 0));
            colours_.push_back(hasC ? mesh.colors[v] * tint : tint);
            uvs_.push_back(hasUv ? mesh.uv[v] : defaultUv_);
        }
        indices_.push_back(remap[v]);
    }
}

// kit must be a different object, as its lists are read while these grow.
void CityMeshKit::Append(const CityMeshKit& kit, glm::vec4 tint) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), kit.vertices_.begin(), kit.vertices_.end());
    normals_.insert(normals_.end(), kit.normals_.begin(), kit.normals_.end());
    uvs_.insert(uvs_.end(), kit.uvs_.begin(), kit.uvs_.end());
    for (const glm::vec4& c : kit.colours_) colours_.push_back(c * tint);
    for (std::uint32_t i : kit.indices_) indices_.push_back(base + i);
    // One textured side is enough: the other's vertices already hold their default uvs.
    textured_ = textured_ || kit.textured_;
}

std::shared_ptr<engine::Mesh> CityMeshKit::Build(std::string name) const {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = std::move(name);
    mesh->vertices = vertices_;
    mesh->normals = normals_;
    mesh->colors = colours_;
    // Without uvs in use the mesh's list stays as it was created, saving the memory.
    if (textured_) mesh->uv = uvs_;
    mesh->SetTriangles(indices_, 0, true);
    return mesh;
}

// Resetting the kit also clears the default uv and the textured flag, so a kit filled again
// afterwards needs SetDefaultUv again.
std::shared_ptr<engine::Mesh> CityMeshKit::Take(std::string name) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = std::move(name);
    mesh->vertices = std::move(vertices_);
    mesh->normals = std::move(normals_);
    mesh->colors = std::move(colours_);
    if (textured_) mesh->uv = std::move(uvs_);
    mesh->SetTriangles(std::move(indices_), 0, true);
    *this = CityMeshKit();
    return mesh;
}

engine::GameObject* MeshObject(const char* name, engine::Transform* parent, const CityMeshKit& kit,
                               const std::shared_ptr<engine::Material>& material) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    // Build copies the lists, so one kit can serve several objects.
    r->SetMesh(kit.Build(name));
    r->SetSharedMaterial(material);
    return go;
}

}  // namespace content
