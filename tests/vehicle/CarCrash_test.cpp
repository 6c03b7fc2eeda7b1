// Crashes as the car hears them: light inside the cooldown, hard ones cost body, knock parts off
// near the contact and push the car away once per object.
#include <gtest/gtest.h>

#include "core/PlayerSave.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "vehicle/car_fixture.h"

using cartest::CarTest;
using engine::GameObject;

namespace {

// Calls the car's crash handler directly: a test hands OnCrash an object and a contact point and
// reads what changed in wear, camera shake, particles, velocity and parts. SetUp starts a drive
// and records the hard flag of each crash event in events. Hard moves lastCrashTime back first, so
// crashes can follow one another with no steps between them. The wall stands ahead at z 6 and is
// given no collider; it serves as an identity and a direction.
class CrashTest : public CarTest {
  protected:
    std::vector<bool> events;
    // The handler writes into events, so this is declared after it and destroyed before it.
    engine::ScopedSubscription sub;
    GameObject* wall = nullptr;

    void SetUp() override {
        CarTest::SetUp();
        StartDrive();
        sub = car->OnCrashEvent.Subscribe([this](bool hard) { events.push_back(hard); });
        wall = GameObject::Create("Wall");
        wall->transform()->SetPosition({0, 0, 6});
    }
    // A hard crash whatever the cooldown says.
    void Hard(GameObject* g, glm::vec3 point) {
        // Game time does not go below zero, so at least 10 s seem to have passed, well beyond the
        // 1.5 s window.
        car->lastCrashTime = -10;
        car->OnCrash(g, point, false);
    }
    CarModel_Part* PartNamed(const std::string& name) {
        for (CarModel_Part* p : car->_carModel->carParts)
            if (p->gameObject()->name() == name) return p;
        return nullptr;
    }
};

}  // namespace

TEST_F(CrashTest, ASecondCrashWithinTheCooldownIsLightHalfShakeAndNoBodyLoss) {
    car->currentSpeed = 60;
    car->OnCrash(wall, {0, 0.5f, 2}, false);
    const float hardShake = cam->shakeTimer();
    EXPECT_TRUE(car->crashParticle->isPlaying());
    EXPECT_FALSE(car->miniCrashParticle->isPlaying());
    EXPECT_EQ(car->crashParticle->transform()->position(), glm::vec3(0, 1, 2)) << "raised to a metre";
    EXPECT_GT(hardShake, 0.0f);
    // A new body is 1 and one hard crash takes 0.02.
    EXPECT_NEAR(Wear().body, 0.98f, 1e-5f);
    EXPECT_EQ(PlayerSave::GetFloat("Car_" + car->_carID + "_Body", 1.0f), Wear().body) << "saved at once";
    Steps(50);  // one second later
    // Set again because the steps may have changed it, and the two shakes are compared at equal
    // speed.
    car->currentSpeed = 60;
    car->OnCrash(wall, {0, 0.5f, 2}, false);
    EXPECT_NEAR(cam->shakeTimer(), 0.5f * hardShake, 1e-5f);
    EXPECT_TRUE(car->miniCrashParticle->isPlaying());
    EXPECT_NEAR(Wear().body, 0.98f, 1e-5f);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    // 50 + 30 steps of 0.02 s make 1.6 s since the hard crash but only 0.6 s since the light one,
    // so a light crash must not restart the window.
    Steps(30);  // past the 1.5 s window: hard again
    car->OnCrash(wall, {0, 0.5f, 2}, false);
    EXPECT_EQ(events.back(), true);
}

TEST_F(CrashTest, FiftyHardCrashesWreckTheBodyAndItStaysAtZero) {
    // 50 times 0.02 uses up the whole body, and the exact zero below leaves no room for a rounding
    // remainder. The contact is far off and the object may be null.
    for (int i = 0; i < 50; ++i) Hard(nullptr, {0, 0, 50});
    EXPECT_EQ(Wear().body, 0.0f);
    engine::LogCapture log;
    Hard(nullptr, {0, 0, 50});
    EXPECT_EQ(Wear().body, 0.0f);
    EXPECT_TRUE(log.Contains("Body: 0"));
    EXPECT_NE(car->_carModel->activeSmoke, nullptr) << "a wrecked body smokes";
}

TEST_F(CrashTest, TheSameObjectPushesTheCarOnlyOnceInARow) {
    GameObject* post = GameObject::Create("Post");
    post->transform()->SetPosition({3, 0, 0});  // on the car's right
    Hard(post, {1, 0.5f, 0});
    Steps(1);
    const glm::vec3 v = car->GetVelocity();
    EXPECT_LT(v.x, -0.01f) << "pushed away from the post";
    EXPECT_EQ(car->lastObject, post);
    // Removes the first push, so any speed after the next crash would have to come from that
    // crash.
    motor->SetVelocity(glm::vec3(0.0f));
    Hard(post, {1, 0.5f, 0});
    Steps(1);
    EXPECT_NEAR(glm::length(car->GetVelocity()), 0.0f, 1e-3f);
    Hard(wall, {0, 0.5f, 2});  // another object pushes again
    Steps(1);
    EXPECT_LT(car->GetVelocity().z, -0.01f);
}

TEST_F(CrashTest, PartsAreKnockedOffOnlyWithinTheRadiusOfTheContact) {
    car->currentSpeed = car->accSpeed();  // the best chance, 0.2 a crash
    // A fixed seed makes the draws the same on each run.
    engine::Random::InitState(3);
    CarModel_Part* hood = PartNamed("Hood");
    CarModel_Part* trunk = PartNamed("Trunk");
    ASSERT_TRUE(hood && trunk);
    const glm::vec3 far = Pos() + glm::vec3(0, 0, 8);
    // At 0.2 a crash, 60 misses in a row have a chance of about 0.8^60, or 0.0000015, so it is
    // distance and not luck that keeps the parts on.
    for (int i = 0; i < 60; ++i) Hard(nullptr, far);
    // The parent field is the part's home and transform()->parent() is where it hangs now; equal
    // means still attached.
    for (CarModel_Part* p : car->_carModel->carParts)
        EXPECT_EQ(p->transform()->parent(), p->parent) << p->gameObject()->name();

    // At the back (the turned model carries the trunk at -z): the hood, first in the list, is
    // 3.6 m away and stays.
    const glm::vec3 back = trunk->transform()->position();
    for (int i = 0; i < 60 && trunk->transform()->parent() == trunk->parent; ++i) Hard(nullptr, back);
    EXPECT_EQ(trunk->transform()->parent(), nullptr) << "knocked off into the world";
    EXPECT_FALSE(trunk->rb->isKinematic());
    EXPECT_TRUE(trunk->IsDropped());
    EXPECT_EQ(hood->transform()->parent(), hood->parent);
    EXPECT_FALSE(hood->IsDropped());
}

TEST_F(CrashTest, WithoutACarModelOnlyTheCooldownIsKept) {
    car->_carModel = nullptr;
    car->OnCrash(wall, {0, 0, 2}, false);
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(car->lastCrashTime, static_cast<float>(engine::Time::time()), 1e-4f);
    // The first crash raised no event but stored its time, so this one, at the same moment, is
    // light and is reported even without a model.
    car->OnCrash(wall, {0, 0, 2}, false);
    EXPECT_EQ(events, std::vector<bool>{false});
}
