// The world follows what moved: colliders moved by code, bodies placed by hand, children of moved
// parents, colliders switched off and on; queries checked against a brute-force answer; and runs
// that repeat exactly.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "physics_fixture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"

namespace physicstest {
namespace {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;

GameObject* HitObject(glm::vec3 origin, glm::vec3 dir, float dist = 100.0f) {
    RaycastHit hit;
    return Physics::Raycast(origin, dir, hit, dist) ? hit.collider->gameObject() : nullptr;
}

TEST_F(PhysicsTest, NextQuerySeesWhatCodeMoved) {
    // Each case makes a collider at x = 0 and returns the transform that game code moves.
    struct Case {
        const char* name;
        std::function<engine::Transform*()> make;
    };
    const Case cases[] = {
        {"static",
         [this] {
             return StaticBox("Door", {0, 0, 5})->transform();
         }},
        {"kinematic",
         [this] {
             Rigidbody* rb = DynamicBox("Door", {0, 0, 5});
             rb->SetIsKinematic(true);
             return rb->transform();
         }},
        {"child of a plain parent",
         [] {
             GameObject* parent = GameObject::Create("Frame");
             GameObject* door = GameObject::Create("Door", parent->transform());
             door->transform()->SetLocalPosition({0, 0, 5});
             door->AddComponent<BoxCollider>();
             return parent->transform();
         }},
        {"child of a kinematic body",
         [] {
             GameObject* parent = GameObject::Create("Frame");
             parent->AddComponent<Rigidbody>()->SetIsKinematic(true);
             GameObject* door = GameObject::Create("Door", parent->transform());
             door->transform()->SetLocalPosition({0, 0, 5});
             door->AddComponent<BoxCollider>();
             return parent->transform();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Enough other statics that a world scanning everything and one that does not differ.
        std::vector<GameObject*> made;
        for (int i = 0; i < 50; ++i) made.push_back(StaticBox("Kerb", {40.0f + 2.0f * i, 0, 40}));
        engine::Transform* moved = c.make();
        Steps(2);
        ASSERT_NE(HitObject({0, 0, 0}, {0, 0, 1}), nullptr);
        // Moved between steps: the very next query sees it gone from here and there instead.
        moved->Translate({10, 0, 0}, engine::Space::World);
        EXPECT_EQ(HitObject({0, 0, 0}, {0, 0, 1}), nullptr);
        ASSERT_NE(HitObject({10, 0, 0}, {0, 0, 1}), nullptr);
        EXPECT_EQ(HitObject({10, 0, 0}, {0, 0, 1})->name(), "Door");
        std::vector<Collider*> out;
        EXPECT_EQ(Physics::OverlapSphere({10, 0, 5}, 0.6f, out), 1);
        EXPECT_EQ(Physics::OverlapBox({0, 0, 5}, glm::vec3(0.6f), glm::quat(1, 0, 0, 0), out), 0);
        // And after a step in which it stood still, it is still there.
        Steps(1);
        EXPECT_NE(HitObject({10, 0, 0}, {0, 0, 1}), nullptr);
        engine::Object::DestroyImmediate(moved->root()->gameObject());
        for (GameObject* g : made) engine::Object::DestroyImmediate(g);
        EXPECT_EQ(HitObject({10, 0, 0}, {0, 0, 1}), nullptr);
    }
}

TEST_F(PhysicsTest, StaticMovedOntoASleepingBodyPushesItAndTouches) {
    Ground();
    Rigidbody* box = DynamicBox("Box", {0, 0.5f, 0});
    box->gameObject()->AddComponent<ContactLog>(&j, "Box");
    GameObject* wall = StaticBox("Wall", {0, 0.5f, 10}, {4, 1, 1});
    Steps(200);
    ASSERT_TRUE(box->IsSleeping());
    // Brought onto the box by code: the box must be woken and pushed out, and the touch reported.
    wall->transform()->SetPosition({0, 0.5f, 0.8f});
    Steps(30);
    EXPECT_EQ(Count(j, "Box.CollisionEnter:Wall"), 1);
    EXPECT_LT(box->transform()->position().z, 0.4f - 0.05f);
}

TEST_F(PhysicsTest, DisabledColliderIsGoneUntilEnabledAgainWhereItNowIs) {
    GameObject* wall = StaticBox("Wall", {0, 0, 5});
    Steps(1);
    auto* col = wall->GetComponent<BoxCollider>();
    col->SetEnabled(false);
    EXPECT_EQ(HitObject({0, 0, 0}, {0, 0, 1}), nullptr);
    // Moved while off: it comes back at the new place, not the old one.
    wall->transform()->SetPosition({3, 0, 5});
    Steps(2);
    col->SetEnabled(true);
    EXPECT_EQ(HitObject({0, 0, 0}, {0, 0, 1}), nullptr);
    EXPECT_EQ(HitObject({3, 0, 0}, {0, 0, 1}), wall);
    wall->SetActive(false);
    EXPECT_EQ(HitObject({3, 0, 0}, {0, 0, 1}), nullptr);
    wall->SetActive(true);
    EXPECT_EQ(HitObject({3, 0, 0}, {0, 0, 1}), wall);
}

// Axis-aligned boxes and spheres, some moved after the first step: every ray and sphere overlap
// must give what a plain loop over every collider gives.
TEST_F(PhysicsTest, QueriesMatchABruteForceCheckOnARandomScene) {
    struct Item {
        GameObject* obj;
        bool sphere;
        glm::vec3 size;  // full extents of a box; x is the radius of a sphere
        int layer;
    };
    engine::RandomStream r(4242u);
    std::vector<Item> items;
    for (int i = 0; i < 300; ++i) {
        Item it{GameObject::Create("Item" + std::to_string(i)), r.Range(0.0f, 1.0f) < 0.3f, {}, 0};
        it.layer = r.Range(0.0f, 1.0f) < 0.25f ? engine::Layers::Obstacle : engine::Layers::Default;
        it.obj->SetLayer(it.layer);
        it.obj->transform()->SetPosition(
            {r.Range(-40.0f, 40.0f), r.Range(0.0f, 4.0f), r.Range(-40.0f, 40.0f)});
        if (it.sphere) {
            it.size = glm::vec3(r.Range(0.2f, 1.5f));
            it.obj->AddComponent<SphereCollider>()->SetRadius(it.size.x);
        } else {
            it.size = {r.Range(0.2f, 4.0f), r.Range(0.2f, 4.0f), r.Range(0.2f, 4.0f)};
            it.obj->AddComponent<BoxCollider>()->SetSize(it.size);
        }
        items.push_back(it);
    }
    Steps(1);
    for (int i = 0; i < 60; ++i)
        items[static_cast<std::size_t>(i * 5)].obj->transform()->Translate(
            {r.Range(-5.0f, 5.0f), 0, r.Range(-5.0f, 5.0f)}, engine::Space::World);

    auto rayDistance = [](const Item& it, glm::vec3 o, glm::vec3 d) -> float {
        const glm::vec3 c = it.obj->transform()->position();
        if (it.sphere) {
            const glm::vec3 oc = o - c;
            const float b = glm::dot(oc, d), cc = glm::dot(oc, oc) - it.size.x * it.size.x;
            const float disc = b * b - cc;
            if (cc <= 0.0f || disc < 0.0f || b > 0.0f) return -1.0f;
            return -b - std::sqrt(disc);
        }
        const glm::vec3 lo = c - it.size * 0.5f, hi = c + it.size * 0.5f;
        float tmin = 0.0f, tmax = 1e9f;
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
            inside = inside && o[a] > lo[a] && o[a] < hi[a];
            if (std::fabs(d[a]) < 1e-9f) {
                if (o[a] < lo[a] || o[a] > hi[a]) return -1.0f;
                continue;
            }
            float t1 = (lo[a] - o[a]) / d[a], t2 = (hi[a] - o[a]) / d[a];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
        }
        return inside || tmin > tmax ? -1.0f : tmin;
    };
    auto sphereDistance = [](const Item& it, glm::vec3 p) {
        const glm::vec3 c = it.obj->transform()->position();
        if (it.sphere) return std::max(0.0f, glm::distance(p, c) - it.size.x);
        const glm::vec3 h = it.size * 0.5f;
        return glm::length((p - c) - glm::clamp(p - c, -h, h));
    };
    const std::uint32_t masks[] = {Physics::kAllLayers, engine::LayerMask::GetMask("Obstacle")};
    int hits = 0;
    for (int q = 0; q < 400; ++q) {
        const glm::vec3 o{r.Range(-45.0f, 45.0f), r.Range(0.0f, 4.0f), r.Range(-45.0f, 45.0f)};
        const glm::vec2 h = r.OnUnitCircle();
        const glm::vec3 d = glm::normalize(glm::vec3(h.x, r.Range(-0.2f, 0.2f), h.y));
        const std::uint32_t mask = masks[q % 2];
        const float maxDist = 30.0f;
        float best = maxDist;
        const Item* expected = nullptr;
        for (const Item& it : items) {
            if (!((mask >> it.layer) & 1u)) continue;
            const float t = rayDistance(it, o, d);
            if (t >= 0.0f && t < best) best = t, expected = &it;
        }
        RaycastHit hit;
        const bool got = Physics::Raycast(o, d, hit, maxDist, mask, QueryTriggerInteraction::Ignore);
        ASSERT_EQ(got, expected != nullptr) << "ray " << q;
        if (got) {
            hits++;
            EXPECT_NEAR(hit.distance, best, 2e-3f) << "ray " << q;
            // The collider named is hit there too (of two within a hair of each other, either).
            auto named = std::find_if(items.begin(), items.end(),
                                      [&](const Item& it) { return it.obj == hit.collider->gameObject(); });
            ASSERT_NE(named, items.end());
            EXPECT_NEAR(rayDistance(*named, o, d), hit.distance, 2e-3f) << "ray " << q;
        }

        const float radius = r.Range(0.1f, 3.0f);
        std::vector<Collider*> out;
        Physics::OverlapSphere(o, radius, out, mask, QueryTriggerInteraction::Ignore);
        for (const Item& it : items) {
            if (!((mask >> it.layer) & 1u)) continue;
            const float dist = sphereDistance(it, o);
            if (std::fabs(dist - radius) < 1e-3f) continue;  // on the edge: either answer is right
            const bool listed =
                std::find(out.begin(), out.end(), it.obj->GetComponent<Collider>()) != out.end();
            EXPECT_EQ(listed, dist < radius) << "sphere " << q << " item " << it.obj->name();
        }
    }
    EXPECT_GT(hits, 50);  // the scene is dense enough for the check to mean something
}

// Everything that decides a step is in the world, none of it in timing or addresses: two runs of
// the same scene end bit for bit the same.
std::vector<glm::vec3> RunPile() {
    std::vector<glm::vec3> out;
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    GameObject* g = GameObject::Create("Ground");
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    for (int i = 0; i < 200; ++i) {
        GameObject* k = GameObject::Create("Kerb");
        k->transform()->SetPosition({-20.0f + 2.0f * (i % 20), 0.25f, -20.0f + 4.0f * (i / 20)});
        k->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 3});
    }
    std::vector<Rigidbody*> bodies;
    engine::RandomStream r(99u);
    for (int i = 0; i < 60; ++i) {
        GameObject* b = GameObject::Create("Box");
        b->transform()->SetPosition({r.Range(-15.0f, 15.0f), r.Range(1.0f, 6.0f), r.Range(-15.0f, 15.0f)});
        b->transform()->SetRotation(glm::angleAxis(r.Range(0.0f, 3.0f), glm::vec3(0, 1, 0)));
        if (i % 3 == 0)
            b->AddComponent<SphereCollider>()->SetRadius(0.4f);
        else
            b->AddComponent<BoxCollider>()->SetSize({1, 0.6f, 2});
        auto* rb = b->AddComponent<Rigidbody>();
        rb->SetVelocity({r.Range(-4.0f, 4.0f), 0, r.Range(-4.0f, 4.0f)});
        bodies.push_back(rb);
    }
    GameObject* gate = GameObject::Create("Gate");
    gate->AddComponent<BoxCollider>()->SetSize({6, 2, 0.5f});
    for (int s = 0; s < 200; ++s) {
        gate->transform()->SetPosition({std::sin(s * 0.05f) * 10.0f, 1, 0});  // a barrier moved by code
        e.Frame(0.02f);
    }
    for (Rigidbody* rb : bodies) out.push_back(rb->transform()->position());
    return out;
}

TEST(PhysicsDeterminism, TwoRunsEndTheSame) {
    const std::vector<glm::vec3> a = RunPile();
    const std::vector<glm::vec3> b = RunPile();
    ASSERT_EQ(a.size(), b.size());
    float spread = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i], b[i]) << "body " << i;
        spread = std::max(spread, glm::length(a[i]));
    }
    EXPECT_GT(spread, 1.0f);  // the bodies did move
}

}  // namespace
}  // namespace physicstest
