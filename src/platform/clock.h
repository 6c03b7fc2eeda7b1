#pragma once
// The wall clock as the game's daily counters see it. Times are ticks: 100-nanosecond steps since
// 0001-01-01 00:00 UTC, the form the progress store keeps them in. Local time honours the device's
// zone (offset and daylight saving). Tests pin the UTC now and the zone so that "tomorrow", a clock
// turned back or a reset hour can be reached without waiting for them.
#include <cstdint>
#include <optional>

namespace engine {

class Clock {
  public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    // 1970-01-01 00:00 UTC in ticks.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // 1..366 of the local date (or the day set for tests).
    static int LocalDayOfYear();
    // Pins the day LocalDayOfYear answers; nullopt goes back to the real clock.
    static void SetDayOfYearForTesting(std::optional<int> day);

    static std::int64_t UtcNowTicks();
    // Local wall-clock time written as ticks (its fields read like a UTC date) and back. A local time
    // that does not exist (skipped by daylight saving) moves forward with the change; one that exists
    // twice gives the earlier instant.
    static std::int64_t UtcToLocal(std::int64_t utcTicks);
    static std::int64_t LocalToUtc(std::int64_t localTicks);

    // Pins UTC now and a fixed zone offset in minutes east of UTC; nullopt goes back to the device.
    static void SetNowForTesting(std::optional<std::int64_t> utcTicks);
    static void SetZoneOffsetForTesting(std::optional<int> minutesEast);
    // Moves the pinned now (seconds may be negative: the clock turned back).
    static void AdvanceForTesting(double seconds);

    // Ticks of a civil date and time, read as UTC fields.
    static std::int64_t TicksOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
};

}  // namespace engine
