#pragma once
// A simulated body. Each physics step it moves its object's transform; setting the transform
// yourself teleports the body (its velocity is kept). A kinematic body is not simulated: it follows
// its transform (a teleport, no velocity) or MovePosition/MoveRotation (a sweep with velocity, so it
// pushes dynamic bodies), and it is never moved by contacts.
//
// Units: metres, kilograms, seconds. Angular velocity and torque are in radians per second about
// world axes (not degrees: they are rates fed to the physics, not angles shown to anyone).
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object/component.h"

namespace engine {

namespace physics {
struct BodyRec;
}

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // m/s², over the next step, mass ignored
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, mass ignored
};

// Freezes motion along or about world axes.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

class Rigidbody final : public ClonableComponent<Rigidbody> {
  public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float kg);  // at least 1e-7
    // Each step velocity loses drag × dt of itself (never more than all of it); angular drag likewise
    // for spin.
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool k);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    // Spin is clamped to this many radians per second.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radPerSecond);

    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 radPerSecond);
    // Velocity of the body at a world point, spin included.
    glm::vec3 GetPointVelocity(glm::vec3 worldPoint) const;

    // In the object's local space; by default the volume-weighted centre of its solid colliders.
    glm::vec3 centerOfMass() const;
    void SetCenterOfMass(glm::vec3 local);
    void ResetCenterOfMass();
    glm::vec3 worldCenterOfMass() const;

    glm::vec3 position() const;
    glm::quat rotation() const;

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(glm::vec3 localForce, ForceMode mode = ForceMode::Force);
    // Off the centre of mass a force also spins the body.
    void AddForceAtPosition(glm::vec3 force, glm::vec3 worldPosition, ForceMode mode = ForceMode::Force);
    // Force: N·m; Acceleration: rad/s²; Impulse: N·m·s; VelocityChange: rad/s.
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

    // Kinematic: moves there during the next step, with the velocity that takes. Dynamic: teleports.
    void MovePosition(glm::vec3 worldPosition);
    void MoveRotation(glm::quat worldRotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend struct physics::BodyRec;
    friend class PhysicsWorldAccess;
    void PropertiesChanged();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7.0f;
    bool centerOfMassSet_ = false;
    glm::vec3 centerOfMass_{0.0f};
    // Kept while the body is out of a world, so it resumes as it left.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    physics::BodyRec* rec_ = nullptr;
};

}  // namespace engine
