/*
 * Checks how bodies move: resting, drag, forces, mass, centre of mass, kinematic motion,
 * teleports, sleep and repeatability. Tests set up a body, run a number of fixed steps and compare
 * its state with a value worked out from the step arithmetic, so many expectations depend on kStep
 * and on velocity being updated before position. Gravity is turned off where it would blur the
 * result, and such bodies mostly start far above the origin, clear of other objects. Small local
 * components apply pushes or moves from FixedUpdate, once per physics step. The last test runs
 * without the fixture and builds its own engines.
 */
#include <cmath>
#include <limits>

#include "physics_fixture.h"
#include "platform/log.h"
#include "platform/math/math.h"

namespace physicstest {
namespace {

using engine::ForceMode;
using engine::RigidbodyConstraints;

TEST_F(PhysicsTest, ShapesComeToRestOnTheGround) {
    Ground();
    Rigidbody* box = DynamicBox("Box", {0, 2, 0});
    Rigidbody* ball = DynamicSphere("Ball", {3, 2, 0}, 0.5f);
    GameObject* pill = GameObject::Create("Pill");
    pill->transform()->SetPosition({-3, 2, 0});
    auto* cap = pill->AddComponent<engine::CapsuleCollider>();
    cap->SetRadius(0.25f);
    cap->SetHeight(2.0f);
    cap->SetDirection(0);  // lying along x
    Rigidbody* capsule = pill->AddComponent<Rigidbody>();
    Steps(250);  // 5 s
    // Resting height is the distance from centre to lowest point: half the box's side, the ball's
    // radius, and for the lying capsule its radius of 0.25, not half its height.
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(capsule->transform()->position().y, 0.25f, 0.02f);
    for (Rigidbody* rb : {box, ball}) {
        EXPECT_LT(glm::length(rb->velocity()), 0.05f) << rb->gameObject()->name();
        EXPECT_TRUE(rb->IsSleeping()) << rb->gameObject()->name();
    }
    // A lying capsule may keep rolling, as it would; it must not sink or bounce.
    EXPECT_LT(std::fabs(capsule->velocity().y), 0.01f);
}

// Each step multiplies both velocities by 1 - drag * dt. A drag of 2.5 gives 0.95 per step, so
// after 20 steps about 0.36 of the speed is left.
TEST_F(PhysicsTest, DragRemovesItsShareOfVelocityEachStep) {
    struct Case {
        float drag;
        int steps;
    };
    for (Case c : {Case{0.0f, 10}, Case{1.0f, 1}, Case{2.5f, 20}, Case{50.0f, 1}, Case{80.0f, 3}}) {
        Rigidbody* rb = DynamicBox("Drag", {0, 100, 0});
        rb->SetUseGravity(false);
        rb->SetDrag(c.drag);
        rb->SetAngularDrag(c.drag);
        rb->SetVelocity({10, 0, 0});
        rb->SetAngularVelocity({0, 2, 0});
        Steps(c.steps);
        // The factor is held at zero: drag 80 would give 1 - 1.6 = -0.6 and turn the motion round,
        // while drag 50 stops the body in exactly one step.
        const float keep = std::pow(std::max(0.0f, 1.0f - c.drag * kStep), static_cast<float>(c.steps));
        EXPECT_NEAR(rb->velocity().x, 10.0f * keep, 1e-3f) << "drag " << c.drag;
        EXPECT_NEAR(rb->angularVelocity().y, 2.0f * keep, 1e-3f) << "drag " << c.drag;
        // The next case builds its box at the same place, so this one must be gone at once or the
        // two would overlap.
        engine::Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(PhysicsTest, DragBoundsTheSpeedUnderConstantAcceleration) {
    // The car's propulsion: a steady acceleration against drag settles at a / drag per step's arithmetic.
    Rigidbody* rb = DynamicBox("Motor", {0, 100, 0});
    rb->SetUseGravity(false);
    rb->SetDrag(2.0f);
    struct Push : engine::Component {
        Rigidbody* rb = nullptr;
        void FixedUpdate() override { rb->AddForce({0, 0, 10}, ForceMode::Acceleration); }
    };
    // The pointer is set before the first step, since FixedUpdate uses it without a check.
    rb->gameObject()->AddComponent<Push>()->rb = rb;
    Steps(1000);
    const float dt = kStep, d = 2.0f, a = 10.0f;
    // A step adds a * dt and then scales by 1 - d * dt. The speed that this leaves unchanged is
    // 0.2 * 0.96 / 0.04 = 4.8 m/s, a little under the continuous a / d = 5. After 1000 steps the
    // remaining gap is negligible.
    EXPECT_NEAR(rb->velocity().z, a * (1.0f - d * dt) / (d * dt) * dt, 1e-2f);
}

// Force and Acceleration are multiplied by the step time, Impulse and VelocityChange are not;
// Force and Impulse are divided by the mass. On 2 kg that gives 0.04, 0.08, 2 and 4 m/s.
TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step of (4, 0, 0) on 2 kg
    };
    for (Case c : {Case{ForceMode::Force, 4.0f / 2.0f * kStep}, Case{ForceMode::Acceleration, 4.0f * kStep},
                   Case{ForceMode::Impulse, 2.0f}, Case{ForceMode::VelocityChange, 4.0f}}) {
        Rigidbody* rb = DynamicBox("F", {0, 100, 0}, glm::vec3(1.0f), 2.0f);
        rb->SetUseGravity(false);
        rb->AddForce({4, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // AddForce acts through the centre of mass, so no spin may appear.
        EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-5f);
        // Forces last one step only; impulses stay as velocity.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        engine::Object::DestroyImmediate(rb->gameObject());
    }
}

// A refused value must leave the old mass in use, not merely report an error. The impulse
// afterwards shows this: 4 / 2 kg = 2 m/s, and the position stays finite.
TEST_F(PhysicsTest, AMassThatIsNotFiniteIsRefused) {
    Rigidbody* rb = DynamicBox("M", {0, 100, 0}, glm::vec3(1.0f), 2.0f);
    rb->SetUseGravity(false);
    engine::LogCapture log;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        rb->SetMass(bad);
    EXPECT_EQ(rb->mass(), 2.0f);
    // One error is expected for NaN and one for infinity.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    EXPECT_TRUE(std::isfinite(rb->transform()->position().x));
}

TEST_F(PhysicsTest, ImpulseOffTheCentreSpinsTheBody) {
    Rigidbody* rb = DynamicBox("Spin", {0, 100, 0});
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    // Pushes upwards half a metre to the side of the centre, so the impulse gives both lift and
    // spin.
    rb->AddForceAtPosition({0, 1, 0}, rb->worldCenterOfMass() + glm::vec3(0.5f, 0, 0), ForceMode::Impulse);
    // r × F = (0, 0, 0.5); a 1 kg unit cube has I = 1/6 about each axis.
    EXPECT_NEAR(rb->angularVelocity().z, 3.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-5f);
    Steps(5);
    // Five steps are 0.1 s, and 3 rad/s over that time is 0.3 rad, about 17 degrees. Angular drag
    // was set to zero so that it cannot slow the turn.
    EXPECT_GT(engine::Angle(rb->transform()->rotation(), glm::quat(1, 0, 0, 0)), 10.0f);

    Rigidbody* centred = DynamicBox("NoSpin", {5, 100, 0});
    centred->SetUseGravity(false);
    // With no lever arm the same impulse may not cause any spin.
    centred->AddForceAtPosition({0, 1, 0}, centred->worldCenterOfMass(), ForceMode::Impulse);
    EXPECT_NEAR(glm::length(centred->angularVelocity()), 0.0f, 1e-6f);

    Rigidbody* frozen = DynamicBox("Frozen", {10, 100, 0});
    frozen->SetUseGravity(false);
    frozen->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(1);
    frozen->AddForceAtPosition({0, 1, 0}, frozen->worldCenterOfMass() + glm::vec3(0.5f, 0, 0),
                               ForceMode::Impulse);
    Steps(5);
    EXPECT_NEAR(glm::length(frozen->angularVelocity()), 0.0f, 1e-6f);
    // Freezing rotation must not stop the lift: 1 m/s for 0.1 s raises the body to about 100.1.
    EXPECT_GT(frozen->transform()->position().y, 100.05f);
}

TEST_F(PhysicsTest, CentreOfMassFollowsTheCollidersOrTheOverride) {
    GameObject* g = GameObject::Create("Offset");
    g->transform()->SetPosition({1, 50, 0});
    // The offset is local to the object, so the box's centre is at (1, 51, 0) in the world.
    g->AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
    Rigidbody* rb = g->AddComponent<Rigidbody>();
    EXPECT_NEAR(glm::distance(rb->worldCenterOfMass(), glm::vec3(1, 51, 0)), 0.0f, 1e-5f);
    // The override is local too and replaces the colliders' centre, not adds to it: 50 - 1 = 49.
    rb->SetCenterOfMass({0, -1, 0});
    EXPECT_NEAR(glm::distance(rb->worldCenterOfMass(), glm::vec3(1, 49, 0)), 0.0f, 1e-5f);
    rb->ResetCenterOfMass();
    // centerOfMass is in the body's local space, so the object's position of (1, 50, 0) does not
    // appear here.
    EXPECT_NEAR(glm::distance(rb->centerOfMass(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodyPushesADynamicOneAndIsNotPushedBack) {
    Ground();
    Rigidbody* crate = DynamicBox("Crate", {2, 0.5f, 0});
    Rigidbody* pusher = DynamicBox("Pusher", {0, 0.5f, 0}, {1, 1, 1});
    pusher->SetIsKinematic(true);
    struct Drive : engine::Component {
        Rigidbody* rb = nullptr;
        void FixedUpdate() override {
            // Moves 2 * 0.02 = 0.04 m per step from the body's current position, so 100 steps
            // cover 4 m.
            rb->MovePosition(rb->position() + glm::vec3(2.0f * engine::Time::fixedDeltaTime(), 0, 0));
        }
    };
    pusher->gameObject()->AddComponent<Drive>()->rb = pusher;
    Steps(100);  // 2 s at 2 m/s
    EXPECT_NEAR(pusher->transform()->position().x, 4.0f, 0.05f);
    // Neither gravity nor the crate may shift the kinematic body. Its speed, read next, comes from
    // the MovePosition targets, as no velocity is ever set.
    EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(pusher->velocity().x, 2.0f, 1e-3f);
    // The pusher's front face ends at 4.5, so a crate just touching it is centred at 5. The bound
    // of 4.8 leaves room for slight overlap.
    EXPECT_GT(crate->transform()->position().x, 4.8f);  // kept ahead of the pusher
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndIgnoresForces) {
    Rigidbody* k = DynamicBox("K", {0, 5, 0});
    k->SetIsKinematic(true);
    // A dynamic body would leave at 100 m/s; a kinematic one must neither take this up nor fall
    // under gravity.
    k->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_NEAR(k->transform()->position().y, 5.0f, 1e-6f);
    k->transform()->SetPosition({7, 5, 0});
    engine::RaycastHit hit;
    // No step has run since the transform was set, so the query itself must pick up the new place.
    ASSERT_TRUE(engine::Physics::Raycast({7, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, k);
    Steps(1);
    // Read as motion, 7 m within one 0.02 s step would be 350 m/s.
    EXPECT_NEAR(glm::length(k->velocity()), 0.0f, 1e-5f);  // a teleport, not a sweep
}

TEST_F(PhysicsTest, SwitchingKinematicOffLetsTheBodyFall) {
    Rigidbody* rb = DynamicBox("Prop", {0, 5, 0});
    rb->SetIsKinematic(true);
    Steps(20);
    EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-6f);
    rb->SetIsKinematic(false);
    Steps(20);
    // Free fall for 20 steps (0.4 s) drops the body about 0.8 m, to roughly 4.2.
    EXPECT_LT(rb->transform()->position().y, 4.5f);
}

TEST_F(PhysicsTest, KinematicChildBurstsFreeWithAnImpulse) {
    // A pile holds its leaves as kinematic children; a hit frees them, detached, with a push.
    GameObject* pile = GameObject::Create("Pile");
    pile->transform()->SetPosition({0, 5, 0});
    GameObject* leaf = GameObject::Create("Leaf", pile->transform());
    leaf->transform()->SetLocalPosition({0.2f, 0, 0});
    leaf->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.1f));
    auto* rb = leaf->AddComponent<Rigidbody>();
    rb->SetMass(0.1f);
    rb->SetIsKinematic(true);
    Steps(5);
    pile->transform()->SetPosition({0, 6, 0});  // the pile moves its kinematic leaves along
    Steps(1);
    EXPECT_NEAR(leaf->transform()->position().y, 6.0f, 1e-5f);
    rb->SetIsKinematic(false);
    // The second argument keeps the leaf's world position. Otherwise its small local offset would
    // become its position and it would jump to near the origin.
    leaf->transform()->SetParent(nullptr, true);
    rb->AddForce({0, 0.8f, 0}, engine::ForceMode::Impulse);
    Steps(1);
    // The impulse gives 0.8 / 0.1 kg = 8 m/s, and one step of gravity then takes off 9.81 * 0.02,
    // about 0.2.
    EXPECT_NEAR(rb->velocity().y, 8.0f - 9.81f * kStep, 1e-3f);
    // At about 7.8 m/s one step climbs 0.16 m, from 6 to about 6.16.
    EXPECT_GT(leaf->transform()->position().y, 6.1f);
    // A leaf still tied to the pile would be pulled down with it, far below the bound checked
    // next.
    pile->transform()->SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_GT(leaf->transform()->position().y, 6.2f);  // no longer follows the pile
}

TEST_F(PhysicsTest, SettingTheTransformTeleportsAndKeepsVelocity) {
    Rigidbody* rb = DynamicBox("Tele", {0, 10, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    rb->transform()->SetPosition({50, 10, 0});
    Steps(1);
    // The step starts from the new place and adds 1 m/s * 0.02 s. The 50 m jump must not count as
    // velocity.
    EXPECT_NEAR(rb->transform()->position().x, 50.0f + kStep, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, ColliderOnAChildBelongsToTheBodyAbove) {
    Ground();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 3, 0});
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    GameObject* wheel = GameObject::Create("Wheel", car->transform());
    wheel->transform()->SetLocalPosition({0, -1, 0});
    auto* wheelBox = wheel->AddComponent<BoxCollider>();
    // The wheel has no Rigidbody of its own, so its collider attaches to the one on its parent,
    // before any step has run.
    EXPECT_EQ(wheelBox->attachedRigidbody(), rb);
    Steps(150);
    // The body rests on its child's box, one metre below its own origin.
    EXPECT_NEAR(car->transform()->position().y, 1.5f, 0.03f);
    EXPECT_NEAR(wheel->transform()->position().y, 0.5f, 0.03f);

    // Without the body the box is static where it stands.
    engine::Object::Destroy(rb);
    // Destroy, unlike DestroyImmediate, is given a frame to take effect before the collider's body
    // is read.
    Steps(1);
    EXPECT_EQ(wheelBox->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, SleepingBodiesWakeWhenPushedOrWhenTheirGroundMoves) {
    GameObject* ground = Ground();
    Rigidbody* rb = DynamicBox("Box", {0, 0.5f, 0});
    Steps(200);
    ASSERT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    // Checked before stepping: the push itself must wake the body.
    EXPECT_FALSE(rb->IsSleeping());
    Steps(200);
    ASSERT_TRUE(rb->IsSleeping());
    // Lowers the slab's top from 0 to -2. Nothing touches the sleeping box directly, so it falls
    // to its new rest height of -1.5 only if losing its support wakes it.
    ground->transform()->SetPosition({0, -2.5f, 0});
    Steps(100);
    EXPECT_NEAR(rb->transform()->position().y, -1.5f, 0.03f);
}

TEST_F(PhysicsTest, BodyOutOfTheWorldKeepsItsVelocityForItsReturn) {
    Rigidbody* rb = DynamicBox("Pooled", {0, 10, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({3, 0, 0});
    rb->gameObject()->SetActive(false);
    // The velocity must be readable while the object is inactive, and must still drive the body
    // after it is active again.
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-6f);
    rb->gameObject()->SetActive(true);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
}

// The same inputs give the same pile, bit for bit.
std::vector<glm::vec3> RunPile() {
    // A local engine, destroyed on return, so a second call starts from nothing left by the first.
    engine::Engine e;
    GameObject* g = GameObject::Create("Ground");
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 20; ++i) {
        GameObject* b = GameObject::Create("B");
        // The boxes start 1.1 m apart in height, shifted sideways in a cycle of three and each
        // turned 17 degrees further. They land off centre and tumble, so a small difference
        // between runs would grow.
        b->transform()->SetPosition(
            {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f});
        b->transform()->SetEulerAngles({0, 17.0f * static_cast<float>(i), 5.0f});
        b->AddComponent<BoxCollider>();
        bodies.push_back(b->AddComponent<Rigidbody>());
    }
    for (int f = 0; f < 200; ++f) e.Frame(0.02f);
    std::vector<glm::vec3> out;
    // Positions are copied out while the engine is alive; the body pointers must not be used after
    // it is gone.
    for (auto* b : bodies) out.push_back(b->transform()->position());
    return out;
}

TEST(PhysicsDeterminism, SameInputsSameResults) {
    const auto a = RunPile();
    const auto b = RunPile();
    // Stops here if the sizes differ, as the loop indexes both results by the length of the first.
    ASSERT_EQ(a.size(), b.size());
    // Compares exactly, with no tolerance, and prints the index of a box that differs.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace
}  // namespace physicstest
