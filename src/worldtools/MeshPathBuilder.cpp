/*
 * Repeats a source mesh along a path and merges the pieces into one new mesh. UpdateMeshPath
 * measures the piece along its forward axis, scales it to segmentSize, places scaled and turned
 * copies on each path segment, and hands the finished mesh to the filter. The source mesh is only
 * read, and each call builds the result from nothing.
 */
#include "worldtools/MeshPathBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"

namespace {

constexpr float kRayLift = 5.0f;  // the ray starts this far above the piece, to find ground it sits in
constexpr float kRayLength = 100.0f;

}  // namespace

float MeshPathBuilder::GetMeshLengthAlongAxis(std::span<const glm::vec3> vertices, glm::vec3 axis) {
    if (vertices.empty()) return 0.0f;
    // Starting from the opposite extremes lets the first vertex set both limits.
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const glm::vec3& v : vertices) {
        const float d = glm::dot(v, axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    return hi - lo;
}

void MeshPathBuilder::UpdateMeshPath() {
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!sourceMesh || pathPoints.size() < 2 || !(segmentSize > 0.0f)) return;
    engine::GameObject* go = gameObject();
    if (!go) return;

    // A reference that is already set wins; otherwise the object's own component is used, or
    // added.
    if (!meshFilter) meshFilter = go->GetComponent<engine::MeshFilter>();
    if (!meshFilter) meshFilter = go->AddComponent<engine::MeshFilter>();
    if (!meshRenderer) meshRenderer = go->GetComponent<engine::MeshRenderer>();
    if (!meshRenderer) meshRenderer = go->AddComponent<engine::MeshRenderer>();
    meshRenderer->SetSharedMaterial(material);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = kMeshName;

    const engine::Mesh& src = *sourceMesh;
    const float fwdLen = glm::length(meshForward);
    // The axis is normalized so that the measured length does not depend on how long meshForward
    // is.
    const glm::vec3 axis = fwdLen > 0.0f ? meshForward / fwdLen : glm::vec3(0.0f);
    const float length = GetMeshLengthAlongAxis(src.vertices, axis);
    // Scales evenly in all directions: a piece 2 long with segmentSize 1 gets k = 0.5. A piece
    // with no extent along the axis is scaled by segmentSize alone.
    const float k = segmentSize / (length > 0.0f ? length : 1.0f);
    const glm::quat r0 = engine::Euler(rotationOffset);
    // Attributes are used only when there is one per vertex; otherwise fixed values stand in.
    const bool srcNormals = src.normals.size() == src.vertices.size();
    const bool srcUvs = src.uv.size() == src.vertices.size();
    std::vector<std::uint32_t> srcTris;
    // The sub-meshes are joined into one, as the result is drawn with a single material.
    for (const auto& sub : src.submeshes) srcTris.insert(srcTris.end(), sub.begin(), sub.end());

    std::vector<std::uint32_t> tris;
    for (std::size_t s = 0; s + 1 < pathPoints.size(); ++s) {
        const glm::vec3 p = pathPoints[s], d = pathPoints[s + 1] - p;
        const float g = glm::length(d);
        // Rounded down, but at least one piece even on a very short segment. A segment 2.6 long
        // with size 1 gets 2 pieces, starting at 0 and 1.3; the spacing stretches, the pieces do
        // not.
        const int n = std::max(1, static_cast<int>(std::floor(g / segmentSize)));
        const glm::vec3 dir = g > 1e-5f ? d / g : glm::vec3(0.0f);
        for (int i = 0; i < n; ++i) {
            glm::vec3 pos = p + d * std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.0f, 1.0f);
            // rotationOffset is applied to the piece first, then the turn from its forward axis to
            // the path direction.
            glm::quat rot = engine::FromToRotation(meshForward, dir) * r0;
            engine::RaycastHit hit;
            // With the lift, the ray reaches from 5 above the point to 95 below it. Without a hit
            // the piece keeps its place on the path.
            if (projectToSurface &&
                engine::Physics::Raycast(pos + glm::vec3(0.0f, kRayLift, 0.0f), {0.0f, -1.0f, 0.0f}, hit,
                                         kRayLength, projectionLayer)) {
                pos = hit.point + hit.normal * projectionOffset;
                // On a hit the surface normal takes the place of the path direction in the
                // rotation.
                rot = engine::FromToRotation(meshForward, hit.normal) * r0;
            }
            // Taken before the piece's vertices are added, so that its indices can be shifted to
            // where they will stand.
            const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
            for (std::size_t v = 0; v < src.vertices.size(); ++v) {
                mesh->vertices.push_back(pos + rot * (src.vertices[v] * k));
                mesh->normals.push_back(srcNormals ? rot * src.normals[v] : glm::vec3(0.0f, 1.0f, 0.0f));
                mesh->uv.push_back(srcUvs ? src.uv[v] : glm::vec2(0.0f));
            }
            for (std::uint32_t t : srcTris) tris.push_back(t + base);
        }
    }
    mesh->SetTriangles(std::move(tris), 0, false);
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    meshFilter->sharedMesh = std::move(mesh);
}

void MeshPathBuilder::RemapReferences(const engine::CloneMap& map) {
    map(meshFilter, meshRenderer);
}
