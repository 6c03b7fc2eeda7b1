#pragma once
// CPU particles: emitted over time or in bursts, moved with gravity, optionally bouncing off planes
// (each plane is a transform: its up is the normal, its position a point on it), drawn as
// camera-facing quads. Particles live in world space.
#include <vector>

#include "platform/event.h"
#include "platform/random.h"
#include "platform/render/renderer.h"

namespace engine {

class ParticleSystem;

struct MinMaxFloat {
    float min = 1.0f;
    float max = 1.0f;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}  // NOLINT: a constant is the common case
    MinMaxFloat(float a, float b) : min(a), max(b) {}
    float Evaluate(RandomStream& rng) const { return min == max ? min : rng.Range(min, max); }
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float size = 1.0f;
    Color color{1.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
};

struct ParticleCollisionEvent {
    glm::vec3 intersection{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 velocity{0.0f};  // before the bounce
};

// Components on the particle system's object that want to hear of collisions.
class ParticleCollisionReceiver {
  public:
    virtual ~ParticleCollisionReceiver() = default;
    virtual void OnParticleCollision(ParticleSystem& system) = 0;
};

enum class ParticleShape { Point, Sphere, Cone };

class ParticleSystem : public ClonableComponent<ParticleSystem, Renderer> {
  public:
    void RemapReferences(const CloneMap& map) override;
    // Main settings.
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    MinMaxFloat startLifetime{5.0f};
    MinMaxFloat startSpeed{5.0f};
    MinMaxFloat startSize{1.0f};
    Color startColor{1.0f};
    bool fadeOut = true;  // alpha falls to 0 over each particle's life
    float gravityModifier = 0.0f;
    int maxParticles = 1000;  // scaled by the quality level's particle budget
    // Emission.
    float rateOverTime = 10.0f;
    // Shape: directions are along the object's forward (cone) or all round (sphere).
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  // cone half angle, degrees
    float shapeRadius = 0.0f;  // start positions within this radius
    // Collision.
    bool collisionEnabled = false;
    float bounce = 0.5f;        // share of the speed into the plane that comes back
    float lifetimeLoss = 0.0f;  // share of the lifetime lost per hit
    float collisionRadius = 0.0f;

    void Play();
    // Stops emitting; the particles alive finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits n particles at once, playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    // Planes are held by their objects: one destroyed is dropped, not read.
    void AddPlane(Transform* plane);
    void RemovePlane(Transform* plane);
    std::vector<Transform*> planes() const;
    // Collisions of the last step, as many as happened.
    int GetCollisionEvents(std::vector<ParticleCollisionEvent>& out) const;
    // After each step with collisions.
    OwnEvent<ParticleSystem&> onParticleCollision;

    // One step of the simulation; Update calls it with the frame time.
    void Simulate(float dt);

    void Start() override;
    void Update() override;
    Bounds bounds() const override;
    void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

  private:
    void EmitOne();
    std::vector<Particle> particles_;
    std::vector<Ref<GameObject>> planes_;
    std::vector<ParticleCollisionEvent> collisions_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    ScratchMesh quads_;
};

}  // namespace engine
