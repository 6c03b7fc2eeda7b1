// The world of a scene: its life, registration of bodies and colliders, syncing transforms into
// Bullet, the step, and the engine system that runs it.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/physics_bullet.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics {

namespace {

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

// Bullet moves a proxy whose bounds went unrefreshed for two steps out of its dynamic tree into a
// fixed one. That changes the order in which a body's new pairs are found, and the solver's result
// depends on that order; so every proxy stays in the one tree, as when all bounds were refreshed each
// step. The fixed tree's stage is the one collide() steps to; stepping back leaves it empty.
struct Broadphase final : btDbvtBroadphase {
    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        const int stage = m_stageCurrent;
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
        m_stageCurrent = stage;
    }
};

// Refreshes the bounds of awake objects and of those just added (see PadBoundsAtStep) only: static
// and sleeping objects keep theirs until they are moved, which updates them on the spot.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (!o->isActive() && o->getUserIndex2() != kPadBounds) continue;
            updateSingleAabb(o);
            o->setUserIndex2(-1);
        }
    }
};

void TransformMoved(void* user) {
    auto* w = static_cast<Watch*>(user);
    if (w->queued) return;
    w->queued = true;
    w->queue->push_back(w);
}

bool NearlyEqual(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(a[c][r] - b[c][r]) > 1e-3f) return false;
    return true;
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
    broadphase_ = std::make_unique<Broadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(btVector3(0, 0, 0));  // gravity is ours, applied with drag in one place
    world_->setForceUpdateAllAabbs(false);   // DynamicsWorld::updateAabbs decides
    filter_ = std::make_unique<Filter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    querySphere_ = std::make_unique<btSphereShape>(1.0f);
    queryObject_ = std::make_unique<btCollisionObject>();
    queryObject_->setCollisionShape(querySphere_.get());
    matrixVersion_ = MatrixVersion();
}

World::~World() {
    for (auto& [t, w] : watches_) w->transform->SetChangeHook(nullptr, nullptr);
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
    WatchOf(c->transform()).colliders.push_back(r);
    r->desc = c->Describe();
    Attach(*r, FindOwner(*r));
}

void World::RemoveCollider(Collider* c) {
    ColliderRec* r = PhysicsWorldAccess::Rec(*c);
    if (!r || r->world != this) return;
    Detach(*r);
    PhysicsWorldAccess::SetRec(*c, nullptr, 0);
    Unwatch(r->transform, r);
    if (r->pending) std::erase(pendingColliders_, r);
    for (auto& slot : colliders_)
        if (slot.get() == r) {
            slot.reset();
            holes_++;
            break;
        }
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
    WatchOf(rb->transform()).body = b;
    // Colliders at or below this body that had no nearer body now move with it; in registration
    // order, as the broadphase sees them in the order they are added.
    std::vector<ColliderRec*> below;
    std::vector<const Transform*> open{b->transform};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        if (auto it = watches_.find(t); it != watches_.end())
            below.insert(below.end(), it->second->colliders.begin(), it->second->colliders.end());
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
    std::sort(below.begin(), below.end(), [](auto* x, auto* y) { return x->id < y->id; });
    for (ColliderRec* c : below) {
        BodyRec* owner = FindOwner(*c);
        if (owner != c->owner) {
            Detach(*c);
            Attach(*c, owner);
        }
    }
    b->shapeDirty = b->kindDirty = true;
    PendBody(*b);
    b->body->setLinearVelocity(Bt(PhysicsWorldAccess::StoredVelocity(*rb)));
    b->body->setAngularVelocity(Bt(PhysicsWorldAccess::StoredAngularVelocity(*rb)));
}

void World::RemoveBody(Rigidbody* rb) {
    BodyRec* b = PhysicsWorldAccess::Rec(*rb);
    if (!b || b->world != this) return;
    PhysicsWorldAccess::StoredVelocity(*rb) = Gl(b->body->getLinearVelocity());
    PhysicsWorldAccess::StoredAngularVelocity(*rb) = Gl(b->body->getAngularVelocity());
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->inWorld = false;
    PhysicsWorldAccess::SetRec(*rb, nullptr);
    Unwatch(b->transform, b);
    if (b->pending) std::erase(pendingBodies_, b);
    if (b->recheck) std::erase(recheckBodies_, b);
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
        PendBody(*owner);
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
        if (rec.owner)
            PendBody(*rec.owner);
        else
            PendCollider(rec);
    }
}

void World::BodyChanged(BodyRec& b) {
    b.shapeDirty = b.kindDirty = true;
    PendBody(b);
}

Watch& World::WatchOf(Transform* t) {
    std::unique_ptr<Watch>& slot = watches_[t];
    if (!slot) {
        slot = std::make_unique<Watch>();
        slot->transform = t;
        slot->queue = &moved_;
        t->SetChangeHook(&TransformMoved, slot.get());
    }
    return *slot;
}

void World::Unwatch(const Transform* t, const void* rec) {
    auto it = watches_.find(t);
    if (it == watches_.end()) return;
    Watch& w = *it->second;
    if (w.body == rec) w.body = nullptr;
    std::erase_if(w.colliders, [rec](const ColliderRec* c) { return c == rec; });
    if (w.body || !w.colliders.empty()) return;
    w.transform->SetChangeHook(nullptr, nullptr);
    if (w.queued) std::erase(moved_, &w);
    watches_.erase(it);
}

void World::PendBody(BodyRec& b) {
    if (b.pending) return;
    b.pending = true;
    pendingBodies_.push_back(&b);
}

void World::PendCollider(ColliderRec& c) {
    if (c.pending) return;
    c.pending = true;
    pendingColliders_.push_back(&c);
}

// ---------------------------------------------------------------- sync

void World::Compact() {
    if (holes_ == 0 || delivering_) return;
    std::erase_if(bodies_, [](auto& p) { return !p; });
    std::erase_if(colliders_, [](auto& p) { return !p; });
    holes_ = 0;
}

void World::CheckLayer(ColliderRec& c) {
    const int layer = c.collider->gameObject()->layer();
    if (layer == c.layer) return;
    c.layer = layer;
    if (c.owner && !c.trigger) {
        c.owner->shapeDirty = true;
        PendBody(*c.owner);
    } else if (c.inWorld) {
        RefreshLayers(c);
        Refilter(c.object.get());
    }
}

void World::Sync(bool full) {
    if (full && matrixVersion_ != MatrixVersion()) {
        matrixVersion_ = MatrixVersion();
        for (auto& b : bodies_)
            if (b) {
                b->shapeDirty = true;
                PendBody(*b);
            }
        for (auto& c : colliders_)
            if (c && c->inWorld) {
                RefreshLayers(*c);
                Refilter(c->object.get());
            }
    }
    // Layers change rarely (mostly as objects are made): every collider is looked at only then.
    if (full && layerChanges_ != GameObject::layerChangeCount()) {
        layerChanges_ = GameObject::layerChangeCount();
        for (auto& c : colliders_)
            if (c) CheckLayer(*c);
    }
    // Transforms that changed: a collider may have changed parents, and its body or itself is checked.
    while (!moved_.empty()) {
        movedScratch_.swap(moved_);
        for (Watch* w : movedScratch_) {
            w->queued = false;
            if (w->body) PendBody(*w->body);
            for (ColliderRec* c : w->colliders) {
                const std::uintptr_t chain = ChainHash(c->transform);
                if (chain != c->chain) {
                    c->chain = chain;
                    BodyRec* owner = FindOwner(*c);
                    if (owner != c->owner) {
                        Detach(*c);
                        Attach(*c, owner);
                    }
                }
                if (c->owner)
                    PendBody(*c->owner);
                else
                    PendCollider(*c);
            }
        }
        movedScratch_.clear();
    }
    // In registration order, bodies first: the broadphase finds new pairs in the order objects are
    // placed, and the solver's result depends on that order.
    if (full) {
        for (BodyRec* b : recheckBodies_) {
            b->recheck = false;
            PendBody(*b);
        }
        recheckBodies_.clear();
    }
    if (!pendingBodies_.empty()) {
        bodyScratch_.swap(pendingBodies_);
        std::sort(bodyScratch_.begin(), bodyScratch_.end(), [](auto* x, auto* y) { return x->id < y->id; });
        for (BodyRec* b : bodyScratch_) {
            b->pending = false;
            SyncBody(*b, full);
            // A query's sync leaves a collider's pose relative to its body for the step's.
            if (!full && !b->recheck) {
                b->recheck = true;
                recheckBodies_.push_back(b);
            }
        }
        bodyScratch_.clear();
    }
    if (!pendingColliders_.empty()) {
        colliderScratch_.swap(pendingColliders_);
        std::sort(colliderScratch_.begin(), colliderScratch_.end(),
                  [](auto* x, auto* y) { return x->id < y->id; });
        for (ColliderRec* c : colliderScratch_) {
            c->pending = false;
            SyncStandalone(*c);
        }
        colliderScratch_.clear();
    }
    Compact();
}

void World::SyncBody(BodyRec& b, bool full) {
    if (!b.rb) return;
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
                const glm::vec3 ds = glm::abs(c->scale - ColumnLengths(c->transform->localToWorldMatrix()));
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

void World::SyncStandalone(ColliderRec& c) {
    if (c.owner) return;
    if (c.shapeDirty) {
        RebuildShape(c);
        return;
    }
    if (!c.inWorld || c.transform->version() == c.version) return;
    c.version = c.transform->version();
    const glm::vec3 ds = glm::abs(c.scale - ColumnLengths(c.transform->localToWorldMatrix()));
    if (std::max({ds.x, ds.y, ds.z}) > 1e-4f) {
        RebuildShape(c);
        return;
    }
    WakeAround(c.object.get());
    PlaceStandalone(c);
    WakeAround(c.object.get());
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

void World::OptimizeBroadphase() {
    // Below the threshold Bullet pairs leaves bottom up, cubic in their number: at its default of
    // 128 a city's 2,500 colliders took 27 ms, at 16 about 3 ms, for trees as good for queries.
    constexpr int kBottomUpLeaves = 16;
    broadphase_->m_sets[0].optimizeTopDown(kBottomUpLeaves);
    broadphase_->m_sets[1].optimizeTopDown(kBottomUpLeaves);
}

void World::Step(float dt) {
    Sync(true);
    // After a burst of arrivals (a scene loading, a pool filling) rebuild the broadphase trees top
    // down; the incremental upkeep only catches up over many steps. Once the burst is over, not at
    // every quarter's growth while a city streams in over many frames, unless the world has grown
    // fourfold meanwhile.
    const int proxies = world_->getNumCollisionObjects();
    const bool settled = proxies == proxiesLastStep_;
    proxiesLastStep_ = proxies;
    if (proxies - optimizedAt_ > std::max(64, optimizedAt_ / 4) &&
        (settled || proxies > 4 * std::max(64, optimizedAt_))) {
        OptimizeBroadphase();
        optimizedAt_ = proxies;
    }
    addedSinceOptimize_ = 0;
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
