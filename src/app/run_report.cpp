#include "app/run_report.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/atomic_file.h"

namespace app {

FrameTimeSummary SummariseFrameTimes(std::vector<double> ms) {
    FrameTimeSummary s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    auto rank = [&](double p) {
        // Nearest rank: the smallest value with at least p of the frames at or below it.
        const auto n = static_cast<double>(ms.size());
        std::size_t k = static_cast<std::size_t>(std::ceil(p * n));
        k = std::clamp<std::size_t>(k, 1, ms.size());
        return ms[k - 1];
    };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.max = ms.back();
    return s;
}

bool WriteReport(const std::string& path, const nlohmann::json& report, std::string* error) {
    return engine::WriteFileAtomically(path, report.dump(2) + "\n", error);
}

}  // namespace app
