/*
 * Shows one target on the minimap as an icon, or as an arrow on the rim when its offset from the
 * car exceeds the radius. Start registers it with the tracker, whose LateUpdate calls UpdateMarker
 * and afterwards sets manualOffset, so new spacing is blended in from the next frame on.
 */
#include "navigation/MinimapTarget.h"

#include <algorithm>

#include "navigation/MinimapTargetTracker.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"

namespace {

constexpr float kSpacingLerpSpeed = 5.0f;

void Show(engine::RectTransform* rt, bool shown) {
    if (rt) rt->gameObject()->SetActive(shown);
}

void Upright(engine::RectTransform* rt) {
    // Sets the world rotation, not the local one, so the minimap's turning does not tilt the
    // marker.
    rt->transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace

MinimapTargetTracker* MinimapTarget::Tracker() {
    if (!tracker) tracker = MinimapTargetTracker::Instance();
    return tracker.get();
}

void MinimapTarget::Start() {
    if (MinimapTargetTracker* t = Tracker()) t->Register(this);
}

void MinimapTarget::OnDestroy() {
    // Uses the stored reference, not Tracker(), so teardown never looks up an instance.
    if (MinimapTargetTracker* t = tracker.get()) t->Unregister(this);
    // The markers live under the minimap, not under this object: leave none pointing at nothing.
    Show(icon.get(), false);
    Show(arrow.get(), false);
}

bool MinimapTarget::ArrowShown() const {
    return arrow && arrow->gameObject()->activeSelf();
}

glm::vec3 MinimapTarget::GetWorlPos() const {
    const engine::RectTransform* a = arrow.get();
    if (!a) return glm::vec3(0.0f);
    return glm::vec3(MinimapTargetTracker::ScreenPosition(*a->transform()), 0.0f);
}

glm::vec3 MinimapTarget::GetArrowPostion() const {
    return GetWorlPos() - manualOffset;
}

void MinimapTarget::UpdateMarker() {
    // Covers a tenth of the gap in a 0.02 s frame; the clamp prevents overshoot after a long one.
    const float f = std::clamp(engine::Time::deltaTime() * kSpacingLerpSpeed, 0.0f, 1.0f);
    manualOffsetLerp = glm::mix(manualOffsetLerp, manualOffset, f);
    MinimapTargetTracker* tr = Tracker();
    engine::RectTransform* a = arrow.get();
    engine::RectTransform* i = icon.get();
    // The icon may be missing, the arrow may not: without it both markers stay as they were.
    if (!worldTarget || !tr || !tr->playerTransform || !a || !tr->miniMapImage) return;

    const glm::vec2 duv =
        tr->WorldToUV(worldTarget->position()) - tr->WorldToUV(tr->playerTransform->position());
    const glm::vec2 o = duv * tr->miniMapImage->rect().size * tr->miniMapScale;
    if (i) i->anchoredPosition = o;
    const float len = glm::length(o);
    if (len > tr->minimapRadius) {
        // Kept without spacing because the tracker compares these positions to find crowding; o =
        // (0, 250) at radius 100 gives (0, 100).
        basePos = glm::vec3(o / len * tr->minimapRadius, 0.0f);
        a->anchoredPosition = glm::vec2(basePos) + glm::vec2(manualOffsetLerp);
        Show(a, true);
        Show(i, false);
        Upright(a);
    } else {
        Show(a, false);
        Show(i, true);
        if (i) Upright(i);
    }
}
