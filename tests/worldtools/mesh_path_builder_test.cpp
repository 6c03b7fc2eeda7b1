/*
 * Checks MeshPathBuilder, which lays scaled copies of a source mesh along a line of path points
 * and merges them into one mesh on its own object. Builder prepares a component with a wedge as
 * its piece, a test adjusts the fields and calls UpdateMeshPath, and Built reads the merged mesh
 * back. The wedge has three vertices, so piece k owns vertices 3k to 3k + 2, which is how the
 * tests pick out single corners. The last test measures mesh extents through a static method and
 * needs no engine fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"
#include "support/expect_vec.h"
#include "worldtools/MeshPathBuilder.h"

namespace {

using testsupport::ExpectVec;

// One triangle 2 m long on z, so a 1 m segment scales it by a half: (0,0,0), (0,0,2), (0.5,0,0).
std::shared_ptr<engine::Mesh> Wedge(bool withUv) {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{0, 0, 0}, {0, 0, 2}, {0.5f, 0, 0}};
    if (withUv) m->uv = {{0, 0}, {1, 0}, {0, 1}};
    m->SetTriangles({0, 1, 2}, 0);
    return m;
}

class PathMesh : public testsupport::EngineTest {
  protected:
    MeshPathBuilder* Builder(std::vector<glm::vec3> points, float segment = 1.0f, bool withUv = false) {
        auto* b = engine::GameObject::Create("Railing")->AddComponent<MeshPathBuilder>();
        b->sourceMesh = Wedge(withUv);
        b->material = engine::Material::Create("Lit", "Iron");
        b->pathPoints = std::move(points);
        b->segmentSize = segment;
        return b;
    }
    // Null means no mesh filter was added or it holds no mesh. The pointer is borrowed from the
    // filter's shared pointer, so it does not keep the mesh alive.
    static const engine::Mesh* Built(const MeshPathBuilder* b) {
        const auto* f = b->gameObject()->GetComponent<engine::MeshFilter>();
        return f ? f->sharedMesh.get() : nullptr;
    }
};

}  // namespace

TEST_F(PathMesh, PieceCountPerSegmentIsItsWholeSegmentsAtLeastOne) {
    struct Case {
        float length, segment;
        std::size_t pieces;
    };
    // The quotient is cut down, then raised to at least one: 5 m in 2 m segments is 2.5 and gives
    // 2, while 0.4 m in 1 m segments gives 1. Two coinciding points still get a piece.
    const Case cases[] = {
        {3.5f, 1.0f, 3}, {0.4f, 1.0f, 1}, {2.0f, 1.0f, 2}, {0.0f, 1.0f, 1}, {5.0f, 2.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto* b = Builder({{0, 0, 0}, {0, 0, c.length}}, c.segment);
        b->UpdateMeshPath();
        const engine::Mesh* m = Built(b);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, "CombinedPathMesh");
        EXPECT_EQ(m->vertices.size(), 3 * c.pieces);
        EXPECT_EQ(m->TriangleCount(), c.pieces);
    }
    // Segments add up: 3.5 m then 0.4 m is 3 + 1 pieces.
    auto* b = Builder({{0, 0, 0}, {0, 0, 3.5f}, {0, 0, 3.9f}});
    // Counting over the whole 3.9 m would give 3, so a result of 4 shows that the rounding happens
    // per segment.
    b->UpdateMeshPath();
    EXPECT_EQ(Built(b)->TriangleCount(), 4u);
}

TEST_F(PathMesh, PiecesAreScaledTurnedAlongTheSegmentAndIndexedPastEarlierOnes) {
    auto* b = Builder({{0, 0, 0}, {3, 0, 0}, {3, 0, 1}}, 1.0f, true);
    b->UpdateMeshPath();
    const engine::Mesh* m = Built(b);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->vertices.size(), 12u);
    // Along +x the piece's z turns onto x and its x onto -z; each piece is half size.
    ExpectVec(m->vertices[3], {1, 0, 0});
    // Piece 1 starts at (1, 0, 0). Its tip (0, 0, 2) is halved to 1 m and turned onto x, giving
    // (2, 0, 0); its side corner at x 0.5 becomes 0.25 and turns onto -z.
    ExpectVec(m->vertices[4], {2, 0, 0});
    ExpectVec(m->vertices[5], {1, 0, -0.25f});
    // The last segment runs on z, unturned, from the corner.
    ExpectVec(m->vertices[9], {3, 0, 0});
    ExpectVec(m->vertices[10], {3, 0, 1});
    ExpectVec(m->vertices[11], {3.25f, 0, 0});
    // Each piece's indices 0, 1, 2 are shifted by the number of vertices before it, so piece 3
    // uses 9, 10, 11.
    EXPECT_EQ(m->GetTriangles(0), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_EQ(m->uv.size(), 12u);
    EXPECT_EQ(m->uv[7], glm::vec2(1, 0));
    // The bounds must cover the turned pieces: z reaches down to -0.25 only through their side
    // corners, and x ends at 3.25, short of the second point.
    EXPECT_TRUE(m->bounds.Contains({2.5f, 0, -0.2f}));
    EXPECT_FALSE(m->bounds.Contains({3.5f, 0, 0}));
    // The renderer was added and draws the builder's material.
    const auto* r = b->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sharedMaterial(), b->material);

    // The rotation offset turns each piece about its own origin, and a piece without uvs gets zeros.
    auto* turned = Builder({{0, 0, 0}, {0, 0, 1}});
    turned->rotationOffset = {0, 90, 0};
    turned->UpdateMeshPath();
    // The tip, halved to (0, 0, 1), swings onto x with the 90 degree offset.
    ExpectVec(Built(turned)->vertices[1], {1, 0, 0});
    EXPECT_EQ(Built(turned)->uv, (std::vector<glm::vec2>(3, glm::vec2(0))));
}

TEST_F(PathMesh, ProjectionDropsPiecesOntoColliderOnItsLayerOnly) {
    auto* block = engine::GameObject::Create("Step");
    block->SetLayer(3);
    block->transform()->SetPosition({0.5f, 1.0f, 0});
    block->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});  // top at y 2 for x in [-0.5, 1.5]
    auto* b = Builder({{0, 0, 0}, {4, 0, 0}});
    b->projectToSurface = true;
    b->projectionOffset = 0.1f;
    b->UpdateMeshPath();
    const engine::Mesh* m = Built(b);
    ASSERT_EQ(m->vertices.size(), 12u);
    // Pieces 0 and 1 land on the top, standing along its normal; pieces 2 and 3 miss and lie flat.
    ExpectVec(m->vertices[0], {0, 2.1f, 0});
    // The piece's long axis follows the upward normal, so the tip is 1 m above the base, which
    // itself lies at the top's 2 plus the 0.1 offset.
    ExpectVec(m->vertices[1], {0, 3.1f, 0});
    ExpectVec(m->vertices[3], {1, 2.1f, 0});
    // A miss keeps the path's own height, without the projection offset.
    ExpectVec(m->vertices[6], {2, 0, 0});
    ExpectVec(m->vertices[7], {3, 0, 0});

    // All layers except 3, the block's, so pieces 0 and 1 no longer land on it and return to the
    // path.
    b->projectionLayer = ~(1u << 3);
    b->UpdateMeshPath();
    ExpectVec(Built(b)->vertices[0], {0, 0, 0});
    ExpectVec(Built(b)->vertices[4], {2, 0, 0});
}

TEST_F(PathMesh, NothingIsBuiltWithoutAPieceTwoPointsOrASegmentSize) {
    auto* one = Builder({{0, 0, 0}});
    auto* none = Builder({{0, 0, 0}, {0, 0, 3}});
    none->sourceMesh = nullptr;
    auto* flat = Builder({{0, 0, 0}, {0, 0, 3}}, 0.0f);
    for (MeshPathBuilder* b : {one, none, flat}) {
        b->UpdateMeshPath();
        // A refused build must not leave empty components behind on the object.
        EXPECT_EQ(b->gameObject()->GetComponent<engine::MeshFilter>(), nullptr);
        EXPECT_EQ(b->gameObject()->GetComponent<engine::MeshRenderer>(), nullptr);
    }
    // A mesh already built stays as it was.
    auto* kept = Builder({{0, 0, 0}, {0, 0, 3}});
    kept->UpdateMeshPath();
    const engine::Mesh* before = Built(kept);
    // With one point left the build is refused, and the three pieces made before, nine vertices,
    // must survive.
    kept->pathPoints.resize(1);
    kept->UpdateMeshPath();
    EXPECT_EQ(Built(kept), before);
    EXPECT_EQ(before->vertices.size(), 9u);
}

TEST(MeshLengthAlongAxis, ExtentOfVerticesOnTheAxis) {
    const std::vector<glm::vec3> box = {{-1, 0, 2}, {1, 3, 2}, {1, 0, 5}, {-1, 3, 5}};
    EXPECT_FLOAT_EQ(MeshPathBuilder::GetMeshLengthAlongAxis(box, {0, 0, 1}), 3.0f);
    EXPECT_FLOAT_EQ(MeshPathBuilder::GetMeshLengthAlongAxis(box, {1, 0, 0}), 2.0f);
    // The length is the spread between the largest and smallest projection on the axis, so
    // reversing the axis changes nothing: y still runs over 3.
    EXPECT_FLOAT_EQ(MeshPathBuilder::GetMeshLengthAlongAxis(box, {0, -1, 0}), 3.0f);
    // On the diagonal the sums x + z are 1, 3, 6 and 4; their spread of 5 is divided by the root
    // of 2 because the axis is normalised.
    EXPECT_NEAR(MeshPathBuilder::GetMeshLengthAlongAxis(box, glm::normalize(glm::vec3(1, 0, 1))),
                5.0f / std::sqrt(2.0f), 1e-5f);
    // Without vertices there is no largest or smallest projection, and the length is defined as 0.
    EXPECT_FLOAT_EQ(MeshPathBuilder::GetMeshLengthAlongAxis({}, {0, 0, 1}), 0.0f);
    const glm::vec3 single[] = {{4, 4, 4}};
    EXPECT_FLOAT_EQ(MeshPathBuilder::GetMeshLengthAlongAxis(single, {0, 0, 1}), 0.0f);
}
