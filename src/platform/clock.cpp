/*
 * Reads the wall clock and converts between UTC ticks, local ticks and calendar fields. Ticks are
 * reduced to whole Unix seconds for the C library's calendar calls, and the sub-second part is
 * added back afterwards. Three file-wide pins can stand in for the day, the current time and the
 * zone; each is checked before its real source, and a pinned day wins over the other two.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {
std::optional<int> s_pinnedDay;
std::optional<std::int64_t> s_pinnedNow;
std::optional<int> s_pinnedOffsetMinutes;

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, so the leap day falls at the end
    // of the counted year. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Rounds towards minus infinity where plain division rounds towards zero: -1 / 10 is 0, but this
// gives -1. Times before 1970 need it to land in the right second.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::int64_t UnixSecondsOf(std::int64_t ticks) {
    return FloorDiv(ticks - Clock::kUnixEpochTicks, Clock::kTicksPerSecond);
}

// Stays within 0..9,999,999 even before 1970: one tick before the epoch is second -1 with
// remainder 9,999,999.
std::int64_t SubSecondOf(std::int64_t ticks) {
    return (ticks - Clock::kUnixEpochTicks) - UnixSecondsOf(ticks) * Clock::kTicksPerSecond;
}

std::int64_t TicksOfUnixSeconds(std::int64_t s) {
    return Clock::kUnixEpochTicks + s * Clock::kTicksPerSecond;
}

// The fields of a tm read as UTC, in seconds since 1970.
std::int64_t UnixSecondsOfFields(const std::tm& t) {
    return DaysFromCivil(t.tm_year + 1900LL, static_cast<unsigned>(t.tm_mon + 1),
                         static_cast<unsigned>(t.tm_mday)) *
               86400 +
           t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
}
}  // namespace

std::int64_t Clock::TicksOf(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t s =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
        hour * 3600LL + minute * 60LL + second;
    return TicksOfUnixSeconds(s);
}

int Clock::LocalDayOfYear() {
    if (s_pinnedDay) return *s_pinnedDay;
    const std::int64_t local = UtcToLocal(UtcNowTicks());
    // The ticks already hold local fields, so gmtime_r must split them; localtime_r would apply
    // the zone twice.
    const std::time_t secs = static_cast<std::time_t>(UnixSecondsOf(local));
    std::tm fields{};
    if (!gmtime_r(&secs, &fields)) return 1;
    return fields.tm_yday + 1;
}

void Clock::SetDayOfYearForTesting(std::optional<int> day) {
    s_pinnedDay = day;
}

std::int64_t Clock::UtcNowTicks() {
    if (s_pinnedNow) return *s_pinnedNow;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds divided by 100 are ticks.
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

std::int64_t Clock::UtcToLocal(std::int64_t utcTicks) {
    // A pinned offset of 120 minutes adds 72,000,000,000 ticks and bypasses the device's zone.
    if (s_pinnedOffsetMinutes) return utcTicks + *s_pinnedOffsetMinutes * 60LL * kTicksPerSecond;
    const std::time_t secs = static_cast<std::time_t>(UnixSecondsOf(utcTicks));
    std::tm local{};
    if (!localtime_r(&secs, &local)) return utcTicks;
    return TicksOfUnixSeconds(UnixSecondsOfFields(local)) + SubSecondOf(utcTicks);
}

std::int64_t Clock::LocalToUtc(std::int64_t localTicks) {
    if (s_pinnedOffsetMinutes) return localTicks - *s_pinnedOffsetMinutes * 60LL * kTicksPerSecond;
    const std::time_t fieldsSecs = static_cast<std::time_t>(UnixSecondsOf(localTicks));
    std::tm t{};
    if (!gmtime_r(&fieldsSecs, &t)) return localTicks;
    // Try the zone's offset on both sides of a change: mktime with the standard-time and the
    // daylight reading, keeping one that maps back to the same fields, the earlier if both do.
    std::optional<std::int64_t> best;
    for (int dst : {1, 0}) {
        // mktime rewrites the fields it is given, so each reading starts from a fresh copy.
        std::tm probe = t;
        probe.tm_isdst = dst;
        const std::time_t utc = mktime(&probe);
        if (utc == static_cast<std::time_t>(-1)) continue;
        std::tm back{};
        if (!localtime_r(&utc, &back)) continue;
        // When the daylight guess is wrong for the date, mktime shifts the hour; comparing the
        // fields rejects that result.
        if (UnixSecondsOfFields(back) != static_cast<std::int64_t>(fieldsSecs)) continue;
        if (!best || utc < *best) best = utc;
    }
    if (!best) {
        // A skipped local time: let the library normalise it forward.
        std::tm probe = t;
        probe.tm_isdst = -1;
        const std::time_t utc = mktime(&probe);
        if (utc == static_cast<std::time_t>(-1)) return localTicks;
        best = utc;
    }
    return TicksOfUnixSeconds(*best) + SubSecondOf(localTicks);
}

void Clock::SetNowForTesting(std::optional<std::int64_t> utcTicks) {
    s_pinnedNow = utcTicks;
}

void Clock::SetZoneOffsetForTesting(std::optional<int> minutesEast) {
    s_pinnedOffsetMinutes = minutesEast;
}

void Clock::AdvanceForTesting(double seconds) {
    // With nothing pinned, the real time becomes the base, and the clock stands still from then on
    // until it is advanced or unpinned. 1.5 seconds adds 15,000,000 ticks.
    const std::int64_t base = s_pinnedNow ? *s_pinnedNow : UtcNowTicks();
    s_pinnedNow =
        base + static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

}  // namespace engine
