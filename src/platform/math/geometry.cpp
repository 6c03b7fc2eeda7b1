/*
 * Builds rays and planes with unit vectors, unless the given one is almost zero, so that plain dot
 * products yield distances for the point and ray queries.
 */
#include "platform/math/geometry.h"

#include <cmath>

namespace engine {

Ray::Ray(glm::vec3 o, glm::vec3 d) : origin(o), direction(d) {
    float len = glm::length(d);
    if (len > 1e-12f) direction = d / len;
}

Plane::Plane(glm::vec3 n, float d) : normal(n), distance(d) {
    float len = glm::length(n);
    if (len > 1e-12f) {
        normal = n / len;
        // Normal (0, 2, 0) with distance -4 becomes (0, 1, 0) with -2, still y = 2.
        distance = d / len;  // keeps the same set of points
    }
}

Plane::Plane(glm::vec3 n, glm::vec3 pointOnPlane) : Plane(n, 0.0f) {
    // Uses the member normal, already normalised by the delegated constructor, not the raw n.
    distance = -glm::dot(normal, pointOnPlane);
}

float Plane::GetDistanceToPoint(glm::vec3 point) const {
    return glm::dot(normal, point) + distance;
}

glm::vec3 Plane::ClosestPointOnPlane(glm::vec3 point) const {
    return point - normal * GetDistanceToPoint(point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float vdot = glm::dot(ray.direction, normal);
    float ndot = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(vdot) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    enter = ndot / vdot;
    // A ray starting exactly on the plane gives 0 and counts as a miss.
    return enter > 0.0f;
}

}  // namespace engine
