#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using engine::Clock;

namespace {

constexpr std::int64_t kHour = 3600 * Clock::kTicksPerSecond;

// Sets the process zone for one test and puts the old one back.
class ZoneScope {
  public:
    explicit ZoneScope(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneScope() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

class ClockTest : public ::testing::Test {
  protected:
    void TearDown() override {
        Clock::SetNowForTesting(std::nullopt);
        Clock::SetZoneOffsetForTesting(std::nullopt);
    }
};

TEST_F(ClockTest, TicksCountFromYearOneAndMatchTheUnixEpoch) {
    EXPECT_EQ(Clock::TicksOf(1, 1, 1), 0);
    EXPECT_EQ(Clock::TicksOf(1970, 1, 1), Clock::kUnixEpochTicks);
    EXPECT_EQ(Clock::TicksOf(2024, 3, 1) - Clock::TicksOf(2024, 2, 28),
              2 * Clock::kTicksPerDay);  // leap year
    // The real clock is past 2020 and before 2200.
    const std::int64_t now = Clock::UtcNowTicks();
    EXPECT_GT(now, Clock::TicksOf(2020, 1, 1));
    EXPECT_LT(now, Clock::TicksOf(2200, 1, 1));
}

TEST_F(ClockTest, PinnedNowMovesBothWaysAndAFixedZoneShiftsLocalTime) {
    Clock::SetNowForTesting(Clock::TicksOf(2026, 6, 1, 3, 59));
    Clock::SetZoneOffsetForTesting(210);  // +03:30
    EXPECT_EQ(Clock::UtcToLocal(Clock::UtcNowTicks()), Clock::TicksOf(2026, 6, 1, 7, 29));
    EXPECT_EQ(Clock::LocalToUtc(Clock::TicksOf(2026, 6, 1, 7, 29)), Clock::TicksOf(2026, 6, 1, 3, 59));
    Clock::AdvanceForTesting(60);
    EXPECT_EQ(Clock::UtcNowTicks(), Clock::TicksOf(2026, 6, 1, 4, 0));
    Clock::AdvanceForTesting(-2 * 86400.0);
    EXPECT_EQ(Clock::UtcNowTicks(), Clock::TicksOf(2026, 5, 30, 4, 0));
    EXPECT_EQ(Clock::LocalDayOfYear(), 150);
}

TEST_F(ClockTest, TheDeviceZoneHonoursDaylightSaving) {
    // A zone given by rule, so no zone database is needed: +1 in winter, +2 from the last Sunday of
    // March 02:00 to the last Sunday of October 03:00.
    ZoneScope zone("XST-1XDT,M3.5.0,M10.5.0/3");
    struct Case {
        std::int64_t utc, local;
    };
    const Case cases[] = {
        {Clock::TicksOf(2026, 1, 15, 12), Clock::TicksOf(2026, 1, 15, 13)},
        {Clock::TicksOf(2026, 7, 15, 12), Clock::TicksOf(2026, 7, 15, 14)},
        {Clock::TicksOf(2026, 3, 29, 0, 59), Clock::TicksOf(2026, 3, 29, 1, 59)},
        {Clock::TicksOf(2026, 3, 29, 1, 0), Clock::TicksOf(2026, 3, 29, 3, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clock::UtcToLocal(c.utc), c.local);
        EXPECT_EQ(Clock::LocalToUtc(c.local), c.utc);
    }
    // 02:30 on the spring day does not exist and lands after the change; 02:30 on the autumn day
    // happens twice and gives the first.
    EXPECT_EQ(Clock::LocalToUtc(Clock::TicksOf(2026, 3, 29, 2, 30)), Clock::TicksOf(2026, 3, 29, 1, 30));
    EXPECT_EQ(Clock::LocalToUtc(Clock::TicksOf(2026, 10, 25, 2, 30)), Clock::TicksOf(2026, 10, 25, 0, 30));
    EXPECT_EQ(Clock::LocalToUtc(Clock::TicksOf(2026, 10, 25, 2, 30) + kHour),
              Clock::TicksOf(2026, 10, 25, 2, 30));
}

}  // namespace
