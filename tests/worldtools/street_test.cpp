/*
 * Checks the geometry of road markings and of ground built from a coloured map against coordinates
 * worked out by hand. The marking tests set fields on a builder, call UpdateMesh directly and cut
 * the vertex list into groups of four to compare positions, which relies on each quad having four
 * vertices of its own in a row. The ground tests sort pixel colours into regions, then follow a
 * tiny picture through to tiles, sub-meshes and materials, and finally load a real map. Fields a
 * test leaves alone keep their defaults, and several expected numbers depend on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"
#include "worldtools/StreetLineBuilder.h"
#include "worldtools/StreetMeshGenerator.h"

namespace {

class StreetTools : public testsupport::EngineTest {
  protected:
    // Sets only the mode. The default control points, widths and spacings stay in force, so
    // changing a default in the builder shifts expected values here.
    StreetLineBuilder* Builder(StreetLineBuilder::LineMode mode) {
        auto* b = engine::GameObject::Create("lines")->AddComponent<StreetLineBuilder>();
        b->mode = mode;
        return b;
    }
};

// The quads of a line mesh as (min, max) along z and across x, in build order.
struct Span {
    float z0, z1, x0, x1;
};
std::vector<Span> Quads(const engine::Mesh& m) {
    std::vector<Span> out;
    for (std::size_t q = 0; q + 3 < m.vertices.size(); q += 4) {
        // Starts with the limits reversed so that the first vertex replaces all four.
        Span s{1e9f, -1e9f, 1e9f, -1e9f};
        for (std::size_t k = q; k < q + 4; ++k) {
            s.z0 = std::min(s.z0, m.vertices[k].z);
            s.z1 = std::max(s.z1, m.vertices[k].z);
            s.x0 = std::min(s.x0, m.vertices[k].x);
            s.x1 = std::max(s.x1, m.vertices[k].x);
        }
        out.push_back(s);
    }
    return out;
}

void ExpectFacesUp(const engine::Mesh& m) {
    // Without this an empty list would pass, as the loop would have nothing to check.
    ASSERT_FALSE(m.normals.empty());
    for (const auto& n : m.normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
}

}  // namespace

TEST_F(StreetTools, SegmentQuadCornersAndTrianglesInOrder) {
    auto* b = Builder(StreetLineBuilder::LineMode::Straight);
    std::vector<glm::vec3> verts{{9, 9, 9}};  // one vertex already there: indices are relative to it
    std::vector<std::uint32_t> tris;
    std::vector<glm::vec2> uvs{{0, 0}};
    b->AddSegment({0, 0, 0}, {0, 0, 2}, verts, tris, uvs);  // width 1, side vector +x
    EXPECT_EQ(verts,
              (std::vector<glm::vec3>{{9, 9, 9}, {-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 0, 2}, {0.5f, 0, 2}}));
    // The quad's own pattern is 0 2 1, 2 3 1, moved up by the one vertex already present. This
    // winding gives a normal along +y: (0, 0, 2) x (1, 0, 0) = (0, 2, 0).
    EXPECT_EQ(tris, (std::vector<std::uint32_t>{1, 3, 2, 3, 4, 2}));
    EXPECT_EQ(uvs, (std::vector<glm::vec2>{{0, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST_F(StreetTools, ParallelSolidLinesAreCentredOnThePolyline) {
    auto* b = Builder(StreetLineBuilder::LineMode::Straight);
    b->lineCount = 2;
    b->width = 0.2f;
    b->controlPoints = {{0, 0, 0}, {0, 0, 5}, {0, 0, 8}};
    b->UpdateMesh();
    ASSERT_NE(b->mesh, nullptr);
    const auto q = Quads(*b->mesh);
    // Quads come line by line, so 0 and 1 belong to the first line and 2 and 3 to the second. The
    // lines lie 2 m apart, which puts their centres at -1 and +1.
    ASSERT_EQ(q.size(), 4u);  // two lines of two segments
    EXPECT_NEAR((q[0].x0 + q[0].x1) / 2, -1.0f, 1e-5f);
    EXPECT_NEAR((q[2].x0 + q[2].x1) / 2, 1.0f, 1e-5f);
    EXPECT_NEAR(q[0].x1 - q[0].x0, 0.2f, 1e-5f);
    EXPECT_NEAR(q[1].z0, 5.0f, 1e-5f);
    EXPECT_NEAR(q[1].z1, 8.0f, 1e-5f);
    ExpectFacesUp(*b->mesh);
    EXPECT_EQ(b->mesh->uv.size(), b->mesh->vertices.size());
    // The far corner of the first segment has v = 1 although the segment is 5 m long: the texture
    // is stretched over each segment, not repeated per metre.
    EXPECT_EQ(b->mesh->uv[3], glm::vec2(1, 1));
}

TEST_F(StreetTools, DashesAndStripesStartWhereTheyFit) {
    struct Case {
        StreetLineBuilder::LineMode mode;
        float length, gap;
        std::vector<float> starts;
    };
    // A piece is laid only if it fits whole on the 5 m line. With length 1 and gap 1 the piece at
    // 4 ends exactly at 5 and counts; with 0.2 and 0.5 the one at 4.9 would end at 5.1 and is left
    // out.
    const std::vector<Case> cases = {
        {StreetLineBuilder::LineMode::CrossSection, 1.0f, 1.0f, {0, 2, 4}},
        {StreetLineBuilder::LineMode::CrossSection, 1.5f, -3.0f, {0, 1.5f, 3.0f}},  // negative gap is 0
        {StreetLineBuilder::LineMode::CrossWalk, 0.2f, 0.5f, {0, 0.7f, 1.4f, 2.1f, 2.8f, 3.5f, 4.2f}},
        {StreetLineBuilder::LineMode::CrossWalk, 0.2f, 0.0f, {}},  // gap raised to 0.01: checked by count
    };
    for (const auto& c : cases) {
        auto* b = Builder(c.mode);
        // Dashes and stripes take their sizes from different fields, so both sets get the same
        // values and one loop serves either mode.
        b->segmentLength = b->crosswalkStripeWidth = c.length;
        b->segmentSpacing = b->crosswalkSpacing = c.gap;
        b->UpdateMesh();
        const auto q = Quads(*b->mesh);
        // An empty list stands for a case checked by count alone, not for a mesh without quads.
        if (c.starts.empty()) {
            EXPECT_EQ(q.size(),
                      23u);  // steps of 0.21 m: 22 * 0.21 + 0.2 = 4.82 fits, 23 * 0.21 + 0.2 = 5.03 does not
            continue;
        }
        ASSERT_EQ(q.size(), c.starts.size()) << static_cast<int>(c.mode) << " " << c.length;
        for (std::size_t i = 0; i < q.size(); ++i) {
            EXPECT_NEAR(q[i].z0, c.starts[i], 1e-4f);
            EXPECT_NEAR(q[i].z1, c.starts[i] + c.length, 1e-4f);
        }
        ExpectFacesUp(*b->mesh);
    }
}

TEST_F(StreetTools, StripesRunAcrossAndDashesBendWithThePolyline) {
    auto* zebra = Builder(StreetLineBuilder::LineMode::CrossWalk);
    zebra->UpdateMesh();
    const auto q = Quads(*zebra->mesh);
    ASSERT_FALSE(q.empty());
    EXPECT_NEAR(q[0].x0, -1.5f, 1e-5f);  // 3 m across, centred
    EXPECT_NEAR(q[0].x1, 1.5f, 1e-5f);

    // A dash along x: its side vector is -z, and the two lines sit at z = +1 and -1.
    auto* dashes = Builder(StreetLineBuilder::LineMode::CrossSection);
    dashes->controlPoints = {{0, 0, 0}, {4, 0, 0}};
    dashes->lineCount = 2;
    dashes->width = 0.1f;
    dashes->segmentSpacing = 1.0f;
    dashes->UpdateMesh();
    const auto d = Quads(*dashes->mesh);
    // Two lines with two dashes each, so quad 2 is the first dash of the second line. The first
    // line is offset by -1 along a side vector of -z, which puts it at z = +1.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_NEAR((d[0].z0 + d[0].z1) / 2, 1.0f, 1e-5f);
    EXPECT_NEAR((d[2].z0 + d[2].z1) / 2, -1.0f, 1e-5f);
    ExpectFacesUp(*dashes->mesh);
}

TEST_F(StreetTools, LineMeshGoesToTheFilterAndNeedsTwoPoints) {
    auto* b = Builder(StreetLineBuilder::LineMode::Straight);
    auto* slot = b->gameObject()->AddComponent<engine::MeshFilter>();
    b->meshFilter = slot;
    b->UpdateMesh();
    EXPECT_EQ(slot->sharedMesh, b->mesh);
    const auto before = b->mesh;
    // A single point gives no segment, so the builder must leave the earlier mesh in place instead
    // of replacing it with an empty one.
    b->controlPoints = {{0, 0, 0}};
    b->UpdateMesh();
    EXPECT_EQ(b->mesh, before);  // nothing rebuilt
}

TEST(StreetMeshRegions, ColourCodes) {
    struct Case {
        glm::vec4 colour;
        int region;
    };
    // Region 0 is white, 1 dark red, 2 black, and -1 no ground at all. Red has to exceed 0.45:
    // 0.46 counts and 0.45 does not. Alpha matters differently by colour: red still counts at 0.2,
    // while black at 0.5 is rejected.
    const Case cases[] = {
        {{1, 1, 1, 1}, 0},           {{0.5f, 0, 0, 1}, 1}, {{0.46f, 0, 0, 0.2f}, 1},
        {{0.45f, 0, 0, 1}, -1},      {{0, 0, 0, 1}, 2},    {{0, 0, 0, 0.5f}, -1},
        {{0.5f, 0.5f, 0.5f, 1}, -1}, {{1, 1, 1, 0}, -1},   {{128 / 255.0f, 0, 0, 1}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreetMeshGenerator::GetRegionIndex(c.colour), c.region)
            << c.colour.r << " " << c.colour.g << " " << c.colour.b << " " << c.colour.a;
}

TEST_F(StreetTools, MapPixelsBecomeTilesInThreeSubMeshes) {
    // Picture rows top to bottom: [street, border, none] over [sidewalk, street, street].
    auto map = std::make_shared<engine::Image>(3, 2);
    map->Set(0, 0, {255, 255, 255, 255});
    // 128 / 255 = 0.502 is above the red limit, so this is a border pixel. The grey one after it
    // matches no region.
    map->Set(1, 0, {128, 0, 0, 255});
    map->Set(2, 0, {120, 120, 120, 255});
    map->Set(0, 1, {0, 0, 0, 255});
    map->Set(1, 1, {255, 255, 255, 255});
    map->Set(2, 1, {255, 255, 255, 255});
    auto* obj = engine::GameObject::Create("ground");
    auto* gen = obj->AddComponent<StreetMeshGenerator>();
    gen->mapTexture = map;
    gen->tileSize = 2.0f;
    // The order street, border, sidewalk must match the sub-mesh numbers 0, 1 and 2, since the
    // renderer pairs materials with sub-meshes by position.
    const std::vector materials{engine::Material::Create("Lit", "Asphalt"),
                                engine::Material::Create("Lit", "Kerb"),
                                engine::Material::Create("Lit", "Paving")};
    gen->streetMaterial = materials[0];
    gen->borderMaterial = materials[1];
    gen->sidewalkMaterial = materials[2];
    Frames(1);  // built when it starts
    ASSERT_NE(gen->mesh, nullptr);
    const engine::Mesh& m = *gen->mesh;
    ASSERT_EQ(m.SubMeshCount(), 3);
    // Six indices per tile, and three of the six pixels are street. The grey pixel yields no tile,
    // leaving five in all.
    EXPECT_EQ(m.GetTriangles(0).size(), 3u * 6u);
    EXPECT_EQ(m.GetTriangles(1).size(), 6u);
    EXPECT_EQ(m.GetTriangles(2).size(), 6u);
    EXPECT_EQ(m.vertices.size(), 5u * 4u);  // tiles share no vertices
    ExpectFacesUp(m);
    // The border pixel is in the top picture row: the northern tile row, z 2..4, x 2..4.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto i : m.GetTriangles(1)) {
        lo = glm::min(lo, m.vertices[i]);
        hi = glm::max(hi, m.vertices[i]);
    }
    EXPECT_EQ(lo, glm::vec3(2, 0, 2));
    EXPECT_EQ(hi, glm::vec3(4, 0, 4));
    // The top right pixel has no tile, yet the corner is still 3 * 2 = 6 by 2 * 2 = 4, because
    // other tiles reach x 6 and z 4.
    EXPECT_EQ(m.bounds.max(), glm::vec3(6, 0, 4));
    // The test never added a filter or a renderer, so the generator has to supply both.
    auto* filter = obj->GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->sharedMesh, gen->mesh);
    ASSERT_NE(obj->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_EQ(obj->GetComponent<engine::MeshRenderer>()->sharedMaterials(), materials);
}

TEST_F(StreetTools, CityMapLoadsAndHoldsEveryKindOfGround) {
    auto* gen = engine::GameObject::Create("ground")->AddComponent<StreetMeshGenerator>();
    ASSERT_TRUE(gen->LoadMap("Maps/CityStreets.png"));
    std::set<int> seen;
    const engine::Image& map = *gen->mapTexture;
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            seen.insert(StreetMeshGenerator::GetRegionIndex(glm::vec4(map.At(x, y)) / 255.0f));
    // An exact match: each region occurs somewhere in the map, along with pixels that are no
    // ground.
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2}));

    // Capturing starts after the good load, so the message can only come from the failing ones.
    engine::LogCapture log;
    const auto kept = gen->mapTexture;
    EXPECT_FALSE(gen->LoadMap("Maps/NoSuchMap.png"));
    EXPECT_FALSE(gen->LoadMap("../outside.png"));
    // A failed load, whether the file is absent or the path leads out of the folder, must leave
    // the previous map in use.
    EXPECT_EQ(gen->mapTexture, kept);
    EXPECT_TRUE(log.ContainsSubstring("[StreetMeshGenerator] Cannot read the map"));
}
