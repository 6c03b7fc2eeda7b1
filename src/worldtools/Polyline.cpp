/*
 * Stateless helpers for walking a path by distance. Callers measure the segments once and pass the
 * lengths back with the same points for each lookup, which then scans from the start.
 */
#include "worldtools/Polyline.h"

#include <algorithm>

std::vector<float> Polyline::SegmentLengths(std::span<const glm::vec3> points) {
    std::vector<float> out;
    // Starting at 1 avoids size() - 1, which would wrap for an empty list.
    for (std::size_t i = 1; i < points.size(); ++i) out.push_back(glm::length(points[i] - points[i - 1]));
    return out;
}

float Polyline::Total(std::span<const float> lengths) {
    float total = 0.0f;
    for (float l : lengths) total += l;
    return total;
}

glm::vec3 Polyline::PointAt(std::span<const glm::vec3> points, std::span<const float> lengths, float d) {
    if (points.empty()) return glm::vec3(0.0f);
    float start = 0.0f;
    const std::size_t segments = std::min(lengths.size(), points.size() - 1);
    for (std::size_t i = 0; i < segments; ++i) {
        const float end = start + lengths[i];
        if (end >= d) {
            // With lengths 2 and 4 and d = 5, the second segment starts at 2, so t = (5 - 2) / 4 =
            // 0.75. The clamp sends a negative d to the first point.
            const float t = lengths[i] > 0.0f ? std::clamp((d - start) / lengths[i], 0.0f, 1.0f) : 0.0f;
            return points[i] + (points[i + 1] - points[i]) * t;
        }
        start = end;
    }
    return points.back();
}

glm::vec3 Polyline::ForwardAt(std::span<const glm::vec3> points, std::span<const float> lengths, float d) {
    if (points.size() < 2) return {0.0f, 0.0f, 1.0f};
    const std::size_t segments = std::min(lengths.size(), points.size() - 1);
    std::size_t seg = segments - 1;
    float start = 0.0f;
    for (std::size_t i = 0; i < segments; ++i) {
        start += lengths[i];
        // A distance exactly on a corner takes the direction of the segment ending there.
        if (start >= d) {
            seg = i;
            break;
        }
    }
    const glm::vec3 delta = points[seg + 1] - points[seg];
    const float len = glm::length(delta);
    return len > 0.0f ? delta / len : glm::vec3(0.0f);
}

glm::vec3 Polyline::SideOf(glm::vec3 u) {
    // Forward (0, 0, 1) gives (1, 0, 0). Dropping the height shortens the vector on a slope, hence
    // the normalising below.
    const glm::vec3 s(u.z, 0.0f, -u.x);
    const float len = glm::length(s);
    return len > 0.0f ? s / len : glm::vec3(0.0f);
}
