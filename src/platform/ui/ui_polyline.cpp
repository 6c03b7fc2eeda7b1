#include "platform/ui/ui_polyline.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMinStep = 0.01f;
constexpr float kStraightTolerance = 0.1f;
constexpr float kPi = 3.14159265358979f;

}  // namespace

void UiPolyline::SetPoints(const std::vector<glm::vec2>& points) {
    scratch_.clear();
    for (glm::vec2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!scratch_.empty() && glm::length(p - scratch_.back()) < kMinStep) continue;
        scratch_.push_back(p);
    }
    // Points on a straight stretch add only triangles: a route has one every few metres. A point
    // stays when the line bends by more than a fraction of a unit there.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        if (kept > 0 && i + 1 < scratch_.size()) {
            const glm::vec2 a = scratch_[kept - 1], b = scratch_[i + 1], p = scratch_[i];
            const glm::vec2 ab = b - a;
            const float len = glm::length(ab);
            const float off =
                len > kMinStep ? std::abs(ab.x * (p.y - a.y) - ab.y * (p.x - a.x)) / len : glm::length(p - a);
            // Beyond either end (a turn back) is a bend too.
            const float t = len > kMinStep ? glm::dot(p - a, ab) / (len * len) : -1.0f;
            if (off < kStraightTolerance && t > 0.0f && t < 1.0f) continue;
        }
        scratch_[kept++] = scratch_[i];
    }
    scratch_.resize(kept);
    if (scratch_ == points_) return;
    points_.swap(scratch_);
    dirty_ = true;
}

void UiPolyline::Populate(UiMeshBuilder& mesh, const UiRect& /*rect*/) {
    // One screen pixel in the element's own units, for the soft edge.
    const glm::mat3& m = mesh.toScreen();
    const float scale = std::max(glm::length(glm::vec2(m[0])), glm::length(glm::vec2(m[1])));
    const float feather = scale > 1e-6f ? 1.0f / scale : 0.0f;
    Style style{width, casingWidth, feather, std::clamp(roundSegments, 1, 64)};
    // Small changes of scale keep the old edge: a turning or sliding map must not rebuild every frame.
    const bool featherClose =
        built_.feather > 0.0f && std::abs(feather - built_.feather) <= 0.1f * built_.feather;
    if (featherClose) style.feather = built_.feather;
    if (dirty_ || !(style == built_)) Rebuild(style);
    if (indices_.empty()) return;

    mesh.SetTexture(nullptr);
    const glm::vec4 line = drawColor();
    const glm::vec4 casing = casingColor * tint();
    // The builder numbers vertices in the order they are added.
    std::uint32_t base = 0;
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vertex& v = vertices_[i];
        glm::vec4 c = v.casing ? casing : line;
        c.a *= v.alpha;
        const std::uint32_t id = mesh.AddVertex(v.p, {0.0f, 0.0f}, c);
        if (i == 0) base = id;
    }
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3)
        mesh.AddTriangle(base + indices_[i], base + indices_[i + 1], base + indices_[i + 2]);
}

void UiPolyline::Rebuild(const Style& style) {
    ++rebuilds_;
    dirty_ = false;
    built_ = style;
    vertices_.clear();
    indices_.clear();
    boundsMin_ = glm::vec2(1.0f);
    boundsMax_ = glm::vec2(-1.0f);
    if (points_.size() < 2) return;
    // The casing goes first so that the line lies on top of it everywhere, joins included.
    if (style.casingWidth > style.width)
        AddStroke(0.5f * style.casingWidth, style.feather, true, style.segments);
    if (style.width > 0.0f) AddStroke(0.5f * style.width, style.feather, false, style.segments);
    if (vertices_.empty()) return;
    boundsMin_ = boundsMax_ = vertices_.front().p;
    for (const Vertex& v : vertices_) {
        boundsMin_ = glm::min(boundsMin_, v.p);
        boundsMax_ = glm::max(boundsMax_, v.p);
    }
}

// Each segment is a band and each point a disc: round joins and caps of any angle, a U-turn
// included, with no spikes and no gaps; the overlaps are the same colour and do not show.
void UiPolyline::AddStroke(float halfWidth, float feather, bool casing, int segments) {
    for (std::size_t i = 0; i + 1 < points_.size(); ++i)
        AddQuad(points_[i], points_[i + 1], halfWidth, feather, casing);
    for (glm::vec2 p : points_) AddDisc(p, halfWidth, feather, casing, segments);
}

void UiPolyline::AddQuad(glm::vec2 a, glm::vec2 b, float r, float feather, bool casing) {
    const glm::vec2 d = b - a;
    const float len = glm::length(d);
    if (len < kMinStep) return;
    const glm::vec2 n = glm::vec2(-d.y, d.x) / len;
    const float inner = std::max(r - 0.5f * feather, 0.0f), outer = r + 0.5f * feather;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // Across the band: outer left, inner left, inner right, outer right; at a, then at b.
    const float offsets[4] = {outer, inner, -inner, -outer};
    const float alphas[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    for (glm::vec2 end : {a, b})
        for (int k = 0; k < 4; ++k) vertices_.push_back({end + n * offsets[k], casing, alphas[k]});
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t p0 = base + k, p1 = base + k + 1, q0 = base + 4 + k, q1 = base + 5 + k;
        indices_.insert(indices_.end(), {p0, q0, q1, p0, q1, p1});
    }
}

void UiPolyline::AddDisc(glm::vec2 c, float r, float feather, bool casing, int segments) {
    const float inner = std::max(r - 0.5f * feather, 0.0f), outer = r + 0.5f * feather;
    const int n = 2 * segments;
    const auto centre = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back({c, casing, 1.0f});
    for (int k = 0; k < n; ++k) {
        const float t = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(n);
        const glm::vec2 dir(std::cos(t), std::sin(t));
        vertices_.push_back({c + dir * inner, casing, 1.0f});
        vertices_.push_back({c + dir * outer, casing, 0.0f});
    }
    for (int k = 0; k < n; ++k) {
        const auto i0 = centre + 1 + 2 * static_cast<std::uint32_t>(k);
        const auto i1 = centre + 1 + 2 * static_cast<std::uint32_t>((k + 1) % n);
        indices_.insert(indices_.end(), {centre, i0, i1, i0, i0 + 1, i1 + 1, i0, i1 + 1, i1});
    }
}

}  // namespace engine
