/*
 * Checks what colliders report and how they take part in the simulation: bounds, mesh rules,
 * triggers, refused values, clones, and the move of persistent objects between scenes. Most tests
 * build a few objects with the fixture's helpers, run fixed steps, and then read poses or cast
 * rays. The rays show whether a collider is really in the world, which its own settings would not
 * prove.
 */
#include "physics_fixture.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/mesh.h"
#include "platform/object/scene_manager.h"
#include "platform/object/templates.h"

namespace physicstest {
namespace {

using engine::LayerMask;
using engine::Physics;

// A plain TEST: the layer names are looked up without the engine fixture.
TEST(LayerMaskTest, NamesMasksAndRefusals) {
    for (const char* name : {"Default", "Crosswalk", "Grass", "CrossRoadBlock"}) {
        const int l = LayerMask::NameToLayer(name);
        // An unknown name gives -1, which must not reach the shifts or the lookup below.
        ASSERT_GE(l, 0) << name;
        EXPECT_EQ(LayerMask::LayerToName(l), name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // A name without a layer adds no bit to the mask and does not spoil the others.
    EXPECT_EQ(LayerMask::GetMask("Crosswalk", "Grass", "NoSuchLayer"),
              (1u << LayerMask::NameToLayer("Crosswalk")) | (1u << LayerMask::NameToLayer("Grass")));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Bad"));
    EXPECT_FALSE(LayerMask::SetLayerName(30, "Grass"));  // taken by another layer
    ASSERT_TRUE(LayerMask::SetLayerName(30, "Luggage"));
    EXPECT_EQ(LayerMask::NameToLayer("Luggage"), 30);
    EXPECT_TRUE(LayerMask::SetLayerName(30, ""));
    EXPECT_EQ(LayerMask::NameToLayer("Luggage"), -1);
}

TEST_F(PhysicsTest, BoundsFollowPoseScaleAndShape) {
    GameObject* box = StaticBox("Box", {1, 2, 3}, {2, 1, 1});
    box->transform()->SetEulerAngles({0, 45, 0});
    engine::Bounds b = box->GetComponent<BoxCollider>()->bounds();
    // Half sizes 1 and 0.5 turned by 45 degrees reach 0.7071 * 1 + 0.7071 * 0.5 = 1.06 along both
    // x and z. Height is untouched by a yaw and stays 0.5.
    const float e = 0.70710678f * 1.0f + 0.70710678f * 0.5f;
    EXPECT_NEAR(glm::distance(b.center, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(b.extents, glm::vec3(e, 0.5f, e)), 0.0f, 1e-5f);
    // The point lies 0.9 from the centre along x, inside the 1.06 computed above.
    EXPECT_TRUE(b.Contains({1.9f, 2.0f, 3.0f}));

    GameObject* ball = GameObject::Create("Ball");
    // A sphere stays round under uneven scale: the largest factor, 3, turns the default radius of
    // 0.5 into 1.5. The centre offset is scaled per axis, so y = 1 becomes 3.
    ball->transform()->SetLocalScale({1, 3, 2});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->SetCenter({0, 1, 0});
    b = sphere->bounds();
    EXPECT_NEAR(glm::distance(b.center, glm::vec3(0, 3, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(b.extents, glm::vec3(1.5f)), 0.0f, 1e-5f);

    GameObject* pill = GameObject::Create("Pill");
    auto* cap = pill->AddComponent<engine::CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(4.0f);
    // Direction 2 is the z axis. The height includes the round ends, so 4 gives a half length of
    // 2.
    cap->SetDirection(2);
    b = cap->bounds();
    EXPECT_NEAR(glm::distance(b.extents, glm::vec3(0.5f, 0.5f, 2.0f)), 0.0f, 1e-5f);
    cap->SetDirection(7);  // refused
    EXPECT_EQ(cap->direction(), 2);
}

TEST_F(PhysicsTest, BoundsTrackAMovingBody) {
    Rigidbody* rb = DynamicBox("Falling", {0, 10, 0});
    auto* box = rb->GetComponent<BoxCollider>();
    Steps(25);
    // The bounds must match the pose after the steps, not the one the collider was created with.
    EXPECT_NEAR(box->bounds().center.y, rb->transform()->position().y, 1e-5f);
    EXPECT_LT(box->bounds().center.y, 9.0f);
}

TEST_F(PhysicsTest, MeshColliderIsStaticAndRefusesBadMeshes) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The winding makes both triangles face up. Turned the other way, the ray from above would
    // miss and the one from below would hit.
    mesh->SetTriangles({0, 3, 2, 0, 2, 1}, 0);
    GameObject* street = GameObject::Create("Street");
    auto* mc = street->AddComponent<engine::MeshCollider>();
    ASSERT_TRUE(mc->SetSharedMesh(mesh));
    Rigidbody* ball = DynamicSphere("Ball", {0, 2, 0}, 0.5f);
    Steps(100);
    // The resting height is the ball's radius above the sheet at y = 0.
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    // Rays hit the front face only.
    EXPECT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}));
    EXPECT_FALSE(Physics::Raycast({3, -5, 3}, {0, 1, 0}));

    auto broken = std::make_shared<engine::Mesh>();
    broken->vertices = {{0, 0, 0}};
    broken->submeshes = {{0, 1, 2}};  // indices past the vertices
    {
        engine::LogCapture log;
        // A refused mesh is reported by one error and leaves the earlier mesh in place, for the
        // getter as well as for rays.
        EXPECT_FALSE(mc->SetSharedMesh(broken));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    }
    EXPECT_EQ(mc->sharedMesh(), mesh);
    EXPECT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}));

    // Under a body it stays out of the world (with a warning) instead of simulating badly.
    GameObject* cart = GameObject::Create("Cart");
    // Moved clear of the street, which ends at x = 5, so that a hit at x = 20 could come from the
    // cart alone.
    cart->transform()->SetPosition({20, 0, 0});
    cart->AddComponent<engine::MeshCollider>()->SetSharedMesh(mesh);
    // The body is added after the collider, so a mesh that already stands in the world has to be
    // taken out again.
    cart->AddComponent<Rigidbody>()->SetUseGravity(false);
    EXPECT_FALSE(Physics::Raycast({20, 5, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTest, TriggerFlagAndSizeChangesAreSeen) {
    Ground();
    GameObject* pad = StaticBox("Pad", {0, 0.5f, 0});
    auto* box = pad->GetComponent<BoxCollider>();
    box->SetIsTrigger(true);
    Rigidbody* rb = DynamicBox("Box", {0, 3, 0}, glm::vec3(0.5f));
    Steps(100);
    EXPECT_NEAR(rb->transform()->position().y, 0.25f, 0.03f);  // fell through the trigger
    box->SetIsTrigger(false);
    // The pad is centred at y = 0.5, so a height of 4 puts its top at 2.5. The box, 0.25 from
    // centre to face, comes to rest at 2.75.
    box->SetSize({4, 4, 4});
    // Lifted above the new top, since the box lies where the grown pad now is.
    rb->transform()->SetPosition({0, 6, 0});
    Steps(100);
    EXPECT_NEAR(rb->transform()->position().y, 2.75f, 0.03f);  // lands on the grown pad
}

TEST_F(PhysicsTest, NonFinitePosesAndVelocitiesAreRefused) {
    GameObject* wall = StaticBox("Wall", {0, 0, 5});
    Rigidbody* rb = DynamicBox("Body", {5, 0, 0});
    rb->SetUseGravity(false);
    engine::LogCapture log;
    const float nan = std::nanf("");
    wall->transform()->SetPosition({nan, 0, 5});
    rb->SetVelocity({nan, 0, 0});
    Steps(3);
    // One warning for the wall's pose and one for the body's velocity; the three steps do not
    // repeat them.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);  // once each
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));  // the wall keeps its last good pose
    EXPECT_NEAR(glm::distance(rb->transform()->position(), glm::vec3(5, 0, 0)), 0.0f, 1e-5f);
    // The refused velocity leaves the old one, zero, in force. With gravity off the body also
    // stays where it was.
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, ClonesCarryTheirSettingsButNotTheOriginalsMotion) {
    Rigidbody* rb = DynamicBox("Crate", {0, 10, 0}, {1, 2, 1}, 3.0f);
    rb->SetDrag(0.5f);
    rb->SetIsKinematic(true);
    rb->gameObject()->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* copy = engine::Instantiate(rb->gameObject(), glm::vec3(5, 10, 0), glm::quat(1, 0, 0, 0));
    auto* crb = copy->GetComponent<Rigidbody>();
    auto* cbox = copy->GetComponent<BoxCollider>();
    ASSERT_TRUE(crb && cbox);
    EXPECT_EQ(crb->mass(), 3.0f);
    EXPECT_EQ(crb->drag(), 0.5f);
    EXPECT_TRUE(crb->isKinematic());
    EXPECT_TRUE(cbox->isTrigger());
    EXPECT_EQ(cbox->size(), glm::vec3(1, 2, 1));
    // The copied collider must belong to the copy's body, not to the original's.
    EXPECT_EQ(cbox->attachedRigidbody(), crb);
    // Exactly one hit, 5 m from the original, shows that the copy is registered at its own place.
    // It also shows that the query finds triggers.
    EXPECT_EQ(Physics::OverlapSphere({5, 10, 0}, 0.1f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({5, 10, 0}, 0.1f).at(0), cbox);
}

// Scenes: each active scene gets a fresh world; persistent objects ride along into the next one.
TEST_F(PhysicsTest, WorldIsPerSceneAndPersistentCollidersCarryOver) {
    engine::SceneManager::Register("First", [](engine::SceneBuilder& b) {
        b.Step("street", [] {
            GameObject* g = GameObject::Create("FirstStreet");
            g->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
        });
    });
    // The builder runs later, inside LoadScene, and reaches the fixture's journal through this.
    engine::SceneManager::Register("Second", [this](engine::SceneBuilder& b) {
        b.Step("ball", [this] {
            GameObject* ball = GameObject::Create("Ball");
            ball->transform()->SetPosition({0, 12, 0});
            ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
            ball->AddComponent<Rigidbody>();
            ball->AddComponent<ContactLog>(&j, "Ball");
        });
    });
    GameObject* zone = StaticBox("Station", {0, 5, 0}, {3, 3, 3});
    // As a trigger the station lets the ball through and reports it once on the way in and once on
    // the way out, from the second scene's world.
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zone->AddComponent<ContactLog>(&j, "Station");
    engine::Object::DontDestroyOnLoad(zone);
    GameObject* old = StaticBox("Old", {20, 0, 0});
    (void)old;

    engine::SceneManager::LoadScene("First");
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({20, 5, 0}, {0, -1, 0})) << "the old scene's box went with its scene";
    EXPECT_TRUE(Physics::Raycast({0, -5, 0}, {0, 1, 0}));
    engine::SceneManager::LoadScene("Second");
    Steps(1);
    engine::RaycastHit hit;
    // Coming from above, the ray meets the ball near y = 12 before the station, whose top is at
    // 6.5.
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ball");
    Steps(100);
    EXPECT_EQ(Count(j, "Station.TriggerEnter:Ball"), 1);
    EXPECT_EQ(Count(j, "Station.TriggerExit:Ball"), 1);
    // The station's underside is at 3.5, out of reach of a sphere that ends at y = 2, so it cannot
    // be what is found here.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 2.0f)) << "FirstStreet is gone";
}

TEST_F(PhysicsTest, PersistentBodiesKeepTheirMotionIntoTheNextScenesWorld) {
    engine::SceneManager::Register("Next", [](engine::SceneBuilder& b) { b.Step("empty", [] {}); });
    Rigidbody* rb = DynamicSphere("Taxi", {0, 50, 0});
    rb->SetUseGravity(false);
    // Without this the spin would decay and miss the 2.0 expected at the end.
    rb->SetAngularDrag(0.0f);
    engine::Object::DontDestroyOnLoad(rb->gameObject());
    Steps(1);
    // Pushed through the simulation, not set: only the world knows this velocity.
    rb->AddForce({3, 0, 0}, engine::ForceMode::VelocityChange);
    rb->AddTorque({0, 2, 0}, engine::ForceMode::VelocityChange);
    // The pushes need steps to turn into velocity before the scene changes.
    Steps(2);
    engine::SceneManager::LoadScene("Next");
    Steps(2);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace physicstest
