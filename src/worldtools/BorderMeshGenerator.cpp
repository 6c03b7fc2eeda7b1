#include "worldtools/BorderMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "worldtools/MeshOutput.h"

namespace CrossWalkObject {

void BorderMeshGenerator::ModifyTopEdge() {
    engine::MeshFilter* slot =
        meshFilter ? meshFilter.get()
                   : (gameObject() ? gameObject()->GetComponent<engine::MeshFilter>() : nullptr);
    if (!slot || !slot->sharedMesh) return;
    // Cap the original, not an earlier cap, when run again.
    const engine::Mesh& source =
        (slot->sharedMesh == modifiedMesh && original_) ? *original_ : *slot->sharedMesh;
    if (source.vertices.empty()) return;
    const engine::Transform* frame = targetObject ? targetObject->transform() : transform();

    auto worldY = [&](glm::vec3 v) { return frame ? frame->TransformPoint(v).y : v.y; };
    float highest = -INFINITY;
    for (const auto& v : source.vertices) highest = std::max(highest, worldY(v));
    std::vector<glm::vec3> top;
    for (const auto& v : source.vertices) {
        if (std::abs(worldY(v) - highest) > 0.001f) continue;
        // Faces meeting at the top edge repeat its corners; one copy of each is enough for the cap.
        bool seen = false;
        for (const auto& t : top) seen = seen || glm::length(t - v) < 1e-5f;
        if (!seen) top.push_back(v);
    }
    if (top.size() < 3) return;

    glm::vec3 centroid(0.0f);
    for (const auto& v : top) centroid += v;
    centroid /= static_cast<float>(top.size());
    // The top vertices come in whatever order the mesh holds them; the fan needs them around the
    // centroid, clockwise seen from above so that it faces up.
    std::sort(top.begin(), top.end(), [&](glm::vec3 a, glm::vec3 b) {
        return std::atan2(a.z - centroid.z, a.x - centroid.x) >
               std::atan2(b.z - centroid.z, b.x - centroid.x);
    });

    auto result = std::make_shared<engine::Mesh>(source);
    result->name = "ModifiedMesh";
    const std::size_t count = source.vertices.size();
    if (result->normals.size() != count) result->RecalculateNormals();
    result->uv.resize(count, glm::vec2(0.0f));
    if (!result->colors.empty()) result->colors.resize(count, glm::vec4(1.0f));
    const auto base = static_cast<std::uint32_t>(count);
    for (const auto& v : top) {
        glm::vec3 p = centroid + (v - centroid) * scaleFactor;
        p.y = centroid.y;
        result->vertices.push_back(p);
        result->normals.push_back({0, 1, 0});
        result->uv.push_back({p.x, p.z});
        if (!result->colors.empty()) result->colors.push_back(glm::vec4(1.0f));
    }
    std::vector<std::uint32_t> fan;
    for (std::uint32_t i = 1; i + 1 < top.size(); ++i) fan.insert(fan.end(), {base, base + i, base + i + 1});
    const int capIndex = std::max(source.SubMeshCount(), 1);
    result->SetTriangles(std::move(fan), capIndex, false);
    result->RecalculateBounds();

    if (!modifiedMesh || slot->sharedMesh != modifiedMesh) original_ = slot->sharedMesh;
    if (!modifiedMesh) modifiedMesh = std::make_shared<engine::Mesh>();
    *modifiedMesh = std::move(*result);
    // The original sub-meshes keep their materials; the cap's sub-mesh gets its own.
    std::vector<std::shared_ptr<engine::Material>> materials;
    if (auto* r = slot->GetComponent<engine::MeshRenderer>()) materials = r->sharedMaterials();
    materials.resize(static_cast<std::size_t>(capIndex));
    materials.push_back(topFaceMaterial);
    SetMeshOutput(slot, modifiedMesh, std::move(materials));
}

}  // namespace CrossWalkObject

void CrossWalkObject::BorderMeshGenerator::RemapReferences(const engine::CloneMap& map) {
    map(targetObject, meshFilter);
}
