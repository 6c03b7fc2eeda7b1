/*
 * Turns and tints the arrow from one angle, the yaw of the target in the camera's own axes.
 * SetTarget and Deactive switch the arrow and pass the target, or null, to the map hook if a map
 * is active; Update does nothing while the target is null.
 */
#include "taxi/ArrowTargetPointer.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/render/material.h"

void ArrowTargetPointer::Awake() {
    Instance = this;
}

void ArrowTargetPointer::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ArrowTargetPointer::SetTarget(engine::Transform* t) {
    target = t;
    if (arrow) arrow->gameObject()->SetActive(true);
    if (MapControllerExists() && SetDestinationMarker) SetDestinationMarker(t);
}

void ArrowTargetPointer::Deactive() {
    target = nullptr;
    if (arrow) arrow->gameObject()->SetActive(false);
    if (MapControllerExists() && SetDestinationMarker) SetDestinationMarker(nullptr);
}

float ArrowTargetPointer::YawTowards(const engine::Transform& camera, glm::vec3 targetWorld) {
    // In camera axes x is right and z forward: a target directly to the right gives atan2(1, 0),
    // 90 degrees.
    const glm::vec3 local = camera.InverseTransformDirection(targetWorld - camera.position());
    return std::atan2(local.x, local.z) * engine::kRad2Deg;
}

engine::Color ArrowTargetPointer::TintFor(float yaw, const std::vector<engine::Color>& colors) {
    if (colors.empty()) return engine::Color(1.0f);
    const std::size_t last = colors.size() - 1;
    const float t = std::fabs(yaw) / 180.0f * static_cast<float>(last);
    // Three colours at yaw -135 give t = 0.75 * 2 = 1.5: i is 1 and f 0.5, halfway from the second
    // to the third. At 180 i is already last, and the min below keeps i + 1 in range.
    const std::size_t i = std::min(static_cast<std::size_t>(std::floor(t)), last);
    const float f = std::clamp(t - static_cast<float>(i), 0.0f, 1.0f);
    return glm::mix(colors[i], colors[std::min(i + 1, last)], f);
}

void ArrowTargetPointer::Update() {
    if (!target || !arrow || !mainCamera || colors.size() < 2 || materials.empty()) return;
    const float yaw = YawTowards(*mainCamera, target->position());
    arrow->SetLocalRotation(engine::AngleAxis(yaw, engine::kUp));
    const engine::Color tint = TintFor(yaw, colors);
    for (const auto& m : materials)
        if (m) m->SetColor(tint);
}
