#pragma once
// Clips everything below this element to its screen-aligned rect, in drawing and in hit tests.
// No game screen uses it yet.
#include "platform/object/component.h"

namespace engine {

class RectMask2D final : public ClonableComponent<RectMask2D> {};

}  // namespace engine
