#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics {

namespace {

btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 Gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat Gl(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform Pose(glm::vec3 p, glm::quat q) {
    return btTransform(Bt(q), Bt(p));
}

const PhysObj* Phys(const btCollisionObject* o) {
    return o ? static_cast<const PhysObj*>(o->getUserPointer()) : nullptr;
}

bool LayersCollide(int a, int b) {
    return (CollisionRow(a) >> b) & 1u;
}

bool ShouldPair(const PhysObj& a, const PhysObj& b) {
    if (a.body && a.body == b.body) return false;  // a body never touches itself
    if (!a.body && !b.body) return false;          // static meets static: nothing moves
    if (!(a.layerBits & b.collideMask)) return false;
    if (!a.trigger && !b.trigger) return a.dynamic || b.dynamic;  // kinematic and static push nothing
    return true;
}

struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysObj* a = Phys(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysObj* b = Phys(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && ShouldPair(*a, *b);
    }
};

// Colliders of different layers can share a compound; the matrix is checked again per child.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderRec*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderRec*>(s1->getUserPointer());
    if (!a || !b) return true;
    return LayersCollide(a->layer, b->layer);
}

glm::vec3 ColumnLengths(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

glm::quat RotationOf(const glm::mat4& m) {
    glm::mat3 r(m);
    for (int i = 0; i < 3; ++i) {
        const float len = glm::length(r[i]);
        r[i] = len > 1e-12f ? r[i] / len : glm::vec3(i == 0, i == 1, i == 2);
    }
    return glm::normalize(glm::quat_cast(r));
}

bool NearlyEqual(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(a[c][r] - b[c][r]) > 1e-3f) return false;
    return true;
}

bool FinitePose(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    for (float v : {o.x(), o.y(), o.z(), q.x(), q.y(), q.z(), q.w()})
        if (!std::isfinite(v)) return false;
    return true;
}

// A transform that went to NaN or infinity would poison the broadphase; the object keeps its last
// good pose instead.
void WarnBadPose(std::uint32_t& warned, const GameObject* obj) {
    if (warned & 2u) return;
    warned |= 2u;
    Log::Warning("[Physics] ", obj ? obj->name() : std::string("?"),
                 " has a position or rotation that is not finite; its collider keeps its last pose");
}

// Inverse of a rotation-and-translation matrix.
glm::mat4 RigidInverse(const glm::mat4& m) {
    const glm::mat3 rt = glm::transpose(glm::mat3(m));
    glm::mat4 out(rt);
    out[3] = glm::vec4(-(rt * glm::vec3(m[3])), 1.0f);
    return out;
}

std::uintptr_t ChainHash(const Transform* t) {
    std::uintptr_t h = 0;
    for (const Transform* p = t->parent(); p; p = p->parent())
        h = h * 1000003u ^ reinterpret_cast<std::uintptr_t>(p);
    return h;
}

float Volume(const ColliderShapeDesc& d, glm::vec3 s) {
    s = glm::abs(s);
    switch (d.kind) {
        case ColliderShape::Box:
            return std::fabs(d.size.x * s.x * d.size.y * s.y * d.size.z * s.z);
        case ColliderShape::Sphere: {
            const float r = d.radius * std::max({s.x, s.y, s.z});
            return 4.18879f * r * r * r;
        }
        case ColliderShape::Capsule: {
            const int ax = std::clamp(d.direction, 0, 2);
            const float r = d.radius * std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]);
            const float h = std::max(d.height * s[ax], 2.0f * r);
            return 3.14159265f * r * r * (h - 2.0f * r) + 4.18879f * r * r * r;
        }
        case ColliderShape::Mesh:
            return 0.0f;
    }
    return 0.0f;
}

}  // namespace

// ---------------------------------------------------------------- world life

World::World() {
    static const bool hooked = [] {
        gCompoundChildShapePairCallback = &ChildPairAllowed;
        gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
        return true;
    }();
    (void)hooked;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(btVector3(0, 0, 0));  // gravity is ours, applied with drag in one place
    filter_ = std::make_unique<Filter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    querySphere_ = std::make_unique<btSphereShape>(1.0f);
    queryObject_ = std::make_unique<btCollisionObject>();
    queryObject_->setCollisionShape(querySphere_.get());
    matrixVersion_ = MatrixVersion();
}

World::~World() {
    for (auto& b : bodies_)
        if (b && b->inWorld) world_->removeRigidBody(b->body.get());
    for (auto& c : colliders_)
        if (c && c->inWorld) world_->removeCollisionObject(c->object.get());
    for (auto& c : colliders_)
        if (c && c->collider) PhysicsWorldAccess::SetRec(*c->collider, nullptr, 0);
    // As RemoveBody does: a body carried into the next scene's world resumes with its motion.
    for (auto& b : bodies_)
        if (b && b->rb) {
            PhysicsWorldAccess::StoredVelocity(*b->rb) = Gl(b->body->getLinearVelocity());
            PhysicsWorldAccess::StoredAngularVelocity(*b->rb) = Gl(b->body->getAngularVelocity());
            PhysicsWorldAccess::SetRec(*b->rb, nullptr);
        }
}

void World::Survivors(std::vector<Ref<Rigidbody>>& bodies, std::vector<Ref<Collider>>& colliders) const {
    for (auto& b : bodies_)
        if (b) bodies.emplace_back(b->rb);
    for (auto& c : colliders_)
        if (c) colliders.emplace_back(c->collider);
}

// ---------------------------------------------------------------- registration

BodyRec* World::FindOwner(const ColliderRec& rec) const {
    for (const Transform* t = rec.transform; t; t = t->parent()) {
        for (auto& comp : t->gameObject()->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (!rb) continue;
            BodyRec* b = PhysicsWorldAccess::Rec(*rb);
            if (b && b->world == this) return b;
        }
    }
    return nullptr;
}

void World::AddCollider(Collider* c) {
    if (PhysicsWorldAccess::Rec(*c)) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = c;
    rec->ref = Ref<Collider>(c);
    rec->transform = c->transform();
    rec->world = this;
    rec->id = nextId_++;
    rec->layer = c->gameObject()->layer();
    rec->trigger = c->isTrigger();
    rec->chain = ChainHash(rec->transform);
    ColliderRec* r = rec.get();
    colliders_.push_back(std::move(rec));
    PhysicsWorldAccess::SetRec(*c, r, r->id);
    r->desc = c->Describe();
    Attach(*r, FindOwner(*r));
    dirty_ = true;
}

void World::RemoveCollider(Collider* c) {
    ColliderRec* r = PhysicsWorldAccess::Rec(*c);
    if (!r || r->world != this) return;
    Detach(*r);
    PhysicsWorldAccess::SetRec(*c, nullptr, 0);
    for (auto& slot : colliders_)
        if (slot.get() == r) {
            slot.reset();
            holes_++;
            break;
        }
    dirty_ = true;
}

void World::AddBody(Rigidbody* rb) {
    if (PhysicsWorldAccess::Rec(*rb)) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = rb;
    rec->ref = Ref<Rigidbody>(rb);
    rec->transform = rb->transform();
    rec->world = this;
    rec->id = nextId_++;
    rec->compound = std::make_unique<btCompoundShape>(false);
    rec->placeholder = std::make_unique<btSphereShape>(0.01f);
    rec->phys.body = rec.get();
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, rec->compound.get());
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(&rec->phys);
    rec->body->setSleepingThresholds(0.1f, 0.1f);
    BodyRec* b = rec.get();
    bodies_.push_back(std::move(rec));
    PhysicsWorldAccess::SetRec(*rb, b);
    // Colliders at or below this body that had no nearer body now move with it.
    for (auto& c : colliders_)
        if (c && c->transform->IsChildOf(b->transform)) {
            BodyRec* owner = FindOwner(*c);
            if (owner != c->owner) {
                Detach(*c);
                Attach(*c, owner);
            }
        }
    b->shapeDirty = b->kindDirty = true;
    b->body->setLinearVelocity(Bt(PhysicsWorldAccess::StoredVelocity(*rb)));
    b->body->setAngularVelocity(Bt(PhysicsWorldAccess::StoredAngularVelocity(*rb)));
    dirty_ = true;
}

void World::RemoveBody(Rigidbody* rb) {
    BodyRec* b = PhysicsWorldAccess::Rec(*rb);
    if (!b || b->world != this) return;
    PhysicsWorldAccess::StoredVelocity(*rb) = Gl(b->body->getLinearVelocity());
    PhysicsWorldAccess::StoredAngularVelocity(*rb) = Gl(b->body->getAngularVelocity());
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->inWorld = false;
    PhysicsWorldAccess::SetRec(*rb, nullptr);
    auto members = b->solids;
    members.insert(members.end(), b->triggers.begin(), b->triggers.end());
    b->rb = nullptr;
    for (ColliderRec* c : members) Detach(*c);
    for (ColliderRec* c : members) Attach(*c, FindOwner(*c));
    for (auto& slot : bodies_)
        if (slot.get() == b) {
            slot.reset();
            holes_++;
            break;
        }
    dirty_ = true;
}

void World::Attach(ColliderRec& rec, BodyRec* owner) {
    rec.owner = owner;
    rec.excluded = false;
    if (owner && rec.desc.kind == ColliderShape::Mesh) {
        if (!(rec.warned & 1u)) {
            Log::Warning("[Physics] mesh collider on ", rec.collider->gameObject()->name(),
                         " is under a Rigidbody; mesh colliders are static only, it is left out");
            rec.warned |= 1u;
        }
        rec.owner = nullptr;
        rec.excluded = true;
        return;
    }
    if (owner && !rec.trigger) {
        // Built into the body's compound at the next sync.
        owner->solids.push_back(&rec);
        owner->shapeDirty = true;
        dirty_ = true;
        return;
    }
    RebuildShape(rec);
    if (owner) owner->triggers.push_back(&rec);
    AddStandalone(rec);
}

void World::Detach(ColliderRec& rec) {
    RemoveStandalone(rec);
    if (BodyRec* b = rec.owner) {
        std::erase(b->triggers, &rec);
        if (std::erase(b->solids, &rec)) {
            // Rebuilt now: the compound must not keep a shape that may be freed next.
            b->shapeDirty = true;
            if (b->rb) RebuildBody(*b);
        }
    }
    rec.owner = nullptr;
    rec.childIndex = -1;
}

void World::ColliderChanged(ColliderRec& rec) {
    const bool wasTrigger = rec.trigger;
    rec.trigger = rec.collider->isTrigger();
    if (wasTrigger != rec.trigger) {
        BodyRec* owner = FindOwner(rec);
        Detach(rec);
        rec.desc = rec.collider->Describe();
        Attach(rec, owner);
    } else {
        rec.shapeDirty = true;
        if (rec.owner && !rec.trigger) rec.owner->shapeDirty = true;
    }
    dirty_ = true;
}

void World::BodyChanged(BodyRec& b) {
    b.shapeDirty = b.kindDirty = true;
    dirty_ = true;
}

// ---------------------------------------------------------------- shapes

void World::RebuildShape(ColliderRec& rec) {
    rec.desc = rec.collider->Describe();
    rec.shapeDirty = false;
    const glm::mat4& m = rec.transform->localToWorldMatrix();
    glm::mat4 frame = m;
    if (rec.owner) {
        rec.rel = RigidInverse(BodyFrame(*rec.owner)) * m;
        frame = rec.rel;
    }
    const glm::vec3 s = ColumnLengths(frame);
    rec.scale = s;
    rec.localPos = glm::vec3(frame * glm::vec4(rec.desc.center, 1.0f));
    rec.localRot = RotationOf(frame);
    const ColliderShapeDesc& d = rec.desc;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> meshData;
    switch (d.kind) {
        case ColliderShape::Box:
            shape = std::make_unique<btBoxShape>(Bt(glm::max(glm::abs(d.size * s) * 0.5f, glm::vec3(1e-4f))));
            break;
        case ColliderShape::Sphere:
            shape = std::make_unique<btSphereShape>(
                std::max(1e-4f, std::fabs(d.radius) * std::max({s.x, s.y, s.z})));
            break;
        case ColliderShape::Capsule: {
            const int ax = std::clamp(d.direction, 0, 2);
            const float r = std::max(1e-4f, std::fabs(d.radius) * std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]));
            const float cyl = std::max(0.0f, std::fabs(d.height) * s[ax] - 2.0f * r);
            if (ax == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (ax == 1)
                shape = std::make_unique<btCapsuleShape>(r, cyl);
            else
                shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            break;
        }
        case ColliderShape::Mesh: {
            if (!d.mesh || d.mesh->TriangleCount() == 0) break;
            auto tm = std::make_unique<btTriangleMesh>(true, false);
            const auto& v = d.mesh->vertices;
            for (int sm = 0; sm < d.mesh->SubMeshCount(); ++sm) {
                const auto& idx = d.mesh->GetTriangles(sm);
                for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
                    // No welding: the mesh is already indexed, and Bullet's weld is a linear search
                    // per vertex, quadratic over a city's street meshes.
                    tm->addTriangle(Bt(v[idx[i]] * s), Bt(v[idx[i + 1]] * s), Bt(v[idx[i + 2]] * s), false);
                }
            }
            if (tm->getNumTriangles() == 0) break;
            rec.localPos = glm::vec3(frame[3]);
            shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
            meshData = std::move(tm);
            break;
        }
    }
    if (shape) shape->setUserPointer(&rec);
    // A compound child is re-seated by its body; a standalone object is re-seated here.
    const bool standalone = (!rec.owner || rec.trigger) && !rec.excluded;
    if (standalone) RemoveStandalone(rec);
    rec.shape = std::move(shape);
    rec.meshData = std::move(meshData);
    if (standalone) AddStandalone(rec);
}

void World::RefreshLayers(ColliderRec& rec) {
    const std::uint32_t bit = 1u << (rec.layer & 31);
    rec.phys.layerBits = bit;
    rec.phys.collideMask = CollisionRow(rec.layer);
}

void World::AddStandalone(ColliderRec& rec) {
    if (rec.inWorld || !rec.shape) return;
    if (!rec.object) rec.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = rec.object.get();
    o->setCollisionShape(rec.shape.get());
    o->setUserPointer(&rec.phys);
    rec.phys.collider = &rec;
    rec.phys.body = rec.owner;
    rec.phys.trigger = rec.trigger;
    rec.phys.dynamic = false;
    RefreshLayers(rec);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(0.6f);
    PlaceStandalone(rec);
    world_->addCollisionObject(o);
    // Triggers stay awake so that what sleeps inside them is still seen; static solids sleep.
    o->forceActivationState(rec.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    rec.inWorld = true;
    rec.version = rec.transform->version();
    WakeAround(o);
}

void World::RemoveStandalone(ColliderRec& rec) {
    if (!rec.inWorld) return;
    WakeAround(rec.object.get());
    world_->removeCollisionObject(rec.object.get());
    rec.inWorld = false;
}

void World::PlaceStandalone(ColliderRec& rec) {
    btTransform pose;
    if (rec.owner) {
        // A trigger riding on a body follows the body as simulated (a kinematic sweep's target
        // included); its pose relative to the body's frame is in rel.
        const btTransform& bw = rec.owner->body->getWorldTransform();
        const glm::quat q = Gl(bw.getRotation());
        glm::mat4 frame = glm::mat4_cast(q);
        frame[3] = glm::vec4(Gl(bw.getOrigin()) - q * rec.owner->com, 1.0f);
        const glm::mat4 m = frame * rec.rel;
        pose = Pose(glm::vec3(m * glm::vec4(rec.desc.center, 1.0f)), RotationOf(m));
    } else {
        const glm::mat4& m = rec.transform->localToWorldMatrix();
        const glm::vec3 c = rec.desc.kind == ColliderShape::Mesh ? glm::vec3(0.0f) : rec.desc.center;
        pose = Pose(glm::vec3(m * glm::vec4(c, 1.0f)), RotationOf(m));
    }
    if (!FinitePose(pose)) {
        WarnBadPose(rec.warned, rec.collider->gameObject());
        return;
    }
    rec.object->setWorldTransform(pose);
    rec.object->setInterpolationWorldTransform(pose);
    if (rec.inWorld) world_->updateSingleAabb(rec.object.get());
}

void World::WakeAround(const btCollisionObject* obj) {
    if (!obj || !obj->getCollisionShape()) return;
    btVector3 mn, mx;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
            return true;
        }
    } waker;
    const btVector3 pad(kContactOffset, kContactOffset, kContactOffset);
    broadphase_->aabbTest(mn - pad, mx + pad, waker);
}

glm::mat4 World::BodyFrame(const BodyRec& b) const {
    glm::mat4 m = glm::mat4_cast(b.transform->rotation());
    m[3] = glm::vec4(b.transform->position(), 1.0f);
    return m;
}

void World::RebuildBody(BodyRec& b) {
    if (!b.rb) return;
    btRigidBody* body = b.body.get();
    const bool wasIn = b.inWorld;
    if (wasIn) {
        world_->removeRigidBody(body);
        b.inWorld = false;
    }
    if (b.shapeDirty) {
        b.shapeDirty = false;
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        const glm::mat4 frameInv = RigidInverse(BodyFrame(b));
        // Centre of mass: the volume-weighted centre of the solids unless set by hand.
        float total = 0.0f;
        glm::vec3 sum(0.0f);
        std::sort(b.solids.begin(), b.solids.end(), [](auto* x, auto* y) { return x->id < y->id; });
        for (ColliderRec* c : b.solids) {
            c->rel = frameInv * c->transform->localToWorldMatrix();
            RebuildShape(*c);
            const float v = Volume(c->desc, c->scale);
            total += v;
            sum += v * c->localPos;
        }
        glm::vec3 manual(0.0f);
        b.com = PhysicsWorldAccess::CenterOfMassOverride(*b.rb, manual)
                    ? manual
                    : (total > 0.0f ? sum / total : glm::vec3(0.0f));
        glm::vec3 inertia(0.0f);
        const float mass = b.rb->mass();
        for (ColliderRec* c : b.solids) {
            if (!c->shape) continue;
            c->childIndex = b.compound->getNumChildShapes();
            const glm::vec3 offset = c->localPos - b.com;
            b.compound->addChildShape(Pose(offset, c->localRot), c->shape.get());
            // Diagonal of each child's inertia about the body's centre (parallel axes).
            const float share = total > 0.0f ? mass * Volume(c->desc, c->scale) / total : 0.0f;
            btVector3 li;
            c->shape->calculateLocalInertia(share, li);
            const glm::mat3 r = glm::mat3_cast(c->localRot);
            for (int i = 0; i < 3; ++i) {
                float acc = 0.0f;
                for (int k = 0; k < 3; ++k) acc += r[k][i] * r[k][i] * li[k];
                inertia[i] += acc;
            }
            inertia += share * glm::vec3(offset.y * offset.y + offset.z * offset.z,
                                         offset.x * offset.x + offset.z * offset.z,
                                         offset.x * offset.x + offset.y * offset.y);
        }
        if (b.compound->getNumChildShapes() == 0) {
            // A body of triggers only: a token shape that pairs with nothing.
            b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
            inertia = glm::vec3(mass / 6.0f);
        }
        b.inertia = glm::max(inertia, glm::vec3(1e-6f));
        b.phys.layerBits = b.phys.collideMask = 0;
        for (ColliderRec* c : b.solids) {
            b.phys.layerBits |= 1u << (c->layer & 31);
            b.phys.collideMask |= CollisionRow(c->layer);
        }
        b.compound->recalculateLocalAabb();
        for (ColliderRec* t : b.triggers) {
            t->rel = frameInv * t->transform->localToWorldMatrix();
            t->version = t->transform->version();
        }
        // Old manifolds name child indices that no longer exist.
        if (body->getBroadphaseHandle())
            world_->getPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), dispatcher_.get());
    }
    b.kinematic = b.rb->isKinematic();
    b.kindDirty = false;
    const Rigidbody& rb = *b.rb;
    b.phys.dynamic = !b.kinematic;
    b.phys.trigger = false;
    if (b.kinematic) {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                ~btCollisionObject::CF_STATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setMassProps(rb.mass(), Bt(b.inertia));
        body->setCollisionFlags(body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                              btCollisionObject::CF_STATIC_OBJECT));
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    if (b.compound->getNumChildShapes() == 1 && b.solids.empty())
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    const RigidbodyConstraints k = rb.constraints();
    body->setLinearFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                    HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                    HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                     HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                     HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    body->setDamping(0.0f, 0.0f);
    PlaceBody(b, true);
    world_->addRigidBody(body);
    body->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
    if (b.kinematic) body->forceActivationState(DISABLE_DEACTIVATION);
    for (ColliderRec* t : b.triggers) {
        t->phys.body = &b;
        PlaceStandalone(*t);
    }
}

void World::PlaceBody(BodyRec& b, bool teleport) {
    const glm::quat q = b.transform->rotation();
    const glm::vec3 p = b.transform->position() + q * b.com;
    const btTransform pose = Pose(p, q);
    if (!FinitePose(pose)) {
        WarnBadPose(b.warned, b.rb->gameObject());
        return;
    }
    b.body->setWorldTransform(pose);
    if (teleport) b.body->setInterpolationWorldTransform(pose);
    b.body->updateInertiaTensor();
    b.version = b.transform->version();
    if (b.inWorld) world_->updateSingleAabb(b.body.get());
}

void World::PlaceAttachedTriggers(BodyRec& b) {
    for (ColliderRec* t : b.triggers)
        if (t->inWorld) PlaceStandalone(*t);
}

void World::Refilter(btCollisionObject* obj) {
    if (obj->getBroadphaseHandle())
        world_->getPairCache()->cleanProxyFromPairs(obj->getBroadphaseHandle(), dispatcher_.get());
    // Pairs are only offered to the filter when they start; taking the object out and in again asks anew.
    if (auto* rb = btRigidBody::upcast(obj)) {
        world_->removeRigidBody(rb);
        world_->addRigidBody(rb);
        rb->setGravity(btVector3(0, 0, 0));
    } else {
        const int state = obj->getActivationState();
        world_->removeCollisionObject(obj);
        world_->addCollisionObject(obj);
        obj->forceActivationState(state);
    }
}

// ---------------------------------------------------------------- sync

void World::Compact() {
    if (holes_ == 0 || delivering_) return;
    std::erase_if(bodies_, [](auto& p) { return !p; });
    std::erase_if(colliders_, [](auto& p) { return !p; });
    holes_ = 0;
}

void World::Sync(bool full) {
    if (!full && !dirty_ && Transform::changeCount() == syncedChanges_) return;
    if (full && matrixVersion_ != MatrixVersion()) {
        matrixVersion_ = MatrixVersion();
        for (auto& b : bodies_)
            if (b) b->shapeDirty = true;
        for (auto& c : colliders_)
            if (c && c->inWorld) {
                RefreshLayers(*c);
                Refilter(c->object.get());
            }
    }
    if (full) {
        for (auto& cp : colliders_) {
            if (!cp) continue;
            ColliderRec& c = *cp;
            const std::uintptr_t chain = ChainHash(c.transform);
            if (chain != c.chain) {
                c.chain = chain;
                BodyRec* owner = FindOwner(c);
                if (owner != c.owner) {
                    Detach(c);
                    Attach(c, owner);
                }
            }
            const int layer = c.collider->gameObject()->layer();
            if (layer != c.layer) {
                c.layer = layer;
                if (c.owner && !c.trigger) {
                    c.owner->shapeDirty = true;
                } else if (c.inWorld) {
                    RefreshLayers(c);
                    Refilter(c.object.get());
                }
            }
        }
    }
    for (auto& bp : bodies_) {
        if (!bp) continue;
        BodyRec& b = *bp;
        if (full && !b.shapeDirty) {
            // A collider moved or scaled relative to its body. On the body's own object only its
            // scale can change that; children need their pose compared.
            bool haveInv = false;
            glm::mat4 frameInv(1.0f);
            auto inv = [&]() -> const glm::mat4& {
                if (!haveInv) frameInv = RigidInverse(BodyFrame(b)), haveInv = true;
                return frameInv;
            };
            for (ColliderRec* c : b.solids) {
                bool moved = c->shapeDirty;
                if (!moved && c->transform == b.transform) {
                    const glm::vec3 ds =
                        glm::abs(c->scale - ColumnLengths(c->transform->localToWorldMatrix()));
                    moved = std::max({ds.x, ds.y, ds.z}) > 1e-4f;
                } else if (!moved) {
                    moved = !NearlyEqual(c->rel, inv() * c->transform->localToWorldMatrix());
                }
                if (moved) {
                    b.shapeDirty = true;
                    break;
                }
            }
            for (ColliderRec* t : b.triggers) t->rel = inv() * t->transform->localToWorldMatrix();
        }
        for (ColliderRec* t : b.triggers)
            if (t->shapeDirty) RebuildShape(*t);
        if (b.shapeDirty || b.kindDirty) {
            RebuildBody(b);
        } else if (b.transform->version() != b.version) {
            PlaceBody(b, true);
            if (!b.kinematic) b.body->activate(true);
            PlaceAttachedTriggers(b);
        }
    }
    for (auto& cp : colliders_) {
        if (!cp) continue;
        ColliderRec& c = *cp;
        if (c.owner) continue;
        if (c.shapeDirty) {
            RebuildShape(c);
            continue;
        }
        if (!c.inWorld || c.transform->version() == c.version) continue;
        c.version = c.transform->version();
        const glm::vec3 ds = glm::abs(c.scale - ColumnLengths(c.transform->localToWorldMatrix()));
        if (std::max({ds.x, ds.y, ds.z}) > 1e-4f) {
            RebuildShape(c);
            continue;
        }
        WakeAround(c.object.get());
        PlaceStandalone(c);
        WakeAround(c.object.get());
    }
    Compact();
    dirty_ = false;
    syncedChanges_ = Transform::changeCount();
}

// ---------------------------------------------------------------- bodies

glm::vec3 World::ApplyInvInertia(BodyRec& b, glm::vec3 torque) {
    if (b.shapeDirty || b.kindDirty) RebuildBody(b);
    if (b.kinematic) return glm::vec3(0.0f);
    const btVector3 w = b.body->getInvInertiaTensorWorld() * Bt(torque);
    return Gl(w * b.body->getAngularFactor());
}

void World::Wake(BodyRec& b) {
    if (!b.kinematic) b.body->activate(true);
}

void World::Step(float dt) {
    Sync(true);
    // After a burst of arrivals (a scene loading, a pool filling) rebuild the broadphase trees top
    // down; the incremental upkeep only catches up over many steps.
    const int proxies = world_->getNumCollisionObjects();
    if (proxies - optimizedAt_ > std::max(64, optimizedAt_ / 4)) {
        broadphase_->optimize();
        optimizedAt_ = proxies;
    }
    const glm::vec3 g = Gravity();
    for (auto& bp : bodies_) {
        if (!bp) continue;
        BodyRec& b = *bp;
        btRigidBody* body = b.body.get();
        const Rigidbody& rb = *b.rb;
        if (b.kinematic) {
            if (b.hasMovePos || b.hasMoveRot) {
                const glm::quat q = b.hasMoveRot ? b.moveRot : b.transform->rotation();
                const glm::vec3 p = b.hasMovePos ? b.movePos : b.transform->position();
                body->setWorldTransform(Pose(p + q * b.com, q));
                PlaceAttachedTriggers(b);
            }
            b.preVelocity = Gl(body->getWorldTransform().getOrigin() -
                               body->getInterpolationWorldTransform().getOrigin()) /
                            dt;
            continue;
        }
        if (!body->isActive()) {
            b.linAccel = b.angAccel = glm::vec3(0.0f);
            b.preVelocity = glm::vec3(0.0f);
            continue;
        }
        // Forces of this step, then drag: v = (v + a·dt) · max(0, 1 − drag·dt).
        const btVector3 lf = body->getLinearFactor();
        const btVector3 af = body->getAngularFactor();
        glm::vec3 a = b.linAccel + (rb.useGravity() ? g : glm::vec3(0.0f));
        glm::vec3 v = Gl(body->getLinearVelocity()) + Gl(Bt(a * dt) * lf);
        glm::vec3 w = Gl(body->getAngularVelocity()) + Gl(Bt(b.angAccel * dt) * af);
        v *= std::max(0.0f, 1.0f - rb.drag() * dt);
        w *= std::max(0.0f, 1.0f - rb.angularDrag() * dt);
        if (!std::isfinite(glm::dot(v, v)) || !std::isfinite(glm::dot(w, w))) {
            WarnBadPose(b.warned, b.rb->gameObject());
            v = w = glm::vec3(0.0f);
        }
        const float wl = glm::length(w);
        if (wl > rb.maxAngularVelocity() && wl > 0.0f) w *= rb.maxAngularVelocity() / wl;
        body->setLinearVelocity(Bt(v));
        body->setAngularVelocity(Bt(w));
        b.linAccel = b.angAccel = glm::vec3(0.0f);
        b.preVelocity = v;
    }
    world_->stepSimulation(dt, 0, dt);
    // Bodies drive their transforms.
    for (auto& bp : bodies_) {
        if (!bp) continue;
        BodyRec& b = *bp;
        btRigidBody* body = b.body.get();
        const bool moved = b.kinematic ? (b.hasMovePos || b.hasMoveRot) : body->isActive();
        b.hasMovePos = b.hasMoveRot = false;
        if (!moved) continue;
        const btTransform& t = body->getWorldTransform();
        if (!FinitePose(t)) continue;
        const glm::quat q = Gl(t.getRotation());
        b.rb->transform()->SetPositionAndRotation(Gl(t.getOrigin()) - q * b.com, q);
        b.version = b.transform->version();
        PlaceAttachedTriggers(b);
    }
    CollectEvents();
}

// ---------------------------------------------------------------- events

ColliderRec* World::ResolveCollider(const PhysObj* phys, int index) const {
    if (!phys) return nullptr;
    if (phys->collider) return phys->collider;
    if (!phys->body) return nullptr;
    const btCompoundShape* cs = phys->body->compound.get();
    if (index < 0 || index >= cs->getNumChildShapes()) return nullptr;
    return static_cast<ColliderRec*>(cs->getChildShape(index)->getUserPointer());
}

void World::CollectEvents() {
    contactScratch_.clear();
    const int n = dispatcher_->getNumManifolds();
    int order = 0;
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const PhysObj* p0 = Phys(m->getBody0());
        const PhysObj* p1 = Phys(m->getBody1());
        if (!p0 || !p1) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kContactOffset) continue;
            ColliderRec* c0 = ResolveCollider(p0, pt.m_index0);
            ColliderRec* c1 = ResolveCollider(p1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Contact c{};
            const bool swap = c1->id < c0->id;
            ColliderRec* a = swap ? c1 : c0;
            ColliderRec* b = swap ? c0 : c1;
            c.a = a;
            c.b = b;
            c.cp.point = Gl((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body1 towards body0.
            const glm::vec3 n01 = Gl(pt.m_normalWorldOnB);
            c.cp.normal = swap ? -n01 : n01;
            c.cp.separation = pt.getDistance();
            c.cp.thisCollider = a->collider;
            c.cp.otherCollider = b->collider;
            c.order = order++;
            contactScratch_.push_back(c);
        }
    }
    std::sort(contactScratch_.begin(), contactScratch_.end(), [](const Contact& x, const Contact& y) {
        if (x.a->id != y.a->id) return x.a->id < y.a->id;
        if (x.b->id != y.b->id) return x.b->id < y.b->id;
        if (x.cp.separation != y.cp.separation) return x.cp.separation < y.cp.separation;
        return x.order < y.order;
    });

    // Diff against last step's pairs; stays carry their state over, only new pairs build it.
    std::vector<PairState> next;
    next.reserve(touching_.size() + 8);
    std::vector<PairState> exits;
    std::vector<Event> events;  // enters first, stays after, each in pair order
    std::vector<Event> stays;
    auto less = [](std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
        return a1 != a2 ? a1 < a2 : b1 < b2;
    };
    std::size_t p = 0;
    for (std::size_t i = 0; i < contactScratch_.size();) {
        std::size_t j = i;
        ColliderRec* a = contactScratch_[i].a;
        ColliderRec* b = contactScratch_[i].b;
        while (j < contactScratch_.size() && contactScratch_[j].a == a && contactScratch_[j].b == b) j++;
        while (p < touching_.size() && less(touching_[p].idA, touching_[p].idB, a->id, b->id))
            exits.push_back(std::move(touching_[p++]));
        const bool trigger = a->trigger || b->trigger;
        Event ev{next.size(), i, j};
        if (p < touching_.size() && touching_[p].idA == a->id && touching_[p].idB == b->id &&
            touching_[p].trigger == trigger) {
            next.push_back(std::move(touching_[p++]));
            stays.push_back(ev);
        } else {
            // A pair that turned from trigger to solid (or back) ends and starts again.
            if (p < touching_.size() && touching_[p].idA == a->id && touching_[p].idB == b->id)
                exits.push_back(std::move(touching_[p++]));
            PairState ps;
            ps.idA = a->id;
            ps.idB = b->id;
            ps.a = a->collider;
            ps.b = b->collider;
            ps.bodyA = a->owner ? a->owner->rb : nullptr;
            ps.bodyB = b->owner ? b->owner->rb : nullptr;
            ps.trigger = trigger;
            next.push_back(std::move(ps));
            events.push_back(ev);
        }
        i = j;
    }
    while (p < touching_.size()) exits.push_back(std::move(touching_[p++]));
    const std::size_t enterCount = events.size();
    events.insert(events.end(), stays.begin(), stays.end());
    touching_ = std::move(next);
    Deliver(exits, events, enterCount);
}

namespace {

enum class Hook { Enter, Stay, Exit };

// The components told about one side: those on the collider's object and, when the body sits
// higher up, those on the body's object.
void Receivers(Collider* c, Rigidbody* body, std::vector<Ref<Component>>& out) {
    out.clear();
    auto add = [&out](GameObject* o) {
        if (!o || !o->activeInHierarchy()) return;
        for (auto& comp : o->components()) out.emplace_back(comp.get());
    };
    add(c->gameObject());
    if (body && body->gameObject() != c->gameObject()) add(body->gameObject());
}

// A handler may destroy anything, the other collider included: every call checks again.
void Tell(std::vector<Ref<Component>>& receivers, Hook hook, bool trigger, const Ref<Collider>& otherRef,
          const Collision& col) {
    for (auto& ref : receivers) {
        Component* comp = ref.get();
        Collider* otherPtr = otherRef.get();
        if (!comp || !otherPtr || !comp->isActiveAndEnabled()) continue;
        Collider& other = *otherPtr;
        if (trigger) {
            switch (hook) {
                case Hook::Enter:
                    comp->OnTriggerEnter(other);
                    break;
                case Hook::Stay:
                    comp->OnTriggerStay(other);
                    break;
                case Hook::Exit:
                    comp->OnTriggerExit(other);
                    break;
            }
        } else {
            switch (hook) {
                case Hook::Enter:
                    comp->OnCollisionEnter(col);
                    break;
                case Hook::Stay:
                    comp->OnCollisionStay(col);
                    break;
                case Hook::Exit:
                    comp->OnCollisionExit(col);
                    break;
            }
        }
    }
}

}  // namespace

void World::Deliver(const std::vector<PairState>& exits, const std::vector<Event>& events,
                    std::size_t enterCount) {
    delivering_ = true;
    auto velocityOf = [](const Ref<Rigidbody>& rb) {
        Rigidbody* r = rb.get();
        BodyRec* b = r ? PhysicsWorldAccess::Rec(*r) : nullptr;
        return b ? b->preVelocity : glm::vec3(0.0f);
    };
    auto send = [&](const PairState& ps, std::size_t from, std::size_t to, Hook hook) {
        Collider* a = ps.a.get();
        Collider* b = ps.b.get();
        // A collider destroyed while touching leaves nothing to hand over: its pairs end silently.
        if (!a || !b) return;
        // Enter and stay need both still in the world; exit goes out to whoever is still there.
        if (hook != Hook::Exit && (!PhysicsWorldAccess::Rec(*a) || !PhysicsWorldAccess::Rec(*b))) return;
        const glm::vec3 va = velocityOf(ps.bodyA), vb = velocityOf(ps.bodyB);
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& selfRef = side == 0 ? ps.a : ps.b;
            const Ref<Collider>& otherRef = side == 0 ? ps.b : ps.a;
            Collider* self = selfRef.get();
            Collider* other = otherRef.get();
            if (!self || !other) return;
            Receivers(self, (side == 0 ? ps.bodyA : ps.bodyB).get(), receivers_);
            if (receivers_.empty()) continue;
            Collision& col = collisionScratch_;
            col.contacts.clear();
            col.relativeVelocity = glm::vec3(0.0f);
            col.collider = other;
            col.rigidbody = (side == 0 ? ps.bodyB : ps.bodyA).get();
            col.thisCollider = self;
            if (!ps.trigger && hook != Hook::Exit) {
                col.relativeVelocity = side == 0 ? vb - va : va - vb;
                for (std::size_t k = from; k < to; ++k) {
                    ContactPoint cp = contactScratch_[k].cp;
                    if (side == 1) {
                        cp.normal = -cp.normal;
                        std::swap(cp.thisCollider, cp.otherCollider);
                    }
                    col.contacts.push_back(cp);
                }
            }
            Tell(receivers_, hook, ps.trigger, otherRef, col);
        }
    };
    for (const PairState& ps : exits) send(ps, 0, 0, Hook::Exit);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& ev = events[i];
        // Handlers cannot change touching_ or contactScratch_: only the next step rebuilds them.
        send(touching_[ev.pair], ev.from, ev.to, i < enterCount ? Hook::Enter : Hook::Stay);
    }
    delivering_ = false;
    Compact();
}

// ---------------------------------------------------------------- queries

namespace {

bool Passes(const ColliderRec* c, std::uint32_t mask, bool hitTriggers) {
    if (!c || !c->collider->IsAlive()) return false;
    if (c->trigger && !hitTriggers) return false;
    return (mask >> (c->collider->gameObject()->layer() & 31)) & 1u;
}

}  // namespace

namespace {

struct LeafHit {
    float t = 0.0f;
    glm::vec3 normal{0.0f};
};

// Rays against the primitive shapes are solved in closed form: much cheaper than a general convex
// cast, and exact. A ray that starts inside a shape does not hit it.
bool RayLeaf(const btCollisionShape* shape, const btTransform& pose, glm::vec3 origin, glm::vec3 dir,
             float maxT, LeafHit& out) {
    const glm::vec3 o = Gl(pose.invXform(Bt(origin)));
    const glm::vec3 d = Gl(pose.getBasis().transpose() * Bt(dir));
    const glm::mat3 basis(Gl(pose.getBasis().getColumn(0)), Gl(pose.getBasis().getColumn(1)),
                          Gl(pose.getBasis().getColumn(2)));
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const glm::vec3 h = Gl(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
            float tmin = -std::numeric_limits<float>::infinity(),
                  tmax = std::numeric_limits<float>::infinity();
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (o[i] < -h[i] || o[i] > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                }
                tmax = std::min(tmax, t2);
            }
            if (axis < 0 || tmin < 0.0f || tmin > tmax || tmin > maxT) return false;
            glm::vec3 n(0.0f);
            n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
            out.t = tmin;
            out.normal = basis * n;
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape*>(shape)->getRadius();
            const float b = glm::dot(o, d), c = glm::dot(o, o) - r * r;
            if (c <= 0.0f) return false;  // starts inside
            const float disc = b * b - c;
            if (disc < 0.0f || b > 0.0f) return false;
            const float t = -b - std::sqrt(disc);
            if (t < 0.0f || t > maxT) return false;
            out.t = t;
            out.normal = basis * glm::normalize(o + d * t);
            return true;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            const int ax = cap->getUpAxis();
            const float r = cap->getRadius(), hh = cap->getHalfHeight();
            glm::vec3 pa(0.0f), pb(0.0f);
            pa[ax] = -hh;
            pb[ax] = hh;
            auto closestOnSegment = [&](glm::vec3 p) {
                glm::vec3 q(0.0f);
                q[ax] = std::clamp(p[ax], -hh, hh);
                return q;
            };
            if (glm::length(o - closestOnSegment(o)) < r) return false;  // starts inside
            float best = std::numeric_limits<float>::infinity();
            // The cylinder between the caps.
            const glm::vec3 ba = pb - pa, oa = o - pa;
            const float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
            const float a = baba - bard * bard;
            if (a > 1e-12f) {
                const float bq = baba * glm::dot(d, oa) - baoa * bard;
                const float cq = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
                const float hq = bq * bq - a * cq;
                if (hq >= 0.0f) {
                    const float t = (-bq - std::sqrt(hq)) / a;
                    const float y = baoa + t * bard;
                    if (t >= 0.0f && y > 0.0f && y < baba) best = t;
                }
            }
            // The two round caps.
            for (const glm::vec3& cc : {pa, pb}) {
                const glm::vec3 oc = o - cc;
                const float b = glm::dot(d, oc), c = glm::dot(oc, oc) - r * r;
                const float disc = b * b - c;
                if (disc < 0.0f) continue;
                const float t = -b - std::sqrt(disc);
                if (t >= 0.0f && t < best) best = t;
            }
            if (!(best <= maxT)) return false;
            const glm::vec3 p = o + d * best;
            out.t = best;
            out.normal = basis * glm::normalize(p - closestOnSegment(p));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

namespace {

// Every collider behind a broadphase proxy with its world pose: the collider itself, or each child of
// a body's compound shape. Proxies of triggers are skipped unless the query wants them.
template <typename Fn>
void ForEachLeaf(const btBroadphaseProxy* proxy, bool triggers, Fn&& fn) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysObj* p = Phys(o);
    if (!p || (p->trigger && !triggers)) return;
    if (p->collider) {
        fn(p->collider, o->getWorldTransform());
    } else if (p->body) {
        const btCompoundShape* cs = p->body->compound.get();
        for (int i = 0; i < cs->getNumChildShapes(); ++i)
            fn(static_cast<ColliderRec*>(cs->getChildShape(i)->getUserPointer()),
               o->getWorldTransform() * cs->getChildTransform(i));
    }
}

}  // namespace

bool World::Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance, std::uint32_t mask, bool hitTriggers,
                    RaycastHit& hit) {
    Sync(false);
    const float len = std::min(maxDistance, 1e5f);
    struct Cb : btBroadphaseRayCallback {
        const World* world = nullptr;
        std::uint32_t mask = 0;
        bool triggers = false;
        glm::vec3 origin{0.0f}, dir{0.0f};
        float best = 0.0f;
        LeafHit bestHit;
        ColliderRec* found = nullptr;
        void Try(ColliderRec* c, const btTransform& pose) {
            if (!c || !c->shape || !Passes(c, mask, triggers)) return;
            LeafHit h;
            if (c->shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
                // Meshes go through Bullet's own triangle tree; back faces do not count.
                btCollisionWorld::ClosestRayResultCallback rc(Bt(origin), Bt(origin + dir * best));
                rc.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
                btTransform from(btQuaternion::getIdentity(), Bt(origin)),
                    to(btQuaternion::getIdentity(), Bt(origin + dir * best));
                btCollisionWorld::rayTestSingle(from, to, c->object.get(), c->shape.get(), pose, rc);
                if (!rc.hasHit()) return;
                h.t = rc.m_closestHitFraction * best;
                h.normal = glm::normalize(Gl(rc.m_hitNormalWorld));
            } else if (!RayLeaf(c->shape.get(), pose, origin, dir, best, h)) {
                return;
            }
            if (h.t > best) return;
            best = h.t;
            bestHit = h;
            found = c;
        }
        bool process(const btBroadphaseProxy* proxy) override {
            ForEachLeaf(proxy, triggers, [this](ColliderRec* c, const btTransform& pose) { Try(c, pose); });
            return true;
        }
    } cb;
    cb.world = this;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    cb.origin = origin;
    cb.dir = dir;
    cb.best = len;
    const btVector3 from = Bt(origin), to = Bt(origin + dir * len);
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0 ? 1 : 0;
    }
    cb.m_lambda_max = len;
    broadphase_->rayTest(from, to, cb);
    if (!cb.found) return false;
    hit.distance = cb.best;
    hit.point = origin + dir * cb.best;
    hit.normal = cb.bestHit.normal;
    hit.collider = cb.found->collider;
    hit.rigidbody = cb.found->owner ? cb.found->owner->rb : nullptr;
    return true;
}

namespace {

// Distance from a point to a primitive leaf shape at `pose` (0 inside); negative when not a primitive.
float PointDistance(const btCollisionShape* shape, const btTransform& pose, glm::vec3 p) {
    const glm::vec3 q = Gl(pose.invXform(Bt(p)));
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const glm::vec3 h = Gl(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
            return glm::length(q - glm::clamp(q, -h, h));
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return std::max(0.0f, glm::length(q) - static_cast<const btSphereShape*>(shape)->getRadius());
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            glm::vec3 s(0.0f);
            s[cap->getUpAxis()] =
                std::clamp(q[cap->getUpAxis()], -cap->getHalfHeight(), cap->getHalfHeight());
            return std::max(0.0f, glm::length(q - s) - cap->getRadius());
        }
        default:
            return -1.0f;
    }
}

}  // namespace

void World::OverlapSphereExact(glm::vec3 center, float radius, std::uint32_t mask, bool hitTriggers,
                               std::vector<ColliderRec*>& out) {
    struct Cb : btBroadphaseAabbCallback {
        World* world = nullptr;
        std::uint32_t mask = 0;
        bool triggers = false;
        glm::vec3 center{0.0f};
        float radius = 0.0f;
        std::vector<ColliderRec*>* out = nullptr;
        void Try(ColliderRec* c, const btTransform& pose) {
            if (!c || !c->shape || !Passes(c, mask, triggers)) return;
            const float d = PointDistance(c->shape.get(), pose, center);
            bool touches = false;
            if (d >= 0.0f) {
                touches = d <= radius + kTouchTolerance;
            } else if (c->object) {
                touches = world->SphereTouchesObject(center, radius, c->object.get());
            }
            if (touches && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            ForEachLeaf(proxy, triggers, [this](ColliderRec* c, const btTransform& pose) { Try(c, pose); });
            return true;
        }
    } cb;
    cb.world = this;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    cb.center = center;
    cb.radius = radius;
    cb.out = &out;
    const btVector3 e(radius + kTouchTolerance, radius + kTouchTolerance, radius + kTouchTolerance);
    broadphase_->aabbTest(Bt(center) - e, Bt(center) + e, cb);
}

bool World::SphereTouchesObject(glm::vec3 center, float radius, btCollisionObject* obj) {
    querySphere_->setUnscaledRadius(std::max(radius, 1e-5f));
    queryObject_->setCollisionShape(querySphere_.get());
    queryObject_->setWorldTransform(Pose(center, glm::quat(1, 0, 0, 0)));
    struct Cb : btCollisionWorld::ContactResultCallback {
        bool hit = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= kTouchTolerance) hit = true;
            return 0;
        }
    } cb;
    cb.m_closestDistanceThreshold = kTouchTolerance;
    world_->contactPairTest(queryObject_.get(), obj, cb);
    return cb.hit;
}

void World::Overlap(bool sphere, glm::vec3 center, glm::vec3 halfExtents, float radius, glm::quat rotation,
                    std::uint32_t mask, bool hitTriggers, std::vector<ColliderRec*>& out) {
    Sync(false);
    if (sphere) {
        OverlapSphereExact(center, std::max(radius, 0.0f), mask, hitTriggers, out);
        std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->id < y->id; });
        return;
    }
    halfExtents = glm::max(glm::abs(halfExtents), glm::vec3(1e-5f));
    btBoxShape box(Bt(halfExtents));
    box.setMargin(std::min(0.004f, 0.1f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
    queryObject_->setCollisionShape(&box);
    queryObject_->setWorldTransform(Pose(center, rotation));
    struct Cb : btCollisionWorld::ContactResultCallback {
        std::uint32_t mask = 0;
        bool triggers = false;
        const World* world = nullptr;
        const btCollisionObject* self = nullptr;
        std::vector<ColliderRec*>* out = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const PhysObj* p = Phys(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            // Layers are checked per collider on the hit: a cached layer may be stale.
            return p && (triggers || !p->trigger);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > kTouchTolerance) return 0;
            const bool firstIsSelf = w0->getCollisionObject() == self;
            const PhysObj* p = Phys(firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject());
            ColliderRec* c = world->ResolveCollider(p, firstIsSelf ? i1 : i0);
            if (!Passes(c, mask, triggers)) return 0;
            if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return 0;
        }
    } cb;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    cb.world = this;
    cb.self = queryObject_.get();
    cb.out = &out;
    cb.m_closestDistanceThreshold = kTouchTolerance;
    world_->contactTest(queryObject_.get(), cb);
    queryObject_->setCollisionShape(querySphere_.get());
    std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->id < y->id; });
}

// ---------------------------------------------------------------- the engine system

PhysicsSystem* PhysicsSystem::Current(bool create) {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    if (auto* s = e->FindSystem<PhysicsSystem>()) return s;
    // A shut-down engine has no scene left to simulate.
    if (!create || !e->activeScene()) return nullptr;
    auto* s = new PhysicsSystem(e);
    e->AddSystem(s);
    return s;
}

World* PhysicsSystem::world(bool create) {
    if (!world_ && create) world_ = std::make_unique<World>();
    return world_.get();
}

void PhysicsSystem::FixedStep(float dt) {
    if (world_) world_->Step(dt);
}

void PhysicsSystem::SceneUnloaded(Scene& scene) {
    if (!world_) return;
    // What is left belongs to the persistent scene; it moves on to the next scene's fresh world.
    std::vector<Ref<Rigidbody>> bodies;
    std::vector<Ref<Collider>> colliders;
    world_->Survivors(bodies, colliders);
    world_.reset();
    if (&scene == engine_->persistentScene()) return;
    if (bodies.empty() && colliders.empty()) return;
    World* w = world(true);
    for (auto& b : bodies)
        if (Rigidbody* rb = b.get()) w->AddBody(rb);
    for (auto& c : colliders)
        if (Collider* col = c.get()) w->AddCollider(col);
}

void PhysicsSystem::Shutdown() {
    delete this;
}

}  // namespace engine::physics
