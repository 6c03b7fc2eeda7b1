/*
 * Holds the list of minimap targets, has each one place its marker once a frame, and then works
 * out the push for rim arrows that crowd each other. Targets add and remove themselves through
 * Register and Unregister. Space has to run after the markers are placed, since it reads the rim
 * positions and arrow visibility they have just written.
 */
#include "navigation/MinimapTargetTracker.h"

#include <algorithm>
#include <cmath>

#include "navigation/MinimapTarget.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/ui/rect_transform.h"

namespace {

float AlongAxis(glm::vec3 d, glm::vec3 axis) {
    const float len = glm::length(axis);
    if (len <= 1e-5f) return 0.0f;
    return glm::dot(d, axis / len) / len;
}

// A screen direction turned into the space of `rt`'s anchored position (its parent's), so a push
// stays outward however the minimap is turned.
glm::vec2 ToAnchoredSpace(const engine::RectTransform& rt, glm::vec2 screenDir) {
    const engine::Transform* parent = rt.transform()->parent();
    const auto* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!parentRect) return screenDir;
    const glm::mat3 m = parentRect->LocalToScreen();
    // A parent scaled to nothing has no inverse, so the screen direction is used as it is.
    if (std::abs(glm::determinant(m)) < 1e-12f) return screenDir;
    // The 0 in third place leaves out the translation, so only turn and scale act on the
    // direction. Normalising afterwards removes the scale, which keeps the push exactly
    // DistanceOverlapped long.
    const glm::vec2 local = glm::vec2(glm::inverse(m) * glm::vec3(screenDir, 0.0f));
    const float len = glm::length(local);
    return len > 1e-6f ? local / len : screenDir;
}

}  // namespace

void MinimapTargetTracker::Awake() {
    PublishInstance();
}

void MinimapTargetTracker::OnDestroy() {
    ReleaseInstance();
}

void MinimapTargetTracker::Register(MinimapTarget* target) {
    if (!target) return;
    if (std::any_of(targets.begin(), targets.end(), [&](const auto& r) { return r.get() == target; })) return;
    targets.emplace_back(target);
    engine::Log::Info("Register: ", target->gameObject()->name());
}

void MinimapTargetTracker::Unregister(MinimapTarget* target) {
    // Also sweeps out entries whose target has already been destroyed.
    std::erase_if(targets, [&](const auto& r) { return !r || r.get() == target; });
}

glm::vec2 MinimapTargetTracker::WorldToUV(glm::vec3 p) const {
    if (!worldBottomLeft || !worldBottomRight || !worldTopLeft) return glm::vec2(0.0f);
    const glm::vec3 bl = worldBottomLeft->position();
    p.y = 0.0f;
    const glm::vec3 d = p - bl;
    return {AlongAxis(d, worldBottomRight->position() - bl), AlongAxis(d, worldTopLeft->position() - bl)};
}

glm::vec2 MinimapTargetTracker::ScreenPosition(const engine::Transform& t) {
    // The 1 in third place makes this a point, so the element's translation applies.
    if (const auto* rt = t.gameObject()->GetComponent<engine::RectTransform>())
        return glm::vec2(rt->LocalToScreen() * glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::vec2(t.position());
}

void MinimapTargetTracker::LateUpdate() {
    // Erasing keeps the remaining order, which decides in Space which arrow of a pair gives way.
    std::erase_if(targets, [](const auto& r) { return !r; });
    // By index, without a copy each frame: the list is only read here.
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (MinimapTarget* t = targets[i].get()) t->UpdateMarker();
    Space();
}

// Compares each target with earlier ones only, so the first never moves and the later of a crowded
// pair is pushed. Rim positions (100, 0) and (0, 100) are about 141 apart, which crowds at a limit
// of 300.
void MinimapTargetTracker::Space() {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        MinimapTarget* ti = targets[i].get();
        if (!ti) continue;
        glm::vec3 offset(0.0f);
        for (std::size_t j = 0; j < i && uiPlayerTransform; ++j) {
            const MinimapTarget* tj = targets[j].get();
            if (!tj || !tj->ArrowShown()) continue;
            if (glm::distance(glm::vec2(tj->basePos), glm::vec2(ti->basePos)) >= OverlappValue) continue;
            // The push points from the car icon through the earlier arrow; if the two coincide
            // there is no direction and the offset stays zero.
            const glm::vec2 d = glm::vec2(tj->GetWorlPos()) - ScreenPosition(*uiPlayerTransform);
            const float len = glm::length(d);
            if (len > 1e-6f) {
                glm::vec2 dir = d / len;
                if (const auto* a = ti->arrow.get()) dir = ToAnchoredSpace(*a, dir);
                offset = glm::vec3(dir * DistanceOverlapped, 0.0f);
            }
            // The first crowding neighbour settles the push; later ones add nothing.
            break;
        }
        // Written even when zero, so an arrow that is no longer crowded slides back.
        ti->manualOffset = offset;
    }
}
