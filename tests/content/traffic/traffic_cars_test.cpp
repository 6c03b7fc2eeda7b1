// The computer-car templates and their tuning asset: every template is wired the way the car code
// needs it, and the shipped numbers make town traffic.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/cars/car_paint.h"
#include "content/traffic/traffic_cars.h"
#include "platform/log.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/time.h"
#include "support/engine_fixture.h"
#include "traffic/CarSensor.h"
#include "traffic/CarVisibility.h"
#include "traffic/NpcCar.h"
#include "traffic/NpcCar_ColorChanger.h"

using namespace content;

namespace {

// Follows the computer cars' numbers from the shipped tuning to finished cars. The tuning is read
// and pinned, broken variants of it are fed to the parser, and the templates registered from it
// are instantiated and inspected part by part. Log output counts as a result throughout the tuning
// tests: the shipped values must load silently, and a refusal must leave at least one line.
class TrafficCarsTest : public testsupport::EngineTest {
  protected:
    // The template registry is reached through static calls and outlives the fixture, so without
    // this one test's templates would still be registered in the next.
    void TearDown() override { engine::Templates::Clear(); }
};

}  // namespace

TEST_F(TrafficCarsTest, ShippedTuningIsPinned) {
    // Opened before the tuning is read, so that anything logged on the way is caught.
    engine::LogCapture log;
    const TrafficTuning t = TrafficTuning::Get();
    EXPECT_EQ(log.Lines().size(), 0u);  // no fallback, no dropped car
    EXPECT_FLOAT_EQ(t.mass, 2.0f);
    EXPECT_FLOAT_EQ(t.drag, 1.0f);
    EXPECT_FLOAT_EQ(t.minSpeed, 900.0f);
    EXPECT_FLOAT_EQ(t.maxSpeed, 1150.0f);
    EXPECT_FLOAT_EQ(t.probeDistance, 12.0f);
    EXPECT_EQ(t.poolSize, 50);
    // Town speed: step x Speed / (mass x drag) metres per second.
    const float step = engine::Time::fixedDeltaTime();
    // The expected speeds rest on a fixed step of 0.02 s: 0.02 x 900 / (2 x 1) = 9 and 0.02 x 1150
    // / 2 = 11.5. Changing the step would fail here even with the tuning untouched.
    EXPECT_NEAR(step * t.minSpeed / (t.mass * t.drag), 9.0f, 0.01f);
    EXPECT_NEAR(step * t.maxSpeed / (t.mass * t.drag), 11.5f, 0.01f);
    std::set<std::string> models;
    for (const auto& c : t.cars) models.insert(c.model);
    // Compared as sets, so the order of the cars in the tuning does not matter.
    EXPECT_EQ(models, (std::set<std::string>{"Peykan", "Volks", "Dyane", "Peugeot_504", "Vanet", "BMW",
                                             "Buyuk", "Dodge", "Blazer"}));
    EXPECT_EQ(t.colors.size(), 8u);
}

TEST_F(TrafficCarsTest, BadTuningIsRefusedAndUnknownCarsAreDropped) {
    // Complete and valid apart from one unknown model, so each refusal below can be put down to
    // the single field that was changed.
    const nlohmann::json good = {
        {"mass", 2},
        {"drag", 1},
        {"angularDrag", 2},
        {"minSpeed", 900},
        {"maxSpeed", 1150},
        {"brakeSpeed", 5},
        {"reachOffset", 2},
        {"forceMultiplier", 1.5},
        {"torqueMultiplier", 0.3},
        {"sensorSize", {1.6, 1, 5}},
        {"probeDistance", 12},
        {"trashTalkFirstTime", 2},
        {"trashTalkOtherTime", 5},
        {"trashTalkMax", 3},
        {"straightWeight", 4},
        {"turnWeight", 1},
        {"kinematicDistance", 60},
        {"poolSize", 50},
        {"poolCreatePerFrame", 5},
        {"cars", {{{"model", "Peykan"}, {"weight", 2}}, {{"model", "Zeppelin"}, {"weight", 1}}}},
        {"colors", {{{"primary", {1, 0, 0}}, {"secondary", {1, 1, 1}}, {"glass", {0, 0, 0}}}}}};
    {
        engine::LogCapture log;
        const auto t = TrafficTuning::FromJson(good);
        ASSERT_TRUE(t.has_value());
        // An unknown model costs only its own entry: two cars go in, Peykan comes out, and the
        // load still succeeds.
        ASSERT_EQ(t->cars.size(), 1u);
        EXPECT_EQ(t->cars[0].model, "Peykan");
        EXPECT_EQ(t->colors.size(), 1u);
    }
    struct Case {
        const char* what;
        const char* field;
        nlohmann::json value;
    };
    // Each case breaks one rule against the valid set. The top speed of 800, for example, is wrong
    // only because the minimum there is 900.
    for (const Case& c :
         {Case{"zero mass", "mass", 0}, Case{"text drag", "drag", "fast"},
          Case{"slower top than bottom", "maxSpeed", 800}, Case{"flat sensor", "sensorSize", {1, 0, 3}},
          Case{"no cars", "cars", nlohmann::json::array()}, Case{"no pool", "poolSize", 0},
          Case{"missing", "brakeSpeed", nullptr}}) {
        SCOPED_TRACE(c.what);
        // A fresh capture per case, so a line logged for an earlier case cannot satisfy this one.
        engine::LogCapture log;
        nlohmann::json bad = good;
        // A null value means the field is taken out altogether, which tests an absent key and not
        // a key holding null.
        if (c.value.is_null())
            bad.erase(c.field);
        else
            bad[c.field] = c.value;
        EXPECT_FALSE(TrafficTuning::FromJson(bad).has_value());
        EXPECT_GT(log.Lines().size(), 0u);
    }
}

TEST_F(TrafficCarsTest, EveryTemplateIsACompleteComputerCar) {
    const TrafficTuning t = TrafficTuning::Get();
    const std::vector<WeightedNpcCar> weighted = RegisterTrafficCarTemplates(t);
    ASSERT_EQ(weighted.size(), t.cars.size());
    for (const WeightedNpcCar& w : weighted) {
        SCOPED_TRACE(w.prefab);
        engine::GameObject* root = engine::Templates::Instantiate(w.prefab);
        ASSERT_NE(root, nullptr);
        auto* car = root->GetComponent<NpcCar>();
        ASSERT_NE(car, nullptr);
        ASSERT_NE(car->rb, nullptr);
        // The body has to sit on the root, since a body on a child would move that child and leave
        // the rest of the car behind.
        EXPECT_EQ(car->rb->gameObject(), root);
        EXPECT_FLOAT_EQ(car->rb->mass(), t.mass);
        EXPECT_NE(car->carVisibility, nullptr);
        EXPECT_EQ(car->Wheels.size(), 4u);
        for (const NpcCar::WheelC& wheel : car->Wheels) EXPECT_EQ(wheel.T->gameObject()->name(), "pivot");

        // The body: one solid box tagged for the sensors, on the computer cars' layer.
        int solid = 0;
        // Passing true takes in inactive children too, so a stray solid box on a disabled part is
        // also counted.
        for (engine::BoxCollider* box : root->GetComponentsInChildren<engine::BoxCollider>(true)) {
            if (box->isTrigger()) continue;
            ++solid;
            EXPECT_TRUE(box->gameObject()->CompareTag("NpcCar"));
            EXPECT_EQ(box->gameObject()->layer(), engine::Layers::NpcCar);
        }
        EXPECT_EQ(solid, 1);

        // The sensor in front: a trigger and a probe that sees cars and barriers but not the ground.
        ASSERT_NE(car->Sensor, nullptr);
        engine::Transform* s = car->Sensor->transform();
        EXPECT_GT(s->localPosition().z, 1.5f);
        auto* trigger = car->Sensor->GetComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        // One bit per layer: layer 3, for example, is tested with 1 << 3 = 8.
        const std::uint32_t mask = car->Sensor->rayMask;
        for (int layer : {engine::Layers::NpcCar, engine::Layers::PlayerCar, engine::Layers::CrossRoadBlock})
            EXPECT_TRUE(mask & (1u << layer)) << layer;
        for (int layer : {engine::Layers::Default, engine::Layers::Crosswalk, engine::Layers::Grass})
            EXPECT_FALSE(mask & (1u << layer)) << layer;

        // Each activation paints the shell in one of the period colour sets.
        auto* colours = root->GetComponent<NpcCar_ColorChanger>();
        ASSERT_NE(colours, nullptr);
        ASSERT_FALSE(colours->_meshRenderers.empty());
        EXPECT_EQ(colours->Materials.size(), t.colors.size());
        // Switching the car off and on forces a new activation, so the colours checked next come
        // from a choice made at that moment.
        root->SetActive(false);
        root->SetActive(true);
        // Must stop the test on a negative index, because the cast below would turn -1 into a huge
        // one.
        ASSERT_GE(colours->lastChoice(), 0);
        engine::MaterialPropertyBlock block;
        // The paint is read from the renderer's property block, which is where per-car colours
        // live while the material stays shared.
        colours->_meshRenderers.front()->GetPropertyBlock(block);
        const CarColors& chosen = t.colors[static_cast<std::size_t>(colours->lastChoice())];
        EXPECT_EQ(block.GetColor(CarPaint::kPrimary), chosen.primary);
        EXPECT_EQ(block.GetColor(CarPaint::kGlass), chosen.glass);
        // Destroyed at once because no frame runs inside this loop to carry out a deferred
        // destroy.
        engine::Object::DestroyImmediate(root);
    }
}
