// The real city's signalled intersections: where they stand, and that each approach's barrier lies
// across its incoming lanes on the carriageway, just before the zebra.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "content/city/city_builder.h"
#include "content/city/traffic_lights.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"
#include "traffic/CrossRoad.h"
#include "traffic/IntersectionController.h"

using namespace engine;

namespace {

class TrafficLightsTest : public testsupport::EngineTest {
  protected:
    GameObject* city = nullptr;
    const content::CityLayout* L = nullptr;
    GameObject* lights = nullptr;

    void SetUp() override {
        city = content::BuildCity({});
        L = content::CityLayoutOf(city);
        ASSERT_NE(L, nullptr);
        lights = content::BuildTrafficLights(city, content::TrafficLightsTuning::Load());
        ASSERT_NE(lights, nullptr);
        Frames(1);
    }
    static bool Crosswalk(glm::vec3 p) {
        RaycastHit hit;
        return Physics::Raycast(p + glm::vec3(0, 2, 0), {0, -1, 0}, hit, 4.0f, 1u << Layers::Crosswalk);
    }
    // Checks one approach's barrier; `facing` points out of the intersection, towards incoming traffic.
    void ExpectBarrier(const BoxCollider& barrier, glm::vec3 facing) {
        ASSERT_EQ(barrier.gameObject()->tag(), "CrossRoadBlock");
        ASSERT_EQ(barrier.gameObject()->layer(), Layers::CrossRoadBlock);
        const Bounds b = barrier.bounds();
        const glm::vec3 d = -facing;  // incoming traffic's direction
        const glm::vec3 right{d.z, 0, -d.x};
        // Which street it stands on, and that street's centre line across.
        const bool ns = std::abs(facing.z) > 0.5f;
        const content::CityStreet* st = nullptr;
        for (const content::CityStreet& s : L->streets)
            if (s.northSouth == ns && std::abs((ns ? b.center.x : b.center.z) - s.centre) < s.width * 0.5f)
                st = &s;
        ASSERT_NE(st, nullptr);
        const glm::vec3 onCentre =
            ns ? glm::vec3(st->centre, 0, b.center.z) : glm::vec3(b.center.x, 0, st->centre);
        // Across the incoming lanes only: from the centre line (or the median's edge) to the kerb side.
        const float half = glm::dot(b.extents, glm::abs(right));
        const float mid = glm::dot(b.center - onCentre, right);
        EXPECT_NEAR(mid - half, st->boulevard ? st->medianWidth * 0.5f : 0.0f, 0.05f);
        EXPECT_LE(mid + half, st->width * 0.5f);
        EXPECT_GT(mid + half, st->width * 0.5f - 0.5f);
        for (float s : {-0.95f, 0.0f, 0.95f}) {
            const glm::vec3 p = b.center + right * (s * half);
            EXPECT_TRUE(L->OnCarriageway({p.x, p.z}));
            // Just before the zebra, not on it: the zebra starts within a metre past the barrier.
            const float depth = glm::dot(b.extents, glm::abs(d));
            EXPECT_FALSE(Crosswalk(p + d * depth));
            EXPECT_TRUE(Crosswalk(p + d * (depth + 1.0f)));
            EXPECT_FALSE(Crosswalk(p - d * depth));
        }
        // Tall enough for a car body and the traffic's probes.
        EXPECT_LE(b.min().y, 0.3f);
        EXPECT_GE(b.max().y, 1.4f);
    }
};

TEST_F(TrafficLightsTest, TheBoulevardsInnerCrossingsGetControllersAndTheTwoNorthOfTheSquareCrossroads) {
    const auto controllers = lights->GetComponentsInChildren<IntersectionController>();
    const auto roads = lights->GetComponentsInChildren<CrossRoad>();
    ASSERT_EQ(controllers.size(), 6u);
    ASSERT_EQ(roads.size(), 2u);
    EXPECT_EQ(content::LitIntersectionCount(), 8);
    for (const IntersectionController* c : controllers) {
        SCOPED_TRACE(c->gameObject()->name());
        ASSERT_EQ(c->wayA.size(), 2u);
        ASSERT_EQ(c->wayB.size(), 2u);
        EXPECT_EQ(c->wayA_Lights.size() + c->wayB_Lights.size(), 4u);
        EXPECT_FALSE(c->wayA_Lights.empty());
        EXPECT_FALSE(c->wayB_Lights.empty());
        for (const CrosswalkSignal* s : c->wayA) {
            // Way A runs along the boulevard (east-west).
            EXPECT_NEAR(std::abs(s->transform()->forward().x), 1.0f, 1e-4f);
            ExpectBarrier(*s->Block->GetComponent<BoxCollider>(), s->transform()->forward());
            EXPECT_EQ(s->Block->activeSelf(), s->isBlocked);
        }
        for (const CrosswalkSignal* s : c->wayB) {
            EXPECT_NEAR(std::abs(s->transform()->forward().z), 1.0f, 1e-4f);
            ExpectBarrier(*s->Block->GetComponent<BoxCollider>(), s->transform()->forward());
        }
        EXPECT_NE(c->wayA[0]->isBlocked, c->wayB[0]->isBlocked);
    }
    for (const CrossRoad* r : roads) {
        SCOPED_TRACE(r->gameObject()->name());
        // Yellow holds all four; green and red each release one way's two.
        EXPECT_EQ(r->yellowState.blocksToActivate.size(), 4u);
        EXPECT_EQ(r->greenState.blocksToDeactivate.size(), 2u);
        EXPECT_EQ(r->redState.blocksToDeactivate.size(), 2u);
        for (const CrossRoadBlock* b : r->yellowState.blocksToActivate)
            ExpectBarrier(*b->GetComponent<BoxCollider>(), b->transform()->forward());
    }
    // The barriers stop no body, the player's car and the traffic included.
    for (int layer : {Layers::PlayerCar, Layers::NpcCar, Layers::Default})
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::CrossRoadBlock, layer));
}

TEST(TrafficLightsTuningTest, DurationsComeFromTheFileAndBadOnesKeepTheirDefaults) {
    LogCapture log;
    const auto t = content::TrafficLightsTuning::FromJson(nlohmann::json::parse(
        R"({"intersection": {"durationA": 20, "durationB": -3, "startWithWayA": "yes"}, "crossRoad": {"yellow": 4}})"));
    EXPECT_FLOAT_EQ(t.durationA, 20.0f);
    EXPECT_FLOAT_EQ(t.durationB, content::TrafficLightsTuning{}.durationB);
    EXPECT_TRUE(t.startWithWayA);
    EXPECT_FLOAT_EQ(t.yellow, 4.0f);
    EXPECT_FLOAT_EQ(t.green, content::TrafficLightsTuning{}.green);
    EXPECT_GE(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 2u);
}

}  // namespace
