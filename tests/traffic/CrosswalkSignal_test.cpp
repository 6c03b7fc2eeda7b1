// What a signal shows and what its barrier does to a computer car's probe.
#include <gtest/gtest.h>

#include "lights_fixture.h"
#include "platform/physics/physics.h"
#include "traffic/CarSensor.h"

namespace {

class CrosswalkSignalTest : public lightstest::LightsTest {};

engine::Color Shown(const CrosswalkSignal* s) {
    engine::MaterialPropertyBlock block;
    s->_rend->GetPropertyBlock(block);
    return block.GetColor("_Color");
}

TEST_F(CrosswalkSignalTest, ABlockedSignalTurnsRedSmoothlyOnlyForANearViewerInFront) {
    struct Case {
        const char* what;
        glm::vec3 viewer;
        bool blocked;
        bool red;
    };
    const Case cases[] = {
        {"near in front", {0, 1, -8}, true, true},
        {"far in front", {0, 1, -13}, true, false},
        {"near behind", {0, 1, 5}, true, false},
        {"near in front, passable", {0, 1, -8}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CrosswalkSignal* s = Signal();
        s->SetBlock(c.blocked);
        Look(c.viewer);
        Frames(1);
        EXPECT_EQ(s->isRedSide, c.red);
        // One frame moves a tenth of the way (1/60 s at 6 per second).
        EXPECT_NEAR(s->_current.g, c.red ? 0.9f : 1.0f, 1e-4f);
        Frames(90);
        const engine::Color want = c.red ? s->stopColour : s->goColour;
        EXPECT_NEAR(s->_current.g, want.g, 1e-3f);
        EXPECT_NEAR(Shown(s).g, s->_current.g, 1e-6f);
        EXPECT_NEAR(Shown(s).r, 1.0f, 1e-6f);
        engine::Object::DestroyImmediate(s->gameObject());
    }
}

TEST_F(CrosswalkSignalTest, TheTriggerIsFittedToTheMarkAndTheBarrierCopiesIt) {
    for (const glm::vec3 facing : {glm::vec3(0, 0, -1), glm::vec3(1, 0, 0)}) {
        SCOPED_TRACE(facing.x);
        CrosswalkSignal* s = Signal({3, 0, 4}, facing);
        // 7 wide, (0.04 + 0.2) x 8 high, 0.5 x 2 deep, in the signal's own frame whichever way it faces.
        const glm::vec3 size = s->_box->size();
        EXPECT_NEAR(size.x, 7.0f, 1e-4f);
        EXPECT_NEAR(size.y, 1.92f, 1e-4f);
        EXPECT_NEAR(size.z, 1.0f, 1e-4f);
        ASSERT_NE(s->Block, nullptr);
        EXPECT_EQ(s->Block->tag(), "CrossRoadBlock");
        EXPECT_EQ(s->Block->layer(), engine::Layers::CrossRoadBlock);
        auto* c = s->Block->GetComponent<engine::BoxCollider>();
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->isTrigger());
        EXPECT_EQ(c->size(), size);
        auto* rb = s->Block->GetComponent<engine::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_TRUE(rb->isKinematic());
        EXPECT_FALSE(rb->useGravity());
    }
}

class BarrierProbeTest : public lightstest::LightsTest {
  protected:
    CarSensor* Sensor(glm::vec3 at) {
        engine::GameObject* go = engine::GameObject::Create("Sensor");
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<CarSensor>();
        s->probeDistance = 6.0f;
        return s;
    }
};

TEST_F(BarrierProbeTest, AProbeStopsAtARaisedBarrierAndClearsWhenItDrops) {
    CrosswalkSignal* signal = Signal();
    CarSensor* sensor = Sensor({0, 0.5f, -4});
    sensor->Probe();
    EXPECT_TRUE(sensor->IsBlock());
    EXPECT_TRUE(sensor->IsCrossroad);
    signal->SetBlock(false);
    sensor->Probe();
    EXPECT_FALSE(sensor->IsBlock());
    signal->SetBlock(true);
    sensor->Probe();
    EXPECT_TRUE(sensor->IsBlock());
}

TEST_F(BarrierProbeTest, ACarAlreadyInsideTheBarrierBoundsDrivesOn) {
    // Turned a quarter of the way round, the barrier's world box reaches past its own shape: a sensor
    // in that corner is inside the bounds and its probe still meets the shape.
    CrosswalkSignal* signal = Signal();
    signal->transform()->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    engine::Physics::SyncTransforms();
    auto* barrier = signal->Block->GetComponent<engine::BoxCollider>();
    const engine::Bounds bounds = barrier->bounds();
    const glm::vec3 corner =
        bounds.center + glm::vec3(bounds.extents.x - 0.1f, 0, -(bounds.extents.z - 0.1f));
    ASSERT_TRUE(bounds.Contains(corner));
    CarSensor* sensor = Sensor(corner);
    sensor->transform()->SetForward(glm::normalize(bounds.center - corner));
    ASSERT_TRUE(sensor->IsBlock(sensor->transform()->forward()));  // the shape is in the way
    sensor->Probe();
    EXPECT_FALSE(sensor->IsBlock());
    // The same barrier ahead of a car outside it stops the car.
    CarSensor* outside = Sensor(bounds.center + glm::vec3(0, 0, -bounds.extents.z - 1.0f));
    outside->Probe();
    EXPECT_TRUE(outside->IsBlock());
}

}  // namespace
