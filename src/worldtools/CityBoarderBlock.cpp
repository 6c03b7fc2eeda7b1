/*
 * Scrolls a shared material's texture offset, with a static map deciding which component does it.
 * OnEnable claims the material or disables the component, Update moves the texture only for the
 * holder, and OnDisable gives the claim up.
 */
#include "worldtools/CityBoarderBlock.h"

#include <cmath>

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/render/material.h"
#include "platform/time.h"

void CityBoarderBlock::OnEnable() {
    if (!targetMaterial) {
        engine::Log::Warning(gameObject()->name() + ": No material assigned to CityBoarderBlock.");
        SetEnabled(false);
        return;
    }
    auto [it, added] = updaters_.try_emplace(targetMaterial.get(), this);
    if (!added && it->second != this) SetEnabled(false);
}

void CityBoarderBlock::OnDisable() {
    if (!targetMaterial) return;
    auto it = updaters_.find(targetMaterial.get());
    // A component that lost the claim must not erase the holder's entry.
    if (it != updaters_.end() && it->second == this) updaters_.erase(it);
}

void CityBoarderBlock::Update() {
    if (!targetMaterial) return;
    auto it = updaters_.find(targetMaterial.get());
    if (it == updaters_.end() || it->second != this) return;
    const glm::vec2 moved = offset + scrollSpeed * engine::Time::deltaTime();
    // Keeps only the fraction, so the offset stays small: 1.25 becomes 0.25 and -0.25 becomes
    // 0.75.
    offset = {engine::Clamp01(moved.x - std::floor(moved.x)), engine::Clamp01(moved.y - std::floor(moved.y))};
    targetMaterial->SetTextureOffset(MainTex, offset);
}
