/*
 * Checks the splitting of outlines into triangles by ear clipping, and the three components built
 * on it. The helpers at the top supply outlines on the ground plane in both windings, signed
 * areas, and a check that a set of triangles covers its outline exactly. The clipper is tested by
 * area, by its handling of ties and edges, and index by index against a slow reference loop that
 * shares its geometric predicates. The component tests then look at how results reach the fields
 * of a component: flattened points, world-space area, partial results with a warning, and a mesh
 * placed in the object's mesh filter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/random.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"
#include "worldtools/EarClipper.h"
#include "worldtools/PolygonAreaTool.h"
#include "worldtools/PolygonMeshGenerator.h"
#include "worldtools/PolygonVisualizer.h"

namespace {

using Outline = std::vector<glm::vec3>;

// Ground outline from (x, z) pairs.
Outline Ground(std::initializer_list<std::pair<float, float>> xz) {
    Outline out;
    for (auto [x, z] : xz) out.push_back({x, 0.0f, z});
    return out;
}

// Signed shoelace area on x-z.
float Shoelace(const Outline& p) {
    // The sign shows the winding: positive when the outline runs clockwise seen from above. The
    // square (0,0), (0,4), (4,4), (4,0) sums to 32 and gives +16. SignedXZ uses the same sign,
    // which is what allows the two to be compared.
    float s = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const glm::vec3& a = p[i];
        const glm::vec3& b = p[(i + 1) % p.size()];
        s += a.z * b.x - a.x * b.z;
    }
    return 0.5f * s;
}

float SignedXZ(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return 0.5f * glm::cross(b - a, c - a).y;
}

// Yields twice as many corners as tips, alternating between the outer and the inner radius, so
// every second corner is concave when the inner radius is small enough. With 5 tips, the corners
// are 36 degrees apart.
Outline Star(int tips, float inner, float outer) {
    Outline out;
    for (int i = 0; i < tips * 2; ++i) {
        const float r = (i % 2) ? inner : outer;
        const float a = static_cast<float>(i) * 3.14159265f / static_cast<float>(tips);
        out.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
    }
    return out;
}

Outline Reversed(Outline o) {
    return Outline(o.rbegin(), o.rend());
}

struct NamedOutline {
    std::string name;
    Outline points;
};

std::vector<NamedOutline> Outlines() {
    // The set ranges from plain convex shapes to ones with several notches, where many corners are
    // not ears at first. In "flat side points", the corners (0,2) and (3,0) lie in the middle of
    // straight sides, so it needs a rule that accepts flat corners.
    std::vector<NamedOutline> base = {
        {"square", Ground({{0, 0}, {0, 4}, {4, 4}, {4, 0}})},
        {"hexagon", Ground({{2, 0}, {1, 1.7f}, {-1, 1.7f}, {-2, 0}, {-1, -1.7f}, {1, -1.7f}})},
        {"L", Ground({{0, 0}, {0, 6}, {2, 6}, {2, 2}, {5, 2}, {5, 0}})},
        {"U", Ground({{0, 0}, {0, 5}, {1, 5}, {1, 1}, {4, 1}, {4, 5}, {5, 5}, {5, 0}})},
        {"comb", Ground({{0, 0},
                         {0, 3},
                         {1, 3},
                         {1, 1},
                         {2, 1},
                         {2, 3},
                         {3, 3},
                         {3, 1},
                         {4, 1},
                         {4, 3},
                         {5, 3},
                         {5, 0}})},
        {"flat side points", Ground({{0, 0}, {0, 2}, {0, 4}, {3, 4}, {3, 1}, {6, 1}, {6, 0}, {3, 0}})},
        {"star", Star(5, 1.0f, 3.0f)},
        {"spiky circle", Star(40, 8.0f, 10.0f)},
    };
    std::vector<NamedOutline> all;
    // Each shape is tested in both directions, because whether a corner is convex depends on the
    // winding and the clipper has to find that out for itself.
    for (auto& o : base) {
        all.push_back({o.name + " (one way)", o.points});
        all.push_back({o.name + " (other way)", Reversed(o.points)});
    }
    return all;
}

// Proves a cover by two facts taken together: no triangle is wound against the outline, and the
// signed areas add up to the outline's area. An overlap or a gap would upset the sum, since no
// negative triangle is there to cancel it out.
void ExpectExactCover(const Outline& pts, const std::vector<int>& tris, const std::string& name) {
    ASSERT_EQ(tris.size(), (pts.size() - 2) * 3) << name;
    const float polygon = Shoelace(pts);
    float sum = 0.0f;
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        // Multiplying by the outline's signed area makes the test independent of the winding. The
        // small negative margin lets through flat triangles whose area rounds to just below zero.
        const float s = SignedXZ(pts[tris[t]], pts[tris[t + 1]], pts[tris[t + 2]]);
        // A triangle wound against the outline lies (at least partly) outside it.
        EXPECT_GE(s * polygon, -1e-4f) << name << " triangle " << t / 3;
        sum += s;
    }
    EXPECT_NEAR(sum, polygon, 1e-3f * std::abs(polygon)) << name;
    EXPECT_NEAR(EarClipper::Area(pts, tris), std::abs(polygon), 1e-3f * std::abs(polygon)) << name;
}

}  // namespace

TEST(EarClipper, BothVariantsCoverConvexAndConcaveOutlinesExactly) {
    for (const auto& [name, pts] : Outlines()) {
        auto smallest =
            EarClipper::Triangulate(pts, EarClipper::Choice::SmallestEar, EarClipper::Corner::FlatAllowed);
        EXPECT_TRUE(smallest.complete) << name;
        ExpectExactCover(pts, smallest.triangles, "smallest ear, " + name);
        auto first =
            EarClipper::Triangulate(pts, EarClipper::Choice::FirstEar, EarClipper::Corner::FlatAllowed);
        ExpectExactCover(pts, first.triangles, "first ear, " + name);
    }
}

// The clipping loop written out plainly: every pass looks at every remaining corner and every other
// remaining vertex. The real one must give exactly the same triangles.
EarClipper::Result Reference(const Outline& p, EarClipper::Choice choice, EarClipper::Corner rule) {
    // Works on a shrinking list of point indices. Each pass clips one corner, writes its triangle
    // as previous, corner, next, and so keeps the outline's winding. The last three indices are
    // appended without a test, so the outline must have at least three points.
    EarClipper::Result r;
    const EarClipper::Plane plane = EarClipper::OutlinePlane(p);
    std::vector<int> list;
    for (int i = 0; i < static_cast<int>(p.size()); ++i) list.push_back(i);
    while (list.size() > 3) {
        const int n = static_cast<int>(list.size());
        int best = -1;
        float bestScore = 0.0f;
        for (int i = 0; i < n; ++i) {
            // Here c is the corner under test, a the one before it and b the one after. Adding n
            // before the modulo keeps the index from going negative when i is 0.
            const int a = list[(i + n - 1) % n], c = list[i], b = list[(i + 1) % n];
            if (!EarClipper::IsConvex(plane, rule, p[a], p[c], p[b])) continue;
            bool empty = true;
            // The order of the arguments matters: PointInTriangle counts points on the edge
            // opposite its first corner as outside, so another order could accept different ears.
            for (int j : list)
                if (j != a && j != b && j != c && EarClipper::PointInTriangle(p[j], p[a], p[c], p[b]))
                    empty = false;
            if (!empty) continue;
            // The size of an ear is the sum of its squared side lengths, not its area. A thin ear
            // with long sides therefore ranks behind a compact one.
            const float score = choice == EarClipper::Choice::FirstEar
                                    ? 0.0f
                                    : glm::dot(p[b] - p[a], p[b] - p[a]) +
                                          glm::dot(p[a] - p[c], p[a] - p[c]) +
                                          glm::dot(p[c] - p[b], p[c] - p[b]);
            // The strict comparison keeps the earliest of equally small ears, and the triangle
            // lists can match only if the clipper settles ties in the same way.
            if (best < 0 || score < bestScore) {
                best = i;
                bestScore = score;
            }
            if (choice == EarClipper::Choice::FirstEar) break;
        }
        // With no ear left, the triangles found so far are kept and the result is marked
        // incomplete. The crossing outlines in the next test can end here.
        if (best < 0) {
            r.complete = false;
            return r;
        }
        r.triangles.insert(r.triangles.end(), {list[(best + n - 1) % n], list[best], list[(best + 1) % n]});
        list.erase(list.begin() + best);
    }
    r.triangles.insert(r.triangles.end(), list.begin(), list.end());
    return r;
}

TEST(EarClipper, SameTrianglesAsThePlainLoop) {
    // Jittered stars of several sizes, flat (the bucketed search) and gently tilted (the full scan),
    // and self-crossing scribbles, where clipping one corner can free another far along the list.
    engine::RandomStream rng(2024);
    for (int n : {12, 40, 97, 160}) {
        for (int kind = 0; kind < 4; ++kind) {
            // The four kinds are flat star, tilted star, flat scribble and tilted scribble.
            const bool tilted = kind % 2 == 1, scribble = kind >= 2;
            Outline pts;
            for (int i = 0; i < n; ++i) {
                const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(n);
                const float r = rng.Range(4.0f, 10.0f);
                float x = r * std::cos(a), z = r * std::sin(a);
                if (scribble) {
                    x = rng.Range(-10.0f, 10.0f);
                    z = rng.Range(-10.0f, 10.0f);
                }
                // Making the height a fixed share of x tilts the whole outline but keeps it in one
                // plane.
                pts.push_back({x, tilted ? 0.1f * x : 0.0f, z});
            }
            for (auto choice : {EarClipper::Choice::SmallestEar, EarClipper::Choice::FirstEar}) {
                for (auto rule : {EarClipper::Corner::FlatAllowed, EarClipper::Corner::StrictlyConvex}) {
                    const auto got = EarClipper::Triangulate(pts, choice, rule);
                    const auto want = Reference(pts, choice, rule);
                    // The indices are compared in order, so the same cover cut in a different
                    // sequence would also fail. For outlines that get stuck, both loops have to
                    // give up after the same triangles.
                    EXPECT_EQ(got.triangles, want.triangles) << n << " points, kind " << kind;
                    EXPECT_EQ(got.complete, want.complete);
                }
            }
        }
    }
}

TEST(EarClipper, OutlinesInUprightPlanesToo) {
    // A wall-shaped outline in the x-y plane and the same in the y-z plane.
    const Outline xy = {{0, 0, 0}, {0, 3, 0}, {1, 3, 0}, {1, 1, 0}, {3, 1, 0}, {3, 0, 0}};
    Outline yz;
    // Swapping x into z turns the shape into the y-z plane without changing its size. Both
    // versions measure 1 x 3 plus 2 x 1, hence the area of 5 below.
    for (auto p : xy) yz.push_back({0, p.y, p.x});
    for (const auto& pts : {xy, yz}) {
        auto r =
            EarClipper::Triangulate(pts, EarClipper::Choice::SmallestEar, EarClipper::Corner::FlatAllowed);
        ASSERT_TRUE(r.complete);
        EXPECT_NEAR(EarClipper::Area(pts, r.triangles), 5.0f, 1e-4f);
    }
}

TEST(EarClipper, LargeOutlinesAreTriangulatedWhole) {
    // 1200 corners: far more clipping passes than any fixed cap of a few hundred would allow.
    const Outline pts = Star(600, 95.0f, 100.0f);
    // A full result has 1198 triangles: 1197 clipped ears and the three corners that remain.
    auto r = EarClipper::Triangulate(pts, EarClipper::Choice::SmallestEar, EarClipper::Corner::FlatAllowed);
    EXPECT_TRUE(r.complete);
    ExpectExactCover(pts, r.triangles, "star of 1200 corners");
}

TEST(EarClipper, SquareClipsTheFirstOfEqualEarsAndThreePointsNeedNoPass) {
    const Outline square = Ground({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    auto r =
        EarClipper::Triangulate(square, EarClipper::Choice::SmallestEar, EarClipper::Corner::FlatAllowed);
    // All four ears of the square are equally large, so corner 0 is clipped first and yields 3, 0,
    // 1. The remaining corners 1, 2 and 3 form the second triangle.
    EXPECT_EQ(r.triangles, (std::vector<int>{3, 0, 1, 1, 2, 3}));

    // The nearly-degenerate ear at corner 2 is the smallest, so it goes first although corner 0 comes
    // earlier in the list.
    const Outline kite = Ground({{0, 0}, {0, 4}, {2, 4.2f}, {4, 4}, {4, 0}});
    // Corner 2 scores about 4.04 + 4.04 + 16 = 24.08, against 16 + 16 + 32 = 64 for corner 0. The
    // first-ear choice ignores the score and takes corner 0, as the list beginning with 4, 0, 1
    // shows.
    auto k = EarClipper::Triangulate(kite, EarClipper::Choice::SmallestEar, EarClipper::Corner::FlatAllowed);
    ASSERT_GE(k.triangles.size(), 3u);
    EXPECT_EQ(std::vector<int>(k.triangles.begin(), k.triangles.begin() + 3), (std::vector<int>{1, 2, 3}));
    auto f = EarClipper::Triangulate(kite, EarClipper::Choice::FirstEar, EarClipper::Corner::FlatAllowed);
    EXPECT_EQ(std::vector<int>(f.triangles.begin(), f.triangles.begin() + 3), (std::vector<int>{4, 0, 1}));

    const Outline tri = Ground({{0, 0}, {0, 1}, {1, 0}});
    EXPECT_EQ(EarClipper::Triangulate(tri, EarClipper::Choice::FirstEar, EarClipper::Corner::StrictlyConvex)
                  .triangles,
              (std::vector<int>{0, 1, 2}));
    // Two points enclose nothing, and the result is empty rather than a broken triangle.
    EXPECT_TRUE(EarClipper::Triangulate(Ground({{0, 0}, {1, 1}}), EarClipper::Choice::SmallestEar,
                                        EarClipper::Corner::FlatAllowed)
                    .triangles.empty());
}

TEST(EarClipper, PointInTriangleEdges) {
    // The triangle is closed on some sides and open on others: the edge opposite the first corner
    // belongs to the outside. Swapping the corners in a call can therefore change the answer for
    // points on an edge.
    const glm::vec3 a(0, 0, 0), b(0, 0, 2), c(2, 0, 0);
    EXPECT_TRUE(EarClipper::PointInTriangle({0.5f, 0, 0.5f}, a, b, c));
    EXPECT_TRUE(EarClipper::PointInTriangle(a, a, b, c));           // a corner counts as inside
    EXPECT_TRUE(EarClipper::PointInTriangle({1, 0, 0}, a, b, c));   // on the edge a-c
    EXPECT_FALSE(EarClipper::PointInTriangle({1, 0, 1}, a, b, c));  // on the edge b-c: u + w = 1
    EXPECT_FALSE(EarClipper::PointInTriangle({2, 0, 2}, a, b, c));
    EXPECT_TRUE(EarClipper::PointInTriangle({0.5f, 3, 0.5f}, a, b, c));  // projected onto the plane
    // All three corners lie on one line here. Even a point that coincides with a corner is outside
    // such a triangle.
    EXPECT_FALSE(EarClipper::PointInTriangle({0, 0, 1}, a, {0, 0, 1}, {0, 0, 2}));  // degenerate
}

// Adds nothing to the engine fixture; the subclass gives the component tests a suite name of their
// own.
class PolygonTools : public testsupport::EngineTest {};

TEST_F(PolygonTools, VisualizerFlattensAndMeasuresInWorldSpace) {
    auto* obj = engine::GameObject::Create("area");
    obj->transform()->SetLocalScale({2, 2, 2});
    auto* v = obj->AddComponent<PolygonVisualizer>();
    // The heights differ on purpose: OnValidate writes 0 into the stored points themselves, so the
    // measured area is that of the flat outline.
    v->points = {{0, 1, 0}, {0, 5, 3}, {3, -2, 3}, {3, 0, 0}};
    v->OnValidate();
    for (auto& p : v->points) EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(v->triangles.size(), 6u);
    EXPECT_NEAR(v->area, 36.0f, 1e-3f);  // 3 x 3 m, doubled on both axes
}

TEST_F(PolygonTools, RepeatedPointsLeaveNoEarWarnAndKeepWhatWasFound) {
    engine::LogCapture log;
    // The square walked twice: every corner's triangle holds the other copy of a neighbour.
    const Outline twice = Ground({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}});
    auto* obj = engine::GameObject::Create("bad");
    auto* v = obj->AddComponent<PolygonVisualizer>();
    v->points = twice;
    v->Triangulate();
    EXPECT_TRUE(log.Contains("No valid ear found — polygon may be malformed."));
    // Eight points would need six triangles, or 18 indices. Fewer than that shows that clipping
    // stopped early instead of filling the list with made-up triangles.
    EXPECT_LT(v->triangles.size(), (twice.size() - 2) * 3);

    // A crossing outline gives up one ear before it sticks; that ear is kept, and the mesh generator
    // hands it back.
    log.Clear();
    const Outline crossing = Ground({{0, 4}, {0, 3}, {4, 3}, {4, 4}, {1, 0}});
    v->points = crossing;
    v->Triangulate();
    // Five corners would need three triangles, but just one is found before no ear remains.
    EXPECT_EQ(v->triangles.size(), 3u);
    auto* gen = obj->AddComponent<PolygonMeshGenerator>();
    const std::vector<int> partial = gen->Triangulate(crossing);
    EXPECT_EQ(partial, v->triangles);
    // The log was cleared after the first outline, so the two warnings are one from the visualizer
    // and one from the mesh generator, each for the same crossing outline.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);

    auto* tool = obj->AddComponent<PolygonAreaTool>();
    tool->points = Ground({{0, 0}, {1, 0}, {2, 0}, {3, 0}});  // collinear: no strictly convex corner
    // This tool reports failure with a message of its own. Its area is also 0 afterwards, so the
    // empty triangle list and the measured area agree.
    tool->Triangulate();
    EXPECT_TRUE(log.Contains("Triangulation failed — possibly malformed polygon."));
    EXPECT_TRUE(tool->triangles.empty());
    EXPECT_EQ(tool->area, 0.0f);
}

TEST_F(PolygonTools, AreaToolMeasuresAConcaveGroundOutline) {
    auto* tool = engine::GameObject::Create("tool")->AddComponent<PolygonAreaTool>();
    tool->points = Ground({{0, 0}, {0, 6}, {2, 6}, {2, 2}, {5, 2}, {5, 0}});
    tool->Triangulate();
    // Six corners give four triangles and thus 12 indices. The L consists of 2 x 6 and 3 x 2,
    // which makes 18.
    EXPECT_EQ(tool->triangles.size(), 12u);
    EXPECT_NEAR(tool->area, 18.0f, 1e-4f);
    // Corner 3 at (2, 2) is inside because 2/5 + 2/6 is about 0.73, below the 1 that marks the
    // slanted side from corner 1 to corner 5. In the second call, none of the corners 0, 4 and 5
    // falls into triangle 1-2-3.
    EXPECT_TRUE(tool->NoPointInTriangle({0, 1, 2, 3, 4, 5}, 0, 1, 5, tool->points[0], tool->points[1],
                                        tool->points[5]) == false);  // corner 3 sits inside 0-1-5
    EXPECT_TRUE(tool->NoPointInTriangle({0, 1, 2, 3, 4, 5}, 1, 2, 3, tool->points[1], tool->points[2],
                                        tool->points[3]));
    // The corner being judged is the middle argument, between its predecessor and its successor in
    // outline order. For corner 0 the predecessor wraps round to 5.
    EXPECT_FALSE(tool->IsConvex(tool->points[2], tool->points[3], tool->points[4]));  // the inner corner
    EXPECT_TRUE(tool->IsConvex(tool->points[5], tool->points[0], tool->points[1]));
}

TEST_F(PolygonTools, MeshGeneratorBuildsAnUpwardMeshIntoTheSlot) {
    auto* obj = engine::GameObject::Create("square");
    auto* gen = obj->AddComponent<PolygonMeshGenerator>();
    gen->points = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};  // clockwise seen from above
    // With the switch off, UpdateMesh leaves the mesh pointer null, so users of the field have to
    // expect that.
    gen->generateMesh = false;
    gen->UpdateMesh();
    EXPECT_EQ(gen->mesh, nullptr);

    gen->generateMesh = true;
    gen->UpdateMesh();
    ASSERT_NE(gen->mesh, nullptr);
    EXPECT_EQ(gen->mesh->name, "Polygon Mesh");
    // The mesh takes over the points one for one and in order, so triangle indices into the
    // outline are valid for the mesh as well.
    EXPECT_EQ(gen->mesh->vertices, gen->points);
    EXPECT_EQ(gen->mesh->TriangleCount(), 2u);
    // The clockwise winding is what makes the normals point up.
    for (const auto& n : gen->mesh->normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    EXPECT_EQ(gen->mesh->bounds.size(), glm::vec3(4, 0, 4));
    EXPECT_NEAR(gen->area, 16.0f, 1e-5f);
    // The object was created without a filter or renderer, yet it has both by now, and the filter
    // holds the very mesh that the generator keeps.
    auto* slot = obj->GetComponent<engine::MeshFilter>();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->sharedMesh, gen->mesh);
    EXPECT_NE(obj->GetComponent<engine::MeshRenderer>(), nullptr);

    // A second build reuses the mesh and replaces its contents.
    const auto* first = gen->mesh.get();
    // Going from four points to three makes leftovers visible: a stale second triangle would show
    // in the count, and the area has to drop from 16 to 0.5.
    gen->points = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    gen->UpdateMesh();
    EXPECT_EQ(gen->mesh.get(), first);
    EXPECT_EQ(gen->mesh->TriangleCount(), 1u);
    EXPECT_NEAR(gen->area, 0.5f, 1e-6f);
}
