/*
 * Turns pointer events on a stick into a deflection vector and moves the knob to match. A press
 * marks the stick held, and it and the drags that follow pass through Follow; release, Cancel and
 * disabling pass through Reset. Enabled sticks sit in one shared list, which Find searches by
 * name.
 */
#include "platform/input/joystick.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/ui/event_system.h"

namespace engine {
namespace {
std::vector<Joystick*>& Registry() {
    static std::vector<Joystick*> list;
    return list;
}
}  // namespace

const std::string& Joystick::instanceName() const {
    return joystickName.empty() ? gameObject()->name() : joystickName;
}

Joystick* Joystick::Find(std::string_view n) {
    for (Joystick* j : Registry())
        if (j->isActiveAndEnabled() && j->instanceName() == n) return j;
    return nullptr;
}

void Joystick::Follow(glm::vec2 screen) {
    auto* rt = GetComponent<RectTransform>();
    glm::vec2 local;
    if (!rt || !rt->ScreenToLocal(screen, local)) return;
    const UiRect r = rt->rect();
    const glm::vec2 radius = r.size * 0.5f;
    // An empty rect would divide by zero below; the last deflection stays.
    if (radius.x <= 0.0f || radius.y <= 0.0f) return;
    glm::vec2 v = (local - r.center()) / radius;
    if (axisOptions == AxisOptions::Horizontal) v.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) v.x = 0.0f;
    const float len = glm::length(v);
    if (!std::isfinite(len)) return;
    // Shortening the whole vector keeps its direction: 150 units right on a radius of 100 gives
    // (1.5, 0), then (1, 0). Values above the dead zone are not rescaled.
    if (len > 1.0f) v /= len;
    if (len < std::clamp(deadZone, 0.0f, 1.0f)) v = {0.0f, 0.0f};
    input_ = v;
    if (RectTransform* h = handle.get()) h->anchoredPosition = v * radius * handleRange;
}

void Joystick::Reset() {
    input_ = {0.0f, 0.0f};
    held_ = false;
    if (RectTransform* h = handle.get()) h->anchoredPosition = {0.0f, 0.0f};
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    held_ = true;
    Follow(e.position);
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (held_) Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEventData&) {
    Reset();
}

void Joystick::Cancel() {
    // Clears held_ first, so a drag that still arrives is ignored until the next press.
    Reset();
    if (EventSystem* es = EventSystem::current()) es->ReleasePointersOn(gameObject());
}

void Joystick::OnEnable() {
    // Enabling twice must not list the stick twice.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
}

void Joystick::OnDisable() {
    Reset();
    std::erase(Registry(), this);
}

void Joystick::OnDestroy() {
    std::erase(Registry(), this);
}

}  // namespace engine
