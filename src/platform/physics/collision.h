#pragma once
// What a collision callback is told. Valid only during the callback: copy what you keep.
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.0f};   // midway between the two surfaces
    glm::vec3 normal{0.0f};  // unit, from the other collider towards this one
    float separation = 0.0f;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body; null for a static collider
    Collider* thisCollider = nullptr;
    // Linear velocity of the other body minus that of this one, as they met (before this step's
    // contacts were resolved). Zero on exit.
    glm::vec3 relativeVelocity{0.0f};
    // Deepest first, so contacts[0] is where the two meet hardest. Empty on exit.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
    GameObject* gameObject() const;  // the other collider's object
    Transform* transform() const;
};

}  // namespace engine
