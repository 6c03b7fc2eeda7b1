/*
 * Lets bodies, triggers and static colliders meet, and checks which enter, stay and exit events
 * the two sides receive. ContactLog components write lines such as "Zone.TriggerEnter:Ball" to the
 * journal, listener first and partner second, and keep the Collision data of enters for closer
 * checks. Events are handed out after the step that found them, so tests change the scene, run
 * steps and then count lines. Later tests let handlers switch off, destroy or create objects while
 * events are being delivered.
 */
#include <algorithm>

#include "physics_fixture.h"

namespace physicstest {
namespace {

using engine::Physics;

class ContactEventsTest : public PhysicsTest {
  protected:
    // A static trigger box 2 m wide around the origin, watched by a log.
    GameObject* Zone(const std::string& name = "Zone") {
        GameObject* z = StaticBox(name, {0, 0, 0}, {2, 2, 2});
        z->GetComponent<BoxCollider>()->SetIsTrigger(true);
        z->AddComponent<ContactLog>(&j, name);
        return z;
    }
    // Without gravity the ball keeps to a straight line, so meeting times can be worked out.
    // Riders are all named Ball, so counts in the journal add up over several of them.
    Rigidbody* Rider(glm::vec3 pos, glm::vec3 velocity) {
        Rigidbody* rb = DynamicSphere("Ball", pos, 0.25f);
        rb->SetUseGravity(false);
        rb->SetVelocity(velocity);
        rb->gameObject()->AddComponent<ContactLog>(&j, "Ball");
        return rb;
    }
};

TEST_F(ContactEventsTest, TriggerReportsEnterOnceStayThenExitOnce) {
    Zone();
    Rider({0, 0, -3}, {0, 0, 5});  // crosses the zone in about half a second
    Steps(100);
    EXPECT_EQ(Count(j, "Zone.TriggerEnter:Ball"), 1);
    EXPECT_EQ(Count(j, "Zone.TriggerExit:Ball"), 1);
    EXPECT_EQ(Count(j, "Ball.TriggerEnter:Zone"), 1);
    EXPECT_EQ(Count(j, "Ball.TriggerExit:Zone"), 1);
    // The ball touches the zone from z = -1.25 to 1.25, which is 2.5 m at 5 m/s or half a second.
    // At 0.02 s a step that is about 25 steps, so 15 leaves room.
    EXPECT_GE(Count(j, "Zone.TriggerStay:Ball"), 15);
    const auto enter = std::find(j.begin(), j.end(), "Zone.TriggerEnter:Ball");
    const auto stay = std::find(j.begin(), j.end(), "Zone.TriggerStay:Ball");
    const auto exit = std::find(j.begin(), j.end(), "Zone.TriggerExit:Ball");
    EXPECT_LT(enter, stay);
    EXPECT_LT(stay, exit);
    // Once the zone has reported the exit, neither side may report another stay.
    EXPECT_TRUE(std::none_of(exit, j.end(), [](auto& e) { return e.find("Stay") != std::string::npos; }));
}

TEST_F(ContactEventsTest, SleepingBodyInsideATriggerStaysInside) {
    Zone();
    Rigidbody* rb = Rider({0, 0, 0}, {0, 0, 0});
    Steps(200);
    // The rest of the test means nothing if the body is still awake.
    ASSERT_TRUE(rb->IsSleeping());
    j.clear();
    Steps(3);
    // One stay per step, although a sleeping body no longer moves.
    EXPECT_EQ(Count(j, "Zone.TriggerStay:Ball"), 3);
    EXPECT_EQ(Count(j, "Zone.TriggerExit:Ball"), 0);
}

TEST_F(ContactEventsTest, CollisionReportsContactPointAndRelativeVelocity) {
    GameObject* ground = Ground();
    ground->AddComponent<ContactLog>(&j, "Ground");
    Rigidbody* ball = Rider({0, 1, 0}, {0, -5, 0});
    auto* log = ball->GetComponent<ContactLog>();
    Steps(30);
    ASSERT_EQ(Count(j, "Ball.CollisionEnter:Ground"), 1);
    EXPECT_EQ(Count(j, "Ground.CollisionEnter:Ball"), 1);
    // The collision as the ball saw it: "this" is the ball's side and the other side is the
    // ground.
    const engine::Collision& c = log->enters.at(0);
    EXPECT_EQ(c.gameObject(), ground);
    // The ground has a collider but no body.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.thisCollider, ball->GetComponent<SphereCollider>());
    ASSERT_GE(c.contactCount(), 1);
    const engine::ContactPoint& p = c.GetContact(0);
    EXPECT_NEAR(p.point.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
    EXPECT_NEAR(p.point.z, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(p.normal, glm::vec3(0, 1, 0)), 0.0f,
                1e-3f);  // from the ground towards the ball
    EXPECT_EQ(p.thisCollider, c.thisCollider);
    EXPECT_EQ(p.otherCollider, ground->GetComponent<BoxCollider>());
    // Velocity of the ground relative to the falling ball: up at the ball's speed.
    EXPECT_NEAR(glm::distance(c.relativeVelocity, glm::vec3(0, 5, 0)), 0.0f, 1e-3f);

    // The ground's view of the same contact: normal and relative velocity are reversed, and the
    // ball's body is the partner.
    const engine::Collision& g = ground->GetComponent<ContactLog>()->enters.at(0);
    EXPECT_EQ(g.rigidbody, ball);
    EXPECT_NEAR(glm::distance(g.relativeVelocity, glm::vec3(0, -5, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(g.GetContact(0).normal, glm::vec3(0, -1, 0)), 0.0f, 1e-3f);
}

TEST_F(ContactEventsTest, TwoBodiesReportTheirClosingVelocity) {
    Rigidbody* a = Rider({-2, 0, 0}, {3, 0, 0});
    Rigidbody* b = DynamicBox("Crate", {2, 0, 0});
    b->SetUseGravity(false);
    b->SetVelocity({-1, 0, 0});
    b->gameObject()->AddComponent<ContactLog>(&j, "Crate");
    Steps(60);
    ASSERT_EQ(Count(j, "Crate.CollisionEnter:Ball"), 1);
    const engine::Collision& c = b->GetComponent<ContactLog>()->enters.at(0);
    EXPECT_EQ(c.rigidbody, a);
    // The partner's velocity minus the listener's own: 3 - (-1) = 4 along x, as it was before the
    // impact changed it. The ball's front starts at -1.75 and the crate's face at 1.5, so the gap
    // of 3.25 m closes in 0.8125 s.
    EXPECT_NEAR(glm::distance(c.relativeVelocity, glm::vec3(4, 0, 0)), 0.0f, 1e-3f);
    // They meet 0.8125 s in, where the ball's front reaches x = 0.6875.
    EXPECT_NEAR(c.GetContact(0).point.x, 0.6875f, 0.06f);
    // Seen from the crate, the normal points from the ball towards the crate.
    EXPECT_NEAR(glm::distance(c.GetContact(0).normal, glm::vec3(1, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(ContactEventsTest, CollisionEndsWithExitWhenTheBodiesPart) {
    GameObject* ground = Ground();
    ground->AddComponent<ContactLog>(&j, "Ground");
    Rigidbody* box = DynamicBox("Box", {0, 0.5f, 0});
    box->gameObject()->AddComponent<ContactLog>(&j, "Box");
    Steps(10);
    EXPECT_EQ(Count(j, "Box.CollisionEnter:Ground"), 1);
    EXPECT_GE(Count(j, "Box.CollisionStay:Ground"), 5);
    const engine::Collision& c = box->GetComponent<ContactLog>()->enters.at(0);
    ASSERT_GE(c.contactCount(), 3);  // a face resting on a face
    // Contacts are ordered by rising separation, so the deepest one comes first.
    for (int i = 1; i < c.contactCount(); ++i)
        EXPECT_LE(c.GetContact(i - 1).separation, c.GetContact(i).separation);
    // Thrown straight up, the box leaves the ground well within the ten steps, and both sides are
    // told.
    box->SetVelocity({0, 10, 0});
    Steps(10);
    EXPECT_EQ(Count(j, "Box.CollisionExit:Ground"), 1);
    EXPECT_EQ(Count(j, "Ground.CollisionExit:Box"), 1);
}

TEST_F(ContactEventsTest, IgnoredLayersNeitherTouchNorTrigger) {
    Physics::IgnoreLayerCollision(engine::Layers::Default, engine::Layers::Pedestrian);
    // Asked with the layers the other way round: the setting holds for the pair, not for an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(engine::Layers::Pedestrian, engine::Layers::Default));
    GameObject* ground = Ground(engine::Layers::Pedestrian);
    ground->AddComponent<ContactLog>(&j, "Ground");
    GameObject* zone = Zone();
    zone->transform()->SetPosition({0, 5, 0});
    // The layer is changed after the collider was added, and the matrix must follow the new one.
    zone->SetLayer(engine::Layers::Pedestrian);
    Rigidbody* ball = DynamicSphere("Ball", {0, 7, 0}, 0.25f);
    ball->gameObject()->AddComponent<ContactLog>(&j, "Ball");
    Steps(100);
    EXPECT_LT(ball->transform()->position().y, -5.0f);  // fell through both
    // The message is evaluated only on failure, when the journal has an entry, so front() is not
    // called on an empty one.
    EXPECT_TRUE(j.empty()) << j.front();

    // Turning the pair back on takes effect for what comes next.
    Physics::IgnoreLayerCollision(engine::Layers::Default, engine::Layers::Pedestrian, false);
    // Placed at x = 3, beside the zone, whose edge is at x = 1. The first ball is already far
    // below the ground and plays no part.
    Rigidbody* second = DynamicSphere("Second", {3, 2, 0}, 0.25f);
    Steps(100);
    EXPECT_NEAR(second->transform()->position().y, 0.25f, 0.03f);
    EXPECT_EQ(Count(j, "Ground.CollisionEnter:Second"), 1);
}

TEST_F(ContactEventsTest, LayerMatrixAppliesPerChildOfACompound) {
    Physics::IgnoreLayerCollision(engine::Layers::Obstacle, engine::Layers::Default);
    Ground();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 3, 0});
    car->AddComponent<Rigidbody>();
    GameObject* skirt = GameObject::Create("Skirt", car->transform());
    // The skirt's underside is 2.5 below the car's origin. If it collided, the car would stop at y
    // = 2.5 instead of 0.5.
    skirt->transform()->SetLocalPosition({0, -2, 0});  // reaches lower than the body box
    skirt->SetLayer(engine::Layers::Obstacle);
    skirt->AddComponent<BoxCollider>();
    car->AddComponent<BoxCollider>();
    Steps(150);
    // The skirt passes into the ground; the body's own box lands.
    EXPECT_NEAR(car->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(ContactEventsTest, KinematicAndStaticDoNotCollideButKinematicEntersTriggers) {
    Zone();
    GameObject* wall = StaticBox("Wall", {0, 0, 3}, {4, 4, 0.5f});
    wall->AddComponent<ContactLog>(&j, "Wall");
    Rigidbody* k = DynamicBox("Lift", {0, 0, -3}, glm::vec3(0.5f));
    k->SetIsKinematic(true);
    k->gameObject()->AddComponent<ContactLog>(&j, "Lift");
    struct Drive : engine::Component {
        Rigidbody* rb = nullptr;
        // Moves 0.1 m a step, so 60 steps carry the lift from z = -3 through the zone to z = 3,
        // into the middle of the wall.
        void FixedUpdate() override { rb->MovePosition(rb->position() + glm::vec3(0, 0, 0.1f)); }
    };
    k->gameObject()->AddComponent<Drive>()->rb = k;
    Steps(60);
    EXPECT_EQ(Count(j, "Zone.TriggerEnter:Lift"), 1);
    EXPECT_EQ(Count(j, "Zone.TriggerExit:Lift"), 1);
    // The lift ends up overlapping the wall, and still neither side reports a collision.
    EXPECT_EQ(Count(j, "Lift.CollisionEnter:Wall"), 0);
    EXPECT_EQ(Count(j, "Wall.CollisionEnter:Lift"), 0);
}

TEST_F(ContactEventsTest, DeactivatedPartnerLeavesWithAnExitAndComesBackWithAnEnter) {
    Zone();
    Rigidbody* ball = Rider({0, 0, 0}, {0, 0, 0});
    Steps(2);
    ASSERT_EQ(Count(j, "Zone.TriggerEnter:Ball"), 1);
    ball->gameObject()->SetActive(false);
    Steps(1);
    EXPECT_EQ(Count(j, "Zone.TriggerExit:Ball"), 1);
    EXPECT_EQ(Count(j, "Ball.TriggerExit:Zone"), 0);  // inactive objects hear nothing
    // With the ball switched off, the zone must stay quiet: no further stay and no second exit.
    const std::size_t mark = j.size();
    Steps(3);
    EXPECT_EQ(j.size(), mark);
    ball->gameObject()->SetActive(true);
    Steps(1);
    // Coming back counts as a new meeting, although the ball has not moved, so both sides hear a
    // second enter.
    EXPECT_EQ(Count(j, "Zone.TriggerEnter:Ball"), 2);
    EXPECT_EQ(Count(j, "Ball.TriggerEnter:Zone"), 2);
}

TEST_F(ContactEventsTest, DisabledColliderEndsItsContactsForBothSides) {
    Zone();
    Rigidbody* ball = Rider({0, 0, 0}, {0, 0, 0});
    Steps(2);
    // Only the collider goes; the ball's object and its log stay active, so unlike after
    // SetActive(false) the ball hears the exit too.
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(Count(j, "Zone.TriggerExit:Ball"), 1);
    EXPECT_EQ(Count(j, "Ball.TriggerExit:Zone"), 1);  // its object is still active
}

TEST_F(ContactEventsTest, DestroyedPartnerEndsSilently) {
    Zone();
    Rigidbody* ball = Rider({0, 0, 0}, {0, 0, 0});
    Steps(2);
    // Destruction is different from deactivation: the zone gets no exit for a partner that is
    // gone.
    engine::Object::Destroy(ball->gameObject());
    Steps(3);
    EXPECT_EQ(Count(j, "Zone.TriggerExit:Ball"), 0);
    EXPECT_EQ(Count(j, "Zone.TriggerStay:?"), 0);
    // A new rider after it is seen afresh.
    Rider({0, 0, 0}, {0, 0, 0});
    Steps(1);
    // The journal was not cleared, so this is the first ball's enter plus the new rider's.
    EXPECT_EQ(Count(j, "Zone.TriggerEnter:Ball"), 2);
}

TEST_F(ContactEventsTest, HandlersMayDeactivateWhatTheyTouch) {
    // A pool that takes back whatever enters it, as pickups do.
    struct Collector : engine::Component {
        // Switches the partner off while events of the same step may still be waiting for
        // delivery.
        void OnTriggerEnter(Collider& other) override { other.gameObject()->SetActive(false); }
    };
    GameObject* zone = Zone();
    zone->AddComponent<Collector>();
    std::vector<Rigidbody*> balls;
    // At x = 0, 0.3 and 0.6 the three balls start inside the zone, so their enters come out of the
    // same step.
    for (int i = 0; i < 3; ++i) balls.push_back(Rider({0.3f * static_cast<float>(i), 0, 0}, {0, 0, 0}));
    Steps(3);
    for (Rigidbody* b : balls) EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(Count(j, "Zone.TriggerEnter:Ball"), 3);
    // The switched-off balls leave by the normal route, with one exit each for the zone.
    EXPECT_EQ(Count(j, "Zone.TriggerExit:Ball"), 3);
}

TEST_F(ContactEventsTest, HandlersMayDestroyAndCreateAtOnce) {
    // A crash handler that removes what hit it on the spot and drops a new prop in its place.
    struct Smash : engine::Component {
        void OnCollisionEnter(const engine::Collision& c) override {
            // The partner is gone when this returns, and the collision is not used again after it.
            engine::Object::DestroyImmediate(c.gameObject());
            GameObject* debris = GameObject::Create("Debris");
            // Created touching the ground, the debris collides and is replaced in turn. This chain
            // is why some debris still exists when the steps are over.
            debris->transform()->SetPosition({0, 0.5f, 0});
            debris->AddComponent<BoxCollider>();
            debris->AddComponent<Rigidbody>();
        }
    };
    GameObject* ground = Ground();
    ground->AddComponent<Smash>();
    ground->AddComponent<ContactLog>(&j, "Ground");
    // The crates start 0.1 above the ground and 2 m apart, so they land on the ground and not on
    // each other.
    for (int i = 0; i < 4; ++i) DynamicBox("Crate", {2.0f * static_cast<float>(i), 0.6f, 0});
    Steps(20);
    EXPECT_EQ(GameObject::Find("Crate"), nullptr);
    EXPECT_NE(GameObject::Find("Debris"), nullptr);
    // The debris landing is smashed in turn; nothing is told about a destroyed collider afterwards.
    for (const std::string& e : j) EXPECT_EQ(e.find("Exit"), std::string::npos) << e;
}

TEST_F(ContactEventsTest, BodyObjectHearsAboutItsChildColliders) {
    GameObject* ground = Ground();
    (void)ground;
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 2, 0});
    car->AddComponent<Rigidbody>();
    car->AddComponent<ContactLog>(&j, "Car");
    GameObject* wheel = GameObject::Create("Wheel", car->transform());
    // The car has no collider of its own; what it hears comes from the wheel, through the body on
    // the parent.
    wheel->AddComponent<BoxCollider>();
    wheel->AddComponent<ContactLog>(&j, "Wheel");
    Steps(60);
    // Both the body's object and the collider's object get the event, once each.
    EXPECT_EQ(Count(j, "Car.CollisionEnter:Ground"), 1);
    EXPECT_EQ(Count(j, "Wheel.CollisionEnter:Ground"), 1);
}

TEST_F(ContactEventsTest, EventsArriveAfterTheStepThatFoundThem) {
    struct StepMark : engine::Component {
        std::vector<std::string>* j = nullptr;
        void FixedUpdate() override { j->push_back("FixedUpdate"); }
    };
    // The pointer is set after AddComponent, in time for the first FixedUpdate.
    Zone()->AddComponent<StepMark>()->j = &j;
    Rider({0, 0, 0}, {0, 0, 0});
    Steps(1);
    // The mark and two enters: the step that reports an enter does not report a stay as well.
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j[0], "FixedUpdate");
    // Both sides of the pair, lower registration first.
    EXPECT_EQ(j[1], "Zone.TriggerEnter:Ball");
    EXPECT_EQ(j[2], "Ball.TriggerEnter:Zone");
}

}  // namespace
}  // namespace physicstest
