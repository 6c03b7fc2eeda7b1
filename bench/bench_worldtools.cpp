// World-building tools: ear-clipping triangulation of concave outlines, and the city's ground mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "platform/log.h"
#include "platform/render/image.h"
#include "worldtools/EarClipper.h"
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

}  // namespace

BENCHMARK_MAIN();
