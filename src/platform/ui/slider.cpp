/*
 * Turns presses and drags into a value and shows that value through the anchors of a fill and a
 * handle. Pointer positions and both setters go through Set(), the one place that limits, rounds
 * and stores the value and raises the event. Update() rewrites the anchors on each call, so edits
 * to the public fields show without a setter.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"
#include "platform/object/game_object.h"

namespace engine {

bool Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) return false;
    // minValue may be the larger one; std::clamp needs its bounds in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        UpdateVisuals();
        return false;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value_);
    return true;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    return InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = {0.0f, 0.0f};
        fill->anchorMax = {1.0f, 1.0f};
        // At n = 0.25, RightToLeft fills from anchor 0.75 to 1, and LeftToRight from 0 to 0.25.
        if (reverse)
            fill->anchorMin[axis] = 1.0f - n;
        else
            fill->anchorMax[axis] = n;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {0.0f, 0.0f};
        handle->anchorMax = {1.0f, 1.0f};
        handle->anchorMin[axis] = handle->anchorMax[axis] = reverse ? 1.0f - n : n;
    }
}

void Slider::SetFromPointer(glm::vec2 screen) {
    // The area the value spans: the fill's parent, else the handle's, else the slider itself.
    const RectTransform* area = nullptr;
    // The parent is measured because anchors are fractions of the parent's rect, while the fill's
    // own size moves with the value.
    for (const Ref<RectTransform>* r : {&fillRect, &handleRect}) {
        if (area || !r->get()) continue;
        if (const Transform* p = r->get()->transform()->parent())
            area = p->gameObject()->GetComponent<RectTransform>();
    }
    if (!area) area = GetComponent<RectTransform>();
    glm::vec2 local;
    if (!area || !area->ScreenToLocal(screen, local)) return;
    const UiRect r = area->rect();
    const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    if (r.size[axis] <= 0.0f) return;
    // With min -100 and size 200, local 50 gives 0.75, which becomes 0.25 when reversed.
    float n = std::clamp((local[axis] - r.min[axis]) / r.size[axis], 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a stored value into the current limits without an event: 0 with minValue 1 becomes 1.
    Set(value_, false);
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

}  // namespace engine
