#include "platform/render/mesh_renderer.h"

#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"

namespace engine {

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
    if (mesh_) return mesh_;
    if (auto* f = GetComponent<MeshFilter>()) return f->sharedMesh;
    return nullptr;
}

Bounds MeshRenderer::bounds() const {
    auto m = mesh();
    if (!m || !transform())
        return Bounds(transform() ? transform()->position() : glm::vec3(0.0f), glm::vec3(0.0f));
    return m->bounds.Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    std::shared_ptr<const Mesh> m = mesh();
    if (!m || m->vertices.empty()) return;
    const glm::mat4& model = transform()->localToWorldMatrix();
    const float distance = glm::dot(glm::vec3(model[3]) - view.position, view.forward);
    for (int i = 0; i < m->SubMeshCount(); ++i) {
        const Material* mat = MaterialFor(i);
        if (!mat || m->GetTriangles(i).empty()) continue;
        DrawItem d;
        d.mesh = m;
        d.submesh = i;
        d.material = mat;
        d.block = BlockOrNull();
        d.model = model;
        d.distance = distance;
        d.sortingOrder = sortingOrder;
        out.push_back(std::move(d));
    }
}

}  // namespace engine
