/*
 * Evaluates a spline lane and keeps the list of living paths. Awake copies the control points into
 * points_a_ and samples the curve, then registers the path; position, tangent and width queries
 * take their point count from that copy, so edits to points need another Rebuild to show. Local
 * positions become world positions through the object's transform.
 */
#include "traffic/PathWay_CatmullRom.h"

#include <algorithm>
#include <cmath>

#include "platform/object/game_object.h"  // Component::transform() is defined there
#include "platform/object/transform.h"
#include "traffic/CatmullRomUtility.h"

// registered_ stays false in the copy; were it copied as true, Register would return early and the
// new path would never enter all_.
PathWay_CatmullRom::PathWay_CatmullRom(const PathWay_CatmullRom& other)
    : engine::ClonableComponent<PathWay_CatmullRom>(other),
      points(other.points),
      segmentWidthOffsets(other.segmentWidthOffsets),
      loop(other.loop),
      gizmoStep(other.gizmoStep),
      width(other.width),
      crowdness(other.crowdness),
      maxCars(other.maxCars),
      test(other.test),
      sampleStep(other.sampleStep),
      next(other.next),
      nextTurns(other.nextTurns),
      turn(other.turn),
      points_a_(other.points_a_),
      samples_(other.samples_) {}

PathWay_CatmullRom::~PathWay_CatmullRom() {
    if (!registered_) return;
    auto it = std::find(all_.begin(), all_.end(), this);
    if (it != all_.end()) all_.erase(it);
}

void PathWay_CatmullRom::Register() {
    if (registered_) return;
    registered_ = true;
    all_.push_back(this);
}

void PathWay_CatmullRom::Awake() {
    // Built before it is listed, so a path found through All() after this already has its points
    // and samples.
    Rebuild();
    Register();
}

void PathWay_CatmullRom::Rebuild() {
    // This copy must come first, since GetWorldPosition below reads points_a_. The samples are
    // world positions of this moment and do not follow a later move of the object.
    points_a_ = points;
    samples_.clear();
    const float n = static_cast<float>(points_a_.size());
    // A zero or negative step would never bring t up to n, and the loop would not end.
    if (sampleStep <= 0.0f) return;
    for (int k = 0;; ++k) {
        // Multiplying avoids the rounding drift of repeated addition. A loop of 4 points with step
        // 0.5 gets 8 samples, t = 0 to 3.5.
        const float t = static_cast<float>(k) * sampleStep;
        if (t >= n) break;
        samples_.push_back(GetWorldPosition(t));
    }
}

void PathWay_CatmullRom::SyncWidthOffsets() {
    segmentWidthOffsets.resize(points.size(), 0.0f);
}

glm::vec3 PathWay_CatmullRom::GetPosition(float t) const {
    const int n = PointCount();
    if (n < 2) return glm::vec3(0.0f);
    int b = static_cast<int>(std::floor(t));
    // On a loop of 4 points t = 4 gives b = 3 and u = 1, the end of the closing segment, instead
    // of a fifth segment.
    b = std::min(b, n - 1);
    const float u = t - static_cast<float>(b);
    auto at = [&](int i) {
        if (loop) return points_a_[static_cast<std::size_t>(((i % n) + n) % n)];
        return points_a_[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
    };
    return CatmullRomUtility::GetCatmullRomPosition(u, at(b - 1), at(b), at(b + 1), at(b + 2));
}

glm::vec3 PathWay_CatmullRom::GetNextPoint(float t) const {
    const int n = PointCount();
    if (n < 2) return glm::vec3(0.0f);
    int i = static_cast<int>(std::floor(t)) + 1;
    i = loop ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
    return points_a_[static_cast<std::size_t>(i)];
}

float PathWay_CatmullRom::GetWidthAt(float t) const {
    const int n = PointCount();
    if (n < 2) return width;
    int i = std::min(static_cast<int>(std::floor(t)), n - 1);
    i = loop ? ((i % n) + n) % n : std::clamp(i, 0, n - 1);
    // Segments beyond the end of the offset list use the plain width.
    const float extra = i < static_cast<int>(segmentWidthOffsets.size())
                            ? segmentWidthOffsets[static_cast<std::size_t>(i)]
                            : 0.0f;
    return width + extra;
}

float PathWay_CatmullRom::ClampListPos(float pos) const {
    const float n = static_cast<float>(points_a_.empty() ? points.size() : points_a_.size());
    if (n <= 0.0f) return 0.0f;
    // fmod keeps the sign, hence the second pass: with n = 4, pos -6 gives -2, then 2.
    if (loop) return std::fmod(std::fmod(pos + n, n) + n, n);
    return std::clamp(pos, 0.0f, n - 1.0f);
}

glm::vec3 PathWay_CatmullRom::GetWorldPosition(float t) const {
    return transform()->TransformPoint(GetPosition(t));
}

glm::vec3 PathWay_CatmullRom::GetTangent(float t) const {
    const glm::vec3 d = GetWorldPosition(t + 0.01f) - GetWorldPosition(t);
    const float len = glm::length(d);
    return len < 0.00001f ? glm::vec3(0.0f) : d / len;
}

float PathWay_CatmullRom::EndProgress() const {
    const int n = PointCount();
    return loop ? static_cast<float>(n) : static_cast<float>(std::max(n - 1, 0));
}
