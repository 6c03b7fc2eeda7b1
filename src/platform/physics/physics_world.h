#pragma once
// Inside the physics layer only: the Bullet world of a scene and the engine system that steps it.
// Game code uses rigidbody.h, collider.h, physics.h and never this header.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/object/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"

class btCollisionShape;
class btCompoundShape;
class btCollisionObject;
class btRigidBody;
class btTriangleMesh;
class btSphereShape;
class btBoxShape;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace engine {

class Rigidbody;
class Transform;

namespace physics {

class World;
struct BodyRec;
struct ColliderRec;

// Hung on every Bullet collision object as its user pointer.
struct PhysObj {
    BodyRec* body = nullptr;          // the body itself, or the body a standalone trigger rides on
    ColliderRec* collider = nullptr;  // standalone objects only; null for a body's compound
    std::uint32_t layerBits = 0;      // layers of its colliders
    std::uint32_t collideMask = 0;    // layers those collide with
    bool trigger = false;
    bool dynamic = false;  // a non-kinematic body
};

struct ColliderRec {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    const Transform* transform = nullptr;
    World* world = nullptr;
    std::uint64_t id = 0;
    BodyRec* owner = nullptr;
    ColliderShapeDesc desc;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> meshData;
    std::unique_ptr<btCollisionObject> object;  // standalone: static solids and every trigger
    PhysObj phys;
    bool inWorld = false;
    bool shapeDirty = true;
    int childIndex = -1;  // in the owner's compound
    int layer = 0;
    bool trigger = false;
    std::uint64_t version = ~0ull;
    std::uintptr_t chain = 0;  // hash of the parent chain; a change means it was reparented
    glm::mat4 rel{1.0f};       // pose relative to the owner's frame (scale included)
    glm::vec3 localPos{0.0f};  // shape pose: relative to the owner's frame, or world when standalone
    glm::quat localRot{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    std::uint32_t warned = 0;
    bool excluded = false;  // a mesh under a body: kept out of the world
    bool pending = false;   // in the world's list of standalone colliders to check at the next sync
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    const Transform* transform = nullptr;
    World* world = nullptr;
    std::uint64_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;
    std::unique_ptr<btRigidBody> body;
    PhysObj phys;
    std::vector<ColliderRec*> solids;
    std::vector<ColliderRec*> triggers;
    glm::vec3 com{0.0f};  // centre of mass in the body's frame
    glm::vec3 inertia{1.0f};
    std::uint64_t version = ~0ull;
    bool shapeDirty = true;
    bool kindDirty = true;
    bool inWorld = false;
    bool kinematic = false;
    bool hasMovePos = false, hasMoveRot = false;
    glm::vec3 movePos{0.0f};
    glm::quat moveRot{1, 0, 0, 0};
    glm::vec3 linAccel{0.0f};
    glm::vec3 angAccel{0.0f};
    glm::vec3 preVelocity{0.0f};
    std::uint32_t warned = 0;
    bool pending = false;  // in the world's list of bodies to check at the next sync
    bool recheck = false;  // placed by a query's sync; its colliders' poses are compared at the step's
};

// One per transform that carries a body or a collider of a world. The transform's change hook
// queues it, so a sync looks only at what moved and a static collider costs nothing until it does.
struct Watch {
    Transform* transform = nullptr;
    std::vector<Watch*>* queue = nullptr;
    BodyRec* body = nullptr;
    std::vector<ColliderRec*> colliders;
    bool queued = false;
};

// A touching pair, lower id first.
struct PairState {
    std::uint64_t idA = 0, idB = 0;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    bool trigger = false;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void ColliderChanged(ColliderRec& rec);
    void BodyChanged(BodyRec& rec);

    // Pushes transform changes into Bullet; `full` also checks layers, parents and child poses.
    void Sync(bool full);
    void Step(float dt);

    bool Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance, std::uint32_t mask, bool hitTriggers,
                 RaycastHit& hit);
    void Overlap(bool sphere, glm::vec3 center, glm::vec3 halfExtents, float radius, glm::quat rotation,
                 std::uint32_t mask, bool hitTriggers, std::vector<ColliderRec*>& out);

    void OverlapSphereExact(glm::vec3 center, float radius, std::uint32_t mask, bool hitTriggers,
                            std::vector<ColliderRec*>& out);
    bool SphereTouchesObject(glm::vec3 center, float radius, btCollisionObject* obj);

    // Everything registered, bodies first, in registration order.
    void Survivors(std::vector<Ref<Rigidbody>>& bodies, std::vector<Ref<Collider>>& colliders) const;

    // Body helpers for Rigidbody.
    glm::vec3 ApplyInvInertia(BodyRec& b, glm::vec3 torque);
    void Wake(BodyRec& b);

  private:
    struct Contact {
        ColliderRec* a;
        ColliderRec* b;
        ContactPoint cp;  // as seen from a, the lower id
        int order;
    };
    struct Event {
        std::size_t pair;      // index in touching_
        std::size_t from, to;  // its contacts in contactScratch_
    };

    ColliderRec* ResolveCollider(const PhysObj* phys, int index) const;
    BodyRec* FindOwner(const ColliderRec& rec) const;
    void Attach(ColliderRec& rec, BodyRec* owner);
    void Detach(ColliderRec& rec);
    void RebuildShape(ColliderRec& rec);
    void AddStandalone(ColliderRec& rec);
    void RemoveStandalone(ColliderRec& rec);
    void PlaceStandalone(ColliderRec& rec);
    void RebuildBody(BodyRec& b);
    void ReAddBody(BodyRec& b);
    void PlaceBody(BodyRec& b, bool teleport);
    void PlaceAttachedTriggers(BodyRec& b);
    void RefreshLayers(ColliderRec& rec);
    void Refilter(btCollisionObject* obj);
    void WakeAround(const btCollisionObject* obj);
    void CollectEvents();
    void Deliver(const std::vector<PairState>& exits, const std::vector<Event>& events,
                 std::size_t enterCount);
    void Compact();
    void OptimizeBroadphase();
    glm::mat4 BodyFrame(const BodyRec& b) const;
    Watch& WatchOf(Transform* t);
    void Unwatch(const Transform* t, const void* rec);
    void PendBody(BodyRec& b);
    void PendCollider(ColliderRec& c);
    void SyncBody(BodyRec& b, bool full);
    void SyncStandalone(ColliderRec& c);
    void CheckLayer(ColliderRec& c);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btSphereShape> querySphere_;
    std::unique_ptr<btCollisionObject> queryObject_;

    std::vector<std::unique_ptr<BodyRec>> bodies_;         // registration order; null after removal
    std::vector<std::unique_ptr<ColliderRec>> colliders_;  // likewise
    std::size_t holes_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t matrixVersion_ = 0;
    std::uint64_t layerChanges_ = ~0ull;
    std::unordered_map<const Transform*, std::unique_ptr<Watch>> watches_;
    std::vector<Watch*> moved_;  // watches whose transform changed since the last sync
    std::vector<Watch*> movedScratch_;
    std::vector<BodyRec*> pendingBodies_;         // moved or changed since the last sync
    std::vector<ColliderRec*> pendingColliders_;  // standalone colliders likewise
    std::vector<BodyRec*> recheckBodies_;
    std::vector<BodyRec*> bodyScratch_;
    std::vector<ColliderRec*> colliderScratch_;
    std::vector<PairState> touching_;  // sorted by (idA, idB)
    std::vector<Contact> contactScratch_;
    std::vector<PairState> nextScratch_, exitScratch_;
    std::vector<Event> eventScratch_, stayScratch_;
    std::vector<Ref<Component>> receivers_;
    Collision collisionScratch_;
    bool delivering_ = false;
    int optimizedAt_ = 0;  // object count at the last broadphase rebuild
    int proxiesLastStep_ = 0;
    int addedSinceOptimize_ = 0;  // standalone objects added since the last step or rebuild
};

// Steps the world of the running engine; attaches itself when the first body or collider wakes.
class PhysicsSystem final : public EngineSystem {
  public:
    static PhysicsSystem* Current(bool create);
    World* world(bool create);

    void FixedStep(float dt) override;
    void SceneUnloaded(Scene& scene) override;
    void Shutdown() override;

  private:
    explicit PhysicsSystem(Engine* engine) : engine_(engine) {}
    Engine* engine_;
    std::unique_ptr<World> world_;
};

// Project-wide settings shared by every world.
std::uint32_t CollisionRow(int layer);
std::uint64_t MatrixVersion();
glm::vec3 Gravity();

// Contacts and trigger overlaps count within this distance, as do query touches.
constexpr float kContactOffset = 0.01f;
constexpr float kTouchTolerance = 1e-3f;

}  // namespace physics

// The physics classes' door into the world; keeps the records out of the public headers.
class PhysicsWorldAccess {
  public:
    static physics::ColliderRec* Rec(const Collider& c) { return c.rec_; }
    static physics::BodyRec* Rec(const Rigidbody& rb);
    static void SetRec(Collider& c, physics::ColliderRec* r, std::uint64_t id) {
        c.rec_ = r;
        c.physicsId_ = id;
    }
    static void SetRec(Rigidbody& rb, physics::BodyRec* r);
    static glm::vec3& StoredVelocity(Rigidbody& rb);
    static glm::vec3& StoredAngularVelocity(Rigidbody& rb);
    static bool CenterOfMassOverride(const Rigidbody& rb, glm::vec3& out);
};

}  // namespace engine
