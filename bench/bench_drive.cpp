// A drive through the city, headless: the game starts a drive, laps the blocks beside the garage for
// 20 s of game time, and reports the frame CPU time (median and p99 of the main thread), the draw calls
// and triangles per frame with the whole city loaded, the heap allocations of a steady frame and the
// distance driven. With the null renderer (the game's own work: physics, the car, cameras, culling) at
// the highest and the lowest quality level, and once drawing through GL ES offscreen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game_run.h"
#include "support/temp_dir.h"

namespace {

struct DriveFigures {
    double median = -1, p99 = -1, max = -1;
    int drawMedian = 0, drawMax = 0;
    double metres = 0;
    long long triangles = 0;
    double allocs = -1, allocBytes = -1;  // per frame; negative when the game did not count them
};

DriveFigures RunOnce(const std::filesystem::path& dataDir, bool gl, int quality) {
    const std::string shot = gl ? " --screenshot '" + (dataDir / "drive.png").string() + "'" : std::string();
    const std::string cmd = std::string("'") + TAXI_BINARY + "' --bench drive --seed 1 --quality " +
                            std::to_string(quality) + " --data-dir '" + dataDir.string() + "'" + shot +
                            " 2>/dev/null";
    DriveFigures f;
    const auto line = benchsupport::GameSummaryLine(cmd, "drive: ");
    if (!line ||
        std::sscanf(line->c_str(),
                    "drive: frame CPU median %lf ms, p99 %lf ms, max %lf ms; draw calls median %d, max "
                    "%d; %*d frames, %lf m driven",
                    &f.median, &f.p99, &f.max, &f.drawMedian, &f.drawMax, &f.metres) != 6) {
        f.median = -1;
        return f;
    }
    if (const char* t = std::strstr(line->c_str(), "triangles median "))
        std::sscanf(t, "triangles median %lld", &f.triangles);
    benchsupport::ReadAllocations(*line, f.allocs, f.allocBytes);
    return f;
}

void Drive(benchmark::State& state, bool gl) {
    const int quality = static_cast<int>(state.range(0));
    // Each run starts from no data folder, inside a fresh one of ours.
    const testsupport::TempDir scratch("taxi-bench-drive");
    const std::filesystem::path dir = scratch.path() / "data";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
        const DriveFigures f = RunOnce(dir, gl, quality);
        if (f.median < 0) {
            state.SkipWithError("the drive did not run");
            break;
        }
        state.SetIterationTime(f.median / 1000.0);
        state.counters["p99_ms"] = f.p99;
        state.counters["max_ms"] = f.max;
        state.counters["draw_calls"] = f.drawMedian;
        state.counters["draw_calls_max"] = f.drawMax;
        state.counters["triangles"] = static_cast<double>(f.triangles);
        state.counters["metres"] = f.metres;
        state.counters["allocs"] = f.allocs;
        state.counters["alloc_bytes"] = f.allocBytes;
    }
}

void BM_DriveFrame(benchmark::State& state) {
    Drive(state, false);
}
void BM_DriveFrameDrawn(benchmark::State& state) {
    Drive(state, true);
}

}  // namespace

// The iteration time is the median frame's CPU time; the argument is the quality level.
BENCHMARK(BM_DriveFrame)->Arg(7)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DriveFrameDrawn)->Arg(7)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
