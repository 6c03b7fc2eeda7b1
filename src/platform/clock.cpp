#include "platform/clock.h"

#include <ctime>

namespace engine {

namespace {
std::optional<int> s_pinnedDay;
}

int Clock::LocalDayOfYear() {
    if (s_pinnedDay) return *s_pinnedDay;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 1;
    return local.tm_yday + 1;
}

void Clock::SetDayOfYearForTesting(std::optional<int> day) {
    s_pinnedDay = day;
}

}  // namespace engine
