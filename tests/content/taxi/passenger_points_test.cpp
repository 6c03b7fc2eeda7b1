// The passengers' places in the built city: on the pavement beside a lane a taxi can stop in, clear
// of buildings, street furniture, crossings and the square's ring, spread over the town.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "content/city/CityLayout.h"
#include "content/city/LaneNetwork.h"
#include "content/city/city_builder.h"
#include "content/taxi/passenger_points.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

using content::CityBlock;
using content::CityLayout;
using content::LaneNetwork;
using content::LanePiece;
using engine::Physics;

namespace {

// Measures the passengers' places against the built city. The free functions give flat distances
// from a point to lane pieces and crossings. The fixture builds the city, takes the layout from
// it, derives the lane network and then places the points under the city's transform. Its tests
// probe the places with rays and boxes, hold their distances to limits, and look at how they
// spread over the blocks and along the list. The last test plans a small layout without the
// fixture, where the counts can be worked out by hand.
float PieceDistance(const LanePiece& piece, glm::vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < piece.points.size(); ++i) {
        const glm::vec2 a(piece.points[i].x, piece.points[i].z),
            b(piece.points[i + 1].x, piece.points[i + 1].z);
        // Projects p onto the segment and clamps to its ends: for a = (0,0), b = (10,0) and p =
        // (13,4), t is 130 / 100 = 1.3, held to 1, and the distance to b is 5. Neighbouring points
        // must differ, since their squared distance is the divisor.
        const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + (b - a) * t)));
    }
    return best;
}

float NearestOfKind(const LaneNetwork& net, glm::vec2 p, std::initializer_list<LanePiece::Kind> kinds) {
    // Stays at the largest float when no piece is of a wanted kind, so an upper limit then fails
    // while a lower limit passes.
    float best = std::numeric_limits<float>::max();
    for (const LanePiece& piece : net.pieces)
        if (std::find(kinds.begin(), kinds.end(), piece.kind) != kinds.end())
            best = std::min(best, PieceDistance(piece, p));
    return best;
}

float CrossingDistance(const CityLayout& L, glm::vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (const content::CityIntersection& x : L.intersections) {
        // Per axis, how far p lies outside the rectangle, or 0 within its span. For a rectangle
        // from (0,0) to (10,10), the point (13,14) gives (3,4) and a distance of 5; a point inside
        // gives 0.
        const glm::vec2 d = glm::max(glm::max(x.rect.min - p, p - x.rect.max), glm::vec2(0.0f));
        best = std::min(best, glm::length(d));
    }
    return best;
}

glm::vec2 Flat(glm::vec3 p) {
    return {p.x, p.z};
}

class PassengerPointsTest : public testsupport::EngineTest {
  protected:
    // Each step feeds the next, from city to layout to lanes to points. A failed ASSERT here keeps
    // the test body from running, so the tests can use city and L without checking them.
    void SetUp() override {
        city = content::BuildCity({});
        ASSERT_NE(city, nullptr);
        L = content::CityLayoutOf(city);
        ASSERT_NE(L, nullptr);
        net = content::BuildLaneNetwork(*L);
        points = content::BuildPassengerPoints(*L, net, city->transform());
    }

    // Standing room for a figure at p: the first thing straight down is the pavement, and a
    // person-sized box there touches nothing but the ground it stands on.
    void ExpectStandingRoom(glm::vec3 p, const std::string& what) {
        SCOPED_TRACE(what + " at " + std::to_string(p.x) + "," + std::to_string(p.z));
        EXPECT_FALSE(L->OnCarriageway(Flat(p)));
        engine::RaycastHit hit;
        // A miss leaves the helper here, before hit.collider is read. The ray starts at y = 60, so
        // a roof or branch it meets overhead would fail the name check.
        ASSERT_TRUE(Physics::Raycast({p.x, 60.0f, p.z}, {0, -1, 0}, hit, 100.0f));
        EXPECT_EQ(hit.collider->gameObject()->name(), "Pavements");
        EXPECT_NEAR(hit.point.y, p.y, 0.05f);
        // The second argument holds half extents, so the box spans 0.15 m to 1.75 m above p. The
        // gap at the foot keeps the pavement itself out of the result.
        for (engine::Collider* c : Physics::OverlapBox(p + glm::vec3(0, 0.95f, 0), {0.3f, 0.8f, 0.3f}))
            ADD_FAILURE() << "overlaps " << c->gameObject()->name();
    }

    engine::GameObject* city = nullptr;
    const CityLayout* L = nullptr;
    LaneNetwork net;
    content::PassengerPoints points;
};

TEST_F(PassengerPointsTest, EveryPlaceStandsOnPavementBesideADrivableKerbAndClearOfEverything) {
    // Spawn and bag share an index, so equal sizes are asserted before the loop reads
    // bagPoints[i].
    ASSERT_EQ(points.bagPoints.size(), points.spawnPoints.size());
    EXPECT_GE(points.spawnPoints.size(), 200u);
    EXPECT_LE(points.spawnPoints.size(), 400u);
    EXPECT_GE(points.destinations.size(), 100u);
    const std::initializer_list<LanePiece::Kind> street{LanePiece::Kind::Street};
    const std::initializer_list<LanePiece::Kind> ring{LanePiece::Kind::Ring, LanePiece::Kind::Entry,
                                                      LanePiece::Kind::Exit};
    for (std::size_t i = 0; i < points.spawnPoints.size(); ++i) {
        const glm::vec3 s = points.spawnPoints[i]->position(), b = points.bagPoints[i]->position();
        ExpectStandingRoom(s, "spawn " + std::to_string(i));
        ExpectStandingRoom(b, "bag " + std::to_string(i));
        EXPECT_NEAR(glm::length(b - s), content::kPassengerBagOffset, 1e-3f) << i;
        EXPECT_LE(NearestOfKind(net, Flat(s), street), 6.0f) << i;
        EXPECT_GE(NearestOfKind(net, Flat(s), ring), 10.0f) << i;
        EXPECT_GE(CrossingDistance(*L, Flat(s)), content::kPassengerCrossingClearance) << i;
    }
    // Drop-offs are held to standing room and a street lane nearby; the ring and crossing
    // distances are checked for spawns alone.
    for (engine::Transform* d : points.destinations) {
        ExpectStandingRoom(d->position(), d->gameObject()->name());
        EXPECT_LE(NearestOfKind(net, Flat(d->position()), street), 6.0f) << d->gameObject()->name();
    }
}

TEST_F(PassengerPointsTest, PlacesCoverEveryBlockAndTheLandmarksAndTheListAlternatesAcrossTown) {
    for (const CityBlock& blk : L->blocks) {
        if (blk.kind == CityBlock::Kind::Square) continue;
        int spawns = 0, dests = 0;
        for (engine::Transform* s : points.spawnPoints) spawns += blk.rect.Contains(Flat(s->position()));
        for (engine::Transform* d : points.destinations) dests += blk.rect.Contains(Flat(d->position()));
        // Four sides of two places each, less those by the square's ring.
        EXPECT_GE(spawns, 4) << "block " << blk.ix << "," << blk.iz;
        EXPECT_GE(dests, 2) << "block " << blk.ix << "," << blk.iz;
    }
    std::set<std::string> names;
    for (engine::Transform* d : points.destinations) names.insert(d->gameObject()->name());
    EXPECT_EQ(names.size(), points.destinations.size());
    for (const char* landmark :
         {content::kMosqueDestinationName, content::kSquareDestinationName, content::kGarageDestinationName})
        EXPECT_TRUE(names.count(landmark)) << landmark;
    // The garage's drop-off is on its forecourt's street.
    engine::Transform* garage =
        points.root->Find(std::string("Destinations/") + content::kGarageDestinationName);
    ASSERT_NE(garage, nullptr);
    EXPECT_TRUE(L->GarageBlock()->rect.Contains(Flat(garage->position())));
    // rect.min.y is the block's lowest z, so this keeps the drop-off within one pavement width of
    // that edge.
    EXPECT_LT(garage->position().z, L->GarageBlock()->rect.min.y + L->pavementWidth);
    // Any run of the list reaches across town: the first sixteen lie far apart, and so do neighbours
    // further down.
    for (std::size_t i = 0; i < 16; ++i)
        for (std::size_t k = i + 1; k < 16; ++k)
            EXPECT_GT(glm::length(points.spawnPoints[i]->position() - points.spawnPoints[k]->position()),
                      50.0f)
                << i << " and " << k;
    // Counts consecutive pairs closer than 10 m; a list of 200 places may hold at most 49 of them.
    int closeNeighbours = 0;
    for (std::size_t i = 0; i + 1 < points.spawnPoints.size(); ++i)
        closeNeighbours +=
            glm::length(points.spawnPoints[i]->position() - points.spawnPoints[i + 1]->position()) < 10.0f;
    EXPECT_LT(closeNeighbours, static_cast<int>(points.spawnPoints.size() / 4));
}

// A plan of two by two blocks with no square: every side of every block, two fares and one drop-off
// each, and no landmark names.
TEST(PassengerPlacesPlanTest, ASmallPlanGetsTwoWaitingPlacesAndOneDropOffOnEveryBlockSide) {
    auto L = CityLayout::FromJson(nlohmann::json::parse(
        R"({"blocks": [2, 2], "boulevards": [], "square": null, "mosque": null, "garage": null})"));
    ASSERT_TRUE(L.has_value());
    ASSERT_EQ(L->SquareBlock(), nullptr);
    const content::PassengerPlaces p = content::PlanPassengerPlaces(*L, content::BuildLaneNetwork(*L));
    // Four blocks of four sides make 16 sides; two spawns, two bags and one drop-off to a side
    // give 32, 32 and 16.
    EXPECT_EQ(p.spawns.size(), 32u);
    EXPECT_EQ(p.bags.size(), 32u);
    EXPECT_EQ(p.destinations.size(), 16u);
    // With 0 as its start, rfind can match at the front of the string only, which makes this a
    // starts-with test.
    for (const std::string& n : p.destinationNames) EXPECT_EQ(n.rfind("Destination ", 0), 0u) << n;
    for (const std::string& n : p.destinationNames) EXPECT_NE(n, content::kMosqueDestinationName);
    // One step in from the kerb: the nearest block edge is 1 m away.
    for (const glm::vec3& s : p.spawns) {
        // A spawn outside the blocks leaves this at the largest float, and the inset check then
        // fails.
        float edge = std::numeric_limits<float>::max();
        for (const CityBlock& b : L->blocks) {
            if (!b.rect.Contains(Flat(s))) continue;
            edge = std::min({s.x - b.rect.min.x, b.rect.max.x - s.x, s.z - b.rect.min.y, b.rect.max.y - s.z});
        }
        EXPECT_NEAR(edge, content::kPassengerKerbInset, 1e-3f) << s.x << "," << s.z;
        EXPECT_NEAR(s.y, L->kerbHeight, 1e-4f);
    }
}

}  // namespace
