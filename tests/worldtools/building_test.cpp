/*
 * Runs three block fillers on small box templates and checks where the buildings land, which way
 * they face and which template was picked. The expected positions are worked out by hand from the
 * default 10 m by 10 m block unless a test sets its own area. Spawned lists are read in placement
 * order, so an index stands for a given corner, side or middle spot. Where overlaps matter, the
 * templates' layer and the spawner's mask have to match, or a taken place is not noticed. Spawning
 * again replaces the earlier buildings, which lets one test try several settings in a row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/random.h"
#include "platform/render/mesh_renderer.h"
#include "support/engine_fixture.h"
#include "support/expect_vec.h"
#include "worldtools/BuildingSpawner.h"
#include "worldtools/BuildingSpawner2.h"
#include "worldtools/BuildingSpawnerV2.h"

namespace {

constexpr float kTol = 1e-4f;

// A layer index, not a mask: the spawners are given 1 << 5.
constexpr int kBuildingLayer = 5;

class Blocks : public testsupport::EngineTest {
  protected:
    // A building template of the given footprint, parked far below the block.
    engine::GameObject* Building(const char* name, glm::vec3 size) {
        auto* b = engine::GameObject::Create(name);
        b->SetLayer(kBuildingLayer);
        b->AddComponent<engine::BoxCollider>()->SetSize(size);
        // Templates are live objects with colliders on the checked layer. Left at the origin, they
        // could be taken for buildings already standing on the block.
        b->transform()->SetPosition({0, -100, 0});
        return b;
    }
    // Positions are local to the parent block, so they read the same wherever the block stands.
    static std::vector<glm::vec3> Positions(const std::vector<engine::Ref<engine::GameObject>>& list) {
        std::vector<glm::vec3> out;
        for (auto& o : list) out.push_back(o->transform()->localPosition());
        return out;
    }
};

using testsupport::ExpectVec;

}  // namespace

TEST_F(Blocks, FirstSpawnerCornersSidesAndMiddle) {
    auto* block = engine::GameObject::Create("Block");
    // Away from the origin, so that local and world positions differ and a mix-up of the two would
    // show.
    block->transform()->SetPosition({20, 0, 30});
    auto* s = block->AddComponent<BuildingSpawner>();
    s->buildings = {Building("A", glm::vec3(1)), Building("B", glm::vec3(1))};
    s->buildingsCenter = {Building("C", glm::vec3(1))};
    s->seed = 42;
    s->SpawnBuildings();
    // 4 corners, 4 sides of 4 (offsets 0, 2, 4, 6 of a 6 m run), one middle spot.
    ASSERT_EQ(s->spawnedBuildings.size(), 21u);
    const auto pos = Positions(s->spawnedBuildings);
    // Half of the 10 m block gives the 5 m corner offsets, and a corner building faces outwards
    // along the diagonal.
    ExpectVec(pos[0], {-5, 0, -5});
    ExpectVec(s->spawnedBuildings[0]->transform()->forward(), glm::normalize(glm::vec3(-1, 0, -1)));
    ExpectVec(pos[2], {5, 0, 5});
    // Corners take indices 0 to 3, the left side 4 to 7, the bottom side 16 to 19 and the middle
    // 20. The left side runs -3, -1, 1, 3 and the bottom side goes the other way, 3 down to -3.
    for (int i = 0; i < 4; ++i) {
        ExpectVec(pos[4 + i], {-5, 0, -3.0f + 2.0f * i});  // left side, moving +z
        ExpectVec(s->spawnedBuildings[4 + i]->transform()->forward(), {-1, 0, 0});
        ExpectVec(pos[16 + i], {3.0f - 2.0f * i, 0, -5});  // bottom side, moving -x
    }
    ExpectVec(pos[20], {-1, 0, -1});
    EXPECT_EQ(s->spawnedBuildings[20]->name(), "C");
    EXPECT_EQ(s->spawnedBuildings[20]->transform()->rotation(), glm::quat(1, 0, 0, 0));
    ExpectVec(s->spawnedBuildings[20]->transform()->position(), {19, 0, 29});  // local to the block

    // The seed fixes the choice of templates.
    std::vector<std::string> names;
    for (auto& b : s->spawnedBuildings) names.push_back(b->name());
    // Both templates must turn up, otherwise the comparison of names after the second run would
    // prove little.
    EXPECT_NE(std::count(names.begin(), names.end(), "A"), 0);
    EXPECT_NE(std::count(names.begin(), names.end(), "B"), 0);
    // The flag works as a button: OnValidate spawns once and sets it back to false. The seed is
    // still 42, so the same names must come out in the same order.
    s->autoSpawn = true;
    s->OnValidate();
    EXPECT_FALSE(s->autoSpawn);
    ASSERT_EQ(s->spawnedBuildings.size(), 21u);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(s->spawnedBuildings[i]->name(), names[i]);
    // Still 21 children and not 42, so the second run removed the first one's buildings.
    EXPECT_EQ(block->transform()->childCount(), 21);
}

TEST_F(Blocks, FirstSpawnerCopesWithMissingListsAndBadSteps) {
    auto* s = engine::GameObject::Create("Block")->AddComponent<BuildingSpawner>();
    s->SpawnBuildings();
    EXPECT_TRUE(s->spawnedBuildings.empty());
    s->buildingsCenter = {Building("C", glm::vec3(1))};
    // The middle spots start 4 m in from the edge and are 4 m apart. Half of 20 less 4 gives x
    // from -6 to 6, four spots, and half of 12 less 4 gives z from -2 to 2, two spots.
    s->areaSize = {20, 12};
    s->SpawnBuildings();  // only the middle can be filled: x -6, -2, 2, 6 by z -2, 2
    EXPECT_EQ(s->spawnedBuildings.size(), 8u);

    engine::LogCapture log;
    s->buildings = {Building("A", glm::vec3(1))};
    // Neither a zero nor a negative step would ever reach the end of its run. Each is reported
    // once and its run skipped, which leaves the four corners.
    s->borderSpacing = 0.0f;
    s->centerSpacing = -1.0f;
    s->SpawnBuildings();  // corners only, and no endless loop
    EXPECT_EQ(s->spawnedBuildings.size(), 4u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST_F(Blocks, SecondSpawnerPacksWidestFirstAndStepsPastTakenPlaces) {
    auto* block = engine::GameObject::Create("Block");
    auto* s = block->AddComponent<BuildingSpawner2>();
    s->buildingLayer = 1 << kBuildingLayer;
    // Listed narrow first on purpose, so the widest-first order has to come from the spawner.
    s->buildingPrefabs = {Building("Narrow", {1.5f, 3, 1}), Building("Wide", {4, 3, 3.9f})};
    EXPECT_NEAR(s->GetPrefabWidth(s->buildingPrefabs[1].get()), 4.0f, kTol);
    s->SpawnBuildings();
    // Bottom and top edges: two wide ones each (1 m is left, too little for the narrow one). The left
    // edge's corners are both taken, so it stays empty. On the right edge the wide one steps 0.2 m at
    // a time until it clears the deep bottom building (z -3.05), then two narrow ones fill the rest.
    ASSERT_EQ(s->spawnedBuildings.size(), 7u);
    const auto pos = Positions(s->spawnedBuildings);
    // A 4 m building starting at -5 has its centre at -3 and ends at -1. After the 0.5 m gap the
    // next one has its centre at 1.5 and ends at 3.5.
    ExpectVec(pos[0], {-3, 0, -5});
    ExpectVec(pos[1], {1.5f, 0, -5});
    ExpectVec(pos[2], {-3, 0, 5});
    ExpectVec(pos[3], {1.5f, 0, 5});
    // The building is 3.9 m deep, so with its centre at z -1.2 it reaches back to -3.15 and still
    // cuts into the bottom one. One step on, at -1, it reaches only -2.95 and fits.
    ExpectVec(pos[4], {5, 0, -1});
    // The wide one ends at z 1. With the 0.5 m gap, a 1.5 m building runs from 1.5 to 3 and the
    // last from 3.5 to 5, exactly the end of the edge.
    ExpectVec(pos[5], {5, 0, 2.25f});
    ExpectVec(pos[6], {5, 0, 4.25f});
    const char* names[] = {"Wide", "Wide", "Wide", "Wide", "Wide", "Narrow", "Narrow"};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(s->spawnedBuildings[i]->name(), names[i]);
        EXPECT_EQ(s->spawnedBuildings[i]->transform()->parent(), block->transform());
        // Unlike the other two spawners, this one leaves its edge buildings unturned.
        EXPECT_EQ(s->spawnedBuildings[i]->transform()->rotation(), glm::quat(1, 0, 0, 0));
    }
}

TEST_F(Blocks, SecondSpawnerTakesTemplatesWithoutCollidersAsOneMetreWide) {
    auto* s = engine::GameObject::Create("Block")->AddComponent<BuildingSpawner2>();
    s->buildingLayer = 1 << kBuildingLayer;
    auto* bare = engine::GameObject::Create("Bare");
    bare->SetLayer(kBuildingLayer);
    s->buildingPrefabs = {bare};
    EXPECT_EQ(s->GetPrefabWidth(bare), 1.0f);
    s->SpawnBuildings();
    // 1 m wide, 0.5 m apart, and nothing they could overlap: all four edges are filled.
    EXPECT_EQ(s->spawnedBuildings.size(), 4u * 7u);
}

TEST_F(Blocks, ThirdSpawnerLaysSidesEdgeToEdgeAndRefusesTakenSpots) {
    auto* block = engine::GameObject::Create("Block");
    auto* s = block->AddComponent<BuildingSpawnerV2>();
    s->CheckLayer = 1 << kBuildingLayer;
    s->edgePrefabs = {Building("Row", {3, 3, 1})};
    s->SpawnBuildingsWithSeed(5);
    // Sizes are cached by template pointer, so the lookup needs the very object that was put in
    // the list.
    ExpectVec(s->footprintCache.at(s->edgePrefabs[0].get()), {3, 3, 1});
    // Up and down: at -3.5 and 0.5 each (8 m used, 2 m left). The left side refuses the spot at
    // z = -3.5 that the down side's first building already covers; the right side has room for both.
    ASSERT_EQ(s->spawnedBuildings.size(), 7u);
    const auto pos = Positions(s->spawnedBuildings);
    // A 3 m building covers -5 to -2 and, after a 1 m gap, the next covers -1 to 2. A third would
    // end at 6, past the edge at 5.
    ExpectVec(pos[0], {-3.5f, 0, 5});
    ExpectVec(pos[1], {0.5f, 0, 5});
    ExpectVec(pos[2], {-3.5f, 0, -5});
    ExpectVec(pos[4], {-5, 0, 0.5f});
    ExpectVec(pos[5], {5, 0, -3.5f});
    // Indices 0 and 1 are the up side, 2 and 3 down, 4 left, 5 and 6 right. Buildings face away
    // from the block.
    ExpectVec(s->spawnedBuildings[0]->transform()->forward(), {0, 0, 1});
    ExpectVec(s->spawnedBuildings[2]->transform()->forward(), {0, 0, -1});
    ExpectVec(s->spawnedBuildings[4]->transform()->forward(), {-1, 0, 0});
    ExpectVec(s->spawnedBuildings[6]->transform()->forward(), {1, 0, 0});

    // Sides shorter than every template stay empty.
    s->Edge_Left_SkipOverlaps = s->Edge_Right_SkipOverlaps = false;
    // The up and down sides are now 2 m long, too short for a 3 m building. The left and right
    // sides keep their 10 m and take two each, at x -1 and 1.
    s->areaSize = {2, 10};
    s->SpawnBuildingsWithSeed(5);
    EXPECT_EQ(s->spawnedBuildings.size(), 4u);
    for (const auto& p : Positions(s->spawnedBuildings)) EXPECT_NEAR(std::abs(p.x), 1.0f, kTol);
}

TEST_F(Blocks, ThirdSpawnerMixesTemplatesRepeatablyWithinEachSide) {
    auto* s = engine::GameObject::Create("Block")->AddComponent<BuildingSpawnerV2>();
    s->CheckLayer = 1 << kBuildingLayer;
    s->areaSize = {30, 20};
    s->Edge_Left_SkipOverlaps = s->Edge_Right_SkipOverlaps = false;
    s->edgePrefabs = {Building("S", {2, 3, 1}), Building("M", {3, 3, 1}), Building("L", {5, 3, 1})};
    // SpawnBuildings draws its own seed from the global generator, so fixing that generator makes
    // this run repeatable.
    engine::Random::InitState(99);
    s->SpawnBuildings();
    EXPECT_GE(s->seed, 0);
    EXPECT_LT(s->seed, 9999);
    std::vector<std::string> names;
    std::vector<glm::vec3> pos = Positions(s->spawnedBuildings);
    for (auto& b : s->spawnedBuildings) names.push_back(b->name());
    // Along each side (told apart by facing) buildings follow each other with 1 m gaps from the
    // side's start and stay within it.
    std::map<std::pair<int, int>, float> next;  // side -> where the next building must begin
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const glm::vec3 f = s->spawnedBuildings[i]->transform()->forward();
        // Rounding turns the facing into a whole-number key, for example (0, 1) for the up side,
        // so small rotation errors do not split a side in two.
        const auto side =
            std::make_pair(static_cast<int>(std::round(f.x)), static_cast<int>(std::round(f.z)));
        // Sides that face along z run along x and are 30 m long, the others run along z and are 20
        // m long.
        const bool alongX = side.first == 0;
        const float half = alongX ? 15.0f : 10.0f;
        const float w = s->widthCache.at(s->edgePrefabs[names[i] == "S" ? 0 : names[i] == "M" ? 1 : 2].get());
        const float c = alongX ? pos[i].x : pos[i].z;
        // The first building on a side must begin at its very start. If that is a 2 m one on the
        // up side, it begins at -15 and has its centre at -14, and the next must begin at -12.
        const float begin = next.count(side) ? next[side] : -half;
        EXPECT_NEAR(c - w / 2, begin, 1e-3f) << names[i] << " #" << i;
        EXPECT_LE(c + w / 2, half + 0.002f);
        next[side] = c + w / 2 + 1.0f;
    }
    EXPECT_EQ(next.size(), 4u);
    EXPECT_GT(std::set<std::string>(names.begin(), names.end()).size(), 1u);
    // Copied before the second run. Passing the drawn seed back in must give the same templates at
    // the same places.
    const int seed = s->seed;
    s->SpawnBuildingsWithSeed(seed);
    ASSERT_EQ(s->spawnedBuildings.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(s->spawnedBuildings[i]->name(), names[i]);
        ExpectVec(s->spawnedBuildings[i]->transform()->localPosition(), pos[i]);
    }
}

TEST_F(Blocks, ThirdSpawnerMiddleFacesTheCentreWhenFree) {
    auto* block = engine::GameObject::Create("Block");
    auto* s = block->AddComponent<BuildingSpawnerV2>();
    s->CheckLayer = 1 << kBuildingLayer;
    s->centerPrefabs = {Building("Tower", {2, 3, 2})};
    s->SpawnBuildingsWithSeed(1);
    ASSERT_EQ(s->spawnedBuildings.size(), 1u);
    const auto* t = s->spawnedBuildings[0]->transform();
    // The facing (1, 0, 1) points from (-1, 0, -1) back to the block's centre.
    ExpectVec(t->localPosition(), {-1, 0, -1});
    ExpectVec(t->forward(), glm::normalize(glm::vec3(1, 0, 1)));
    // Only the height is varied, between 1 and 3 times, so the measured footprint still holds for
    // the placed building.
    EXPECT_EQ(t->localScale().x, 1.0f);
    EXPECT_GE(t->localScale().y, 1.0f);
    EXPECT_LE(t->localScale().y, 3.0f);

    // A neighbour that only touches the footprint leaves it free; one standing in it (on a checked
    // layer) keeps the spot empty.
    auto* kiosk = Building("Kiosk", {1, 1, 1});
    // The kiosk spans x 0 to 1 and the tower's unturned footprint x -2 to 0, so they meet only at
    // x = 0.
    kiosk->transform()->SetPosition({0.5f, 0, -1});
    s->SpawnBuildingsWithSeed(1);
    EXPECT_EQ(s->spawnedBuildings.size(), 1u);
    // Now the kiosk stands on the tower's own spot. The tower from the last run is cleared first
    // and no new one takes its place.
    kiosk->transform()->SetPosition({-1, 0, -1});
    s->SpawnBuildingsWithSeed(1);
    EXPECT_TRUE(s->spawnedBuildings.empty());
}

TEST_F(Blocks, ThirdSpawnerMeasuringAndItsComplaints) {
    engine::LogCapture log;
    auto* block = engine::GameObject::Create("Block");
    auto* s = block->AddComponent<BuildingSpawnerV2>();
    // A template that carries a spawner itself is refused and never measured, so only the bare one
    // is left to place.
    auto* nested = engine::GameObject::Create("Nested");
    nested->AddComponent<BuildingSpawnerV2>();
    auto* bare = engine::GameObject::Create("Bare");  // no colliders
    s->edgePrefabs = {nested, bare};
    // Counted after the block and the templates exist, so the difference is only what spawning
    // leaves behind. Five 1 m buildings with four gaps take 9 m of a 10 m side, and four sides
    // give 20.
    const std::size_t before = engine::Engine::Current().activeScene()->objectCount();
    s->SpawnBuildingsWithSeed(3);
    EXPECT_TRUE(log.ContainsSubstring("is itself a block filler"));
    EXPECT_TRUE(log.ContainsSubstring("'Bare' has no colliders"));
    EXPECT_EQ(s->footprintCache.count(nested), 0u);
    ExpectVec(s->footprintCache.at(bare), {1, 1, 1});
    EXPECT_TRUE(log.Contains("[BuildingSpawnerV2] CheckLayer has no layers; nothing can be detected."));
    // Measuring copies are gone; only placed buildings were added (1 m wide, 1 m apart: 5 per side).
    EXPECT_EQ(engine::Engine::Current().activeScene()->objectCount(), before + 20u);
    for (auto& b : s->spawnedBuildings) EXPECT_EQ(b->name(), "Bare");

    log.Clear();
    // A template that was never measured counts as not free, so an unknown size blocks the spot
    // instead of allowing an overlap.
    EXPECT_FALSE(s->IsSpotFree(engine::GameObject::Create("Unmeasured"), {0, 0, 0}, glm::quat(1, 0, 0, 0)));
    EXPECT_TRUE(log.ContainsSubstring("No measured size for 'Unmeasured'"));

    // A template with no width on a side with no gaps would never get anywhere.
    auto* flat = Building("Flat", {0, 1, 1});
    s->edgePrefabs = {flat};
    s->borderSpacing = 0.0f;
    s->Edge_Left_SkipOverlaps = s->Edge_Right_SkipOverlaps = false;
    s->SpawnBuildingsWithSeed(3);
    EXPECT_TRUE(log.Contains("SpawnEdge: out of index"));
    EXPECT_EQ(s->spawnedBuildings.size(), 4u * BuildingSpawnerV2::kMaxPerEdge);
}

TEST_F(Blocks, ThirdSpawnerClearsEverythingUnderTheBlockAndTogglesRenderers) {
    auto* block = engine::GameObject::Create("Block");
    auto* s = block->AddComponent<BuildingSpawnerV2>();
    auto* house = Building("House", {4, 3, 1});
    // The renderer sits on a child, as toggling has to reach below the building's root.
    auto* body = engine::GameObject::Create("Body", house->transform());
    body->AddComponent<engine::MeshRenderer>();
    s->edgePrefabs = {house};
    s->Edge_Left_SkipOverlaps = s->Edge_Right_SkipOverlaps = false;
    s->SpawnBuildingsWithSeed(0);
    ASSERT_FALSE(s->spawnedBuildings.empty());
    s->DeactiveMeshrenderers();
    for (auto& b : s->spawnedBuildings)
        EXPECT_FALSE(
            b->transform()->GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>()->enabled());
    // Switches off one child object as well as its renderer. Turning the renderers back on must
    // also make that object active again.
    s->spawnedBuildings[0]->transform()->GetChild(0)->gameObject()->SetActive(false);
    s->ActiveMeshRenderers();
    for (auto& b : s->spawnedBuildings) {
        auto* child = b->transform()->GetChild(0)->gameObject();
        EXPECT_TRUE(child->activeSelf());
        EXPECT_TRUE(child->GetComponent<engine::MeshRenderer>()->enabled());
    }
    // A child that no spawner placed and that is not in spawnedBuildings. Clearing goes by the
    // block's children and not by the list, so it has to go too.
    engine::GameObject::Create("Leftover", block->transform());
    s->ClearBuildings();
    EXPECT_TRUE(s->spawnedBuildings.empty());
    EXPECT_EQ(block->transform()->childCount(), 0);
}

TEST_F(Blocks, EditingTheThirdSpawnerTidiesUpTheBlock) {
    auto* block = engine::GameObject::Create("Block");
    auto* old = block->AddComponent<BuildingSpawner>();
    old->buildings = {Building("A", glm::vec3(1))};
    old->SpawnBuildings();
    ASSERT_FALSE(old->spawnedBuildings.empty());
    auto* s = block->AddComponent<BuildingSpawnerV2>();
    s->areaSize = {20, 30};
    // Validating the third spawner also clears what the first one left on the same block, so the
    // two do not fill it together.
    s->OnValidate();
    EXPECT_TRUE(old->spawnedBuildings.empty());
    EXPECT_EQ(block->GetComponent<engine::BoxCollider>(), nullptr);  // none wanted, none added
    s->CalculateBox = true;
    s->OnValidate();
    auto* box = block->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(box->size(), glm::vec3(1.0f));  // kept at its size
    s->AutoSizeBox = true;
    s->OnValidate();
    // The area of 20 by 30 grows by 5 m each way, and the box is 5 m high.
    EXPECT_EQ(box->size(), glm::vec3(25, 5, 35));
    s->CalculateBox = false;
    s->OnValidate();
    // The box is switched off, not removed. Later passes find the same one again, so the block
    // never gathers a second.
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(block->GetComponents<engine::BoxCollider>().size(), 1u);
}
