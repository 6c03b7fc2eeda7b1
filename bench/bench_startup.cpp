// From process start to an interactive garage menu: the loader, the asynchronous build of the city
// and the menu's first fade, headless, on a fresh data folder (a first start) and on a warm one;
// with the null renderer (the game's own work) and with GL ES drawing every frame offscreen (on
// llvmpipe here, so the drawing is the CPU's too). Flat out the frames come as fast as they can; paced,
// they keep the target frame rate as a phone's do, so the wall clock shows what a player waits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

// Runs the game's own start-up measurement; the milliseconds it printed, or a negative value.
double RunOnce(const std::filesystem::path& dataDir, bool gl, bool paced = false) {
    // A screenshot needs pixels, so it makes the game draw through GL ES.
    const std::string shot = gl ? " --screenshot '" + (dataDir / "menu.png").string() + "'" : std::string();
    const std::string cmd = std::string("'") + TAXI_BINARY + "' --bench startup --seed 1 --data-dir '" +
                            dataDir.string() + "'" + shot + (paced ? " --paced" : "") + " 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1.0;
    char line[512];
    double ms = -1.0;
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line, "startup: %lf ms", &ms) == 1) break;
    while (std::fgets(line, sizeof line, pipe)) {
    }
    const int status = pclose(pipe);
    return status == 0 ? ms : -1.0;
}

void Startup(benchmark::State& state, bool firstStart, bool gl, bool paced = false) {
    const testsupport::TempDir scratch("taxi-bench-startup");
    const std::filesystem::path dir = scratch.path() / "data";
    if (!firstStart && RunOnce(dir, gl, paced) < 0) state.SkipWithError("the game did not start");
    for (auto _ : state) {
        if (firstStart) {
            state.PauseTiming();
            std::filesystem::remove_all(dir);
            state.ResumeTiming();
        }
        const double ms = RunOnce(dir, gl, paced);
        if (ms < 0) {
            state.SkipWithError("the game did not reach an interactive menu");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_StartupFirstRun(benchmark::State& state) {
    Startup(state, true, false);
}
void BM_StartupLaterRun(benchmark::State& state) {
    Startup(state, false, false);
}
void BM_StartupFirstRunDrawn(benchmark::State& state) {
    Startup(state, true, true);
}
void BM_StartupFirstRunPaced(benchmark::State& state) {
    Startup(state, true, false, true);
}
void BM_StartupLaterRunPaced(benchmark::State& state) {
    Startup(state, false, false, true);
}

}  // namespace

BENCHMARK(BM_StartupFirstRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupLaterRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupFirstRunDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupFirstRunPaced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupLaterRunPaced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
