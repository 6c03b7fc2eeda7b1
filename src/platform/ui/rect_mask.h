#pragma once
// Clips everything below this element to its screen-aligned rect, in drawing and in hit tests.
#include "platform/object/component.h"

namespace engine {

class RectMask2D final : public ClonableComponent<RectMask2D> {};

// Clips everything below this element to the circle inscribed in its rect, in drawing (with a soft
// one-pixel edge) and in hit tests. A circle looks the same however the element or its children turn,
// which is what a turning minimap needs. Nested circles keep the innermost one.
class CircleMask2D final : public ClonableComponent<CircleMask2D> {};

}  // namespace engine
