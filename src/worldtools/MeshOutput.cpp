/*
 * Finds or adds the components that show a generated mesh. MeshOutputOn prepares an object and
 * returns its filter; SetMeshOutput then stores the mesh there and looks up the renderer again, so
 * it also works with a filter obtained elsewhere.
 */
#include "worldtools/MeshOutput.h"

#include <algorithm>

#include "platform/object/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace {

engine::MeshRenderer* RendererOn(engine::GameObject* obj) {
    if (auto* r = obj->GetComponent<engine::MeshRenderer>()) return r;
    return obj->AddComponent<engine::MeshRenderer>();
}

}  // namespace

engine::MeshFilter* MeshOutputOn(engine::GameObject* obj) {
    if (!obj) return nullptr;
    RendererOn(obj);
    if (auto* f = obj->GetComponent<engine::MeshFilter>()) return f;
    return obj->AddComponent<engine::MeshFilter>();
}

void SetMeshOutput(engine::MeshFilter* filter, std::shared_ptr<engine::Mesh> mesh,
                   std::vector<std::shared_ptr<engine::Material>> materials) {
    if (!filter) return;
    filter->sharedMesh = std::move(mesh);
    engine::GameObject* obj = filter->gameObject();
    if (!obj) return;
    engine::MeshRenderer* r = RendererOn(obj);
    // One set material is enough to replace the whole list, its null entries included; an empty
    // list leaves the renderer alone.
    const bool any =
        std::any_of(materials.begin(), materials.end(), [](const auto& m) { return m != nullptr; });
    if (any) r->SetSharedMaterials(std::move(materials));
}
