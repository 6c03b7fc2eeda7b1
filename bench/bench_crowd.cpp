// The drive of bench_drive with a crowd along the streets: parked cars (random models of the catalogue
// in random paints) by the kerbs and figures on the pavements, all still. The game places them and
// drives the same route with and without them, so the growth with the count shows: draw calls and
// triangles per frame, frame CPU time (median, p99) and heap allocations of a steady frame, with the
// null renderer (the game's own work, culling and batching included).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game_run.h"
#include "support/temp_dir.h"

namespace {

struct CrowdFigures {
    int cars = 0, figures = 0;
    int drawMedian = 0, drawMax = 0;
    long long triangles = 0;
    double median = -1, p99 = -1, max = -1;
    double allocs = -1, allocBytes = -1;
};

CrowdFigures RunOnce(const std::filesystem::path& dataDir, int cars, int figures) {
    const std::string cmd = std::string("'") + TAXI_BINARY + "' --bench crowd --seed 1 --crowd-cars " +
                            std::to_string(cars) + " --crowd-figures " + std::to_string(figures) +
                            " --data-dir '" + dataDir.string() + "' 2>/dev/null";
    CrowdFigures f;
    const auto line = benchsupport::GameSummaryLine(cmd, "crowd: ");
    if (!line ||
        std::sscanf(line->c_str(),
                    "crowd: %d cars, %d figures; draw calls median %d, max %d; triangles median %lld; "
                    "frame CPU median %lf ms, p99 %lf ms, max %lf ms",
                    &f.cars, &f.figures, &f.drawMedian, &f.drawMax, &f.triangles, &f.median, &f.p99,
                    &f.max) != 8) {
        f.median = -1;
        return f;
    }
    benchsupport::ReadAllocations(*line, f.allocs, f.allocBytes);
    return f;
}

void BM_CrowdFrame(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0)), figures = static_cast<int>(state.range(1));
    const testsupport::TempDir scratch("taxi-bench-crowd");
    const std::filesystem::path dir = scratch.path() / "data";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        const CrowdFigures f = RunOnce(dir, cars, figures);
        if (f.median < 0) {
            state.SkipWithError("the drive did not run");
            break;
        }
        state.SetIterationTime(f.median / 1000.0);
        state.counters["cars"] = f.cars;  // placed: the streets may hold fewer than asked
        state.counters["figures"] = f.figures;
        state.counters["draw_calls"] = f.drawMedian;
        state.counters["draw_calls_max"] = f.drawMax;
        state.counters["triangles"] = static_cast<double>(f.triangles);
        state.counters["p99_ms"] = f.p99;
        state.counters["allocs"] = f.allocs;
        state.counters["alloc_bytes"] = f.allocBytes;
    }
}

}  // namespace

// The iteration time is the median frame's CPU time; the arguments are the cars and the figures.
BENCHMARK(BM_CrowdFrame)
    ->Args({0, 0})
    ->Args({50, 250})
    ->Args({200, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

BENCHMARK_MAIN();
