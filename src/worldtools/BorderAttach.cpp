/*
 * Builds a wall mesh around a slab from the slab's size, position and corner flags.
 * CreateBorderMesh works in world space, gathers quads for the four sides and their rounded ends
 * in shared vertex, uv and index lists, then converts the vertices to local space and hands the
 * mesh to the output slot. The private centre_ tells the wall and corner helpers which way is
 * outwards, so it must be set before they run.
 */
#include "worldtools/BorderAttach.h"

#include <cmath>

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "worldtools/CrosswalkGenerator.h"
#include "worldtools/MeshOutput.h"

namespace CrossWalkObject {

namespace {

// A wall quad from a to b, raised by h, facing away from centre.
void WallQuad(std::vector<glm::vec3>& v, std::vector<glm::vec2>& uv, std::vector<std::uint32_t>& tris,
              glm::vec3 a, glm::vec3 b, float h, glm::vec3 centre) {
    const glm::vec3 up(0.0f, h, 0.0f);
    // Indices count from the vertices already in the list, so quads from several calls can share
    // one mesh.
    const auto base = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), {a, b, a + up, b + up});
    uv.insert(uv.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Front is the side from which a, a+up, b run clockwise; pick the order that faces out.
    const glm::vec3 n = glm::cross(up, b - a);
    // For a wall on the -z side running towards +x, the cross product points to -z, as does this
    // vector, so the first winding is used.
    const glm::vec3 out = (a + b) * 0.5f - centre;
    if (glm::dot(n, out) >= 0.0f)
        tris.insert(tris.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    else
        tris.insert(tris.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
}

}  // namespace

void BorderAttach::HandleRoundedCorner(std::vector<glm::vec3>& vertices, std::vector<glm::vec2>& uvs,
                                       std::vector<std::uint32_t>& triangles, glm::vec3 start, glm::vec3 end,
                                       float height, float thickness, bool round, bool /*isTop*/) const {
    if (!round) return;
    const glm::vec3 mid = (start + end) * 0.5f;
    // Angles are measured in the xz plane, from +x towards +z.
    const float a0 = std::atan2(start.z - mid.z, start.x - mid.x);
    float a1 = std::atan2(end.z - mid.z, end.x - mid.x);
    // Of the two ways round, take the one through the side facing away from the slab.
    const glm::vec3 away = mid - centre_;
    const float awayAngle = std::atan2(away.z, away.x);
    float sweep = a1 - a0;
    while (sweep > engine::kPi) sweep -= 2.0f * engine::kPi;
    while (sweep < -engine::kPi) sweep += 2.0f * engine::kPi;
    // For that same -z wall the arc goes from angle pi to 0, a sweep of -pi whose middle points to
    // +z, into the slab. The cosine is negative, so a full turn is added and the sweep of +pi
    // passes through -z.
    const float midAngle = a0 + sweep * 0.5f;
    if (std::cos(midAngle - awayAngle) < 0.0f)
        sweep += sweep > 0.0f ? -2.0f * engine::kPi : 2.0f * engine::kPi;
    a1 = a0 + sweep;
    glm::vec3 prev(0.0f);
    for (int s = 0; s <= 8; ++s) {
        const float a = a0 + (a1 - a0) * static_cast<float>(s) / 8.0f;
        const glm::vec3 p = mid + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * thickness;
        // The first point only sets prev. Passing mid as the centre makes each quad face away from
        // the arc's own middle, not the slab's.
        if (s > 0) WallQuad(vertices, uvs, triangles, prev, p, height, mid);
        prev = p;
    }
}

void BorderAttach::AddWallSection(std::vector<glm::vec3>& vertices, std::vector<glm::vec2>& uvs,
                                  std::vector<std::uint32_t>& triangles, glm::vec3 start, glm::vec3 end,
                                  float height, float thickness, bool /*roundStart*/, bool roundEnd,
                                  bool isTop) const {
    WallQuad(vertices, uvs, triangles, start, end, height, centre_);
    // The arc's ends lie along the wall, one thickness apart, so it becomes a half circle. A wall
    // of no length cannot be normalised, but the length test then clears round and the bad point
    // is never used.
    HandleRoundedCorner(vertices, uvs, triangles, end - glm::normalize(end - start) * thickness, end, height,
                        thickness, roundEnd && glm::length(end - start) > 0.0f, isTop);
}

void BorderAttach::CreateBorderMesh() {
    const CrosswalkGenerator* slab = crosswalkGenerator.get();
    if (!slab) return;
    // Must come before the wall calls, which read centre_. Only the slab's position is taken, so
    // the corners follow the world axes.
    centre_ = slab->transform() ? slab->transform()->position() : glm::vec3(0.0f);
    const float hw = slab->width / 2.0f, hl = slab->length / 2.0f;
    const glm::vec3 corners[4] = {centre_ + glm::vec3(-hw, 0, -hl), centre_ + glm::vec3(hw, 0, -hl),
                                  centre_ + glm::vec3(hw, 0, hl), centre_ + glm::vec3(-hw, 0, hl)};
    // Same order as corners, since both are indexed by k and j below.
    const bool rounded[4] = {
        slab->useRoundedCorners && slab->roundBottomLeft, slab->useRoundedCorners && slab->roundBottomRight,
        slab->useRoundedCorners && slab->roundTopRight, slab->useRoundedCorners && slab->roundTopLeft};
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> triangles;
    for (int k = 0; k < 4; ++k) {
        const int j = (k + 1) % 4;
        // Each corner is the end of exactly one wall, so rounding at wall ends alone gives it one
        // arc, not two.
        AddWallSection(vertices, uvs, triangles, corners[k], corners[j], wallHeight, wallThickness,
                       rounded[k], rounded[j], k == 2);
    }
    // Up to here the points are in world space; the mesh is stored in this object's space.
    if (const engine::Transform* t = transform())
        for (auto& v : vertices) v = t->InverseTransformPoint(v);
    mesh = std::make_shared<engine::Mesh>();
    mesh->name = "BorderAttachMesh";
    mesh->vertices = std::move(vertices);
    mesh->uv = std::move(uvs);
    mesh->SetTriangles(std::move(triangles), 0, false);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    SetMeshOutput(MeshOutputOn(gameObject()), mesh, {wallMaterial});
}

}  // namespace CrossWalkObject

void CrossWalkObject::BorderAttach::RemapReferences(const engine::CloneMap& map) {
    map(crosswalkGenerator);
}
