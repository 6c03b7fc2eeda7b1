#pragma once
// Screen points of UI rectangles: where a rect's pivot is drawn, and moving a rect so that its pivot
// lands on a screen point, whatever its anchors and parents.
#include <glm/glm.hpp>

namespace engine {
class RectTransform;
}

namespace uipoint {

// Screen pixels, bottom-left origin.
glm::vec2 PivotOnScreen(const engine::RectTransform& rt);
// False (nothing moved) for a root rect, which always covers the screen, or a degenerate parent.
bool PlaceAtScreenPoint(engine::RectTransform& rt, glm::vec2 screen);

}  // namespace uipoint
