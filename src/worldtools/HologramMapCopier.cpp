/*
 * Copies the meshes of a source tree as plain objects under a new root. CreateHologramCopy lists
 * the tree with Collect, then makes one object for each node that has a renderer with a mesh,
 * giving it the hologram material.
 */
#include "worldtools/HologramMapCopier.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"
#include "platform/object/clone_map.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace {

// Depth first, each parent before its children, with the starting node itself first.
void Collect(engine::Transform* t, std::vector<engine::Transform*>& out) {
    out.push_back(t);
    for (engine::Transform* child : t->children()) Collect(child, out);
}

}  // namespace

engine::GameObject* HologramMapCopier::CreateHologramCopy() {
    if (!sourceObject || !hologramMaterial) {
        engine::Log::Error(kMissingInputs);
        return nullptr;
    }
    engine::GameObject* source = sourceObject.get();
    // The tree is listed before anything is added: the copier may stand inside its own source.
    std::vector<engine::Transform*> nodes;
    Collect(source->transform(), nodes);

    engine::GameObject* root = engine::GameObject::Create(source->name() + kRootSuffix, transform());
    // The root starts with no offset, turn or scaling relative to the copier.
    root->transform()->SetLocalPosition(glm::vec3(0.0f));
    root->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    root->transform()->SetLocalScale(glm::vec3(1.0f));
    for (engine::Transform* node : nodes) {
        engine::GameObject* from = node->gameObject();
        const auto* renderer = from->GetComponent<engine::MeshRenderer>();
        std::shared_ptr<engine::Mesh> mesh = renderer ? renderer->mesh() : nullptr;
        // Nodes with nothing to draw get no object; their children are already in the list and are
        // still handled.
        if (!mesh) continue;
        engine::GameObject* copy = engine::GameObject::Create(from->name() + kCopySuffix, root->transform());
        // The copies hang directly under the root without the source's parents between, so the
        // pose is taken in world space.
        copy->transform()->SetPositionAndRotation(node->position(), node->rotation());
        copy->transform()->SetLocalScale(node->localScale());
        copy->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
        // One material for every sub-mesh: the whole model glows alike.
        copy->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(
            std::vector<std::shared_ptr<engine::Material>>(
                static_cast<std::size_t>(std::max(1, mesh->SubMeshCount())), hologramMaterial));
    }
    return root;
}

void HologramMapCopier::RemapReferences(const engine::CloneMap& map) {
    map(sourceObject);
}
