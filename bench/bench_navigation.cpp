// Route search over a city-sized lane network: 8 x 8 intersections 60 m apart, a lane each way on
// every street and a turn connector for every straight, left and right move (no U-turns), about 800
// one-way pieces. Measures one search between random points across the city (snapping both ends and
// the A* search), how many heap allocations a warm search makes, and building the graph.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/LaneNetwork.h"
#include "platform/nav/nav_graph.h"
#include "traffic/CatmullRomUtility.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// All out of line, so that the compiler does not pair an inlined malloc or free with the other side.
[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using V = glm::vec3;
using engine::NavGraph;

constexpr int kGrid = 8;
constexpr float kBlock = 60.0f;
constexpr float kHalfCrossing = 10.0f;  // lanes stop this far short of an intersection's centre
constexpr float kLaneOffset = 3.0f;     // lanes drive right of the street's centre line
constexpr float kSampleStep = 5.0f;

V Right(V d) {
    return {d.z, 0.0f, -d.x};
}

struct City {
    NavGraph graph;
    std::vector<V> spots;  // points beside the lanes to route between
};

void BuildCity(City& city) {
    NavGraph& g = city.graph;
    g.Clear();
    const V dirs[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    auto at = [](int i, int j) {
        return V(static_cast<float>(i) * kBlock, 0.0f, static_cast<float>(j) * kBlock);
    };
    auto inside = [](int i, int j) { return i >= 0 && j >= 0 && i < kGrid && j < kGrid; };
    // lane[(i * kGrid + j) * 4 + d]: the lane leaving intersection (i, j) in direction d.
    std::vector<int> lane(kGrid * kGrid * 4, -1);
    std::vector<V> pts;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            for (int d = 0; d < 4; ++d) {
                const int ni = i + static_cast<int>(dirs[d].x), nj = j + static_cast<int>(dirs[d].z);
                if (!inside(ni, nj)) continue;
                const V r = Right(dirs[d]) * kLaneOffset;
                const V s = at(i, j) + dirs[d] * kHalfCrossing + r,
                        e = at(ni, nj) - dirs[d] * kHalfCrossing + r;
                const int n = static_cast<int>(glm::distance(s, e) / kSampleStep);
                pts.clear();
                for (int k = 0; k <= n; ++k)
                    pts.push_back(s + (e - s) * (static_cast<float>(k) / static_cast<float>(n)));
                lane[static_cast<std::size_t>((i * kGrid + j) * 4 + d)] = g.AddEdge(pts);
            }
    // At each intersection, every lane arriving links through a connector to every lane leaving
    // except the one back the way it came.
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) {
            const V q = at(i, j);
            for (int din = 0; din < 4; ++din) {
                const int pi = i - static_cast<int>(dirs[din].x), pj = j - static_cast<int>(dirs[din].z);
                if (!inside(pi, pj)) continue;
                const int in = lane[static_cast<std::size_t>((pi * kGrid + pj) * 4 + din)];
                for (int dout = 0; dout < 4; ++dout) {
                    const int out = lane[static_cast<std::size_t>((i * kGrid + j) * 4 + dout)];
                    if (out < 0 || glm::dot(dirs[din], dirs[dout]) < -0.5f) continue;
                    const V rin = Right(dirs[din]) * kLaneOffset, rout = Right(dirs[dout]) * kLaneOffset;
                    const V s = q - dirs[din] * kHalfCrossing + rin,
                            e = q + dirs[dout] * kHalfCrossing + rout;
                    const bool straight = din == dout;
                    const V c = straight ? (s + e) * 0.5f : q + rin + rout;
                    pts.clear();
                    for (int k = 0; k <= 8; ++k) {
                        const float t = static_cast<float>(k) / 8.0f;
                        pts.push_back((1 - t) * (1 - t) * s + 2 * (1 - t) * t * c + t * t * e);
                    }
                    const int conn = g.AddEdge(pts);
                    g.Link(in, conn);
                    g.Link(conn, out);
                }
            }
        }
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(0.0f, kBlock * (kGrid - 1));
    city.spots.clear();
    for (int k = 0; k < 256; ++k) city.spots.push_back({u(rng), 0.0f, u(rng)});
}

void BM_RouteAcrossTheCity(benchmark::State& state) {
    City city;
    BuildCity(city);
    engine::NavPath path;
    std::size_t k = 0, found = 0;
    const std::size_t n = city.spots.size();
    // One pass to warm the buffers.
    for (std::size_t i = 0; i + 1 < n; i += 2) city.graph.FindPath(city.spots[i], city.spots[i + 1], path);
    const long long before = g_allocations.load();
    double metres = 0.0;
    for (auto _ : state) {
        const V a = city.spots[k % n], b = city.spots[(k * 7 + 3) % n];
        if (city.graph.FindPath(a, b, path)) {
            found++;
            metres += path.length;
        }
        benchmark::DoNotOptimize(path.length);
        k++;
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["edges"] = city.graph.EdgeCount();
    state.counters["found"] = static_cast<double>(found) / iters;
    state.counters["route_m"] = found ? metres / static_cast<double>(found) : 0.0;
    state.counters["allocs_per_query"] = static_cast<double>(g_allocations.load() - before) / iters;
}
BENCHMARK(BM_RouteAcrossTheCity)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Snapping both ends alone: the part that grows with the number of lane segments.
void BM_SnapToNearestLane(benchmark::State& state) {
    City city;
    BuildCity(city);
    NavGraph::Snap snap;
    std::size_t k = 0;
    for (auto _ : state) {
        city.graph.Nearest(city.spots[k++ % city.spots.size()], snap);
        benchmark::DoNotOptimize(snap.along);
    }
}
BENCHMARK(BM_SnapToNearestLane)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BuildCityGraph(benchmark::State& state) {
    City city;
    for (auto _ : state) {
        BuildCity(city);
        benchmark::DoNotOptimize(city.graph.EdgeCount());
    }
}
BENCHMARK(BM_BuildCityGraph)->Unit(benchmark::kMicrosecond);

// The shipped city: its stored lane pieces, each sampled along its spline as the game's lane graph
// samples them (8 points a span), and routes between random spots on its streets.
void BM_RouteAcrossTheShippedCity(benchmark::State& state) {
    const content::CityLayout layout = content::CityLayout::Load();
    const content::LaneNetwork net = content::LoadOrBuildLaneNetwork(layout);
    NavGraph graph;
    std::vector<V> pts;
    for (const content::LanePiece& piece : net.pieces) {
        const int n = static_cast<int>(piece.points.size());
        pts.clear();
        auto at = [&](int i) { return piece.points[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]; };
        for (int i = 0; i + 1 < n; ++i)
            for (int k = 0; k < 8; ++k)
                pts.push_back(CatmullRomUtility::GetCatmullRomPosition(
                    static_cast<float>(k) / 8.0f, at(i - 1), at(i), at(i + 1), at(i + 2)));
        if (n > 0) pts.push_back(piece.points.back());
        graph.AddEdge(pts);
    }
    for (const content::LanePiece& piece : net.pieces)
        for (const content::LanePiece::Link& l : piece.next) graph.Link(piece.id, l.id);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> ux(0.0f, layout.size.x), uz(0.0f, layout.size.y);
    std::vector<V> spots;
    while (spots.size() < 256) {
        const glm::vec2 p{ux(rng), uz(rng)};
        if (layout.OnCarriageway(p)) spots.push_back({p.x, 0.0f, p.y});
    }
    engine::NavPath path;
    for (std::size_t i = 0; i + 1 < spots.size(); i += 2) graph.FindPath(spots[i], spots[i + 1], path);
    std::size_t k = 0, found = 0;
    double metres = 0.0;
    for (auto _ : state) {
        if (graph.FindPath(spots[k % spots.size()], spots[(k * 7 + 3) % spots.size()], path)) {
            found++;
            metres += path.length;
        }
        benchmark::DoNotOptimize(path.length);
        k++;
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["edges"] = graph.EdgeCount();
    state.counters["found"] = static_cast<double>(found) / iters;
    state.counters["route_m"] = found ? metres / static_cast<double>(found) : 0.0;
}
BENCHMARK(BM_RouteAcrossTheShippedCity)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
