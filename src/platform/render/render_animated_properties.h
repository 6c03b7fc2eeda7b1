#pragma once
// What clips can drive on renderers: a SpriteRenderer's shown part of its picture ("rect.x" .. "rect.w",
// stepped, so that frames cut from a sheet switch whole and never slide between cells) and its tint
// ("color.r" .. "color.a"). Registered once; linking SpriteRenderer registers them as well.
namespace engine {

void RegisterRenderAnimatedProperties();

}  // namespace engine
