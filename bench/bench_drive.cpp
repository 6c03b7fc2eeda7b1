// A drive through the city, headless: the game starts a drive, holds the throttle and steers left and
// right for 20 s of game time, and reports the frame CPU time (median and p99 of the main thread) and
// the draw calls per frame with the whole city loaded. Once with the null renderer (the game's own
// work: physics, the car, cameras, culling) and once drawing through GL ES offscreen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

struct DriveFigures {
    double median = -1, p99 = -1, max = -1;
    int drawMedian = 0, drawMax = 0;
    double metres = 0;
};

DriveFigures RunOnce(const std::filesystem::path& dataDir, bool gl) {
    const std::string shot = gl ? " --screenshot '" + (dataDir / "drive.png").string() + "'" : std::string();
    const std::string cmd = std::string("'") + TAXI_BINARY + "' --bench drive --seed 1 --data-dir '" +
                            dataDir.string() + "'" + shot + " 2>/dev/null";
    DriveFigures f;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return f;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        if (std::sscanf(
                line,
                "drive: frame CPU median %lf ms, p99 %lf ms, max %lf ms; draw calls median %d, max %d; "
                "%*d frames, %lf m",
                &f.median, &f.p99, &f.max, &f.drawMedian, &f.drawMax, &f.metres) >= 5)
            break;
    }
    while (std::fgets(line, sizeof line, pipe)) {
    }
    if (pclose(pipe) != 0) f.median = -1;
    return f;
}

void Drive(benchmark::State& state, bool gl) {
    // Each run starts from no data folder, inside a fresh one of ours.
    const testsupport::TempDir scratch("taxi-bench-drive");
    const std::filesystem::path dir = scratch.path() / "data";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        const DriveFigures f = RunOnce(dir, gl);
        if (f.median < 0) {
            state.SkipWithError("the drive did not run");
            break;
        }
        state.SetIterationTime(f.median / 1000.0);
        state.counters["p99_ms"] = f.p99;
        state.counters["max_ms"] = f.max;
        state.counters["draw_calls"] = f.drawMedian;
        state.counters["draw_calls_max"] = f.drawMax;
        state.counters["metres"] = f.metres;
    }
}

void BM_DriveFrame(benchmark::State& state) {
    Drive(state, false);
}
void BM_DriveFrameDrawn(benchmark::State& state) {
    Drive(state, true);
}

}  // namespace

// The iteration time is the median frame's CPU time.
BENCHMARK(BM_DriveFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DriveFrameDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
