/*
 * Turns a list of points into a ribbon facing the camera and queues it as one draw. Points are
 * stored as they were set and converted by ToWorld on every use, so moving the object moves a
 * local-space line without touching them.
 */
#include "platform/render/line_renderer.h"

#include "platform/object/game_object.h"
#include "platform/render/ribbon.h"

namespace engine {

void LineRenderer::SetPosition(int index, glm::vec3 p) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return positions_[static_cast<std::size_t>(index)];
}

glm::vec3 LineRenderer::ToWorld(glm::vec3 p) const {
    return useWorldSpace || !transform() ? p : transform()->TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty())
        return Bounds(transform() ? transform()->position() : glm::vec3(0.0f), glm::vec3(0.0f));
    // Starts from the first point so that the box doesn't take in the world origin.
    Bounds b(ToWorld(positions_.front()), glm::vec3(0.0f));
    for (const auto& p : positions_) b.Encapsulate(ToWorld(p));
    // The absolute value keeps a negative multiplier from shrinking the box.
    b.Expand(std::max(startWidth, endWidth) * std::abs(widthMultiplier));
    return b;
}

void LineRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
    const std::size_t n = positions_.size();
    // One point makes no line, and it would make n - 1 zero in the division below.
    if (n < 2) return;
    std::vector<RibbonPoint>& pts = ribbon_;
    pts.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Blends by index, not by distance: 5 points give 0, 0.25, 0.5, 0.75 and 1 however far
        // apart they lie.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        pts[i] = {ToWorld(positions_[i]), (startWidth + (endWidth - startWidth) * t) * widthMultiplier,
                  startColor + (endColor - startColor) * t, t};
    }
    BuildRibbon(pts, view.position, loop, *strip_);
    if (strip_->vertices.empty()) return;
    DrawItem d = MakeDraw(strip_.mesh, "Line", view, bounds().center);
    d.dynamic = true;
    out.push_back(std::move(d));
}

}  // namespace engine
