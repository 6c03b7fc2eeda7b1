// World-building tools: ear-clipping triangulation of concave outlines, the city's ground mesh and
// its cutting into tiles, and filling a city's blocks with buildings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/random.h"
#include "platform/render/image.h"
#include "worldtools/BuildingSpawnerV2.h"
#include "worldtools/EarClipper.h"
#include "worldtools/MeshTiles.h"
#include "worldtools/StreetMeshGenerator.h"

namespace {

// A ground outline of n corners alternating between two radii: every other corner is reflex, the
// hard case for ear clipping.
std::vector<glm::vec3> SpikyOutline(int n) {
    std::vector<glm::vec3> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float r = (i % 2) ? 90.0f : 100.0f;
        const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(n);
        out.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
    }
    return out;
}

void BM_TriangulateSmallestEar(benchmark::State& state) {
    const auto pts = SpikyOutline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r =
            EarClipper::Triangulate(pts, EarClipper::Choice::SmallestEar, EarClipper::Corner::FlatAllowed);
        benchmark::DoNotOptimize(r.triangles.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriangulateSmallestEar)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TriangulateFirstEar(benchmark::State& state) {
    const auto pts = SpikyOutline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r =
            EarClipper::Triangulate(pts, EarClipper::Choice::FirstEar, EarClipper::Corner::StrictlyConvex);
        benchmark::DoNotOptimize(r.triangles.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriangulateFirstEar)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The ground of the whole city from its 192 x 192 colour map, as the scene start pays for it.
void BM_StreetMeshFromCityMap(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto map = std::make_shared<engine::Image>();
    if (!engine::LoadImageAsset("Maps/CityStreets.png", *map)) {
        state.SkipWithError("Maps/CityStreets.png not found");
        return;
    }
    StreetMeshGenerator gen;
    gen.mapTexture = map;
    gen.tileSize = 2.0f;
    for (auto _ : state) {
        gen.GenerateMesh();
        benchmark::DoNotOptimize(gen.mesh.get());
    }
    state.counters["tiles"] = static_cast<double>(gen.mesh ? gen.mesh->vertices.size() / 4 : 0);
}
BENCHMARK(BM_StreetMeshFromCityMap)->Unit(benchmark::kMillisecond);

// That ground cut into tiles of about two blocks (4 x 4 over the map), as the city draws it.
void BM_StreetMeshIntoTiles(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto map = std::make_shared<engine::Image>();
    if (!engine::LoadImageAsset("Maps/CityStreets.png", *map)) {
        state.SkipWithError("Maps/CityStreets.png not found");
        return;
    }
    StreetMeshGenerator gen;
    gen.mapTexture = map;
    gen.tileSize = 2.0f;
    gen.GenerateMesh();
    const glm::vec2 tile = glm::vec2(static_cast<float>(map->width), static_cast<float>(map->height)) * 0.5f;
    std::size_t tiles = 0;
    for (auto _ : state) {
        const std::vector<MeshTile> out = SplitMeshIntoTiles(*gen.mesh, glm::vec2(0.0f), tile, "Ground");
        tiles = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["triangles"] = static_cast<double>(gen.mesh->TriangleCount());
}
BENCHMARK(BM_StreetMeshIntoTiles)->Unit(benchmark::kMillisecond);

// A 6 x 6 city of 40 m blocks refilled from scratch: five shop-row templates on the sides, where
// every placement asks the physics world whether its spot is free, and towers in the middle.
void BM_FillCityBlocks(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    const int layer = 5;
    engine::GameObject* shelf = engine::GameObject::Create("Templates");
    shelf->SetActive(false);
    auto building = [&](const char* name, glm::vec3 size) {
        engine::GameObject* b = engine::GameObject::Create(name, shelf->transform());
        b->SetLayer(layer);
        b->AddComponent<engine::BoxCollider>()->SetSize(size);
        return engine::Ref<engine::GameObject>(b);
    };
    std::vector<engine::Ref<engine::GameObject>> edges{building("A", {6, 9, 8}), building("B", {8, 12, 8}),
                                                       building("C", {5, 6, 8}), building("D", {10, 15, 8}),
                                                       building("E", {7, 9, 8})};
    std::vector<engine::Ref<engine::GameObject>> towers{building("T", {6, 10, 6})};
    std::vector<BuildingSpawnerV2*> blocks;
    for (int i = 0; i < 36; ++i) {
        engine::GameObject* block = engine::GameObject::Create("Block");
        block->transform()->SetPosition(
            {56.0f * static_cast<float>(i % 6), 0.0f, 56.0f * static_cast<float>(i / 6)});
        auto* s = block->AddComponent<BuildingSpawnerV2>();
        s->areaSize = {40, 40};
        s->edgePrefabs = edges;
        s->centerPrefabs = towers;
        s->centerSpacing = 13.0f;
        s->CheckLayer = 1 << layer;
        s->Edge_Up_SkipOverlaps = s->Edge_Down_SkipOverlaps = true;
        blocks.push_back(s);
    }
    e.Frame(0.02f);
    std::size_t placed = 0;
    for (auto _ : state) {
        placed = 0;
        for (int i = 0; i < 36; ++i) {
            blocks[static_cast<std::size_t>(i)]->SpawnBuildingsWithSeed(i);
            placed += blocks[static_cast<std::size_t>(i)]->spawnedBuildings.size();
        }
    }
    state.counters["buildings"] = static_cast<double>(placed);
}
BENCHMARK(BM_FillCityBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
