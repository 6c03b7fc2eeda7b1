/*
 * Picks one paint block at random when enabled and sets it on each non-null renderer; an empty
 * list leaves lastChoice_ and the renderers untouched.
 */
#include "traffic/NpcCar_ColorChanger.h"

#include "platform/random.h"
#include "platform/render/mesh_renderer.h"

void NpcCar_ColorChanger::OnEnable() {
    if (Materials.empty()) return;
    lastChoice_ = engine::Random::Range(0, static_cast<int>(Materials.size()));
    const engine::MaterialPropertyBlock& block = Materials[static_cast<std::size_t>(lastChoice_)];
    for (engine::MeshRenderer* r : _meshRenderers)
        if (r) r->SetPropertyBlock(block);
}
