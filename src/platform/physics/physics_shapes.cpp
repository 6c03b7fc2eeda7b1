// Shapes and bodies: Bullet shapes built from colliders, compounds and mass of bodies, placement
// of standalone objects and collision filters.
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

// Divides the scale out of each column before the conversion, because quat_cast expects a pure
// rotation. A column of almost no length is replaced by its identity axis, so a scale of zero does
// not produce NaN.
glm::quat RotationOf(const glm::mat4& m) {
    glm::mat3 r(m);
    for (int i = 0; i < 3; ++i) {
        const float len = glm::length(r[i]);
        r[i] = len > 1e-12f ? r[i] / len : glm::vec3(i == 0, i == 1, i == 2);
    }
    return glm::normalize(glm::quat_cast(r));
}

// Volume after scaling, used to weigh the solids of a body. A mesh counts as zero, so it neither
// pulls the centre of mass nor takes a share of the mass.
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
            // The radius follows the larger of the two scales across the axis. The height includes
            // the round ends: radius 0.5 and height 2 leave a cylinder of length 1, about 0.785 +
            // 0.524 = 1.309. A height below twice the radius gives a plain sphere.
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

// ---------------------------------------------------------------- shapes

void World::RebuildShape(ColliderRec& rec) {
    // Reads the collider's description afresh and builds its Bullet shape with the scale baked in,
    // so poses stay free of scale. A standalone object is also taken out and put back; a body's
    // solid gets only its shape, and RebuildBody seats it in the compound.
    rec.desc = rec.collider->Describe();
    rec.shapeDirty = false;
    const glm::mat4& m = rec.transform->localToWorldMatrix();
    glm::mat4 frame = m;
    if (rec.owner) {
        // For a collider with an owner, everything is measured in the body's frame. That frame has
        // no scale, so the collider's full scale remains in rel.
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
            // Bullet wants half extents: a size of 2 at scale 3 gives 3. The small minimum keeps a
            // flat box from having no thickness.
            shape = std::make_unique<btBoxShape>(Bt(glm::max(glm::abs(d.size * s) * 0.5f, glm::vec3(1e-4f))));
            break;
        case ColliderShape::Sphere:
            // A sphere cannot be stretched, so the largest axis scale is used: radius 0.5 at scale
            // (1, 3, 2) becomes 1.5.
            shape = std::make_unique<btSphereShape>(
                std::max(1e-4f, std::fabs(d.radius) * std::max({s.x, s.y, s.z})));
            break;
        case ColliderShape::Capsule: {
            const int ax = std::clamp(d.direction, 0, 2);
            const float r = std::max(1e-4f, std::fabs(d.radius) * std::max(s[(ax + 1) % 3], s[(ax + 2) % 3]));
            // Bullet's capsule height is the distance between the cap centres, so both radii come
            // off the full height. A capsule shorter than its width ends up with zero here.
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
            // Leaving the switch without a shape is a valid result: AddStandalone and RebuildBody
            // both skip a record whose shape is null.
            if (!d.mesh || d.mesh->TriangleCount() == 0) break;
            auto tm = std::make_unique<btTriangleMesh>(true, false);
            const auto& v = d.mesh->vertices;
            for (int sm = 0; sm < d.mesh->SubMeshCount(); ++sm) {
                const auto& idx = d.mesh->GetTriangles(sm);
                for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
                    // A triangle with an index past the vertex array is skipped, and the rest of
                    // the mesh is still used.
                    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
                    // No welding: the mesh is already indexed, and Bullet's weld is a linear search
                    // per vertex, quadratic over a city's street meshes.
                    tm->addTriangle(Bt(v[idx[i]] * s), Bt(v[idx[i + 1]] * s), Bt(v[idx[i + 2]] * s), false);
                }
            }
            if (tm->getNumTriangles() == 0) break;
            // The description's centre was added to localPos above; mesh vertices already sit
            // where they belong, so the frame's origin takes its place.
            rec.localPos = glm::vec3(frame[3]);
            shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
            meshData = std::move(tm);
            break;
        }
    }
    // ResolveCollider and the query walk find the collider through this pointer when the shape is
    // a child in a compound.
    if (shape) shape->setUserPointer(&rec);
    // A compound child is re-seated by its body; a standalone object is re-seated here.
    const bool standalone = (!rec.owner || rec.trigger) && !rec.excluded;
    // Has to run while the old shape is still alive: the object points at it, and WakeAround reads
    // its bounds during the removal.
    if (standalone) RemoveStandalone(rec);
    // The triangle mesh shape refers to the mesh data without owning it. Replacing the shape first
    // frees the old shape before the old data that it reads.
    rec.shape = std::move(shape);
    rec.meshData = std::move(meshData);
    if (standalone) AddStandalone(rec);
}

// Refreshes the cached filter bits: layer 5 becomes 0x20. Masking with 31 keeps the shift within
// 32 bits, so layer 33 lands on the same bit as layer 1.
void World::RefreshLayers(ColliderRec& rec) {
    const std::uint32_t bit = 1u << (rec.layer & 31);
    rec.phys.layerBits = bit;
    rec.phys.collideMask = CollisionRow(rec.layer);
}

// Does nothing when the object is already in the world or has no shape. The Bullet object is
// created once and reused by later rebuilds, with its pointers and flags set again each time.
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
    // Placed before it is added, so that the broadphase first sees it at its real position.
    // inWorld is still false, which makes PlaceStandalone skip the bounds update.
    PlaceStandalone(rec);
    world_->addCollisionObject(o);
    PadBoundsAtStep(o);
    // Many arrivals before a step (a city built in one go) are inserted one by one into a tree that
    // grows lopsided; rebuilding it each time the count doubles keeps each insert short.
    if (++addedSinceOptimize_ > std::max(1024, optimizedAt_)) {
        // The threshold is never below 1024: the first rebuild comes with the 1025th arrival, and
        // if 3000 objects are present at that point, the next comes 3001 arrivals later.
        OptimizeBroadphase();
        optimizedAt_ = world_->getNumCollisionObjects();
        addedSinceOptimize_ = 0;
    }
    // Triggers stay awake so that what sleeps inside them is still seen; static solids sleep.
    o->forceActivationState(rec.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    rec.inWorld = true;
    rec.version = rec.transform->version();
    // Sleeping bodies nearby would not notice the new object by themselves.
    WakeAround(o);
}

// The wake comes first, while the object's shape and pose still tell which bodies were near it,
// such as one resting on it that now has to fall.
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
        // Bullet keeps a body's origin at its centre of mass, while rel is measured from the
        // transform's origin. With com (0, 1, 0), no rotation and the body at y = 5, the frame is
        // at y = 4.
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
    // An object not yet in the world has no bounds to update; adding it computes them.
    if (rec.inWorld) world_->updateSingleAabb(rec.object.get());
}

// Activates the dynamic bodies whose bounds come within the contact offset of the object's bounds.
// Static and kinematic ones are passed over, and an object without a shape wakes nothing.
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

// Takes rotation and position only. RigidInverse inverts this by transposing, which would be wrong
// if scale were included.
glm::mat4 World::BodyFrame(const BodyRec& b) const {
    glm::mat4 m = glm::mat4_cast(b.transform->rotation());
    m[3] = glm::vec4(b.transform->position(), 1.0f);
    return m;
}

void World::RebuildBody(BodyRec& b) {
    if (!b.rb) return;
    btRigidBody* body = b.body.get();
    const bool wasIn = b.inWorld;
    // The body is out of the world while its shape, mass and flags change, and goes back in at the
    // end; Bullet chooses its collision group from the flags at that moment.
    if (wasIn) {
        world_->removeRigidBody(body);
        b.inWorld = false;
    }
    if (b.shapeDirty) {
        b.shapeDirty = false;
        // The compound holds plain pointers to its children, and RebuildShape below frees those
        // shapes, so the compound is emptied first.
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        const glm::mat4 frameInv = RigidInverse(BodyFrame(b));
        // Centre of mass: the volume-weighted centre of the solids unless set by hand.
        float total = 0.0f;
        glm::vec3 sum(0.0f);
        // Sorting by id makes the child indices independent of the order in which colliders were
        // attached.
        std::sort(b.solids.begin(), b.solids.end(), [](auto* x, auto* y) { return x->id < y->id; });
        for (ColliderRec* c : b.solids) {
            c->rel = frameInv * c->transform->localToWorldMatrix();
            RebuildShape(*c);
            const float v = Volume(c->desc, c->scale);
            // Volumes of 1 and 3 centred at x = 0 and x = 4 put the centre of mass at x = 3. With
            // a mass of 8, their shares below are 2 and 6.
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
            // Children are placed around the centre of mass, as Bullet takes the compound's origin
            // for it. This needs com to be final, hence the second loop over the solids.
            const glm::vec3 offset = c->localPos - b.com;
            b.compound->addChildShape(Pose(offset, c->localRot), c->shape.get());
            // Diagonal of each child's inertia about the body's centre (parallel axes).
            const float share = total > 0.0f ? mass * Volume(c->desc, c->scale) / total : 0.0f;
            btVector3 li;
            c->shape->calculateLocalInertia(share, li);
            // Turns the child's own inertia into the body's axes and keeps the diagonal. A child
            // with inertia (1, 2, 3), turned 90 degrees about z, contributes (2, 1, 3).
            const glm::mat3 r = glm::mat3_cast(c->localRot);
            for (int i = 0; i < 3; ++i) {
                float acc = 0.0f;
                for (int k = 0; k < 3; ++k) acc += r[k][i] * r[k][i] * li[k];
                inertia[i] += acc;
            }
            // The parallel axis term: a share of 2 at offset (0, 3, 0) adds (18, 0, 18), nothing
            // about the axis it lies on.
            inertia += share * glm::vec3(offset.y * offset.y + offset.z * offset.z,
                                         offset.x * offset.x + offset.z * offset.z,
                                         offset.x * offset.x + offset.y * offset.y);
        }
        if (b.compound->getNumChildShapes() == 0) {
            // A body of triggers only: a token shape that pairs with nothing.
            b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
            inertia = glm::vec3(mass / 6.0f);
        }
        // Bullet turns a zero inertia into a zero inverse, which would stop the body from rotating
        // about that axis.
        b.inertia = glm::max(inertia, glm::vec3(1e-6f));
        // The bits are the union over the solids: layers 1 and 3 give 0xA. They tell that some
        // child may collide, not which one. A body without solids keeps zero in both.
        b.phys.layerBits = b.phys.collideMask = 0;
        for (ColliderRec* c : b.solids) {
            b.phys.layerBits |= 1u << (c->layer & 31);
            b.phys.collideMask |= CollisionRow(c->layer);
        }
        b.compound->recalculateLocalAabb();
        // Triggers are not part of the compound. Their offsets from the body's frame are renewed
        // here for PlaceStandalone to use below.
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
        // A mass of zero makes Bullet set the static flag, so the flags are corrected after this
        // call and not before it.
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                ~btCollisionObject::CF_STATIC_OBJECT);
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setMassProps(rb.mass(), Bt(b.inertia));
        body->setCollisionFlags(body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                              btCollisionObject::CF_STATIC_OBJECT));
        // Left over from a kinematic phase. Bullet's ordinary state change does not leave
        // DISABLE_DEACTIVATION, so activate alone could not make the body able to sleep again.
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    if (b.compound->getNumChildShapes() == 1 && b.solids.empty())
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    else
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    const RigidbodyConstraints k = rb.constraints();
    // A factor of 0 cancels motion along that world axis: FreezePositionY alone gives (1, 0, 1).
    body->setLinearFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                    HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                    HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                     HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                     HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    body->setDamping(0.0f, 0.0f);
    // Needs the new com, and runs before the add so that the body enters the broadphase at its
    // right place.
    PlaceBody(b, true);
    world_->addRigidBody(body);
    PadBoundsAtStep(body);
    // Bullet gives a body the world's gravity when it is added, so clearing it has to follow
    // addRigidBody. Refilter does the same.
    body->setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
    if (b.kinematic) body->forceActivationState(DISABLE_DEACTIVATION);
    // Comes last because a trigger's pose is derived from the body's world transform and com, both
    // settled only now.
    for (ColliderRec* t : b.triggers) {
        t->phys.body = &b;
        PlaceStandalone(*t);
    }
}

// Moves the Bullet body to its transform, shifted to the centre of mass: with com (0, 1, 0) and a
// turn of 90 degrees about z, the origin sits at (-1, 0, 0) from the transform. A pose that is not
// finite returns early and leaves version as it was.
void World::PlaceBody(BodyRec& b, bool teleport) {
    const glm::quat q = b.transform->rotation();
    const glm::vec3 p = b.transform->position() + q * b.com;
    const btTransform pose = Pose(p, q);
    if (!FinitePose(pose)) {
        WarnBadPose(b.warned, b.rb->gameObject());
        return;
    }
    b.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms. Moving
    // both makes a jump; moving only the world transform makes a sweep that can push things.
    if (teleport) b.body->setInterpolationWorldTransform(pose);
    // The inertia in world axes depends on the rotation just set.
    b.body->updateInertiaTensor();
    b.version = b.transform->version();
    if (b.inWorld) world_->updateSingleAabb(b.body.get());
}

void World::PlaceAttachedTriggers(BodyRec& b) {
    for (ColliderRec* t : b.triggers)
        if (t->inWorld) PlaceStandalone(*t);
}

// Makes Bullet decide anew which pairs this object may form, for use after its filter data has
// changed. Contacts cached for the old pairs are dropped first.
void World::Refilter(btCollisionObject* obj) {
    if (obj->getBroadphaseHandle())
        world_->getPairCache()->cleanProxyFromPairs(obj->getBroadphaseHandle(), dispatcher_.get());
    // Pairs are only offered to the filter when they start; taking the object out and in again asks anew.
    if (auto* rb = btRigidBody::upcast(obj)) {
        world_->removeRigidBody(rb);
        world_->addRigidBody(rb);
        PadBoundsAtStep(rb);
        rb->setGravity(btVector3(0, 0, 0));
    } else {
        // The state is read before the removal and forced back afterwards, so a sleeping solid
        // stays asleep and a trigger stays awake.
        const int state = obj->getActivationState();
        world_->removeCollisionObject(obj);
        world_->addCollisionObject(obj);
        PadBoundsAtStep(obj);
        obj->forceActivationState(state);
    }
}

}  // namespace engine::physics
