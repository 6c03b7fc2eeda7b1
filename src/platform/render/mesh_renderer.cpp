/*
 * Supplies a mesh's world box and its draws, one for each sub-mesh that has both a material and
 * triangles. RefreshBounds is the shared step behind bounds() and boundsVersion(): it compares the
 * transform and mesh with what the cached box was built from and raises the cached version when it
 * rebuilds. A mesh set on the component wins over the filter's, in the box as in the draws.
 */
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

const Mesh* MeshRenderer::currentMesh() const {
    if (mesh_) return mesh_.get();
    // A filter added later goes after the one found, so the one found stays the first while it lives.
    MeshFilter* f = cache_.filter.get();
    if (!f) {
        f = GetComponent<MeshFilter>();
        cache_.filter = f;
    }
    return f ? f->sharedMesh.get() : nullptr;
}

void MeshRenderer::RefreshBounds() const {
    const Transform* t = transform();
    const Mesh* m = currentMesh();
    const std::uint64_t tv = t ? t->version() : 0;
    BoundsCache& c = cache_;
    // A mesh's box can be set or recalculated without its version moving, so the box is compared too.
    if (c.version != 0 && t == c.transform && tv == c.transformVersion && m == c.mesh &&
        (!m || (m->version() == c.meshVersion && m->bounds == c.meshBounds)))
        return;
    c.transform = t;
    c.transformVersion = tv;
    c.mesh = m;
    c.meshVersion = m ? m->version() : 0;
    c.meshBounds = m ? m->bounds : Bounds();
    if (!m || !t)
        c.world = Bounds(t ? t->position() : glm::vec3(0.0f), glm::vec3(0.0f));
    else
        c.world = m->bounds.Transformed(t->localToWorldMatrix());
    // The first rebuild takes this from 0 to 1, which also ends the "not worked out yet" state
    // tested above.
    c.version++;
}

Bounds MeshRenderer::bounds() const {
    RefreshBounds();
    return cache_.world;
}

std::uint64_t MeshRenderer::boundsVersion() const {
    RefreshBounds();
    return cache_.version;
}

void MeshRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    std::shared_ptr<const Mesh> m = mesh();
    if (!m || m->vertices.empty()) return;
    const glm::mat4& model = transform()->localToWorldMatrix();
    // Depth along the view direction, not straight-line distance: with a unit forward, an origin 3
    // to the side and 4 ahead gives 4, and one behind the camera gives a negative number.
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
