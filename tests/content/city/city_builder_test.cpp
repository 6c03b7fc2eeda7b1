// The built city: its blocks and buildings, colliders and layers of what cars drive on, the wall
// round it, and the same city through the scene's build steps.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <glm/gtc/epsilon.hpp>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "content/city/CityModels.h"
#include "content/city/CitySignAtlas.h"
#include "content/city/CityViewScene.h"
#include "content/city/city_builder.h"
#include "content/game_content.h"
#include "platform/object/scene_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "worldtools/BuildingSpawnerV2.h"
#include "worldtools/CableMaker.h"
#include "worldtools/PrefabPlacer.h"

using namespace engine;
using content::CityBlock;
using content::CityBuilding;
using content::CityLayout;

namespace {

bool IsUnder(const GameObject* o, const char* name) {
    for (const Transform* t = o->transform(); t; t = t->parent())
        if (t->gameObject()->name() == name) return true;
    return false;
}

class CityBuilderTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        root = content::BuildCity({});
        ASSERT_NE(root, nullptr);
        L = content::CityLayoutOf(root);
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override { RenderSettings::Reset(); }

    // What a ray straight down from high above p meets first.
    RaycastHit Down(glm::vec2 p) {
        RaycastHit hit;
        Physics::Raycast({p.x, 60.0f, p.y}, {0, -1, 0}, hit, 100.0f);
        return hit;
    }

    GameObject* root = nullptr;
    const CityLayout* L = nullptr;
};

// The garage stage needs a clear forecourt that a camera on the boulevard can see into: no building
// stands on it or between it and the street.
TEST_F(CityBuilderTest, TheGarageForecourtIsOpenToTheBoulevard) {
    engine::Transform* stage = content::GarageStageOf(root);
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(L->GarageBlock(), nullptr);
    const glm::vec3 p = stage->position();
    const float southKerb = L->GarageBlock()->rect.min.y;
    const glm::vec3 centre{p.x, 3.0f, (p.z + southKerb) * 0.5f};
    const glm::vec3 half{4.0f, 2.5f, (p.z - southKerb) * 0.5f + 3.0f};
    for (Collider* c : Physics::OverlapBox(centre, half))
        EXPECT_EQ(c->gameObject()->GetComponentInParent<content::CityBuilding>(), nullptr)
            << c->gameObject()->name();
    // Facing the street: the stage's forward points south, out of the block.
    EXPECT_LT(stage->forward().z, -0.99f);
}

TEST_F(CityBuilderTest, EveryBuildingBlockIsFilledWithTwoToFiveStoreyBuildingsWithColliders) {
    int filled = 0;
    for (BuildingSpawnerV2* s : root->GetComponentsInChildren<BuildingSpawnerV2>()) {
        // Four rows round a 32 m building line: three or more on each long side. The garage block
        // has three shorter rows round its forecourt.
        const bool garage =
            L->GarageBlock() && s->gameObject()->name() == "Block " + std::to_string(L->GarageBlock()->ix) +
                                                               "," + std::to_string(L->GarageBlock()->iz);
        // A station lot keeps only the north row: three or more along it.
        const CityBlock* blk = L->BlockAt(s->gameObject()->name()[6] - '0', s->gameObject()->name()[8] - '0');
        const bool station =
            blk && (blk->kind == CityBlock::Kind::GasStation || blk->kind == CityBlock::Kind::RepairGarage);
        EXPECT_GE(s->spawnedBuildings.size(), station ? 3u : garage ? 4u : 8u) << s->gameObject()->name();
        if (!s->spawnedBuildings.empty()) ++filled;
    }
    EXPECT_GE(filled, 36);
    int buildingBlocks = 0;
    for (const CityBlock& b : L->blocks)
        buildingBlocks += b.kind == CityBlock::Kind::Buildings || b.kind == CityBlock::Kind::Garage ||
                          b.kind == CityBlock::Kind::GasStation || b.kind == CityBlock::Kind::RepairGarage;
    EXPECT_EQ(filled, buildingBlocks);

    const auto buildings = root->GetComponentsInChildren<CityBuilding>();  // active: placed copies only
    EXPECT_GE(buildings.size(), 36u * 8u);
    std::set<int> storeys;
    for (CityBuilding* b : buildings) {
        EXPECT_GE(b->storeys, 2);
        EXPECT_LE(b->storeys, 5);
        storeys.insert(b->storeys);
        auto* box = b->gameObject()->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << b->gameObject()->name();
        const Bounds w = box->bounds();
        EXPECT_NEAR(w.size().y, content::kGroundFloorHeight + content::kStoreyHeight * float(b->storeys - 1),
                    1e-3f);
        // Stands on its pavement, inside its block.
        const glm::vec2 c(w.center.x, w.center.z);
        bool inBlock = false;
        for (const CityBlock& blk : L->blocks) inBlock |= blk.rect.Contains(c);
        EXPECT_TRUE(inBlock) << b->gameObject()->name();
    }
    EXPECT_EQ(storeys.size(), 4u);  // every height from two to five storeys is seen
}

// Every shop board shows one whole atlas cell, on the building's street side, readable from the
// street: the word's left edge on the viewer's left and its top up.
TEST_F(CityBuilderTest, ShopSignsFaceTheStreetAndShowOneWholeCellTheRightWayRound) {
    const glm::vec2 white = content::CitySignAtlas::WhiteUv();
    const auto buildings = root->GetComponentsInChildren<CityBuilding>();
    ASSERT_FALSE(buildings.empty());
    std::set<int> cells;
    for (CityBuilding* b : buildings) {
        SCOPED_TRACE(b->gameObject()->name());
        auto* r = b->gameObject()->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->sharedMaterial(), nullptr);
        EXPECT_EQ(r->sharedMaterial()->mainTexture(), content::CitySignAtlas::Shared().texture());
        ASSERT_NE(r->mesh(), nullptr);
        const Mesh& mesh = *r->mesh();
        ASSERT_EQ(mesh.uv.size(), mesh.vertices.size());
        const glm::mat4 m = b->transform()->localToWorldMatrix();
        const Bounds box = b->GetComponent<BoxCollider>()->bounds();
        int signs = 0;
        for (std::size_t i = 0; i + 4 <= mesh.vertices.size(); ++i) {
            if (mesh.uv[i] == white) continue;
            // A lettered face: four corners in a row, spanning one cell exactly.
            glm::vec2 lo = mesh.uv[i], hi = mesh.uv[i];
            glm::vec3 centre(0.0f);
            for (std::size_t k = i; k < i + 4; ++k) {
                lo = glm::min(lo, mesh.uv[k]);
                hi = glm::max(hi, mesh.uv[k]);
                centre += glm::vec3(m * glm::vec4(mesh.vertices[k], 1.0f)) * 0.25f;
            }
            int cell = -1;
            for (int c = 0; c < content::CitySignAtlas::CellCount(); ++c) {
                const glm::vec4 uv = content::CitySignAtlas::CellUv(c);
                if (glm::all(glm::epsilonEqual(glm::vec4(lo, hi), uv, 1e-5f))) cell = c;
            }
            ASSERT_GE(cell, 0) << "uvs " << lo.x << "," << lo.y << " .. " << hi.x << "," << hi.y;
            cells.insert(cell);
            const glm::vec3 n = glm::normalize(glm::mat3(m) * mesh.normals[i]);
            EXPECT_NEAR(n.y, 0.0f, 1e-4f);
            // On the building's face, looking out over the pavement onto the carriageway.
            EXPECT_TRUE(box.Contains(centre - n * 0.5f));
            EXPECT_FALSE(box.Contains(centre + n * 0.5f));
            const glm::vec3 out = centre + n * (L->pavementWidth + 1.0f);
            EXPECT_TRUE(L->OnCarriageway({out.x, out.z})) << out.x << "," << out.z;
            // Seen from the street (looking along -n, x right of z), u grows to the right, v upwards.
            const glm::vec3 right = glm::cross(n, glm::vec3(0, 1, 0));
            glm::vec3 du(0.0f), dv(0.0f);
            for (std::size_t k = i; k < i + 4; ++k) {
                const glm::vec3 p = glm::vec3(m * glm::vec4(mesh.vertices[k], 1.0f)) - centre;
                du += p * (mesh.uv[k].x > (lo.x + hi.x) * 0.5f ? 1.0f : -1.0f);
                dv += p * (mesh.uv[k].y > (lo.y + hi.y) * 0.5f ? 1.0f : -1.0f);
            }
            EXPECT_GT(glm::dot(glm::normalize(du), right), 0.99f);
            EXPECT_GT(glm::normalize(dv).y, 0.99f);
            ++signs;
            i += 3;
        }
        EXPECT_GE(signs, 1);
    }
    // The shops vary: most words on most board colours somewhere in town.
    EXPECT_GE(cells.size(), 20u);
}

TEST_F(CityBuilderTest, StreetsAreDrivableOnTheirLayersAndNoBuildingStandsOnThem) {
    const int asphalt = Layers::Default;
    int samples = 0;
    for (const content::CityStreet& st : L->streets) {
        // The boulevards' centre is their planted strip: sample their carriageways instead.
        std::vector<float> lines{st.centre};
        if (st.boulevard) lines = {st.centre - st.width * 0.3f, st.centre + st.width * 0.3f};
        for (float across : lines) {
            const glm::vec2 a = st.northSouth ? glm::vec2(across, st.from.y) : glm::vec2(st.from.x, across);
            const glm::vec2 b = st.northSouth ? glm::vec2(across, st.to.y) : glm::vec2(st.to.x, across);
            const float len = glm::length(b - a);
            for (float d = 0.5f; d < len; d += 2.0f) {
                const glm::vec2 p = a + (b - a) * (d / len);
                const RaycastHit hit = Down(p);
                ASSERT_NE(hit.collider, nullptr) << p.x << "," << p.y;
                GameObject* o = hit.collider->gameObject();
                ++samples;
                if (o->name() == content::kCityCrossingsName) {
                    EXPECT_EQ(o->layer(), Layers::Crosswalk);
                    EXPECT_NEAR(hit.point.y, 0.03f, 1e-3f);
                } else {
                    ASSERT_EQ(o->name(), content::kCityStreetsName)
                        << "hit " << o->name() << " at " << p.x << "," << p.y;
                    EXPECT_EQ(o->layer(), asphalt);
                    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
                }
            }
        }
    }
    EXPECT_GT(samples, 1000);
    // The square's ring is asphalt too; its island is planted ground.
    const CityBlock* sq = L->SquareBlock();
    ASSERT_NE(sq, nullptr);
    const glm::vec2 c = sq->rect.Centre();
    const RaycastHit ring = Down(c + glm::vec2(0.0f, (L->squareIslandRadius + L->blockSize * 0.5f) * 0.5f));
    ASSERT_NE(ring.collider, nullptr);
    EXPECT_EQ(ring.collider->gameObject()->name(), content::kCityStreetsName);
    const RaycastHit island = Down(c + glm::vec2(L->squareIslandRadius - 1.5f, 0.0f));
    ASSERT_NE(island.collider, nullptr);
    EXPECT_EQ(island.collider->gameObject()->layer(), Layers::Grass);
}

TEST_F(CityBuilderTest, EveryApproachOfEveryIntersectionHasAZebraCrossing) {
    int crossings = 0;
    for (const content::CityIntersection& x : L->intersections) {
        const content::CityStreet& ns = L->NorthSouth(x.northSouth);
        const content::CityStreet& ew = L->EastWest(x.eastWest);
        // 5 m beyond the intersection's edge: the middle of the crossing.
        const float offNS = ew.width * 0.5f + 5.0f, offEW = ns.width * 0.5f + 5.0f;
        struct {
            bool exists;
            glm::vec2 p;
        } approaches[] = {{x.eastWest < L->blocksZ, x.centre + glm::vec2(0, offNS)},
                          {x.eastWest > 0, x.centre - glm::vec2(0, offNS)},
                          {x.northSouth < L->blocksX, x.centre + glm::vec2(offEW, 0)},
                          {x.northSouth > 0, x.centre - glm::vec2(offEW, 0)}};
        for (const auto& a : approaches) {
            if (!a.exists) continue;
            const RaycastHit hit = Down(a.p);
            ASSERT_NE(hit.collider, nullptr);
            EXPECT_EQ(hit.collider->gameObject()->layer(), Layers::Crosswalk) << a.p.x << "," << a.p.y;
            ++crossings;
        }
    }
    // 8 x 8 intersections: 4 approaches each, less the ones leading out of the grid.
    EXPECT_EQ(crossings, 64 * 4 - 4 * 8);
}

// The flat ground's triangles by colour (one colour per surface), counted and summed by area, over
// every tile under "Ground"; each tile's renderer bounds must hold its triangles, or culling would
// drop a tile that is in view.
struct GroundSums {
    std::map<std::tuple<float, float, float>, std::pair<std::size_t, double>> byColour;
    int tiles = 0;
    glm::vec2 largest{0.0f};
};

GroundSums SumGround(GameObject* city) {
    GroundSums g;
    Transform* ground = city->transform()->Find(content::kCityGroundName);
    EXPECT_NE(ground, nullptr);
    if (!ground) return g;
    for (MeshRenderer* r : ground->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
        ++g.tiles;
        const Mesh& m = *r->mesh();
        Bounds b = r->bounds();
        b.Expand(1e-3f);  // centre and extents in floats: a corner on a face may round out by an ulp
        g.largest = glm::max(g.largest, glm::vec2(b.size().x, b.size().z));
        std::size_t outside = 0;
        for (std::uint32_t idx : m.GetTriangles(0)) outside += !b.Contains(m.vertices[idx]);
        EXPECT_EQ(outside, 0u) << r->gameObject()->name();
        const auto& idx = m.GetTriangles(0);
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 a = m.vertices[idx[t]], b2 = m.vertices[idx[t + 1]], c = m.vertices[idx[t + 2]];
            const glm::vec4 col = m.colors[idx[t]];
            auto& e = g.byColour[{col.r, col.g, col.b}];
            ++e.first;
            e.second += 0.5 * double(glm::length(glm::cross(b2 - a, c - a)));
        }
    }
    return g;
}

TEST_F(CityBuilderTest, TheGroundIsCutIntoTilesThatKeepEveryTriangleOnce) {
    const GroundSums tiled = SumGround(root);
    // The shipped plan: 4 x 4 tiles of about two blocks, a little over 100 m.
    EXPECT_EQ(tiled.tiles, 16);
    const glm::vec2 tile = content::GroundTile(*L);
    EXPECT_NEAR(tile.x, L->size.x / 4.0f, 1e-3f);
    EXPECT_GT(tile.x, 90.0f);
    EXPECT_LT(tile.x, 120.0f);
    // Long pieces (a kerb along a block side, a piece of the strip along the wall, one street to the
    // next) poke out of their tile, by at most two thirds of their length on either side: the
    // pavement strips along the wall are laid in such pieces, not whole.
    const float pitch = L->blockSize + L->streetWidth;
    EXPECT_LT(tiled.largest.x, tile.x + 1.34f * pitch);
    EXPECT_LT(tiled.largest.y, tile.y + 1.34f * pitch);

    content::CityOptions whole;
    whole.groundTile = 1e6f;
    GameObject* single = content::BuildCity(whole);
    const GroundSums one = SumGround(single);
    EXPECT_EQ(one.tiles, 1);
    ASSERT_EQ(tiled.byColour.size(), one.byColour.size());
    EXPECT_GE(one.byColour.size(), 8u);  // asphalt, paving, pavement, kerb, grass, paint, crossing, jube
    std::size_t all = 0;
    for (const auto& [colour, sums] : one.byColour) {
        ASSERT_TRUE(tiled.byColour.count(colour));
        const auto& cut = tiled.byColour.at(colour);
        EXPECT_EQ(cut.first, sums.first) << std::get<0>(colour) << "," << std::get<1>(colour);
        EXPECT_NEAR(cut.second, sums.second, 1e-6 * sums.second);
        all += sums.first;
    }
    // The streets alone are a quad per 2 m map pixel.
    EXPECT_GT(all, 80000u);
    Object::DestroyImmediate(single);

    // Zebra stripes lie on the crossing slabs, above the lane paint: paint-coloured ground higher
    // than a slab's top.
    int stripes = 0;
    for (MeshRenderer* r : root->transform()
                               ->Find(content::kCityGroundName)
                               ->gameObject()
                               ->GetComponentsInChildren<MeshRenderer>()) {
        const Mesh& m = *r->mesh();
        for (std::size_t v = 0; v < m.vertices.size(); ++v)
            stripes += m.vertices[v].y > 0.035f && m.vertices[v].y < 0.05f && m.colors[v].r > 0.92f;
    }
    EXPECT_GT(stripes, (64 * 4 - 4 * 8) * 4 * 4);
}

TEST_F(CityBuilderTest, TheWallClosesTheCityInEveryDirectionAndEveryPieceHasACollider) {
    GameObject* wall = GameObject::Find(content::kCityWallName);
    ASSERT_NE(wall, nullptr);
    ASSERT_GT(wall->transform()->childCount(), 100);
    for (int i = 0; i < wall->transform()->childCount(); ++i)
        EXPECT_NE(wall->transform()->GetChild(i)->gameObject()->GetComponent<Collider>(), nullptr);
    const glm::vec3 centre(L->size.x * 0.5f, 1.5f, L->size.y * 0.5f);
    for (int k = 0; k < 24; ++k) {
        const float a = 6.2831853f * (float(k) + 0.37f) / 24.0f;
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        // Walk through whatever stands in the way until the wall or open country.
        glm::vec3 from = centre;
        bool wallHit = false;
        for (int step = 0; step < 200; ++step) {
            RaycastHit hit;
            if (!Physics::Raycast(from, dir, hit, 2000.0f)) break;
            if (IsUnder(hit.collider->gameObject(), content::kCityWallName)) {
                wallHit = true;
                break;
            }
            from = hit.point + dir * 0.05f;
        }
        EXPECT_TRUE(wallHit) << "no wall towards " << dir.x << "," << dir.z;
    }
}

TEST_F(CityBuilderTest, TheSameSeedBuildsTheSameCityAndAnotherSeedAnother) {
    auto names = [](GameObject* r) {
        std::string all;
        for (CityBuilding* b : r->GetComponentsInChildren<CityBuilding>()) {
            const glm::vec3 p = b->transform()->position();
            all +=
                b->gameObject()->name() + std::to_string(int(p.x * 10)) + std::to_string(int(p.z * 10)) + ";";
        }
        return all;
    };
    const std::string first = names(root);
    Object::DestroyImmediate(root);
    EXPECT_EQ(names(content::BuildCity({})), first);
    content::CityOptions other;
    other.seed = 5;
    EXPECT_NE(names(content::BuildCity(other)), first);
}

// A plan without a square or a mosque, on a small grid: every block gets buildings, every street
// stays clear, and nothing is built for the parts the plan leaves out.
TEST(CityBuilderSmallPlanTest, APlanWithoutSquareOrMosqueBuildsJustItsBlocks) {
    engine::Engine e;
    auto plan =
        CityLayout::FromJson(nlohmann::json::parse(R"({"blocks": [2, 3], "square": null, "mosque": null,
                                                                 "boulevards": []})"));
    ASSERT_TRUE(plan.has_value());
    content::CityOptions options;
    options.layout = std::make_shared<const CityLayout>(*plan);
    GameObject* root = content::BuildCity(options);
    ASSERT_NE(root, nullptr);
    const auto spawners = root->GetComponentsInChildren<BuildingSpawnerV2>();
    ASSERT_EQ(spawners.size(), 6u);
    for (BuildingSpawnerV2* s : spawners) EXPECT_GE(s->spawnedBuildings.size(), 8u);
    EXPECT_EQ(GameObject::Find("Square"), nullptr);
    EXPECT_EQ(GameObject::Find("Mosque"), nullptr);
    EXPECT_TRUE(root->GetComponentsInChildren<PrefabPlacer>().empty());  // no boulevard, no square: no rows
    RaycastHit hit;
    const content::CityStreet& st = plan->NorthSouth(1);
    ASSERT_TRUE(
        Physics::Raycast({st.centre, 50.0f, plan->BlockAt(0, 1)->rect.Centre().y}, {0, -1, 0}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject()->name(), content::kCityStreetsName);
}

class CityViewSceneTest : public testsupport::EngineTest {
  protected:
    void TearDown() override { RenderSettings::Reset(); }
};

// Through the scene steps the block rows are filled while the scene is still being built, so the
// buildings must not lean on the physics world; the draws stay few thanks to the shared meshes.
TEST_F(CityViewSceneTest, LoadsTheCityWithACameraAndFewDrawCalls) {
    auto device = RenderDevice::CreateNull();
    engine.AddSystem(&device->system());
    content::RegisterGameContent();
    EXPECT_TRUE(SceneManager::IsRegistered(content::kCityStreetScene));
    EXPECT_TRUE(SceneManager::IsRegistered(content::kCityShopsScene));
    SceneManager::LoadScene(content::kCityViewScene);
    Frames(2);
    GameObject* city = GameObject::Find(content::kCityRootName);
    ASSERT_NE(city, nullptr);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_TRUE(RenderSettings::fog);
    const auto buildings = city->GetComponentsInChildren<CityBuilding>();
    EXPECT_GE(buildings.size(), 36u * 8u);
    // No two buildings of a block overlap (the corner rule keeps the side rows apart).
    for (BuildingSpawnerV2* s : city->GetComponentsInChildren<BuildingSpawnerV2>()) {
        std::vector<Bounds> boxes;
        for (auto& b : s->spawnedBuildings) boxes.push_back(b->GetComponent<BoxCollider>()->bounds());
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const glm::vec3 lo = glm::max(boxes[i].min(), boxes[j].min());
                const glm::vec3 hi = glm::min(boxes[i].max(), boxes[j].max());
                const bool overlap = hi.x - lo.x > 0.05f && hi.z - lo.z > 0.05f;
                EXPECT_FALSE(overlap) << s->gameObject()->name() << " buildings " << i << " and " << j;
            }
    }
    // Every lamp row hangs its wires: one maker per row, at least two posts each.
    const auto makers = city->GetComponentsInChildren<CableMaker>();
    EXPECT_GE(makers.size(), 20u);
    for (CableMaker* m : makers) {
        EXPECT_GE(m->gameObject()->GetComponentInChildren<PrefabPlacer>()->placedObjects.size(), 2u);
        EXPECT_FALSE(m->allCablePoints.empty());
        // Baked once into a mesh on the overhang layer, not lines turned to every camera.
        ASSERT_NE(m->bakedMesh(), nullptr);
        EXPECT_EQ(m->bakeCount(), 1);
        EXPECT_TRUE(m->gameObject()->GetComponentsInChildren<LineRenderer>(true).empty());
        EXPECT_EQ(m->gameObject()->layer(), content::OverhangLayer());
    }
    const RenderStats& stats = device->system().stats();
    EXPECT_GT(stats.visibleRenderers, 500);
    // Awnings, balconies and tree crowns are drawn apart from their buildings (one more draw per
    // building template and one for the crowns), so the follow camera can leave out those in its way.
    // The overview sees the whole town, all 16 ground tiles and the 8 pieces of the outskirts among it.
    EXPECT_LT(stats.drawCalls, 170) << "draw calls";
    engine.RemoveSystem(&device->system());
}

}  // namespace
