#include "worldtools/EarClipper.h"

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

// The remaining corners as a ring. Removing a corner only ever takes a vertex out of the containment
// set, so a corner stays an ear until its own triangle changes (a neighbour was clipped), and a
// corner that was blocked only needs a new look when its blocking vertex goes. Each corner remembers
// one blocker; that keeps the exact "no remaining vertex inside" rule at far less than O(n^3).
class Ring {
  public:
    Ring(std::span<const glm::vec3> pts, EarClipper::Choice choice, EarClipper::Corner rule)
        : p_(pts), choice_(choice), rule_(rule), plane_(EarClipper::OutlinePlane(pts)) {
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
        for (int j = next_[b]; j != a; j = next_[j]) {
            if (EarClipper::PointInTriangle(p_[j], p_[a], p_[i], p_[b])) {
                blocker_[i] = j;
                blocked_[j].push_back(i);
                return;
            }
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
