#pragma once
// Rays and planes for picking and ground tests.
#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is normalised so GetPoint works in metres; a zero direction is kept as given.
    Ray(glm::vec3 origin, glm::vec3 direction);

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(glm::vec3 normal, float distance);
    Plane(glm::vec3 normal, glm::vec3 pointOnPlane);

    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(glm::vec3 point) const;
    glm::vec3 ClosestPointOnPlane(glm::vec3 point) const;
    bool GetSide(glm::vec3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    // True when the ray meets the plane in front of its origin; enter is the distance along the ray
    // (negative when the plane is behind, 0 when the ray runs parallel).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
