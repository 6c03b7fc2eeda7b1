/*
 * Checks rays, sphere overlaps and box overlaps against small scenes whose distances can be worked
 * out by hand. The tests place colliders, query at once and compare the collider, body or distance
 * found; none of them advances the simulation, so the queries must see new, moved and resized
 * colliders without a step. Filters by layer and by trigger are tried on the same scenes, as are
 * limits such as exact touch, a start inside a shape and invalid numbers.
 */
#include <cmath>

#include "physics_fixture.h"
#include "platform/math/math.h"
#include "platform/mesh.h"

namespace physicstest {
namespace {

using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;

TEST_F(PhysicsTest, RaycastReportsTheFirstHit) {
    // The slab's top is at 0 and the ray runs at 0.5, so the ground must not be hit.
    Ground();
    GameObject* near = StaticBox("Near", {0, 0.5f, 5});
    StaticBox("Far", {0, 0.5f, 10});
    RaycastHit hit;
    // The direction has length 2, yet the distance below is expected in metres and not in
    // multiples of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 2}, hit));  // direction need not be unit
    EXPECT_EQ(hit.collider->gameObject(), near);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform(), near->transform());
    // Near is centred at z = 5 with half size 0.5, so its front face is at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.point, glm::vec3(0, 0.5f, 4.5f)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.normal, glm::vec3(0, 0, -1)), 0.0f, 1e-3f);
    // A limit of 4.4 ends the ray 0.1 m short of that face.
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, 4.4f));

    // Placed behind the ray's origin, so Near and Far cannot get in the way when the ray is turned
    // round.
    Rigidbody* body = DynamicBox("Body", {0, 0.5f, -5});
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.collider, body->GetComponent<BoxCollider>());
}

// Along +z the ray meets Zone (a trigger), then Wall (on Obstacle), then Back. Every filter
// removes some of these, and the nearest one left is expected.
TEST_F(PhysicsTest, RaycastHonoursLayerMaskAndTriggerChoice) {
    GameObject* wall = StaticBox("Wall", {0, 0, 5});
    wall->SetLayer(engine::Layers::Obstacle);
    GameObject* zone = StaticBox("Zone", {0, 0, 3});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* back = StaticBox("Back", {0, 0, 8});

    struct Case {
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        GameObject* expected;
    };
    const std::uint32_t obstacle = engine::LayerMask::GetMask("Obstacle");
    const std::uint32_t def = engine::LayerMask::GetMask("Default");
    // With the Default mask and triggers ignored, for example, Wall fails the mask and Zone fails
    // the trigger choice, which leaves Back. The Grass mask matches nothing, so null is expected.
    for (Case c :
         {Case{Physics::kAllLayers, QueryTriggerInteraction::Collide, zone},
          Case{Physics::kAllLayers, QueryTriggerInteraction::Ignore, wall},
          Case{def, QueryTriggerInteraction::Ignore, back}, Case{def, QueryTriggerInteraction::Collide, zone},
          Case{obstacle, QueryTriggerInteraction::Collide, wall},
          Case{engine::LayerMask::GetMask("Grass"), QueryTriggerInteraction::Collide, nullptr}}) {
        RaycastHit hit;
        const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, c.mask, c.triggers);
        EXPECT_EQ(got ? hit.collider->gameObject() : nullptr, c.expected)
            << "mask " << c.mask << " triggers " << static_cast<int>(c.triggers);
    }
    // This call names no trigger choice, so the global flag decides: Zone is skipped and Wall is
    // the first hit.
    Physics::queriesHitTriggers = false;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), wall);

    // A layer changed after joining the world counts at once.
    wall->SetLayer(engine::Layers::Default);
    // Back is still on the ray but not on Obstacle, so any hit here could come only from Wall's
    // former layer.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, obstacle)) << "Wall left the Obstacle layer";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, def));
    EXPECT_EQ(hit.collider->gameObject(), wall);
}

// The ray starts at z = 0.5 within a box reaching from -1 to 1, and must pass out through its face
// without reporting it.
TEST_F(PhysicsTest, RaycastFromInsideAColliderIgnoresIt) {
    StaticBox("Own", {0, 0, 0}, {2, 2, 2});
    GameObject* ahead = StaticBox("Ahead", {0, 0, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0.5f}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), ahead);
}

TEST_F(PhysicsTest, QueriesSeeMovedCollidersAtOnce) {
    GameObject* box = StaticBox("Box", {0, 0, 5});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // The box now covers x from 9.5 to 10.5, so a ray along x = 0 misses it.
    box->transform()->SetPosition({10, 0, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 5}, 0.1f).size(), 1u);
    // A width of 30 about x = 10 covers -5 to 25, which brings the box back onto the ray without
    // moving it.
    box->GetComponent<BoxCollider>()->SetSize({30, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    box->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::OverlapSphere({10, 0, 5}, 0.1f).empty());
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersTouchingItsSurface) {
    // Each shape's nearest surface point is 1 m from the origin along +x.
    GameObject* box = StaticBox("Box", {1.5f, 0, 0});
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({-1.5f, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    GameObject* pill = GameObject::Create("Pill");
    pill->transform()->SetPosition({0, 0, 1.25f});
    auto* cap = pill->AddComponent<engine::CapsuleCollider>();
    cap->SetRadius(0.25f);
    // Direction 0 lays the capsule along x, so its side, at 1.25 - 0.25 = 1 m in z, is the part
    // nearest the origin.
    cap->SetDirection(0);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-1, -1, -1}, {1, -1, -1}, {0, -1, 1}};
    // The order 0, 2, 1 makes the triangle's right-hand normal point up, towards the query sphere.
    // The origin lies straight above its inside, so the nearest point is (0, -1, 0).
    mesh->SetTriangles({0, 2, 1}, 0);
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);

    auto names = [](const std::vector<Collider*>& cs) {
        std::string out;
        for (auto* c : cs) out += c->gameObject()->name() + " ";
        return out;
    };
    // The names are joined in result order, so this also expects the colliders in the order they
    // were created. Exact touch at 1 m counts; a radius of 0.98 reaches none of them.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), "Box Ball Pill Floor ");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.98f)), "");
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 1.0f));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.98f));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, engine::LayerMask::GetMask("Grass"))), "");
    box->GetComponent<BoxCollider>()->SetIsTrigger(true);
    EXPECT_EQ(
        names(Physics::OverlapSphere({0, 0, 0}, 1.0f, Physics::kAllLayers, QueryTriggerInteraction::Ignore)),
        "Ball Pill Floor ");
    // The point x = 1.2 is inside the box, which covers 1 to 2, and far from the other shapes. The
    // answer therefore depends on the trigger choice alone.
    EXPECT_FALSE(
        Physics::CheckSphere({1.2f, 0, 0}, 0.1f, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(
        Physics::CheckSphere({1.2f, 0, 0}, 0.1f, Physics::kAllLayers, QueryTriggerInteraction::Collide));
}

TEST_F(PhysicsTest, OverlapBoxUsesItsRotation) {
    StaticBox("Post", {1.05f, 0, 0}, {0.2f, 4, 0.2f});  // its near face touches the query's end
    const glm::vec3 half(1.0f, 0.1f, 0.1f);
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, half).size(), 1u);
    // Turned by 90 degrees, the long side lies along z and the box reaches only 0.1 along x.
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, half, engine::AngleAxis(90, {0, 1, 0})).empty());
    // At 45 degrees the farthest corner reaches 0.71 + 0.07 = 0.78 along x, short of the post's
    // face at 0.95.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, half, engine::AngleAxis(45, {0, 1, 0})).size(), 0u);
    // Shifted by 0.3 and turned by 10 degrees, the box reaches past x = 1.2 and its end still
    // covers part of the post's depth.
    EXPECT_EQ(Physics::OverlapBox({0.3f, 0, 0}, half, engine::AngleAxis(10, {0, 1, 0})).size(), 1u);
    EXPECT_TRUE(
        Physics::OverlapBox({0, 0, 0}, half, glm::quat(1, 0, 0, 0), engine::LayerMask::GetMask("Grass"))
            .empty());
}

TEST_F(PhysicsTest, QueriesTellWhichChildOfACompoundWasTouched) {
    GameObject* car = GameObject::Create("Car");
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    car->AddComponent<BoxCollider>();
    GameObject* bumper = GameObject::Create("Bumper", car->transform());
    bumper->transform()->SetLocalPosition({0, 0, 3});
    bumper->SetLayer(engine::Layers::Obstacle);
    auto* bumperBox = bumper->AddComponent<BoxCollider>();
    // The sphere reaches down to z = 3.4. The bumper box ends at 3.5 and the car's own box at 0.5,
    // so one collider is expected.
    auto hits = Physics::OverlapSphere({0, 0, 4}, 0.6f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], bumperBox);
    EXPECT_EQ(hits[0]->attachedRigidbody(), rb);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider, bumperBox);
    // The mask is tested on the child's own layer: Bumper is on Obstacle, so the ray goes through
    // it to the car's box.
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit, 100.0f, engine::LayerMask::GetMask("Default")));
    EXPECT_EQ(hit.collider, car->GetComponent<BoxCollider>());
}

// Apart from the bad values, these queries would reach the box at the origin. The last ray shows
// that infinity is a valid length, unlike NaN or a negative one.
TEST_F(PhysicsTest, BadQueryArgumentsFindNothing) {
    StaticBox("Box", {0, 0, 0});
    const float nan = std::nanf("");
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {nan, 0, 1}));
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, -1.0f));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());
    EXPECT_TRUE(Physics::OverlapSphere({nan, 0, 0}, 1.0f).empty());
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, Physics::kInfinity));
}

}  // namespace
}  // namespace physicstest
