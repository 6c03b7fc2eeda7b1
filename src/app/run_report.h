#pragma once
// The JSON report a run writes at exit (--report): what ran, how fast, what the log said.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/alloc_count.h"

namespace engine {
struct RenderStats;
}

namespace app {

struct FrameTimeSummary {
    double median = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

// The frames' CPU times in milliseconds, kept as a fixed histogram so that a run of any length
// costs the same memory. Bins grow by 0.7 % from 1 us to 100 s, so a percentile is read to within
// 0.35 %; the largest time is kept exactly, and no figure lies outside what was seen.
class FrameTimeStats {
  public:
    void Add(double ms);
    void Clear();
    // Nearest-rank percentiles: the smallest time with at least that share of the frames at or below it.
    FrameTimeSummary Summary() const;
    std::uint64_t count() const { return count_; }
    // What the stats hold, heap included (there is none): the same after one frame or a million.
    std::size_t MemoryBytes() const { return sizeof(*this); }

    static constexpr double kLowestMs = 1e-3;
    static constexpr double kBinRatio = 1.007;
    static constexpr std::size_t kBins = 2650;  // kLowestMs * kBinRatio^(kBins - 1) passes 100 s

  private:
    double Percentile(double p) const;
    std::array<std::uint64_t, kBins> bins_{};
    std::uint64_t count_ = 0;
    double min_ = 0.0, max_ = 0.0;
};

// The frames split into loading (the loader and the city's build, until the game first takes input:
// the garage menu has faded in, or the car of a drive without the menu is ready) and play, and the
// heap allocations of the steady play frames (from the third second of play on, once the opening of a
// menu or drive has settled).
class FramePhases {
  public:
    static constexpr std::uint64_t kSettleFrames = 120;

    // `switches`: pooled objects switched on or off during the frame.
    void Add(double ms, AllocTally allocs, bool loading, std::uint64_t switches = 0);
    const FrameTimeStats& loading() const { return loading_; }
    const FrameTimeStats& play() const { return play_; }
    std::uint64_t steadyFrames() const { return steadyFrames_; }
    const AllocTally& steadyAllocs() const { return steadyAllocs_; }
    std::uint64_t steadySwitches() const { return steadySwitches_; }

  private:
    FrameTimeStats loading_, play_;
    std::uint64_t playRun_ = 0;  // play frames since the last loading frame
    std::uint64_t steadyFrames_ = 0;
    AllocTally steadyAllocs_;
    std::uint64_t steadySwitches_ = 0;
};

// The run's own figures (version, seed, frames, frame times, store, renderer, log counts) and the
// game's state as it stands (`game`'s fields are added at the top level).
class RunReport {
  public:
    RunReport(std::uint32_t seed, std::string store, bool windowed)
        : seed_(seed), store_(std::move(store)), windowed_(windowed) {}
    nlohmann::json Build(const FrameTimeStats& frameTimes, const FramePhases& phases,
                         const std::string& scene, const nlohmann::json& game,
                         const engine::RenderStats& render, const std::string& backend) const;

  private:
    std::uint32_t seed_;
    std::string store_;
    bool windowed_;
};

// Writes atomically (temporary file, then rename) so a reader never sees half a report.
bool WriteReport(const std::string& path, const nlohmann::json& report, std::string* error);

}  // namespace app
