// The city's pedestrian areas lie on foot ground only, clear of every lane, building and street
// prop, and fill a street view with a lively but not crowded number of walkers; the walker pool.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/city_builder.h"
#include "content/people/pedestrian_areas.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/render/render_settings.h"
#include "street/PedestrianArea.h"
#include "street/PedestrianPawn.h"
#include "street/PedestrianPool.h"
#include "support/engine_fixture.h"
#include "vehicle/CarController.h"
#include "worldtools/PolygonVisualizer.h"

using content::CityBlock;
using content::CityLayout;
using content::PedestrianAreaPlan;
using content::PedestrianTuning;

namespace {

// Checks the pedestrian areas first as a bare plan computed from layout and tuning, then as
// objects in a built city. The plan tests sample each rectangle on a grid, classify the ground
// under it and add up the walkers within reach of viewers along the streets. The city test builds
// the areas from the city's own layout and probes them with physics queries. The rest covers the
// walker pool and the reading of the tuning. Ground points are glm::vec2 whose y holds the world
// z.
CityLayout Plan() {
    return CityLayout::Load();
}

// Points over the rectangle, its edges and corners included, every half metre at most.
std::vector<glm::vec2> Samples(const PedestrianAreaPlan& a) {
    std::vector<glm::vec2> out;
    // Rounding up keeps the spacing within half a metre: a side of 1.2 m gives ceil(2.4) = 3 steps
    // of 0.4 m, so four points. At least one step is taken, so both edges are sampled on a very
    // short side.
    const int nx = std::max(1, static_cast<int>(std::ceil(a.size.x / 0.5f)));
    const int nz = std::max(1, static_cast<int>(std::ceil(a.size.z / 0.5f)));
    for (int i = 0; i <= nx; ++i)
        for (int k = 0; k <= nz; ++k)
            out.push_back({a.corner.x + a.size.x * static_cast<float>(i) / static_cast<float>(nx),
                           a.corner.z + a.size.z * static_cast<float>(k) / static_cast<float>(nz)});
    return out;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with x
// ranges 0 to 2 and 2 to 4, 2 < 2 is false.
bool Overlap(const PedestrianAreaPlan& a, const PedestrianAreaPlan& b) {
    return a.corner.x < b.corner.x + b.size.x && b.corner.x < a.corner.x + a.size.x &&
           a.corner.z < b.corner.z + b.size.z && b.corner.z < a.corner.z + a.size.z;
}

// The upper bound is treated as exclusive: minPop 2 and maxPop 5 stand for 2, 3 or 4 walkers, and
// (2 + 5 - 1) * 0.5 = 3 is their mean. When maxPop does not exceed minPop, the count is fixed at
// minPop.
float MeanPop(const PedestrianAreaPlan& a) {
    return a.maxPop <= a.minPop ? static_cast<float>(a.minPop) : (a.minPop + a.maxPop - 1) * 0.5f;
}

TEST(PedestrianAreas, EveryAreaLiesOnFootGroundAndNoTwoOverlap) {
    const CityLayout L = Plan();
    const PedestrianTuning t;
    const std::vector<PedestrianAreaPlan> areas = content::PlanPedestrianAreas(L, t);
    ASSERT_FALSE(areas.empty());
    const content::CityRect wall = L.WallRect();
    const CityBlock* square = L.SquareBlock();
    int onBlocks = 0, onMedian = 0, onIsland = 0, onSquareCorners = 0;
    for (const PedestrianAreaPlan& a : areas) {
        SCOPED_TRACE(a.name);
        EXPECT_GT(a.size.x, 0.9f);
        EXPECT_GT(a.size.z, 0.9f);
        EXPECT_LE(a.minPop, a.maxPop);
        // The flags gather over the whole sample grid, so an area reaching onto two kinds of
        // ground sets two of them and fails the sum below.
        bool island = false, corner = false, median = false, block = false;
        for (const glm::vec2 p : Samples(a)) {
            ASSERT_FALSE(L.OnCarriageway(p)) << "in a lane at " << p.x << "," << p.y;
            ASSERT_TRUE(wall.Contains(p));
            for (const CityBlock& b : L.blocks) {
                if (b.kind == CityBlock::Kind::Square || !b.rect.Contains(p)) continue;
                block = true;
                // Shrinking the block by the pavement width on each side leaves the part for
                // buildings; a sample in the block but outside this inner rectangle is on the
                // pavement.
                const content::CityRect houses{b.rect.min + L.pavementWidth, b.rect.max - L.pavementWidth};
                ASSERT_FALSE(houses.Contains(p)) << "among the buildings at " << p.x << "," << p.y;
            }
            if (square && square->rect.Contains(p)) {
                const glm::vec2 d = glm::abs(p - square->rect.Centre());
                ASSERT_FALSE(d.x <= 5.6f && d.y <= 5.6f) << "on the monument's plinth";
                if (L.InSquareIsland(p))
                    island = true;
                else
                    corner = true;
            }
            // A street's centre is an x coordinate when it runs north to south, otherwise a z
            // coordinate, which p.y holds. The median reaches half its width to either side.
            for (const content::CityStreet& s : L.streets)
                if (s.boulevard && std::abs((s.northSouth ? p.x : p.y) - s.centre) < s.medianWidth * 0.5f)
                    median = true;
        }
        EXPECT_LE(int(island) + int(corner) + int(median) + int(block), 1) << "one kind of ground per area";
        onBlocks += block;
        onMedian += median;
        onIsland += island;
        onSquareCorners += corner;
        // The square's corners are paved at street level; everything else stands on a kerbed slab.
        EXPECT_FLOAT_EQ(a.corner.y, corner ? 0.0f : L.kerbHeight);
    }
    // The product is 384, so a layout with another number of blocks needs a new figure here.
    EXPECT_EQ(onBlocks, 48 * 4 * 2) << "every side of every block, cut in two";
    EXPECT_GT(onMedian, 0);
    EXPECT_EQ(onIsland, 4);
    EXPECT_EQ(onSquareCorners, 8);
    for (std::size_t i = 0; i < areas.size(); ++i)
        for (std::size_t k = i + 1; k < areas.size(); ++k)
            ASSERT_FALSE(Overlap(areas[i], areas[k])) << areas[i].name << " and " << areas[k].name;
}

TEST(PedestrianAreas, AStreetViewShowsALivelyButUncrowdedPavement) {
    const CityLayout L = Plan();
    const PedestrianTuning t;
    const std::vector<PedestrianAreaPlan> areas = content::PlanPedestrianAreas(L, t);
    // Viewers every 5 m down the middle of every street.
    std::vector<float> expected;
    int worst = 0;
    for (const content::CityStreet& s : L.streets) {
        const glm::vec2 dir = glm::normalize(s.to - s.from);
        const float len = glm::length(s.to - s.from);
        // A street 12 m long gets viewers at 0, 5 and 10 m from its start; its far end is a
        // viewpoint only when the length is a multiple of 5.
        for (float along = 0.0f; along <= len; along += 5.0f) {
            const glm::vec2 v = s.from + dir * along;
            float mean = 0.0f;
            int most = 0;
            for (const PedestrianAreaPlan& a : areas) {
                const glm::vec2 c(a.corner.x + a.size.x * 0.5f, a.corner.z + a.size.z * 0.5f);
                // Reach is measured to the area's centre, not its nearest edge, and an area
                // exactly at the activation distance is left out.
                if (glm::distance(c, v) >= t.activationDistance) continue;
                mean += MeanPop(a);
                // The largest draw is one below maxPop, matching the exclusive bound in MeanPop;
                // max falls back to minPop when the range is empty.
                most += std::max(a.minPop, a.maxPop - 1);
            }
            expected.push_back(mean);
            worst = std::max(worst, most);
        }
    }
    // The median is read by position, so the list must be in order first. With an even number of
    // viewers this takes the upper of the two middle values.
    std::sort(expected.begin(), expected.end());
    const float median = expected[expected.size() / 2];
    EXPECT_GE(median, 6.0f);
    EXPECT_LE(median, 15.0f);
    EXPECT_LE(worst, t.poolSize) << "even the busiest corner never empties the walker pool";
}

class PedestrianCityTest : public testsupport::EngineTest {
  protected:
    // Render settings are shared beyond a single test, so they are put back before the next one
    // runs.
    void TearDown() override { engine::RenderSettings::Reset(); }
};

TEST_F(PedestrianCityTest, NoBuildingWallTreeLampOrKioskStandsInAnArea) {
    engine::GameObject* city = content::BuildCity({});
    const CityLayout* L = content::CityLayoutOf(city);
    ASSERT_NE(L, nullptr);
    const PedestrianTuning t;
    engine::GameObject* root = content::BuildPedestrianAreas(*L, city->transform(), t);
    Frames(1);
    // Planned again from the same layout and tuning, so that child i of the root can be paired
    // with plans[i] below.
    const std::vector<PedestrianAreaPlan> plans = content::PlanPedestrianAreas(*L, t);
    ASSERT_EQ(static_cast<std::size_t>(root->transform()->childCount()), plans.size());
    const std::uint32_t solid = (1u << engine::Layers::Default) | (1u << engine::Layers::Obstacle);
    for (int i = 0; i < root->transform()->childCount(); ++i) {
        engine::GameObject* go = root->transform()->GetChild(i)->gameObject();
        const auto* area = go->GetComponent<PedestrianArea>();
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->polygonVisualizer, nullptr);
        SCOPED_TRACE(go->name());
        EXPECT_EQ(area->polygonVisualizer->points.size(), 4u);
        EXPECT_EQ(area->activationDistance, t.activationDistance);
        // From knee height to above a walker's head: anything solid there is in the way.
        const glm::vec3 c = area->Centre() + glm::vec3(0, 1.2f, 0);
        // These are half extents: centred 1.2 m up and reaching 0.9 m each way, the box spans 0.3
        // m to 2.1 m above the area's centre. The identity rotation in the query keeps it aligned
        // with the axes.
        const glm::vec3 half(area->areaSize.x * 0.5f, 0.9f, area->areaSize.z * 0.5f);
        for (engine::Collider* hit : engine::Physics::OverlapBox(c, half, glm::quat(1, 0, 0, 0), solid))
            ADD_FAILURE() << "'" << hit->gameObject()->name() << "' stands in the area";
        // The ground under every corner is at the area's height.
        for (const glm::vec2 p : Samples(plans[static_cast<std::size_t>(i)])) {
            // The ray drops from y = 30 to y = -30, and a surface met above the pavement shows up
            // as a wrong height. The samples cover the middle of the area as well as its corners.
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::Raycast({p.x, 30.0f, p.y}, {0, -1, 0}, hit, 60.0f));
            EXPECT_NEAR(hit.point.y, area->transform()->position().y, 0.02f) << p.x << "," << p.y;
        }
    }
}

TEST_F(PedestrianCityTest, ThePoolHoldsFiftyWalkersThatSeeThePlayersCarAndAvoidSolidThings) {
    engine::GameObject* go = content::BuildPedestrianPool();
    auto* pool = go->GetComponent<PedestrianPool>();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Capacity(), 50);
    EXPECT_EQ(pool->IdleCount(), 50);
    EXPECT_EQ(go->transform()->parent(), nullptr) << "a root, so it can outlive the scene";
    for (PedestrianPawn* w : pool->All()) {
        EXPECT_FALSE(w->gameObject()->activeSelf());
        EXPECT_EQ(w->gameObject()->layer(), engine::Layers::Pedestrian);
        // The car mask must take in the player's layer but not NPC cars, and the avoid mask leaves
        // out the walkers' own layer.
        EXPECT_TRUE(w->carLayer.Contains(engine::Layers::PlayerCar));
        EXPECT_FALSE(w->carLayer.Contains(engine::Layers::NpcCar));
        EXPECT_TRUE(w->avoidLayer.Contains(engine::Layers::Default)) << "buildings, lamps and trees";
        EXPECT_FALSE(w->avoidLayer.Contains(engine::Layers::Pedestrian));
        EXPECT_GE(w->speed, 1.2f);
        EXPECT_LE(w->speed, 1.6f);
        ASSERT_NE(w->_as, nullptr);
        EXPECT_EQ(w->_as->gameObject(), w->gameObject()) << "its own voice, not the template's";
    }
    EXPECT_EQ(content::BuildPedestrianPool(), go) << "a second build finds the running pool";
}

TEST(PedestrianAreas, TuningComesFromItsAssetAndBadValuesKeepTheDefaults) {
    // One capture spans both halves of the test, so the warnings must be counted before the bad
    // JSON is parsed, which logs messages of its own.
    engine::LogCapture log;
    const PedestrianTuning file = PedestrianTuning::Load();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "the asset is read whole";
    EXPECT_EQ(file.poolSize, 50);
    EXPECT_FLOAT_EQ(file.walkSpeedMin, 1.2f);
    EXPECT_FLOAT_EQ(file.walkSpeedMax, 1.6f);

    // A negative depth, text for a number and an unknown name are wrong by themselves; the two
    // speeds are wrong only as a pair, and the maximum of 1.3 is raised to the minimum of 1.5.
    const PedestrianTuning bad = PedestrianTuning::FromJson(nlohmann::json{{"bandDepth", -3},
                                                                           {"pavementMaxPop", "many"},
                                                                           {"walkSpeedMin", 1.5},
                                                                           {"walkSpeedMax", 1.3},
                                                                           {"size", 1}});
    const PedestrianTuning def;
    EXPECT_FLOAT_EQ(bad.bandDepth, def.bandDepth);
    EXPECT_EQ(bad.pavementMaxPop, def.pavementMaxPop);
    EXPECT_FLOAT_EQ(bad.walkSpeedMax, 1.5f) << "a range that runs backwards is closed up";
    EXPECT_TRUE(log.ContainsSubstring("unknown field \"size\""));
}

}  // namespace
