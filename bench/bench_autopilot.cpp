// Ten minutes of game time of the autopilot driving fares, headless with the null renderer, from a
// fresh data folder: the frame CPU time (median and p99 of the main thread) from when the drive is
// ready, with the fares delivered, the stuck recoveries and the distance driven.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "game_run.h"
#include "support/temp_dir.h"

namespace {

void BM_AutopilotFrame(benchmark::State& state) {
    const testsupport::TempDir scratch("taxi-bench-autopilot");
    const std::filesystem::path dir = scratch.path() / "data";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        const std::string cmd = std::string("'") + TAXI_BINARY + "' --bench autopilot --seed " +
                                std::to_string(state.range(0)) + " --data-dir '" + dir.string() +
                                "' 2>/dev/null";
        double median = -1, p99 = -1, max = -1, metres = 0;
        int fares = 0, stuck = 0;
        const auto line = benchsupport::GameSummaryLine(cmd, "autopilot: ");
        if (!line ||
            std::sscanf(line->c_str(),
                        "autopilot: frame CPU median %lf ms, p99 %lf ms, max %lf ms; %*d frames, %*f s of "
                        "game time; %d fares, %d stuck, %lf m driven",
                        &median, &p99, &max, &fares, &stuck, &metres) != 6) {
            state.SkipWithError("the autopilot drive did not run");
            break;
        }
        state.SetIterationTime(median / 1000.0);
        state.counters["p99_ms"] = p99;
        state.counters["max_ms"] = max;
        state.counters["fares"] = fares;
        state.counters["stuck"] = stuck;
        state.counters["metres"] = metres;
    }
}

}  // namespace

// The iteration time is the median frame's CPU time; the argument is the seed.
BENCHMARK(BM_AutopilotFrame)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
