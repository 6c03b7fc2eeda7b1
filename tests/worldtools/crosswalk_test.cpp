#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"
#include "worldtools/BorderAttach.h"
#include "worldtools/BorderMeshGenerator.h"
#include "worldtools/CrosswalkBorderGenerator.h"
#include "worldtools/CrosswalkGenerator.h"
#include "worldtools/CrosswalkGenerator2.h"

using CrossWalkObject::BorderMeshGenerator;
using CrossWalkObject::CrosswalkBorderGenerator;
using CrossWalkObject::CrosswalkGenerator;
using CrossWalkObject::CrosswalkGenerator2;

namespace {

struct Tri {
    glm::vec3 a, b, c;
    glm::vec3 Normal() const { return glm::normalize(glm::cross(b - a, c - a)); }
    glm::vec3 Centre() const { return (a + b + c) / 3.0f; }
    float Area() const { return 0.5f * glm::length(glm::cross(b - a, c - a)); }
};

std::vector<Tri> Triangles(const engine::Mesh& m, int sub = 0) {
    std::vector<Tri> out;
    const auto& idx = m.GetTriangles(sub);
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
        out.push_back({m.vertices[idx[i]], m.vertices[idx[i + 1]], m.vertices[idx[i + 2]]});
    return out;
}

// Every face is either flat and facing up, or upright and facing away from the slab's centre line
// (for a convex slab: the horizontal part of its centre points the same way as the normal).
void ExpectTopUpAndSidesOut(const engine::Mesh& m) {
    for (const auto& t : Triangles(m)) {
        if (t.Area() < 1e-9f) continue;
        const glm::vec3 n = t.Normal();
        if (std::abs(n.y) > 0.5f) {
            EXPECT_GT(n.y, 0.99f);
        } else {
            const glm::vec3 out(t.Centre().x, 0, t.Centre().z);
            EXPECT_GT(glm::dot(n, out), 0.0f) << t.Centre().x << " " << t.Centre().z;
        }
    }
}

float UpArea(const engine::Mesh& m) {
    float a = 0.0f;
    for (const auto& t : Triangles(m))
        if (t.Area() > 0.0f && t.Normal().y > 0.5f) a += t.Area();
    return a;
}

class CrosswalkTools : public testsupport::EngineTest {
  protected:
    CrosswalkGenerator* Slab() {
        return engine::GameObject::Create("crossing")->AddComponent<CrosswalkGenerator>();
    }
};

}  // namespace

TEST_F(CrosswalkTools, GridSlabWithOutwardSkirts) {
    auto* slab = Slab();
    slab->GenerateCrosswalk();
    ASSERT_NE(slab->mesh, nullptr);
    const engine::Mesh& m = *slab->mesh;
    EXPECT_EQ(m.name, "CrosswalkMesh");
    // 3 x 11 grid vertices, then 24 rim segments with a four-vertex skirt each.
    EXPECT_EQ(m.vertices.size(), 33u + 24u * 4u);
    EXPECT_EQ(m.TriangleCount(), 2u * 2u * 10u + 24u * 2u);
    EXPECT_EQ(m.vertices[4], glm::vec3(0, 0, -4));  // vertex (j 1, i 1)
    EXPECT_EQ(m.uv[4], glm::vec2(2, 1));            // metres from the lower-left corner
    EXPECT_EQ(m.bounds.min(), glm::vec3(-2, -0.2f, -5));
    EXPECT_EQ(m.bounds.max(), glm::vec3(2, 0, 5));
    ExpectTopUpAndSidesOut(m);
    EXPECT_NEAR(UpArea(m), 40.0f, 1e-4f);
    EXPECT_EQ(slab->gameObject()->GetComponent<engine::MeshFilter>()->sharedMesh, slab->mesh);

    slab->widthSegments = 0;
    slab->lengthSegments = -3;
    slab->GenerateCrosswalk();
    EXPECT_EQ(slab->widthSegments, 1);
    EXPECT_EQ(slab->lengthSegments, 1);
    EXPECT_EQ(slab->mesh->vertices.size(), 4u + 4u * 4u);
}

TEST_F(CrosswalkTools, RoundedSlabClampsItsRadiusAndKeepsSharpCorners) {
    auto* slab = Slab();
    slab->useRoundedCorners = true;
    slab->cornerRadius = 3.0f;  // more than half the 4 m width
    slab->cornerSegments = 8;
    slab->roundTopLeft = false;
    auto stone = engine::Material::Create("Lit", "Stone");
    slab->crosswalkMaterial = stone;
    slab->GenerateCrosswalk();
    const engine::Mesh& m = *slab->mesh;
    const float r = 2.0f, hw = 2.0f, hl = 5.0f;
    bool sharpCorner = false;
    for (const auto& v : m.vertices) {
        EXPECT_LE(std::abs(v.x), hw + 1e-5f);
        EXPECT_LE(std::abs(v.z), hl + 1e-5f);
        // Rounded corners keep every vertex within r of their centres, e.g. (0, +-3) for the bottom ones.
        if (v.z < -(hl - r) - 1e-4f) {
            EXPECT_LE(glm::length(glm::vec2(v.x, v.z + (hl - r))), r + 1e-4f);
        }
        sharpCorner = sharpCorner || (v.x == -hw && v.z == hl && v.y == 0.0f);
    }
    EXPECT_TRUE(sharpCorner);
    // Three corners lose r² minus their fan's area.
    const float fan = 0.5f * 8.0f * r * r * std::sin(engine::kPi / 16.0f);
    EXPECT_NEAR(UpArea(m), 40.0f - 3.0f * (r * r - fan), 1e-3f);
    ExpectTopUpAndSidesOut(m);
    EXPECT_EQ(m.uv[0], glm::vec2(m.vertices[0].x + hw, m.vertices[0].z + hl));  // metres from the lower left
    EXPECT_EQ(slab->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterials(),
              std::vector{stone});
}

TEST_F(CrosswalkTools, KerbAroundSharpSlab) {
    auto* slab = Slab();
    slab->AddBorder();
    slab->AddBorder();  // one kerb is enough
    ASSERT_EQ(slab->transform()->childCount(), 1);
    auto* borderObj = slab->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(borderObj->name(), "Border");
    auto* kerb = borderObj->GetComponent<CrosswalkBorderGenerator>();
    ASSERT_NE(kerb, nullptr);
    ASSERT_NE(kerb->mesh, nullptr);
    EXPECT_EQ(kerb->mesh->name, "CrosswalkBorderMesh");
    EXPECT_EQ(kerb->edgeRegions, (std::vector<int>{0, 2, 4, 6}));
    const engine::Mesh& m = *kerb->mesh;
    EXPECT_EQ(m.TriangleCount(), 4u * 6u);
    // Not mitred: the outer corner sits thickness along the diagonal.
    const float d = 0.15f / std::sqrt(2.0f);
    EXPECT_NEAR(m.vertices[1].x, -2.0f - d, 1e-5f);
    EXPECT_NEAR(m.vertices[1].z, -5.0f - d, 1e-5f);
    EXPECT_NEAR(m.vertices[1].y, 0.1f, 1e-6f);
    EXPECT_NEAR(m.bounds.min().y, 0.1f - 0.19f, 1e-6f);
    for (const auto& t : Triangles(m)) {
        const glm::vec3 n = t.Normal();
        const glm::vec3 out(t.Centre().x, 0, t.Centre().z);
        if (n.y > 0.5f) continue;  // the top
        // Outer faces look away from the slab, inner faces towards it.
        const bool outerFace = std::abs(t.Centre().x) > 2.0f + 1e-4f || std::abs(t.Centre().z) > 5.0f + 1e-4f;
        EXPECT_EQ(glm::dot(n, out) > 0.0f, outerFace);
    }
    EXPECT_NEAR(m.uv[2].x, 4.0f / 28.0f, 1e-6f);  // inner u at the bottom-right corner: 4 of 28 m
}

TEST_F(CrosswalkTools, DisabledTopLeavesTheCornerArcs) {
    auto* slab = Slab();
    slab->useRoundedCorners = true;
    slab->cornerRadius = 1.0f;
    slab->cornerSegments = 4;
    auto* kerb = slab->gameObject()->AddComponent<CrosswalkBorderGenerator>();
    kerb->Build();
    const std::size_t all = kerb->mesh->TriangleCount();
    int top = 0, corners = 0;
    for (int r : kerb->edgeRegions) {
        top += r == CrosswalkBorderGenerator::Top;
        corners += r == CrosswalkBorderGenerator::TopLeft || r == CrosswalkBorderGenerator::TopRight;
    }
    EXPECT_EQ(top, 1);
    EXPECT_EQ(corners, 8);
    for (int r : kerb->edgeRegions) EXPECT_GE(r, 0);

    kerb->disableTop = true;
    kerb->OnValidate();
    EXPECT_EQ(kerb->mesh->TriangleCount(), all - 6u);
    for (const auto& t : Triangles(*kerb->mesh)) {
        // Faces of the straight top side lie at z >= 5 between the arcs' ends (x within +-1, outer
        // corners pushed out a little); arc faces reach further along x.
        const bool alongTop = std::min({t.a.z, t.b.z, t.c.z}) > 5.0f - 1e-4f &&
                              std::max({std::abs(t.a.x), std::abs(t.b.x), std::abs(t.c.x)}) < 1.05f;
        EXPECT_FALSE(alongTop) << "a face along the top side is left";
    }
    // The arcs next to it are still there: faces reaching the top side's ends at x = +-1.
    bool arc = false;
    for (const auto& t : Triangles(*kerb->mesh)) arc = arc || (std::abs(t.a.x) > 1.0f && t.a.z > 4.5f);
    EXPECT_TRUE(arc);
}

TEST_F(CrosswalkTools, KerbNeedsASlabAndAnOutline) {
    engine::LogCapture log;
    auto* lone = engine::GameObject::Create("lone")->AddComponent<CrosswalkBorderGenerator>();
    lone->Build();
    EXPECT_TRUE(log.Contains("CrosswalkBorderGenerator requires a CrosswalkGenerator reference."));
    EXPECT_EQ(lone->mesh, nullptr);

    auto* slab = Slab();
    slab->width = 0.0f;  // the corners fall together in pairs
    auto* kerb = slab->gameObject()->AddComponent<CrosswalkBorderGenerator>();
    kerb->Build();
    EXPECT_TRUE(log.Contains("Border: outline too small"));
    EXPECT_EQ(kerb->mesh, nullptr);

    // Radius as large as half the width: the bottom arcs meet, and no edge has a broken normal.
    slab->width = 4.0f;
    slab->useRoundedCorners = true;
    slab->cornerRadius = 3.0f;
    kerb->Build();
    ASSERT_NE(kerb->mesh, nullptr);
    for (const auto& v : kerb->mesh->vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
    for (const auto& v : kerb->mesh->vertices) EXPECT_LE(std::abs(v.x), 2.0f + 0.15f + 1e-5f);
}

TEST_F(CrosswalkTools, FrameHasAHoleAndSkirtsBothWays) {
    auto* frame = engine::GameObject::Create("frame")->AddComponent<CrosswalkGenerator2>();
    frame->GenerateCrosswalk();
    const engine::Mesh& m = *frame->mesh;
    EXPECT_EQ(m.vertices.size(), 8u + 8u * 4u);
    EXPECT_EQ(m.TriangleCount(), 8u + 16u);
    EXPECT_NEAR(UpArea(m), 40.0f - 3.0f * 9.0f, 1e-4f);
    EXPECT_EQ(m.uv[4], glm::vec2(0.5f / 4.0f, 0.5f / 10.0f));
    for (const auto& t : Triangles(m)) {
        const glm::vec3 n = t.Normal();
        if (n.y > 0.5f) continue;
        const glm::vec3 out(t.Centre().x, 0, t.Centre().z);
        const bool outer = std::abs(t.Centre().x) > 1.99f || std::abs(t.Centre().z) > 4.99f;
        EXPECT_EQ(glm::dot(n, out) > 0.0f, outer);
    }

    frame->useRoundedCorners = true;
    frame->cornerRadius = 2.0f;  // limited by the 0.5 m rim
    frame->cornerSegments = 4;
    frame->roundTopLeft = false;
    frame->GenerateCrosswalk();
    const engine::Mesh& r = *frame->mesh;
    EXPECT_EQ(r.TriangleCount(), 3u * (4u + 4u * 2u));
    for (const auto& v : r.vertices) EXPECT_LE(std::abs(v.x), 2.0f + 1e-5f);
    EXPECT_NEAR(UpArea(r), 3.0f * 0.5f * 4.0f * 0.25f * std::sin(engine::kPi / 8.0f), 1e-5f);
}

TEST_F(CrosswalkTools, TopCapIsInsetOnItsOwnSubMesh) {
    auto* slab = Slab();
    slab->width = 2.0f;
    slab->length = 2.0f;
    slab->widthSegments = 1;
    slab->lengthSegments = 1;
    auto kerb = engine::Material::Create("Lit", "Kerb"), grass = engine::Material::Create("Lit", "Grass");
    slab->crosswalkMaterial = kerb;
    slab->transform()->SetPosition({0, 3, 0});
    slab->GenerateCrosswalk();
    auto* cap = slab->gameObject()->AddComponent<BorderMeshGenerator>();
    cap->topFaceMaterial = grass;
    cap->ModifyTopEdge();
    ASSERT_NE(cap->modifiedMesh, nullptr);
    EXPECT_EQ(slab->gameObject()->GetComponent<engine::MeshFilter>()->sharedMesh, cap->modifiedMesh);
    EXPECT_EQ(slab->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterials(),
              (std::vector{kerb, grass}));
    const engine::Mesh& m = *cap->modifiedMesh;
    EXPECT_EQ(m.name, "ModifiedMesh");
    ASSERT_EQ(m.SubMeshCount(), 2);
    const auto capTris = Triangles(m, 1);
    ASSERT_EQ(capTris.size(), 2u);  // the four distinct top corners, fanned
    float area = 0.0f;
    for (const auto& t : capTris) {
        EXPECT_GT(t.Normal().y, 0.99f);
        area += t.Area();
    }
    EXPECT_NEAR(area, 1.8f * 1.8f, 1e-4f);
    EXPECT_EQ(m.normals.size(), m.vertices.size());
    EXPECT_EQ(m.uv.back(), glm::vec2(m.vertices.back().x, m.vertices.back().z));

    const std::size_t verts = m.vertices.size();
    cap->ModifyTopEdge();  // again: still one cap
    EXPECT_EQ(cap->modifiedMesh->vertices.size(), verts);
    EXPECT_EQ(slab->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterials(),
              (std::vector{kerb, grass}));

    // A mesh of two sub-meshes keeps both materials; the cap comes third.
    auto split = std::make_shared<engine::Mesh>(*slab->mesh);
    const std::vector<std::uint32_t> all = split->GetTriangles(0);
    const auto half = static_cast<std::ptrdiff_t>(all.size() / 6 * 3);
    split->SetTriangles({all.begin(), all.begin() + half}, 0);
    split->SetTriangles({all.begin() + half, all.end()}, 1);
    auto* other = engine::GameObject::Create("split");
    other->AddComponent<engine::MeshFilter>()->sharedMesh = split;
    auto stone = engine::Material::Create("Lit", "Stone");
    other->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({kerb, stone});
    auto* cap2 = other->AddComponent<BorderMeshGenerator>();
    cap2->topFaceMaterial = grass;
    cap2->ModifyTopEdge();
    ASSERT_EQ(cap2->modifiedMesh->SubMeshCount(), 3);
    EXPECT_EQ(Triangles(*cap2->modifiedMesh, 2).size(), 2u);
    EXPECT_EQ(other->GetComponent<engine::MeshRenderer>()->sharedMaterials(),
              (std::vector{kerb, stone, grass}));
}

TEST_F(CrosswalkTools, WallSketchAroundTheSlab) {
    auto* slab = Slab();
    slab->transform()->SetPosition({10, 0, 20});
    auto* sketch = engine::GameObject::Create("sketch")->AddComponent<CrossWalkObject::BorderAttach>();
    sketch->CreateBorderMesh();
    EXPECT_EQ(sketch->mesh, nullptr);  // no slab yet

    sketch->crosswalkGenerator = slab;
    sketch->CreateBorderMesh();
    ASSERT_NE(sketch->mesh, nullptr);
    EXPECT_EQ(sketch->mesh->TriangleCount(), 4u * 2u);
    EXPECT_EQ(sketch->mesh->bounds.min(), glm::vec3(8, 0, 15));
    EXPECT_EQ(sketch->mesh->bounds.max(), glm::vec3(12, 2, 25));
    for (const auto& t : Triangles(*sketch->mesh)) {
        const glm::vec3 out = t.Centre() - glm::vec3(10, t.Centre().y, 20);
        EXPECT_GT(glm::dot(t.Normal(), out), 0.0f);
    }

    slab->useRoundedCorners = true;
    slab->roundTopLeft = false;
    sketch->CreateBorderMesh();
    EXPECT_EQ(sketch->mesh->TriangleCount(), (4u + 3u * 8u) * 2u);
    // Arc points lie wallThickness from the middle of the last 0.2 m of the wall they end; the one at
    // the bottom-right corner, (12, 15), ends the bottom wall running +x.
    const glm::vec3 mid(12.0f - 0.1f, 0.0f, 15.0f);
    int onArc = 0;
    for (const auto& v : sketch->mesh->vertices)
        if (v.y == 0.0f && std::abs(glm::length(v - mid) - 0.2f) < 1e-4f) ++onArc;
    EXPECT_GE(onArc, 9);
}
