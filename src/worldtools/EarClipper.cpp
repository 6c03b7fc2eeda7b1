#include "worldtools/EarClipper.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

bool EarClipper::PointInTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 ca = c - a;
    const glm::vec3 ba = b - a;
    const glm::vec3 pa = p - a;
    const float cc = glm::dot(ca, ca);
    const float cb = glm::dot(ca, ba);
    const float cp = glm::dot(ca, pa);
    const float bb = glm::dot(ba, ba);
    const float bp = glm::dot(ba, pa);
    const float k = 1.0f / (cc * bb - cb * cb);
    const float u = (bb * cp - cb * bp) * k;
    const float w = (cc * bp - cb * cp) * k;
    // A degenerate triangle gives infinities or NaN here, and every comparison below fails: it
    // contains nothing.
    return u >= 0.0f && w >= 0.0f && u + w < 1.0f;
}

EarClipper::Plane EarClipper::OutlinePlane(std::span<const glm::vec3> points) {
    glm::vec3 n(0.0f);
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3& a = points[i];
        const glm::vec3& b = points[(i + 1) % count];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    Plane plane;
    const glm::vec3 m = glm::abs(n);
    // Ties go to y, the ground plane almost every outline lies in.
    if (m.x > m.y && m.x >= m.z)
        plane.axis = 0;
    else if (m.z > m.y && m.z > m.x)
        plane.axis = 2;
    else
        plane.axis = 1;
    const float s = n[plane.axis];
    plane.winding = s > 0.0f ? 1.0f : (s < 0.0f ? -1.0f : 0.0f);
    return plane;
}

float EarClipper::CornerTurn(const Plane& plane, glm::vec3 prev, glm::vec3 cur, glm::vec3 next) {
    return glm::cross(cur - prev, next - cur)[plane.axis] * plane.winding;
}

bool EarClipper::IsConvex(const Plane& plane, Corner rule, glm::vec3 prev, glm::vec3 cur, glm::vec3 next) {
    const float turn = CornerTurn(plane, prev, cur, next);
    return rule == Corner::FlatAllowed ? turn >= 0.0f : turn > 0.0f;
}

namespace {

float EarSize(glm::vec3 prev, glm::vec3 cur, glm::vec3 next) {
    const glm::vec3 a = next - prev;
    const glm::vec3 b = prev - cur;
    const glm::vec3 c = cur - next;
    return glm::dot(a, a) + glm::dot(b, b) + glm::dot(c, c);
}

// Remaining vertices bucketed by position in the outline's plane, so that a containment test only
// looks at vertices near the triangle. Used only for outlines lying exactly in an axis plane (all
// heights equal, as the ground outlines are): there the projection onto a triangle's plane is the
// drop of one axis, so a vertex outside the triangle's 2D box is outside the triangle and skipping
// it changes no answer of the full scan.
class Grid {
  public:
    static constexpr int kMinPoints = 32;

    bool Build(std::span<const glm::vec3> pts, int axis) {
        const int n = static_cast<int>(pts.size());
        if (n < kMinPoints) return false;
        u_ = (axis + 1) % 3;
        v_ = (axis + 2) % 3;
        lo_ = glm::vec2(INFINITY);
        glm::vec2 hi(-INFINITY);
        for (const glm::vec3& p : pts) {
            if (p[axis] != pts[0][axis] || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return false;
            lo_ = glm::min(lo_, Flat(p));
            hi = glm::max(hi, Flat(p));
        }
        side_ = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(n))));
        const glm::vec2 extent = hi - lo_;
        scale_ =
            glm::vec2(extent.x > 0.0f ? side_ / extent.x : 0.0f, extent.y > 0.0f ? side_ / extent.y : 0.0f);
        cells_.assign(static_cast<std::size_t>(side_ * side_), {});
        for (int i = 0; i < n; ++i) cells_[Cell(Flat(pts[i]))].push_back(i);
        return true;
    }

    void Remove(int index, glm::vec3 p) {
        auto& cell = cells_[Cell(Flat(p))];
        auto it = std::find(cell.begin(), cell.end(), index);
        if (it == cell.end()) return;
        *it = cell.back();
        cell.pop_back();
    }

    // Calls fn(j) for every remaining vertex in the cells under the triangle's box, until fn says stop.
    template <typename Fn>
    void ForNear(glm::vec3 a, glm::vec3 b, glm::vec3 c, Fn&& fn) const {
        const glm::vec2 fa = Flat(a), fb = Flat(b), fc = Flat(c);
        const glm::ivec2 from = CellXY(glm::min(fa, glm::min(fb, fc)));
        const glm::ivec2 to = CellXY(glm::max(fa, glm::max(fb, fc)));
        for (int y = from.y; y <= to.y; ++y)
            for (int x = from.x; x <= to.x; ++x)
                for (int j : cells_[static_cast<std::size_t>(y * side_ + x)])
                    if (fn(j)) return;
    }

  private:
    glm::vec2 Flat(glm::vec3 p) const { return {p[u_], p[v_]}; }
    glm::ivec2 CellXY(glm::vec2 f) const {
        const glm::vec2 g = (f - lo_) * scale_;
        return glm::clamp(glm::ivec2(static_cast<int>(g.x), static_cast<int>(g.y)), glm::ivec2(0),
                          glm::ivec2(side_ - 1));
    }
    std::size_t Cell(glm::vec2 f) const {
        const glm::ivec2 c = CellXY(f);
        return static_cast<std::size_t>(c.y * side_ + c.x);
    }

    int u_ = 0, v_ = 2, side_ = 1;
    glm::vec2 lo_{0.0f}, scale_{0.0f};
    std::vector<std::vector<int>> cells_;
};

// The remaining corners as a ring. Removing a corner only ever takes a vertex out of the containment
// set, so a corner stays an ear until its own triangle changes (a neighbour was clipped), and a
// corner that was blocked only needs a new look when its blocking vertex goes. Each corner remembers
// one blocker; that keeps the exact "no remaining vertex inside" rule at far less than O(n^3).
class Ring {
  public:
    Ring(std::span<const glm::vec3> pts, EarClipper::Choice choice, EarClipper::Corner rule)
        : p_(pts), choice_(choice), rule_(rule), plane_(EarClipper::OutlinePlane(pts)) {
        useGrid_ = grid_.Build(pts, plane_.axis);
        const int n = static_cast<int>(pts.size());
        prev_.resize(n);
        next_.resize(n);
        blocker_.assign(n, -1);
        score_.assign(n, 0.0f);
        isEar_.assign(n, false);
        alive_.assign(n, true);
        blocked_.resize(n);
        for (int i = 0; i < n; ++i) {
            prev_[i] = (i + n - 1) % n;
            next_[i] = (i + 1) % n;
        }
        remaining_ = n;
        for (int i = 0; i < n; ++i) Evaluate(i);
    }

    int remaining() const { return remaining_; }
    bool HasEar() const { return !ears_.empty(); }

    // Clips the chosen ear and appends its triangle.
    void ClipBest(std::vector<int>& tris) {
        const int cur = ears_.begin()->second;
        const int a = prev_[cur];
        const int b = next_[cur];
        tris.push_back(a);
        tris.push_back(cur);
        tris.push_back(b);
        Drop(cur);
        alive_[cur] = false;
        if (useGrid_) grid_.Remove(cur, p_[cur]);
        next_[a] = b;
        prev_[b] = a;
        --remaining_;
        Evaluate(a);
        Evaluate(b);
        std::vector<int> waiting;
        waiting.swap(blocked_[cur]);
        for (int i : waiting)
            if (alive_[i] && blocker_[i] == cur) Evaluate(i);
    }

    // The last three corners in list order (ascending index, as the list only ever loses entries).
    void AppendLast(std::vector<int>& tris) const {
        int first = -1;
        for (int i = 0; i < static_cast<int>(alive_.size()); ++i)
            if (alive_[i]) {
                first = i;
                break;
            }
        tris.push_back(first);
        tris.push_back(next_[first]);
        tris.push_back(next_[next_[first]]);
    }

  private:
    void Drop(int i) {
        if (isEar_[i]) ears_.erase({score_[i], i});
        isEar_[i] = false;
    }

    void Evaluate(int i) {
        Drop(i);
        blocker_[i] = -1;
        const int a = prev_[i];
        const int b = next_[i];
        if (!EarClipper::IsConvex(plane_, rule_, p_[a], p_[i], p_[b])) return;
        int blocker = -1;
        auto inside = [&](int j) {
            if (j == a || j == i || j == b || !EarClipper::PointInTriangle(p_[j], p_[a], p_[i], p_[b]))
                return false;
            blocker = j;
            return true;
        };
        if (useGrid_) {
            grid_.ForNear(p_[a], p_[i], p_[b], inside);
        } else {
            for (int j = next_[b]; j != a; j = next_[j])
                if (inside(j)) break;
        }
        if (blocker >= 0) {
            blocker_[i] = blocker;
            blocked_[blocker].push_back(i);
            return;
        }
        score_[i] = choice_ == EarClipper::Choice::SmallestEar ? EarSize(p_[a], p_[i], p_[b]) : 0.0f;
        isEar_[i] = true;
        ears_.insert({score_[i], i});
    }

    std::span<const glm::vec3> p_;
    EarClipper::Choice choice_;
    EarClipper::Corner rule_;
    EarClipper::Plane plane_;
    std::vector<int> prev_, next_, blocker_;
    std::vector<float> score_;
    std::vector<bool> isEar_, alive_;
    std::vector<std::vector<int>> blocked_;
    std::set<std::pair<float, int>> ears_;
    Grid grid_;
    bool useGrid_ = false;
    int remaining_ = 0;
};

}  // namespace

EarClipper::Result EarClipper::Triangulate(std::span<const glm::vec3> points, Choice choice, Corner rule) {
    Result result;
    const int n = static_cast<int>(points.size());
    if (n < 3) return result;
    if (n == 3) {
        result.triangles = {0, 1, 2};
        return result;
    }
    result.triangles.reserve(static_cast<std::size_t>(n - 2) * 3);
    Ring ring(points, choice, rule);
    while (ring.remaining() > 3) {
        if (!ring.HasEar()) {
            result.complete = false;
            return result;
        }
        ring.ClipBest(result.triangles);
    }
    ring.AppendLast(result.triangles);
    return result;
}

float EarClipper::Area(std::span<const glm::vec3> points, std::span<const int> triangles) {
    const auto count = static_cast<int>(points.size());
    float area = 0.0f;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        area += 0.5f * glm::length(glm::cross(points[b] - points[a], points[c] - points[a]));
    }
    return area;
}
