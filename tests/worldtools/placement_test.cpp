/*
 * Checks the tools that lay things out along a list of points: a polyline walker, two prefab
 * spawners, a wall builder and a cable maker. A test fills the public fields of a component, calls
 * its rebuild method, and then inspects the objects or points that the component has left behind.
 * The cable tests chain two tools: placers below a rig put out the poles first, and the cable
 * maker then strings wires between the attachment points of those copies, so the placers must be
 * updated before the cables are generated. Random choices come from seeded streams owned by the
 * test, which keeps the results repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/screen.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "support/expect_vec.h"
#include "worldtools/CableMaker.h"
#include "worldtools/CablePoints.h"
#include "worldtools/PathPrefabSpawner.h"
#include "worldtools/Polyline.h"
#include "worldtools/PrefabPlacer.h"
#include "worldtools/WallBuilder.h"

namespace {

constexpr float kTol = 1e-4f;

using testsupport::ExpectVec;

// Builds templates and placers for the tests below. Nothing is placed by the helpers themselves: a
// test sets whatever further fields it needs and then calls UpdatePrefabs.
class Placement : public testsupport::EngineTest {
  protected:
    engine::GameObject* Template(const char* name = "Post") {
        auto* t = engine::GameObject::Create(name);
        t->transform()->SetPosition({100, 0, 0});  // out of the way; copies must not stay here
        return t;
    }
    // Fills in the fields but does not build, so modes, offsets and random settings can still be
    // changed before the first UpdatePrefabs. Passing a parent puts the placer under a rig, which
    // is how the cable tests group their rows.
    PrefabPlacer* Placer(engine::GameObject* tpl, std::vector<glm::vec3> points, float spacing,
                         engine::Transform* parent = nullptr) {
        auto* p = engine::GameObject::Create("Placer", parent)->AddComponent<PrefabPlacer>();
        p->prefab = tpl;
        p->controlPoints = std::move(points);
        p->spacing = spacing;
        return p;
    }
    // Reads local positions, so the values are distances along the placer's own z axis, in the
    // order in which the copies were placed.
    static std::vector<float> Zs(const std::vector<engine::Ref<engine::GameObject>>& objs) {
        std::vector<float> z;
        for (auto& o : objs) z.push_back(o->transform()->localPosition().z);
        return z;
    }
};

}  // namespace

TEST(PolylineWalk, PointsAndDirectionsByDistance) {
    // The point at z = 4 is repeated on purpose. It gives a middle segment of length 0, which the
    // walk has to step over without dividing by it or losing its direction.
    const std::vector<glm::vec3> pts = {{0, 0, 0}, {0, 0, 4}, {0, 0, 4}, {3, 0, 4}};
    const auto len = Polyline::SegmentLengths(pts);
    ASSERT_EQ(len, (std::vector<float>{4, 0, 3}));
    struct Case {
        float d;
        glm::vec3 point, forward;
    };
    // The path is 7 m long. At 5.5 the first segment uses up 4 and the empty one 0, so 1.5 m
    // remain on the last, giving (1.5, 0, 4). At exactly 4 the direction is still that of the
    // segment just finished. Distances beyond either end, 99 and -1, clamp to the end point and
    // keep the direction of the nearest segment.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {0, 0, 1}},    {2.0f, {0, 0, 2}, {0, 0, 1}},  {4.0f, {0, 0, 4}, {0, 0, 1}},
        {5.5f, {1.5f, 0, 4}, {1, 0, 0}}, {99.0f, {3, 0, 4}, {1, 0, 0}}, {-1.0f, {0, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        ExpectVec(Polyline::PointAt(pts, len, c.d), c.point);
        ExpectVec(Polyline::ForwardAt(pts, len, c.d), c.forward);
    }
    // A zero-length segment that d falls in has no direction.
    const std::vector<glm::vec3> stub = {{1, 0, 1}, {1, 0, 1}};
    ExpectVec(Polyline::ForwardAt(stub, Polyline::SegmentLengths(stub), 0.0f), {0, 0, 0});
    // A single point has no segment at all, and the direction then falls back to +z instead of the
    // zero vector.
    ExpectVec(Polyline::ForwardAt(std::vector<glm::vec3>{{1, 2, 3}}, {}, 0.0f), {0, 0, 1});
    // The side is the horizontal right-hand direction: +x when walking along +z. A vertical
    // direction has no such side and yields zero, so callers cannot count on a unit vector.
    ExpectVec(Polyline::SideOf({0, 0, 1}), {1, 0, 0});
    ExpectVec(Polyline::SideOf({0, 1, 0}), {0, 0, 0});
}

TEST_F(Placement, SpacingAndPlacementModes) {
    auto* tpl = Template();
    // A spacing of zero could never advance along the path, so the placer uses a smallest step
    // instead: 5 m in steps of 0.1 m gives 50 gaps and 51 copies.
    auto* zero = Placer(tpl, {{0, 0, 0}, {0, 0, 5}}, 0.0f);
    zero->UpdatePrefabs();
    ASSERT_EQ(zero->placedObjects.size(), 51u);  // every 0.1 m, both ends included
    EXPECT_NEAR(zero->placedObjects[7]->transform()->localPosition().z, 0.7f, kTol);

    auto* also = Placer(tpl, {{0, 0, 0}, {0, 0, 10}}, 2.0f);
    also->placementMode = PrefabPlacer::PlacementMode::AlsoOnPoints;
    also->UpdatePrefabs();
    const auto z = Zs(also->placedObjects);
    ASSERT_EQ(z.size(), 6u);
    // The control points come first in the list, then the copies spaced between them. The
    // multiples 0 and 10 coincide with control points and are not placed a second time, which
    // leaves 2, 4, 6 and 8.
    const float expected[] = {0, 10, 2, 4, 6, 8};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(z[i], expected[i], kTol);

    auto* only = Placer(tpl, {{0, 0, 0}, {0, 0, 4}, {3, 0, 4}}, 1.0f);
    // Spacing plays no part in this mode: the path is 7 m long with a spacing of 1, yet there is
    // one copy for each of the three points.
    only->placementMode = PrefabPlacer::PlacementMode::OnlyOnPoints;
    only->UpdatePrefabs();
    ASSERT_EQ(only->placedObjects.size(), 3u);
    // A copy on a point faces along the segment that leaves it, so the corner already looks along
    // +x. The last point has no outgoing segment and takes the incoming one.
    ExpectVec(only->placedObjects[0]->transform()->forward(), {0, 0, 1});
    ExpectVec(only->placedObjects[1]->transform()->forward(), {1, 0, 0});
    ExpectVec(only->placedObjects[2]->transform()->forward(), {1, 0, 0});  // from the previous corner

    // A rebuild replaces the copies instead of adding to them; each copy is a child of its placer.
    only->UpdatePrefabs();
    EXPECT_EQ(only->placedObjects.size(), 3u);
    // The child count is read straight after the rebuild, so the old copies must have left the
    // hierarchy by the time UpdatePrefabs returns, not at some later frame.
    EXPECT_EQ(only->transform()->childCount(), 3);

    // Without a template, or with fewer than two points, there is no path to fill: the result is
    // an empty list rather than a failure.
    auto* none = Placer(nullptr, {{0, 0, 0}, {0, 0, 4}}, 1.0f);
    none->UpdatePrefabs();
    EXPECT_TRUE(none->placedObjects.empty());
    auto* single = Placer(tpl, {{0, 0, 0}}, 1.0f);
    single->UpdatePrefabs();
    EXPECT_TRUE(single->placedObjects.empty());
}

TEST_F(Placement, FacingOffsetsTargetsAndJitter) {
    auto* tpl = Template();
    // The path measures 8 m, so a spacing of 2 puts copies at 0, 2, 4, 6 and 8. Copy 3 lies 6 m
    // along, which is 2 m into the second segment, where the path runs along +x.
    auto* p = Placer(tpl, {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}}, 2.0f);
    p->rotationOffset = {0, 90, 0};
    p->UpdatePrefabs();
    ASSERT_EQ(p->placedObjects.size(), 5u);
    ExpectVec(p->placedObjects[0]->transform()->forward(), {1, 0, 0});   // +z turned right
    ExpectVec(p->placedObjects[3]->transform()->forward(), {0, 0, -1});  // +x turned right

    auto* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({-10, 0, 2});
    auto* looker = Placer(tpl, {{0, 0, 0}, {0, 0, 4}}, 2.0f);
    looker->transform()->SetRotation(engine::Euler(0, 90, 0));  // a turned placer still faces the target
    looker->lookAtTarget = true;
    looker->targetObject = target;
    looker->UpdatePrefabs();
    // The expected direction is worked out from world positions, and forward is compared in world
    // space too. A facing that was computed in the placer's local frame would be off by the
    // placer's 90 degree turn.
    for (auto& o : looker->placedObjects) {
        const glm::vec3 to = glm::normalize(target->transform()->position() - o->transform()->position());
        ExpectVec(o->transform()->forward(), to);
    }

    // The stream belongs to the test and the placer only points to it, so the test can rewind it
    // between two rebuilds.
    engine::RandomStream rng(7);
    auto* jitter = Placer(tpl, {{0, 0, 0}, {0, 0, 20}}, 1.0f);
    jitter->random = &rng;
    jitter->randomizeYRotation = true;
    jitter->minYRotation = 30.0f;
    jitter->maxYRotation = 60.0f;
    jitter->randomizeSize = true;  // ignored with a random yaw
    jitter->UpdatePrefabs();
    std::vector<float> yaws;
    for (auto& o : jitter->placedObjects) {
        // The margin of 0.01 degrees allows for the rounding of turning a yaw into a rotation and
        // back into Euler angles.
        const float yaw = o->transform()->localEulerAngles().y;
        EXPECT_GE(yaw, 30.0f - 0.01f);
        EXPECT_LE(yaw, 60.0f + 0.01f);
        EXPECT_EQ(o->transform()->localScale(), glm::vec3(1.0f));
        yaws.push_back(yaw);
    }
    // Rewinding must come before the rebuild. The comparison then also requires that a rebuild
    // draws its numbers in the same order and quantity as the first one did.
    rng.InitState(7);
    jitter->UpdatePrefabs();  // the same seed gives the same row
    for (std::size_t i = 0; i < yaws.size(); ++i)
        EXPECT_FLOAT_EQ(jitter->placedObjects[i]->transform()->localEulerAngles().y, yaws[i]);

    // randomizeSize has been on since the block above, and switching the random yaw off is what
    // lets it take effect.
    jitter->randomizeYRotation = false;
    // The three ranges do not overlap (1 to 1.5, 2 to 2.5, 3 to 3.5), so a scale applied to the
    // wrong axis would fall outside its limits.
    jitter->minScale = {1, 2, 3};
    jitter->maxScale = {1.5f, 2.5f, 3.5f};
    jitter->UpdatePrefabs();
    for (auto& o : jitter->placedObjects) {
        const glm::vec3 s = o->transform()->localScale();
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(s[a], jitter->minScale[a]);
            EXPECT_LE(s[a], jitter->maxScale[a]);
        }
    }
}

TEST_F(Placement, RandomTemplatesDrawFromAllOfThem) {
    auto* a = Template("A");
    auto* b = Template("B");
    auto* c = Template("C");
    engine::RandomStream rng(3);
    // 30 m at a spacing of 1 gives 31 copies, enough draws for three templates to turn up with
    // this fixed seed.
    auto* p = Placer(a, {{0, 0, 0}, {0, 0, 30}}, 1.0f);
    p->random = &rng;
    p->randomPrefabs = {b, c};
    p->UpdatePrefabs();
    std::set<std::string> names;
    // A copy keeps its template's name, so the set of names tells which templates were used.
    for (auto& o : p->placedObjects) names.insert(o->name());
    EXPECT_EQ(names, (std::set<std::string>{"A"}));  // not asked to pick at random
    // The pool consists of the main prefab and the random ones together: A has to appear as well,
    // although only B and C are in randomPrefabs.
    p->useRandomPrefabs = true;
    p->UpdatePrefabs();
    names.clear();
    for (auto& o : p->placedObjects) names.insert(o->name());
    EXPECT_EQ(names, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(Placement, PathSpawnerStopsShortOfTheEndAndBoundsItsStep) {
    auto* tpl = Template();
    auto* s = engine::GameObject::Create("Spawner")->AddComponent<PathPrefabSpawner>();
    // The spawner stands away from the origin so that local and world positions differ. A copy at
    // (0, 0, 4) in world space shows that the control points are not shifted by the spawner's own
    // position.
    s->transform()->SetPosition({50, 0, 50});
    s->prefab = tpl;
    s->controlPoints = {{0, 0, 0}, {0, 0, 5}};
    s->OnValidate();
    ASSERT_EQ(s->spawned.size(), 5u);                              // 0..4: the end itself is not reached
    ExpectVec(s->spawned[4]->transform()->position(), {0, 0, 4});  // world positions, kept under the spawner
    EXPECT_EQ(s->spawned[4]->transform()->parent(), s->transform());
    // A zero or negative step is replaced by a small positive one, without which the walk would
    // never reach the end. Steps of 0.1 m over 5 m give 50 copies here, one fewer than the placer
    // makes, because the end is left out.
    for (float bad : {0.0f, -2.0f}) {
        s->spacing = bad;
        s->UpdatePrefabs();
        EXPECT_EQ(s->spawned.size(), 50u);
    }
    // Taking the prefab away does more than stop new copies: the rebuild also clears the old ones,
    // both from the list and from the hierarchy.
    s->prefab = nullptr;
    s->UpdatePrefabs();
    EXPECT_TRUE(s->spawned.empty());
    EXPECT_EQ(s->transform()->childCount(), 0);
}

namespace {

// A wall piece 3 m long along z (0.2 m thick, 2 m high).
engine::GameObject* WallPiece() {
    auto* piece = engine::GameObject::Create("Piece");
    auto mesh = std::make_shared<engine::Mesh>();
    // Two opposite corners are enough to span the box. No triangles are needed, since the tests
    // use the piece for its measurements and never draw it.
    mesh->vertices = {{-0.1f, 0, -1.5f}, {0.1f, 2, 1.5f}};
    // Must follow the change of vertices, because the bounds do not follow the vertex list by
    // themselves.
    mesh->RecalculateBounds();
    piece->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    piece->AddComponent<engine::MeshRenderer>();
    return piece;
}

}  // namespace

TEST_F(Placement, WallPiecesFitEachSegment) {
    auto* wall = engine::GameObject::Create("Wall")->AddComponent<WallBuilder>();
    // With no prefab the length falls back to 1, so a division by it stays valid.
    EXPECT_EQ(wall->GetPrefabLength(), 1.0f);
    wall->wallPrefab = WallPiece();
    EXPECT_NEAR(wall->GetPrefabLength(), 3.0f, 1e-6f);
    // The wall is moved along z so that the positions below, all expected at z = 100, prove that
    // local wall points are turned into world positions.
    wall->transform()->SetPosition({0, 0, 100});
    struct Case {
        float length;
        int pieces;
        float stretch;
    };
    // The number of pieces is the length divided by 3, rounded to the nearest whole number with
    // halves going to the even one, and at least 1. The stretch is what makes those pieces fill
    // the segment: 10 m takes 3 pieces of 3 m, so each is stretched by 10/9, while 1 m still gets
    // one piece squeezed to a third.
    const Case cases[] = {{10.0f, 3, 10.0f / 9.0f},
                          {1.0f, 1, 1.0f / 3.0f},
                          {7.5f, 2, 1.25f},  // 2.5 -> 2
                          {4.5f, 2, 0.75f},
                          {6.0f, 2, 1.0f}};  // 1.5 -> 2
    for (const auto& c : cases) {
        wall->wallPoints = {{0, 0, 0}, {c.length, 0, 0}};
        const auto segs = wall->CalculateSegments();
        ASSERT_EQ(static_cast<int>(segs.size()), c.pieces) << c.length;
        // This is the length of a piece after stretching. Positions are piece centres, so the
        // first lies half a length in: for 10 m and 3 pieces they are at about 1.67, 5 and 8.33.
        const float r = c.length / static_cast<float>(c.pieces);
        for (int i = 0; i < c.pieces; ++i) {
            ExpectVec(segs[i].position, {r / 2 + r * static_cast<float>(i), 0, 100});
            ExpectVec(segs[i].direction, {1, 0, 0});
            EXPECT_NEAR(segs[i].stretch, c.stretch, 1e-5f);
        }
    }
    wall->wallPoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 1}};  // a repeated point adds nothing
    // The 10 m segment gives 3 pieces, the zero-length one gives none, and the final 1 m segment
    // gives the minimum of one.
    EXPECT_EQ(wall->CalculateSegments().size(), 4u);
}

TEST_F(Placement, WallPiecesTurnTheirChosenAxisAlongTheWall) {
    auto* wall = engine::GameObject::Create("Wall")->AddComponent<WallBuilder>();
    wall->wallPrefab = WallPiece();
    wall->wallPoints = {{0, 0, 0}, {0, 0, 9}, {9, 0, 9}};
    wall->placePillars = true;
    wall->pillarPrefab = engine::GameObject::Create("Pillar");
    wall->pillarOffset = {0, 1, 0};
    wall->UpdateWalls();
    // Two segments of 9 m take three unstretched pieces each. The list holds the wall pieces
    // first, in path order, and the pillars after them, so index 3 starts the second segment and
    // index 6 is the first pillar.
    ASSERT_EQ(wall->placedSegments.size(), 6u + 3u);
    const auto* first = wall->placedSegments[0]->transform();
    ExpectVec(first->forward(), {0, 0, 1});
    EXPECT_EQ(first->localScale(), glm::vec3(1.0f));
    ExpectVec(wall->placedSegments[3]->transform()->forward(), {1, 0, 0});
    // Pillars: the ends face their segment, the corner the mean of both.
    ExpectVec(wall->placedSegments[6]->transform()->localPosition(), {0, 1, 0});
    ExpectVec(wall->placedSegments[7]->transform()->forward(), glm::normalize(glm::vec3(1, 0, 1)));
    ExpectVec(wall->placedSegments[8]->transform()->forward(), {1, 0, 0});

    // The chosen axis decides both which side of the bounds counts as the length and which local
    // axis points along the wall. The piece is therefore reshaped to be 3 m long in x, and its
    // stretch is then expected in the x scale.
    wall->alignTo = WallBuilder::AlignmentAxis::RightX;
    wall->wallPrefab->GetComponent<engine::MeshFilter>()->sharedMesh->vertices = {{-1.5f, 0, -0.1f},
                                                                                  {1.5f, 2, 0.1f}};
    wall->wallPrefab->GetComponent<engine::MeshFilter>()->sharedMesh->RecalculateBounds();
    wall->placePillars = false;
    wall->wallPoints = {{0, 0, 0}, {0, 0, 10}};
    wall->UpdateWalls();
    ASSERT_EQ(wall->placedSegments.size(), 3u);
    ExpectVec(wall->placedSegments[0]->transform()->right(), {0, 0, 1});
    EXPECT_NEAR(wall->placedSegments[0]->transform()->localScale().x, 10.0f / 9.0f, 1e-5f);

    wall->alignTo = WallBuilder::AlignmentAxis::UpY;
    // The same mesh is 2 m high, so 10 m divides evenly and the y scale stays 1.
    wall->UpdateWalls();  // the piece is 2 m along y: five pieces
    ASSERT_EQ(wall->placedSegments.size(), 5u);
    ExpectVec(wall->placedSegments[0]->transform()->up(), {0, 0, 1});
    EXPECT_NEAR(wall->placedSegments[0]->transform()->localScale().y, 1.0f, 1e-5f);
}

namespace {

// A pole whose top wire hangs at 5 m and whose arm wire at 4 m, 1 m to the left.
engine::GameObject* Pole() {
    // The entries in points are child paths below the pole, with a slash between levels. The arm
    // stays at the pole's origin, so the offset of Left is measured from the foot of the pole.
    // Moving the pole comes last and carries the attachment points along.
    auto* pole = engine::GameObject::Create("Pole");
    engine::GameObject::Create("Top", pole->transform())->transform()->SetLocalPosition({0, 5, 0});
    auto* arm = engine::GameObject::Create("Arm", pole->transform());
    engine::GameObject::Create("Left", arm->transform())->transform()->SetLocalPosition({-1, 4, 0});
    pole->AddComponent<CablePoints>()->points = {"Top", "Arm/Left"};
    pole->transform()->SetPosition({100, 0, 0});
    return pole;
}

}  // namespace

TEST_F(Placement, CablesHangBetweenEveryPole) {
    auto* rig = engine::GameObject::Create("Cables");
    auto* maker = rig->AddComponent<CableMaker>();
    auto* pole = Pole();
    // Both placers hang under the rig, where the cable maker finds their copies, while the pole
    // template stays outside it.
    auto* rowA = Placer(pole, {{0, 0, 0}, {0, 0, 20}}, 10.0f, rig->transform());   // poles at 0, 10, 20
    auto* rowB = Placer(pole, {{0, 0, 30}, {0, 0, 40}}, 10.0f, rig->transform());  // poles at 30, 40
    rowA->UpdatePrefabs();
    rowB->UpdatePrefabs();

    maker->GenerateCables();
    EXPECT_TRUE(maker->allCablePoints.empty());  // no material
    auto wire = engine::Material::Create("Line", "Wire");
    maker->cableMaterial = wire;
    // A span needs a vertex at each of its two ends, so with a count of 1 nothing is generated
    // even though the material is now set.
    maker->vertexCount = 1;
    maker->GenerateCables();
    EXPECT_TRUE(maker->allCablePoints.empty());

    maker->vertexCount = 8;
    maker->simulateHanging = true;
    maker->lineWidth = 0.05f;
    maker->GenerateCables();
    // Wire 0: 4 spans over the five poles (row B joined on); wire 1: 2 spans in A, 1 in B.
    ASSERT_EQ(maker->allCablePoints.size(), (4u + 3u) * 8u);
    const auto& pts = maker->allCablePoints;
    // Each wire is its own line, so none is joined to the next by a stray straight piece.
    EXPECT_EQ(maker->wireStarts, (std::vector<std::size_t>{0, 4 * 8, 6 * 8}));
    // The first wire is drawn by a renderer on the rig itself. The later wires sit on child
    // objects and are reached through WireLine with the wire's index.
    engine::LineRenderer* main = rig->GetComponent<engine::LineRenderer>();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(maker->lineRenderer.get(), main);
    EXPECT_EQ(main->positions(), std::vector<glm::vec3>(pts.begin(), pts.begin() + 32));
    for (std::size_t w : {1u, 2u}) {
        engine::LineRenderer* line = maker->WireLine(w);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->positions().size(), w == 1 ? 16u : 8u);
        EXPECT_EQ(line->positions().front(), pts[maker->wireStarts[w]]);
        EXPECT_EQ(line->sharedMaterial(), wire);
        EXPECT_EQ(line->widthMultiplier, 0.05f);
        EXPECT_TRUE(line->useWorldSpace);
    }
    EXPECT_EQ(main->sharedMaterial(), wire);
    EXPECT_EQ(main->widthMultiplier, 0.05f);
    ExpectVec(pts[0], {0, 5, 0});  // at the pole: no sag
    ExpectVec(pts[7], {0, 5, 10});
    // The sag is a half sine wave 0.2 m deep that is zero at both ends. Point 3 of 8 lies at 3/7
    // of the span, so z is about 4.29 and the height about 5 - 0.195 = 4.805.
    ExpectVec(pts[3], {0, 5 - 0.2f * std::sin(engine::kPi * 3.0f / 7.0f), 10.0f * 3.0f / 7.0f});
    ExpectVec(pts[2 * 8], {0, 5, 20});  // the bridge from row A's last pole to row B's first
    ExpectVec(pts[2 * 8 + 7], {0, 5, 30});
    ExpectVec(pts[4 * 8], {-1, 4, 0});  // wire 1 starts over again at row A's first pole
    ExpectVec(pts[6 * 8 + 7], {-1, 4, 40});

    // Generating again must leave the same number of points and line children, so leftovers of the
    // previous run may not pile up.
    maker->Reset();
    EXPECT_EQ(maker->allCablePoints.size(), (4u + 3u) * 8u);
    EXPECT_EQ(rig->transform()->childCount(), 2 + 2);  // the placers and wires 1 and 2, not more
}

TEST_F(Placement, CablesPassPolesWithoutAttachmentPoints) {
    auto* rig = engine::GameObject::Create("Cables");
    auto* maker = rig->AddComponent<CableMaker>();
    maker->cableMaterial = engine::Material::Create("Line", "Wire");
    maker->vertexCount = 2;
    auto* plain = Template("Stump");
    auto* pole = Pole();
    auto* row = Placer(plain, {{0, 0, 0}, {0, 0, 30}}, 10.0f, rig->transform());
    // The main prefab stays in the random pool, so the row mixes stumps without CablePoints and
    // real poles.
    row->randomPrefabs = {pole};
    row->useRandomPrefabs = true;
    engine::RandomStream rng(11);
    row->random = &rng;
    row->UpdatePrefabs();
    std::vector<float> poleZ;
    for (auto& o : row->placedObjects)
        if (o->GetComponent<CablePoints>()) poleZ.push_back(o->transform()->position().z);
    // Stops the test before the arithmetic below: with no pole the unsigned subtraction of 1 would
    // wrap round, and with one there would be no span and no front point to read.
    ASSERT_GE(poleZ.size(), 2u) << "seed 11 should give at least two poles among four copies";
    maker->GenerateCables();
    // Every wire runs pole to pole only, never from the world origin.
    ASSERT_EQ(maker->allCablePoints.size(), (poleZ.size() - 1) * 2u * 2u);
    // With two vertices per span the points are just the attachment points, at heights 4 and 5. A
    // copy without CablePoints that was treated as a pole at the origin would show up as a height
    // near 0.
    for (const auto& p : maker->allCablePoints) EXPECT_GT(p.y, 3.9f);
    EXPECT_NEAR(maker->allCablePoints.front().z, poleZ.front(), kTol);
}

namespace {

// Standing wires are baked: built once as a mesh of thin tubes along the same points the lines
// would draw, and then only drawn, however many cameras look at them.
TEST_F(Placement, StandingCablesAreBakedOnceIntoAMeshThatNoCameraRebuilds) {
    engine::Screen::SetSize({640, 360});
    auto device = engine::RenderDevice::CreateNull();
    // The device is a local of this test, so its system is taken out of the engine again at the
    // end, before the device goes away.
    engine.AddSystem(&device->system());
    auto* rig = engine::GameObject::Create("Cables");
    rig->transform()->SetPosition({3, 0, -2});  // the mesh is drawn in the rig's space
    auto* maker = rig->AddComponent<CableMaker>();
    auto* rowA = Placer(Pole(), {{0, 0, 0}, {0, 0, 20}}, 10.0f, rig->transform());
    auto* rowB = Placer(Pole(), {{0, 0, 30}, {0, 0, 40}}, 10.0f, rig->transform());
    rowA->UpdatePrefabs();
    rowB->UpdatePrefabs();
    maker->cableMaterial = engine::Material::Create("Lit", "Wire");
    maker->vertexCount = 8;
    maker->simulateHanging = true;
    maker->lineWidth = 0.05f;
    maker->bakeMesh = true;
    maker->GenerateCables();

    ASSERT_EQ(maker->allCablePoints.size(), (4u + 3u) * 8u);  // the same wires as drawn by lines
    // Baking replaces the line renderers rather than adding to them, otherwise the wires would be
    // drawn twice.
    EXPECT_TRUE(rig->GetComponentsInChildren<engine::LineRenderer>(true).empty());
    auto* renderer = rig->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Holding the mesh here keeps the first bake alive, so it can be compared with the second one
    // after the maker has moved on.
    const std::shared_ptr<engine::Mesh> mesh = maker->bakedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(renderer->mesh(), mesh);
    EXPECT_EQ(renderer->sharedMaterial(), maker->cableMaterial);
    EXPECT_EQ(maker->bakeCount(), 1);
    // Three corners round every wire point (a point where one span ends and the next begins only
    // once), a tube between neighbours on each of the three wires: 4, 2 and 1 spans.
    const std::size_t points = maker->allCablePoints.size() - (3 + 1 + 0);
    // The wires have 29, 15 and 8 distinct points, 52 in all, which gives 156 vertices. A tube
    // between two neighbouring rings has three sides of two triangles each, and each wire has one
    // tube fewer than it has points: 49 tubes, 294 triangles.
    ASSERT_EQ(mesh->vertices.size(), points * 3);
    EXPECT_EQ(mesh->TriangleCount(), (points - 3) * 6);
    const float width = CableMaker::kLineBaseWidth * maker->lineWidth;
    for (const glm::vec3& v : mesh->vertices) {
        const glm::vec3 world = rig->transform()->TransformPoint(v);
        // The distance to the nearest wire point stands for the radius of the ring. The comparison
        // takes place in world space, so it would also fail if the vertices were not stored
        // relative to the rig.
        float off = 1e9f;
        for (const glm::vec3& p : maker->allCablePoints) off = std::min(off, glm::length(world - p));
        EXPECT_GT(off, width * 0.5f);
        EXPECT_LT(off, width * 0.7f);
    }
    // Fronts face out of the tube, so a one-sided material shows them.
    const auto& idx = mesh->GetTriangles(0);
    int inward = 0;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const glm::vec3 a = mesh->vertices[idx[t]], b = mesh->vertices[idx[t + 1]],
                        c = mesh->vertices[idx[t + 2]];
        const glm::vec3 n = mesh->normals[idx[t]] + mesh->normals[idx[t + 1]] + mesh->normals[idx[t + 2]];
        // The cross product gives the side a triangle faces by its winding, and the summed vertex
        // normals give the outward side. A result of exactly zero counts as inward, so triangles
        // without area are caught too.
        inward += glm::dot(glm::cross(b - a, c - a), n) <= 0.0f;
    }
    EXPECT_EQ(inward, 0);

    // Two cameras for two frames: drawn, never rebuilt.
    for (glm::vec3 eye : {glm::vec3(8, 3, -10), glm::vec3(-6, 6, 50)}) {
        auto* cam = engine::GameObject::Create("Eye");
        cam->transform()->SetPosition(eye);
        cam->transform()->LookAt({3, 5, 18});
        cam->AddComponent<engine::Camera>();
    }
    // The three checks after the frames complement each other: the bake count catches a rebuild,
    // the pointer a swapped mesh, and the version an edit of the same mesh in place.
    const std::uint64_t version = mesh->version();
    Frames(2);
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(maker->bakeCount(), 1);
    EXPECT_EQ(maker->bakedMesh(), mesh);
    EXPECT_EQ(mesh->version(), version);

    // Rebuilt only when asked, after the poles moved; a second build replaces the first.
    rowB->transform()->SetPosition({0, 1, 0});
    maker->GenerateCables();
    EXPECT_EQ(maker->bakeCount(), 2);
    // The second bake makes a new mesh object instead of refilling the old one, and the same
    // single renderer is pointed at it.
    ASSERT_NE(maker->bakedMesh(), mesh);
    EXPECT_EQ(renderer->mesh(), maker->bakedMesh());
    EXPECT_EQ(rig->GetComponents<engine::MeshRenderer>().size(), 1u);
    // Row B's poles now stand 1 m higher, so the highest wire rises from about 5 m to about 6 m.
    // The half metre leaves room for the thickness of the tube.
    EXPECT_GT(maker->bakedMesh()->bounds.max().y, mesh->bounds.max().y + 0.5f);
    engine.RemoveSystem(&device->system());
}

}  // namespace
