/*
 * Advances a texture offset by elapsed time, and applies it where a renderer has a material.
 */
#include "worldtools/WaterMove.h"

#include "platform/render/renderer.h"
#include "platform/time.h"

void WaterMove::Update() {
    _moveDirection += _move * engine::Time::deltaTime();
    if (!_mesh) return;
    if (auto material = _mesh->material()) material->SetMainTextureOffset(_moveDirection);
}
