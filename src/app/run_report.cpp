/*
 * Sorts frame times into geometrically growing bins and turns them, with run facts and engine
 * counters, into one JSON object. FramePhases sends a frame either to its loading or its play
 * statistics and sums allocations once play has settled. RunReport::Build only reads what was
 * gathered, so the frames must be added before it is called; WriteReport then puts the result on
 * disk.
 */
#include "app/run_report.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/assets/atomic_file.h"
#include "platform/log.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/time.h"

namespace app {

namespace {

// Bin 0 holds everything below the lowest bound; bin i >= 1 spans [lo r^(i-1), lo r^i).
std::size_t BinOf(double ms) {
    if (!(ms >= FrameTimeStats::kLowestMs)) return 0;  // NaN too
    // The logarithm counts how many ratio steps the time lies above the lowest bound. For 16.7 ms
    // that is about 1393.9, floored to 1393, so the frame lands in bin 1394.
    const double i =
        std::floor(std::log(ms / FrameTimeStats::kLowestMs) / std::log(FrameTimeStats::kBinRatio));
    // Capped while still a double: an infinite or huge time goes to the last bin instead of
    // overflowing the integer conversion.
    return static_cast<std::size_t>(std::min(i + 1.0, static_cast<double>(FrameTimeStats::kBins - 1)));
}

double MiddleOf(std::size_t bin) {
    if (bin == 0) return FrameTimeStats::kLowestMs;
    // The half step back gives the geometric middle of the bin: bin 1394 reads as about 16.66 ms.
    return FrameTimeStats::kLowestMs * std::pow(FrameTimeStats::kBinRatio, static_cast<double>(bin) - 0.5);
}

}  // namespace

void FrameTimeStats::Add(double ms) {
    // A NaN is counted as a zero-length frame, which keeps it out of min_ and max_, where it would
    // spoil the clamp in Percentile.
    if (std::isnan(ms)) ms = 0.0;
    ++bins_[BinOf(ms)];
    // The first frame sets both ends; compared with the initial 0.0, the minimum would never rise
    // above zero.
    min_ = count_ == 0 ? ms : std::min(min_, ms);
    max_ = count_ == 0 ? ms : std::max(max_, ms);
    ++count_;
}

void FrameTimeStats::Clear() {
    bins_.fill(0);
    count_ = 0;
    min_ = max_ = 0.0;
}

double FrameTimeStats::Percentile(double p) const {
    // Ranks start at 1: the median of 5 frames is ceil(2.5) = 3, the third smallest. The count
    // must not be zero, or the clamp's bounds would be reversed; Summary returns before that.
    const auto rank = std::clamp<std::uint64_t>(
        static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(count_))), 1, count_);
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBins; ++i) {
        seen += bins_[i];
        // Clamping to the seen range makes a run of one 16.7 ms frame report 16.7, not its bin's
        // middle.
        if (seen >= rank) return std::clamp(MiddleOf(i), min_, max_);
    }
    return max_;
}

FrameTimeSummary FrameTimeStats::Summary() const {
    FrameTimeSummary s;
    if (count_ == 0) return s;
    s.median = Percentile(0.5);
    s.p99 = Percentile(0.99);
    s.max = max_;
    return s;
}

void FramePhases::Add(double ms, AllocTally allocs, bool loading, std::uint64_t switches) {
    if (loading) {
        loading_.Add(ms);
        // Loading restarts the settling count, so play after it must settle again; the steady
        // totals gathered earlier are kept.
        playRun_ = 0;
        return;
    }
    play_.Add(ms);
    // Play frames 1 to 120 of a run stop here; the 121st is the first to count as steady.
    if (++playRun_ <= kSettleFrames) return;
    ++steadyFrames_;
    steadyAllocs_.calls += allocs.calls;
    steadyAllocs_.bytes += allocs.bytes;
    steadySwitches_ += switches;
}

namespace {

nlohmann::json FramesJson(const FrameTimeStats& stats) {
    const FrameTimeSummary s = stats.Summary();
    return {{"frames", stats.count()}, {"median", s.median}, {"p99", s.p99}, {"max", s.max}};
}

}  // namespace

nlohmann::json RunReport::Build(const FrameTimeStats& frameTimes, const FramePhases& phases,
                                const std::string& scene, const nlohmann::json& game,
                                const engine::RenderStats& rs, const std::string& backend) const {
    using engine::Log;
    const FrameTimeSummary ft = frameTimes.Summary();
    nlohmann::json report = {
        {"version", engine::Application::version()},
        {"seed", seed_},
        {"frames", engine::Time::frameCount()},
        {"game_seconds", engine::Time::time()},
        {"frame_ms", {{"median", ft.median}, {"p99", ft.p99}, {"max", ft.max}}},
        {"frame_ms_loading", FramesJson(phases.loading())},
        {"frame_ms_play", FramesJson(phases.play())},
        {"store", store_},
        {"scene", scene},
        {"render",
         {{"backend", backend},
          {"window", windowed_},
          {"quality", engine::QualitySettings::current().name},
          {"render_size", {rs.renderSize.x, rs.renderSize.y}},
          {"cameras", rs.cameras},
          {"draw_calls", rs.drawCalls},
          {"triangles", rs.triangles}}},
        {"log",
         {{"info", Log::Count(engine::LogLevel::Info)},
          {"warning", Log::Count(engine::LogLevel::Warning)},
          {"error", Log::Count(engine::LogLevel::Error)}}},
    };
    // Null where this program does not count (the counting operator new is the game binary's).
    const std::uint64_t steady = phases.steadyFrames();
    // Gives null rather than 0 when there is no figure, which also avoids dividing by zero steady
    // frames.
    const auto perFrame = [steady](std::uint64_t total) -> nlohmann::json {
        if (!AllocationsCounted() || steady == 0) return nullptr;
        return static_cast<double>(total) / static_cast<double>(steady);
    };
    report["allocations"] = {{"frames", steady},
                             {"per_frame", perFrame(phases.steadyAllocs().calls)},
                             {"bytes_per_frame", perFrame(phases.steadyAllocs().bytes)},
                             // Computer cars switched on or off in those frames: each costs allocations.
                             {"pool_switches", phases.steadySwitches()}};
    // Copied last, so a game field with the same key as one above replaces it.
    for (const auto& [key, value] : game.items()) report[key] = value;
    return report;
}

bool WriteReport(const std::string& path, const nlohmann::json& report, std::string* error) {
    return engine::WriteFileAtomically(path, report.dump(2) + "\n", error);
}

}  // namespace app
