/*
 * Converts between a rect's pivot and screen points by way of the parent's local space.
 */
#include "economy/UiPoint.h"

#include "platform/object/game_object.h"
#include "platform/ui/rect_transform.h"

namespace uipoint {

glm::vec2 PivotOnScreen(const engine::RectTransform& rt) {
    // The pivot is the rect's local origin; the third component of 1 makes the matrix apply its
    // translation.
    return glm::vec2(rt.LocalToScreen() * glm::vec3(0.0f, 0.0f, 1.0f));
}

bool PlaceAtScreenPoint(engine::RectTransform& rt, glm::vec2 screen) {
    const engine::Transform* p = rt.transform()->parent();
    const engine::RectTransform* parent =
        p ? p->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!parent) return false;
    glm::vec2 local;
    if (!parent->ScreenToLocal(screen, local)) return false;
    const engine::UiRect pr = parent->rect();
    // anchoredPosition counts from this point: with a parent spanning -100 to 100 and both anchors
    // at 0.5 it is 0, so local is used unchanged.
    const glm::vec2 anchorRef = pr.min + pr.size * glm::mix(rt.anchorMin, rt.anchorMax, rt.pivot);
    rt.anchoredPosition = local - anchorRef;
    return true;
}

}  // namespace uipoint
