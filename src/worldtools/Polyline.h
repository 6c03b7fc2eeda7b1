#pragma once
// Walking along a polyline by distance, shared by the placers and the street line builder.
#include <span>
#include <vector>

#include <glm/glm.hpp>

class Polyline {
  public:
    // Length of each segment (points.size() - 1 entries, none for fewer than 2 points).
    static std::vector<float> SegmentLengths(std::span<const glm::vec3> points);
    static float Total(std::span<const float> lengths);
    // The point at distance d: linear inside the first segment whose end reaches d, the last point
    // beyond the end, the first point before the start.
    static glm::vec3 PointAt(std::span<const glm::vec3> points, std::span<const float> lengths, float d);
    // Unit direction of the segment d falls in (the last one beyond the end); forward (0, 0, 1) for
    // fewer than 2 points; zero for a zero-length segment.
    static glm::vec3 ForwardAt(std::span<const glm::vec3> points, std::span<const float> lengths, float d);
    // Unit horizontal vector to the right of u, zero for a vertical u.
    static glm::vec3 SideOf(glm::vec3 u);
};
