/*
 * Advance ages, drops and adds points; CollectDraws turns the survivors into a ribbon for the
 * given view. New points go in at the back and all of them age together, so the list stays oldest
 * first. Widths and colours are worked out from age at draw time, so changing them restyles points
 * already laid.
 */
#include "platform/render/trail_renderer.h"

#include <algorithm>

#include "platform/object/game_object.h"
#include "platform/render/ribbon.h"
#include "platform/time.h"

namespace engine {

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::LateUpdate() {
    Advance(Time::deltaTime());
}

void TrailRenderer::Advance(float dt) {
    for (auto& p : points_) p.age += dt;
    const float life = std::max(time, 0.0f);
    std::erase_if(points_, [life](const Point& p) { return p.age > life; });
    // Placed after the ageing, so a trail that stops emitting still dies out.
    if (!emitting || !transform()) return;
    const glm::vec3 here = transform()->position();
    const float minDist = std::max(minVertexDistance, 0.0f);
    // Measured from the last point laid, so slow steps add up: at 0.1, straight steps of 0.04 lay
    // a point on every third.
    if (points_.empty() || glm::distance(points_.back().position, here) >= minDist) {
        points_.push_back({here, 0.0f});
    }
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty())
        return Bounds(transform() ? transform()->position() : glm::vec3(0.0f), glm::vec3(0.0f));
    Bounds b(points_.front().position, glm::vec3(0.0f));
    for (const auto& p : points_) b.Encapsulate(p.position);
    b.Expand(std::max(startWidth, endWidth) * std::abs(widthMultiplier));
    return b;
}

void TrailRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    const std::size_t n = points_.size();
    // One point makes no strip, and n - 1 divides below.
    if (n < 2) return;
    const float life = std::max(time, 1e-6f);
    std::vector<RibbonPoint>& pts = ribbon_;
    pts.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With time 5 and widths 1 to 0, age 2 gives t = 0.4 and width 0.6.
        const float t = std::clamp(points_[i].age / life, 0.0f, 1.0f);  // 0 new .. 1 about to go
        pts[i] = {points_[i].position, (startWidth + (endWidth - startWidth) * t) * widthMultiplier,
                  startColor + (endColor - startColor) * t,
                  static_cast<float>(i) / static_cast<float>(n - 1)};
    }
    BuildRibbon(pts, view.position, false, *strip_);
    if (strip_->vertices.empty()) return;
    DrawItem d = MakeDraw(strip_.mesh, "Line", view, bounds().center);
    d.dynamic = true;
    out.push_back(std::move(d));
}

}  // namespace engine
