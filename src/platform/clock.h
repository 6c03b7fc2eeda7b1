#pragma once
// The wall clock as the game's daily counters see it: the day of the year of the local date. Tests
// pin the day so that "tomorrow" can be reached without waiting for it.
#include <optional>

namespace engine {

class Clock {
  public:
    // 1..366 of the local date (or the day set for tests).
    static int LocalDayOfYear();
    // Pins the day LocalDayOfYear answers; nullopt goes back to the real clock.
    static void SetDayOfYearForTesting(std::optional<int> day);
};

}  // namespace engine
