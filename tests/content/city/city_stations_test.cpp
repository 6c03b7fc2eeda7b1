// The station lots of the shipped plan: where they stand, that a car can drive in from the street and
// the traffic cannot, and that their triggers and door are wired; the plan's station lists.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "content/city/LaneNetwork.h"
#include "content/city/city_builder.h"
#include "content/city/city_stations.h"
#include "navigation/Autopilot.h"
#include "platform/anim/animator.h"
#include "platform/math/math.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "stations/GasStation.h"
#include "stations/RepairGarage.h"
#include "support/engine_fixture.h"

using content::CityBlock;
using content::CityLayout;
using content::StationPlace;
using engine::GameObject;

namespace {

class CityStationsTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        root = content::BuildCity({});
        ASSERT_NE(root, nullptr);
        L = content::CityLayoutOf(root);
        ASSERT_NE(L, nullptr);
    }
    GameObject* root = nullptr;
    const CityLayout* L = nullptr;
};

}  // namespace

TEST_F(CityStationsTest, TwoGasStationsAndTwoGaragesStandAwayFromTheSquareTheMosqueAndTheGarage) {
    const std::vector<StationPlace> places = content::CityStationPlaces(root);
    int gas = 0, repair = 0;
    for (const StationPlace& p : places) {
        (p.kind == StationPlace::Kind::GasStation ? gas : repair)++;
        for (glm::ivec2 taken : {glm::ivec2(3, 3), glm::ivec2(5, 5), glm::ivec2(2, 3)})
            EXPECT_NE(p.block, taken);
        // The entry is on the street, the service point on the lot, inside its block.
        EXPECT_TRUE(L->OnCarriageway({p.entry.x, p.entry.z})) << p.block.x << "," << p.block.y;
        EXPECT_FALSE(L->OnCarriageway({p.service.x, p.service.z})) << p.block.x << "," << p.block.y;
        EXPECT_TRUE(L->BlockAt(p.block.x, p.block.y)->rect.Contains({p.service.x, p.service.z}));
        // Nothing solid between the driveway and the service point: a car drives straight in.
        const glm::vec3 from = p.entry + glm::vec3(0, 0.6f, 0), to = p.service + glm::vec3(0, 0.6f, 0);
        const glm::vec3 mid{p.entry.x, 0.6f, p.service.z};  // in, then along the lane to the pumps
        for (auto [a, b] : {std::pair{from, mid}, std::pair{mid, to}}) {
            if (glm::distance(a, b) < 0.1f) continue;
            engine::RaycastHit hit;
            const bool blocked = engine::Physics::Raycast(a, glm::normalize(b - a), hit, glm::distance(a, b),
                                                          ~0, engine::QueryTriggerInteraction::Ignore);
            EXPECT_FALSE(blocked) << p.block.x << "," << p.block.y << " blocked by "
                                  << (blocked ? hit.collider->gameObject()->name() : "");
        }
    }
    EXPECT_EQ(gas, 2);
    EXPECT_EQ(repair, 2);
}

TEST_F(CityStationsTest, NoTrafficLaneLeadsOntoALot) {
    const content::LaneNetwork net = content::BuildLaneNetwork(*L);
    ASSERT_FALSE(net.pieces.empty());
    for (const content::LanePiece& piece : net.pieces)
        for (const glm::vec3& q : piece.points) {
            const CityBlock* inside = nullptr;
            // Clear of the rounded corners, which tight turns at the crossings cut across.
            for (const CityBlock& b : L->blocks) {
                content::CityRect inner = b.rect;
                inner.min += glm::vec2(3.0f);
                inner.max -= glm::vec2(3.0f);
                if (inner.Contains({q.x, q.z})) inside = &b;
            }
            if (!inside) continue;
            EXPECT_TRUE(inside->kind != CityBlock::Kind::GasStation &&
                        inside->kind != CityBlock::Kind::RepairGarage)
                << "lane " << piece.id << " crosses lot " << inside->ix << "," << inside->iz;
        }
}

TEST_F(CityStationsTest, TriggersDoorAndExitAreWired) {
    const auto stations = root->GetComponentsInChildren<GasStation>(true);
    ASSERT_EQ(stations.size(), 2u);
    for (GasStation* g : stations) {
        EXPECT_EQ(g->carTag, "PlayerCarBody");
        auto* c = g->GetComponent<engine::Collider>();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isTrigger());
    }
    const auto garages = root->GetComponentsInChildren<RepairGarage>(true);
    ASSERT_EQ(garages.size(), 2u);
    for (RepairGarage* g : garages) {
        ASSERT_NE(g->GetComponent<engine::Collider>(), nullptr) << "listens on its own trigger";
        EXPECT_TRUE(g->GetComponent<engine::Collider>()->isTrigger());
        ASSERT_NE(g->innerTrigger, nullptr);
        ASSERT_NE(g->carExitPoint, nullptr);
        ASSERT_NE(g->doorAnimator, nullptr);
        EXPECT_TRUE(g->doorAnimator->HasParameter("Open"));
        EXPECT_FLOAT_EQ(g->repairDuration, 3.0f);
        // The bay inside the outer trigger, the exit in front of the door facing south, to the street.
        EXPECT_TRUE(g->GetComponent<engine::Collider>()->bounds().Contains(g->innerTrigger->bounds().center));
        EXPECT_LT(g->carExitPoint->position().z, g->innerTrigger->bounds().min().z);
        EXPECT_NEAR(g->carExitPoint->forward().z, -1.0f, 1e-3f);
    }
}

TEST(CityStationLists, EntriesOnTakenOrMissingBlocksAreLeftOut) {
    const auto plan = CityLayout::FromJson(nlohmann::json::parse(R"({
        "square": [3, 3], "mosque": [5, 5], "garage": [2, 3],
        "gasStations": [[1, 1], [3, 3], [9, 9], "x", [1, 1]],
        "repairGarages": [[1, 1], [4, 4]]})"));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->gasStations, std::vector<glm::ivec2>{glm::ivec2(1, 1)});
    EXPECT_EQ(plan->repairGarages, std::vector<glm::ivec2>{glm::ivec2(4, 4)});
    EXPECT_EQ(plan->BlockAt(1, 1)->kind, CityBlock::Kind::GasStation);
    EXPECT_EQ(plan->BlockAt(4, 4)->kind, CityBlock::Kind::RepairGarage);
    EXPECT_EQ(content::StationPlaces(*plan).size(), 2u);
}

namespace {

// The autopilot's way into each gas station, off the street lane over the entry driveway to the
// pumps, and out over the exit driveway back to the lane: a car-sized box swept along it meets
// nothing but the ground it drives on.
TEST_F(CityStationsTest, TheWayInAndOutOfEveryGasStationIsClear) {
    Frames(1);
    int checked = 0;
    for (const StationPlace& s : content::CityStationPlaces(root)) {
        if (s.kind != StationPlace::Kind::GasStation) continue;
        const glm::vec2 along = glm::normalize(glm::vec2(s.exit.x - s.entry.x, s.exit.z - s.entry.z));
        const glm::vec3 a3(along.x, 0.0f, along.y);
        std::vector<glm::vec3> in, out;
        Autopilot::SCurve(s.entry - a3 * Autopilot::kDrivewayTurn, s.service, along, in);
        Autopilot::SCurve(s.service, s.exit + a3 * Autopilot::kDrivewayTurn, along, out);
        for (const std::vector<glm::vec3>* way : {&in, &out}) {
            for (std::size_t k = 1; k < way->size(); ++k) {
                const glm::vec3 p = (*way)[k], d = p - (*way)[k - 1];
                const glm::quat turn = engine::LookRotation(glm::normalize(glm::vec3(d.x, 0.0f, d.z)));
                // Body height only: the kerb, the ramps and the forecourt floor lie under it.
                for (engine::Collider* c : engine::Physics::OverlapBox(
                         p + glm::vec3(0, 0.95f, 0), {0.85f, 0.55f, 2.2f}, turn, engine::Physics::kAllLayers,
                         engine::QueryTriggerInteraction::Ignore))
                    ADD_FAILURE() << (way == &in ? "in to" : "out of") << " the station at " << s.entry.x
                                  << ", " << s.entry.z << ": " << c->gameObject()->name() << " at " << p.x
                                  << ", " << p.z;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 40);
}

}  // namespace
