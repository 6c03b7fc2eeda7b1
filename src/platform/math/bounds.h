#pragma once
// Axis-aligned box, stored as centre and half size.
#include <glm/glm.hpp>

#include "platform/math/geometry.h"

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    Bounds() = default;
    Bounds(glm::vec3 center, glm::vec3 size);

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void SetSize(glm::vec3 size) { extents = size * 0.5f; }
    void SetMinMax(glm::vec3 min, glm::vec3 max);

    bool Contains(glm::vec3 point) const;           // faces count as inside
    glm::vec3 ClosestPoint(glm::vec3 point) const;  // the point itself when inside
    float SqrDistance(glm::vec3 point) const;       // 0 inside
    void Encapsulate(glm::vec3 point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount);  // grows the size (not the extents) by amount on every axis
    void Expand(glm::vec3 amount);
    bool Intersects(const Bounds& other) const;  // touching counts
    // Slab test; distance (if given) is where the ray enters, 0 when it starts inside.
    bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
    // The box around the eight transformed corners.
    Bounds Transformed(const glm::mat4& m) const;

    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
