/*
 * Looks the renderer up once on enable, then refreshes its property block from the transform on
 * every late update.
 */
#include "worldtools/TriplanarDecalProjector.h"

#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/render/mesh_renderer.h"

void TriplanarDecalProjector::OnEnable() {
    _renderer = GetComponent<engine::MeshRenderer>();
    _block = engine::MaterialPropertyBlock();
}

void TriplanarDecalProjector::LateUpdate() {
    if (!_renderer) return;
    // Starts from the renderer's current block, so values set elsewhere go back with these three.
    _renderer->GetPropertyBlock(_block);
    const engine::Transform* t = transform();
    _block.SetVector("_Size", glm::vec4(t->localScale(), 0.0f));
    _block.SetMatrix("_DecalMatrix", t->worldToLocalMatrix());
    _block.SetVector("_DecalPos", glm::vec4(t->position(), 0.0f));
    _renderer->SetPropertyBlock(_block);
}
