#pragma once
// What a collision callback is told. Valid only during the callback: copy what you keep.
//
// Contacts and trigger overlaps are found during each physics step and delivered right after it, in
// a fixed order: every exit, then every enter, then every stay; within each, pairs in the order their
// colliders joined the world, and for each pair the earlier collider's side first. Both sides hear:
// the components on each collider's object and, when its body sits on a parent, those on the body's
// object. Enter comes once, stay every later step the pair still touches (sleeping bodies included),
// exit once when they part.
//
// A collider that leaves the world while touching (disabled, or its object deactivated) gives its
// partners an exit at the next step; its own side hears it too if its object is still active. A
// collider destroyed before that step ends its pairs silently: there is nothing left to name.
// Collision events need a non-kinematic body on one side; trigger events need a body of either kind
// on one side. A scene change starts every contact afresh.
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.0f};    // midway between the two surfaces
    glm::vec3 normal{0.0f};   // unit, from the other collider towards this one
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
