// A crash-only obstacle reports the player's car body, and nothing else, as a crash.
#include <gtest/gtest.h>

#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "street/ObstacleCrashDetector.h"
#include "support/engine_fixture.h"
#include "vehicle/CarController.h"

using engine::GameObject;

namespace {

// The wall stands still and each throw brings a moving box to it. The car object has no collider
// here, so it can only learn of a crash through the wall's detector.
class ObstacleCrashDetectorTest : public testsupport::EngineTest {
  protected:
    CarController* car = nullptr;
    GameObject* wall = nullptr;

    void SetUp() override {
        car = GameObject::Create("PlayerCar")->AddComponent<CarController>();
        wall = GameObject::Create("Wall");
        wall->transform()->SetPosition({0, 1, 5});
        wall->AddComponent<engine::BoxCollider>()->SetSize({10, 2, 1});  // static
        wall->AddComponent<ObstacleCrashDetector>();
    }
    // Throws a box at the wall; true when the car heard a crash.
    bool Throw(const char* tag) {
        GameObject* box = GameObject::Create("Box");
        box->SetTag(tag);
        box->transform()->SetPosition({0, 1, 0});
        box->AddComponent<engine::BoxCollider>();
        auto* rb = box->AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity({0, 0, 20});
        // Reset to a negative time so that a crash heard in an earlier throw cannot count for this
        // one.
        if (car) car->lastCrashTime = -10;
        // 30 frames of 0.02 s make 0.6 s, or 12 m of free flight at 20 m/s, while the wall's near
        // face is at z = 5 - 0.5 = 4.5.
        Frames(30, 0.02f);
        engine::Object::DestroyImmediate(box);
        return car && car->lastCrashTime > 0;
    }
};

}  // namespace

TEST_F(ObstacleCrashDetectorTest, OnlyThePlayerCarBodyTagCrashes) {
    struct Case {
        const char* tag;
        bool crash;
    };
    for (const Case& c : {Case{"NpcCar", false}, Case{"Untagged", false}, Case{"PlayerCarBody", true}}) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Throw(c.tag), c.crash);
    }
}

TEST_F(ObstacleCrashDetectorTest, NoCarNoCrash) {
    engine::Object::Destroy(car->gameObject());
    // Throw tests this pointer before it touches the car, so it must be cleared along with the
    // object.
    car = nullptr;
    Frames(1);
    EXPECT_EQ(CarController::Instance(), nullptr);
    EXPECT_NO_FATAL_FAILURE(Throw("PlayerCarBody"));
}
