#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "platform/nav/nav_graph.h"

using engine::NavGraph;
using engine::NavPath;
using V = glm::vec3;

namespace {

// A one-way square, 10 m a side, driven (0,0) → (10,0) → (10,10) → (0,10) → (0,0) in x, z.
NavGraph OneWaySquare() {
    NavGraph g;
    const V c[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    for (int i = 0; i < 4; ++i) {
        const V piece[] = {c[i], (c[i] + c[(i + 1) % 4]) * 0.5f, c[(i + 1) % 4]};
        g.AddEdge(piece);
    }
    for (int i = 0; i < 4; ++i) g.Link(i, (i + 1) % 4);
    return g;
}

TEST(NavGraph, RoutesRespectDirectionSnapPartWayAndAddTheEndDistances) {
    NavGraph g = OneWaySquare();
    struct Case {
        const char* what;
        V a, b;
        float length;
        std::vector<V> points;
    };
    const Case cases[] = {
        {"ahead on the same piece", {1, 0, 0}, {2, 0, 0}, 1.0f, {{1, 0, 0}, {2, 0, 0}}},
        {"behind on the same piece goes round",
         {2, 0, 0},
         {1, 0, 0},
         39.0f,
         {{2, 0, 0},
          {5, 0, 0},
          {10, 0, 0},
          {10, 0, 5},
          {10, 0, 10},
          {5, 0, 10},
          {0, 0, 10},
          {0, 0, 5},
          {0, 0, 0},
          {1, 0, 0}}},
        {"opposite side",
         {5, 0, 0},
         {5, 0, 10},
         20.0f,
         {{5, 0, 0}, {10, 0, 0}, {10, 0, 5}, {10, 0, 10}, {5, 0, 10}}},
        // Off the lanes: 2 m to the first point, 7 + 5 m along, 1 m from the last point.
        {"both ends off the lanes",
         {3, 0, -2},
         {11, 0, 5},
         15.0f,
         {{3, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 0, 5}}},
    };
    NavPath path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(g.FindPath(c.a, c.b, path));
        EXPECT_NEAR(path.length, c.length, 1e-4f);
        ASSERT_EQ(path.points.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(path.points[i].x, c.points[i].x, 1e-4f) << i;
            EXPECT_NEAR(path.points[i].z, c.points[i].z, 1e-4f) << i;
        }
    }
}

TEST(NavGraph, PicksTheShorterOfTwoWaysEvenWhenTheLongOneIsListedFirst) {
    NavGraph g;
    const V in[] = {{0, 0, 0}, {10, 0, 0}};
    const V detour[] = {{10, 0, 0}, {10, 0, 50}, {20, 0, 50}, {20, 0, 0}};
    const V shortcut[] = {{10, 0, 0}, {20, 0, 0}};
    const V out[] = {{20, 0, 0}, {30, 0, 0}};
    const int a = g.AddEdge(in), d = g.AddEdge(detour), s = g.AddEdge(shortcut), o = g.AddEdge(out);
    g.Link(a, d);
    g.Link(a, s);
    g.Link(d, o);
    g.Link(s, o);
    NavPath path;
    ASSERT_TRUE(g.FindPath({5, 0, 0}, {25, 0, 0}, path));
    EXPECT_NEAR(path.length, 20.0f, 1e-4f);
    for (const V& p : path.points) EXPECT_NEAR(p.z, 0.0f, 1e-4f);
}

TEST(NavGraph, AGapBetweenAPieceAndTheNextIsPartOfTheRoute) {
    NavGraph g;
    const V first[] = {{0, 0, 0}, {10, 0, 0}};
    const V second[] = {{10, 0, 1}, {20, 0, 1}};
    g.Link(g.AddEdge(first), g.AddEdge(second));
    NavPath path;
    ASSERT_TRUE(g.FindPath({0, 0, 0}, {20, 0, 1}, path));
    EXPECT_NEAR(path.length, 21.0f, 1e-4f);
}

// A goal by a corner is nearer the junction's turn than the street beyond it; the route still ends on
// the street, where a car may stop. With no such edge at all it ends on the nearest one.
TEST(NavGraph, ARouteEndsOnTheNearestEdgeACarMayStopOn) {
    NavGraph g = OneWaySquare();
    // Edge 1 (x = 10, z 0..10) stands for the turn; the goal lies 2 m beside it, 3 m from edge 2.
    const V goal{12, 0, 7};
    NavPath path;
    ASSERT_TRUE(g.FindPath({2, 0, 0}, goal, path));
    EXPECT_NEAR(path.points.back().x, 10.0f, 1e-4f);
    EXPECT_NEAR(path.points.back().z, 7.0f, 1e-4f);

    g.SetStopAllowed(1, false);
    EXPECT_FALSE(g.StopAllowed(1));
    EXPECT_TRUE(g.StopAllowed(2));
    EXPECT_FALSE(g.StopAllowed(7));
    ASSERT_TRUE(g.FindPath({2, 0, 0}, goal, path));
    EXPECT_NEAR(path.points.back().z, 10.0f, 1e-4f);
    EXPECT_NEAR(path.points.back().x, 10.0f, 1e-4f);
    NavGraph::Snap snap;
    ASSERT_TRUE(g.Nearest(goal, snap));
    EXPECT_EQ(snap.edge, 1);  // the plain query still sees every edge

    for (int e = 0; e < 4; ++e) g.SetStopAllowed(e, false);
    ASSERT_TRUE(g.FindPath({2, 0, 0}, goal, path));
    EXPECT_NEAR(path.points.back().z, 7.0f, 1e-4f);
}

// A car that has strayed towards the lane beside it, which runs the other way, starts its route on
// its own lane; facing neither way (no heading) it takes the nearer.
TEST(NavGraph, ARouteStartsOnALaneRunningTheWayTheCarFaces) {
    NavGraph g;
    const V south[] = {{0, 0, 100}, {0, 0, 0}};
    const V north[] = {{4, 0, 0}, {4, 0, 100}};
    g.AddEdge(south);
    g.AddEdge(north);
    const V car{3, 0, 60}, goal{0, 0, 10};
    NavPath path;
    ASSERT_TRUE(g.FindPath(car, goal, path, {0, 0, -1}));
    EXPECT_NEAR(path.points.front().x, 0.0f, 1e-4f);
    EXPECT_NEAR(path.length, 3.0f + 50.0f, 1e-3f);
    // Without a heading the nearer lane, north, has no way to the goal.
    EXPECT_FALSE(g.FindPath(car, goal, path));
    // Facing across both lanes, either may be taken: the nearer.
    ASSERT_TRUE(g.FindPath(car, {4, 0, 90}, path, {1, 0, 0}));
    EXPECT_NEAR(path.points.front().x, 4.0f, 1e-4f);
}

TEST(NavGraph, NoRouteAgainstTheDirectionBetweenUnlinkedPiecesOrOnAnEmptyGraph) {
    NavGraph g;
    NavPath path;
    EXPECT_FALSE(g.FindPath({0, 0, 0}, {1, 0, 0}, path));
    const V oneWay[] = {{0, 0, 0}, {10, 0, 0}};
    const V apart[] = {{0, 0, 20}, {10, 0, 20}};
    g.AddEdge(oneWay);
    g.AddEdge(apart);
    EXPECT_FALSE(g.FindPath({8, 0, 0}, {2, 0, 0}, path));
    EXPECT_FALSE(g.FindPath({2, 0, 0}, {5, 0, 20}, path));
    // The same graph answers again after a failed search.
    EXPECT_TRUE(g.FindPath({2, 0, 0}, {8, 0, 0}, path));
    EXPECT_NEAR(path.length, 6.0f, 1e-4f);
}

// The snap looks in a grid of cells around the point; it must find what looking at every segment
// finds, for points among the lanes, between them and far outside them.
TEST(NavGraph, NearestMatchesAFullScanInsideAndOutsideTheLanes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-200.0f, 200.0f), step(-15.0f, 15.0f);
    NavGraph g;
    std::vector<std::vector<V>> lines;
    for (int e = 0; e < 60; ++e) {
        std::vector<V> pts{{u(rng), 0, u(rng)}};
        for (int k = 0; k < 6; ++k) pts.push_back(pts.back() + V(step(rng), step(rng) * 0.1f, step(rng)));
        g.AddEdge(pts);
        lines.push_back(pts);
    }
    std::uniform_real_distribution<float> far(-600.0f, 600.0f);
    for (int q = 0; q < 400; ++q) {
        const V p(far(rng), step(rng), far(rng));
        float best = std::numeric_limits<float>::infinity();
        for (const auto& pts : lines)
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                const V d = pts[i + 1] - pts[i];
                const float t = std::clamp(glm::dot(p - pts[i], d) / glm::dot(d, d), 0.0f, 1.0f);
                best = std::min(best, glm::distance(p, pts[i] + d * t));
            }
        NavGraph::Snap snap;
        ASSERT_TRUE(g.Nearest(p, snap));
        ASSERT_NEAR(snap.distance, best, 1e-3f) << q;
        EXPECT_NEAR(glm::distance(snap.point, p), snap.distance, 1e-3f);
    }
}

TEST(NavGraph, EdgesNeedTwoDistinctPointsAndLinksOnlyKnownEdges) {
    NavGraph g;
    const V one[] = {{1, 0, 0}};
    const V same[] = {{1, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(g.AddEdge(one), -1);
    EXPECT_EQ(g.AddEdge(same), -1);
    const V ok[] = {{0, 0, 0}, {0, 0, 0}, {3, 0, 4}};
    const int e = g.AddEdge(ok);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(g.EdgePoints(e).size(), 2u);
    EXPECT_FLOAT_EQ(g.EdgeLength(e), 5.0f);
    g.Link(e, 7);
    g.Link(e, e);
    g.Link(e, e);
    EXPECT_EQ(g.Successors(e).size(), 1u);
}

}  // namespace
