#pragma once
// The JSON report a run writes at exit (--report): what ran, how fast, what the log said.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace app {

struct FrameTimeSummary {
    double median = 0.0;
    double p99 = 0.0;
    double max = 0.0;
};

// Nearest-rank percentiles over the frames' CPU times in milliseconds.
FrameTimeSummary SummariseFrameTimes(std::vector<double> ms);

// Writes atomically (temporary file, then rename) so a reader never sees half a report.
bool WriteReport(const std::string& path, const nlohmann::json& report, std::string* error);

}  // namespace app
