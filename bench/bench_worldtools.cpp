// World-building tools: ear-clipping triangulation of concave outlines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "worldtools/EarClipper.h"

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

}  // namespace

BENCHMARK_MAIN();
