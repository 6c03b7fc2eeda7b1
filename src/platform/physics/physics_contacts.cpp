// Contact and trigger events: touching pairs diffed each step and delivered as enter, stay and exit.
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

// ---------------------------------------------------------------- events

ColliderRec* World::ResolveCollider(const PhysObj* phys, int index) const {
    // Two kinds of Bullet object reach this point. A standalone object names its collider directly
    // and ignores the index; a body has one compound shape, so the contact's child index picks the
    // collider through the child shape's user pointer.
    if (!phys) return nullptr;
    if (phys->collider) return phys->collider;
    if (!phys->body) return nullptr;
    const btCompoundShape* cs = phys->body->compound.get();
    // An index that names no child, such as -1, gives null, which callers have to expect.
    if (index < 0 || index >= cs->getNumChildShapes()) return nullptr;
    return static_cast<ColliderRec*>(cs->getChildShape(index)->getUserPointer());
}

// Gathers the contact points, sorts them by collider pair, then merges them with touching_ in one
// pass. The merge relies on touching_ being sorted by (idA, idB); it stays so because next is
// filled in the order of the sorted contacts.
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
            // Bullet keeps points in a manifold while the shapes are a little apart, so a manifold
            // alone does not mean touching.
            if (pt.getDistance() > kContactOffset) continue;
            ColliderRec* c0 = ResolveCollider(p0, pt.m_index0);
            ColliderRec* c1 = ResolveCollider(p1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Contact c{};
            // The lower id becomes side a, so a pair has one key whichever way round Bullet stored
            // its bodies.
            const bool swap = c1->id < c0->id;
            ColliderRec* a = swap ? c1 : c0;
            ColliderRec* b = swap ? c0 : c1;
            c.a = a;
            c.b = b;
            c.cp.point = Gl((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body1 towards body0.
            const glm::vec3 n01 = Gl(pt.m_normalWorldOnB);
            // After the possible flip the normal points from b towards a. Deliver counts on this
            // when it mirrors contacts for side b.
            c.cp.normal = swap ? -n01 : n01;
            c.cp.separation = pt.getDistance();
            c.cp.thisCollider = a->collider;
            c.cp.otherCollider = b->collider;
            c.order = order++;
            contactScratch_.push_back(c);
        }
    }
    // Groups each pair's points together, deepest first: a separation of -0.02 comes before 0.001.
    // The final test on order makes ties repeatable, as std::sort is not stable.
    std::sort(contactScratch_.begin(), contactScratch_.end(), [](const Contact& x, const Contact& y) {
        if (x.a->id != y.a->id) return x.a->id < y.a->id;
        if (x.b->id != y.b->id) return x.b->id < y.b->id;
        if (x.cp.separation != y.cp.separation) return x.cp.separation < y.cp.separation;
        return x.order < y.order;
    });

    // Diff against last step's pairs; stays carry their state over, only new pairs build it.
    // Kept between steps so that a steady step allocates nothing.
    std::vector<PairState>& next = nextScratch_;
    std::vector<PairState>& exits = exitScratch_;
    std::vector<Event>& events = eventScratch_;  // enters first, stays after, each in pair order
    std::vector<Event>& stays = stayScratch_;
    next.clear();
    exits.clear();
    events.clear();
    stays.clear();
    auto less = [](std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
        return a1 != a2 ? a1 < a2 : b1 < b2;
    };
    // Both lists are sorted, so p moves only forward. With touching_ holding (1,2), (1,5), (3,4)
    // and contacts for (1,5) and (2,3): (1,2) exits, (1,5) stays, (2,3) enters, and (3,4) exits in
    // the loop after the contacts run out.
    std::size_t p = 0;
    for (std::size_t i = 0; i < contactScratch_.size();) {
        std::size_t j = i;
        ColliderRec* a = contactScratch_[i].a;
        ColliderRec* b = contactScratch_[i].b;
        while (j < contactScratch_.size() && contactScratch_[j].a == a && contactScratch_[j].b == b) j++;
        while (p < touching_.size() && less(touching_[p].idA, touching_[p].idB, a->id, b->id))
            exits.push_back(std::move(touching_[p++]));
        const bool trigger = a->trigger || b->trigger;
        // The pair is stored as an index into next, since push_back may move the elements; i and j
        // bound its points in contactScratch_ as a half-open range.
        Event ev{next.size(), i, j};
        if (p < touching_.size() && touching_[p].idA == a->id && touching_[p].idB == b->id &&
            touching_[p].trigger == trigger) {
            next.push_back(std::move(touching_[p++]));
            stays.push_back(ev);
        } else {
            // A pair that turned from trigger to solid (or back) ends and starts again.
            if (p < touching_.size() && touching_[p].idA == a->id && touching_[p].idB == b->id)
                exits.push_back(std::move(touching_[p++]));
            // Ids are copied beside the references so that the pair can still be ordered in the
            // next merge when its colliders are gone.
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
    // The swap has to come before Deliver, whose events index touching_ by the positions just
    // given out in next. What is left in next is last step's list, already moved from.
    touching_.swap(next);
    next.clear();
    Deliver(exits, events, enterCount);
    exits.clear();  // lets go of the references now, not a step later
}

namespace {

enum class Hook { Enter, Stay, Exit };

// The components told about one side: those on the collider's object and, when the body sits
// higher up, those on the body's object.
void Receivers(Collider* c, Rigidbody* body, std::vector<Ref<Component>>& out) {
    out.clear();
    // Collects references instead of raw pointers, because an earlier handler in the same round
    // may destroy a later receiver.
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
        // Checked anew for each receiver: the component or the other collider may have been
        // destroyed, or the component disabled, by the handler before it.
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

// Sends exits first, then enters, then stays. Each pair is told to side a and then to side b.
// Compact runs after delivering_ is cleared, when no handler is running any more.
void World::Deliver(const std::vector<PairState>& exits, const std::vector<Event>& events,
                    std::size_t enterCount) {
    delivering_ = true;
    // Reads the stored preVelocity instead of asking Bullet for the current velocity; a missing
    // body counts as standing still.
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
        // Both velocities are read before any handler runs, so side b sees the same values as side
        // a even if a handler changes a body.
        const glm::vec3 va = velocityOf(ps.bodyA), vb = velocityOf(ps.bodyB);
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& selfRef = side == 0 ? ps.a : ps.b;
            const Ref<Collider>& otherRef = side == 0 ? ps.b : ps.a;
            Collider* self = selfRef.get();
            Collider* other = otherRef.get();
            // Side a's handlers have run by the time side b is handled, so both references are
            // resolved again.
            if (!self || !other) return;
            Receivers(self, (side == 0 ? ps.bodyA : ps.bodyB).get(), receivers_);
            if (receivers_.empty()) continue;
            // One Collision object is reused for every call; its contents hold only until the next
            // side is filled in.
            Collision& col = collisionScratch_;
            col.contacts.clear();
            col.relativeVelocity = glm::vec3(0.0f);
            col.collider = other;
            col.rigidbody = (side == 0 ? ps.bodyB : ps.bodyA).get();
            col.thisCollider = self;
            // Triggers and exits go out with no contacts and zero relative velocity.
            if (!ps.trigger && hook != Hook::Exit) {
                // The other side's velocity minus one's own: with va = (2,0,0) and vb at rest,
                // side a gets (-2,0,0) and side b gets (2,0,0).
                col.relativeVelocity = side == 0 ? vb - va : va - vb;
                for (std::size_t k = from; k < to; ++k) {
                    ContactPoint cp = contactScratch_[k].cp;
                    // Stored points are seen from side a. For side b the normal and the two
                    // colliders are turned round, so the normal points towards the receiver's own
                    // collider on both sides.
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

}  // namespace engine::physics
