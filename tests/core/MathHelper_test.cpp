/*
 * Checks MathHelper and NumberFormat against fixed pairs of input and expected result. Most tests
 * walk a table in a loop and stream the input into the failure message, so a broken row names
 * itself. The functions are called statically and the tests share no state, so they can run in any
 * order. Only the line breaker hands back a second result, a line count written through its last
 * argument. The tables lean on edges: integer extremes, ties, NaN, empty text and malformed UTF-8.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "core/MathHelper.h"
#include "core/NumberFormat.h"
#include "platform/text/utf8.h"

// INT64_MIN has no positive counterpart in 64 bits, so code that negates the number before
// grouping overflows on the last row. The -999 row shows that the sign does not count as a digit,
// or a comma would follow it.
TEST(MathHelper, GetStringWithComma) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-5000, "-5,000"},
        {-999, "-999"},
        {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (auto [n, expected] : cases) EXPECT_EQ(MathHelper::GetStringWithComma(n), expected) << n;
}

// Hours appear only past 3600 seconds, so exactly an hour reads "60:00". Once they do, minutes
// lose their padding while seconds keep two digits: 3725 = 1 * 3600 + 2 * 60 + 5 gives "1:2:05".
// For INT_MIN, 2147483648 = 596523 * 3600 + 14 * 60 + 8.
TEST(MathHelper, GetTimeString) {
    const std::pair<int, const char*> cases[] = {
        {0, "0:00"},      {59, "0:59"},     {60, "1:00"},       {600, "10:00"}, {3600, "60:00"},
        {3601, "1:0:01"}, {3725, "1:2:05"}, {90061, "25:1:01"}, {-5, "-0:05"},  {INT_MIN, "-596523:14:08"},
    };
    for (auto [s, expected] : cases) EXPECT_EQ(MathHelper::GetTimeString(s), expected) << s;
}

// Units run from smallest to largest, each word before its number, and units that are zero are
// left out: the last row has no minutes. A full day still reads as 24 hours; days start one second
// later. Zero and negative times give an empty string.
TEST(MathHelper, GetLongTimeString) {
    // The unit words exactly as the game shows them, spelled out by code point.
    const std::string day = engine::EncodeUtf8(U"\u0632\u0648\u0631 ");
    // The letters of this word and the two below are joined presentation forms stored last to
    // first. Retyping them as ordinary Persian text gives other code points and fails the
    // comparison.
    const std::string hour = engine::EncodeUtf8(U"\uFE96\uFECB\uFE8E\uFEB3 ");
    const std::string minute = engine::EncodeUtf8(U"\uFEEA\uFED8\uFEF4\uFED7\uFEA9 ");
    const std::string second = engine::EncodeUtf8(U"\uFEEA\uFEF4\uFEE7\uFE8E\uFE9B ");
    const std::string andWord = engine::EncodeUtf8(U" \u0648 ");
    const std::pair<int, std::string> cases[] = {
        {0, ""},
        {-10, ""},
        {45, second + "45"},
        {60, minute + "1"},
        {3600, minute + "60"},  // exactly an hour is still told in minutes
        {3725, second + "5" + andWord + minute + "2" + andWord + hour + "1"},
        {86400, hour + "24"},
        {86401, second + "1" + andWord + day + "1"},
        {2 * 86400 + 7200 + 3, second + "3" + andWord + hour + "2" + andWord + day + "2"},
    };
    for (const auto& [s, expected] : cases) EXPECT_EQ(MathHelper::GetLongTimeString(s), expected) << s;
}

// The cubic rows follow t^3 and its mirror: 0.5^3 = 0.125 going in, 1 - 0.5^3 = 0.875 coming out.
// CubicInOut joins both halves at 0.5: 4 * 0.25^3 = 0.0625 and 1 - 4 * 0.25^3 = 0.9375. A mode
// outside the enum gives 0.
TEST(MathHelper, GetEaseFlow) {
    using M = QunaEaseMode;
    const std::tuple<float, M, float> cases[] = {
        {0.5f, M::Linear, 0.5f},         {0.5f, M::CubicIn, 0.125f},      {0.5f, M::CubicOut, 0.875f},
        {0.25f, M::CubicInOut, 0.0625f}, {0.75f, M::CubicInOut, 0.9375f}, {0.5f, M::CubicInOut, 0.5f},
        {1.0f, M::CubicOut, 1.0f},       {0.5f, static_cast<M>(9), 0.0f},
    };
    for (auto [flow, mode, expected] : cases)
        EXPECT_FLOAT_EQ(MathHelper::GetEaseFlow(flow, mode), expected)
            << flow << " mode " << static_cast<int>(mode);
}

TEST(MathHelper, AnglesAndRanges) {
    EXPECT_FLOAT_EQ(MathHelper::ToRadians(180), 180 * 0.017453292f);
    EXPECT_FLOAT_EQ(MathHelper::ToDegrees(1), 57.295776f);
    // The angle is that of the first point seen from the second: {1, 1} minus {2, 2} is {-1, -1},
    // hence -135.
    EXPECT_NEAR(MathHelper::GetDegrees({0, 1}, {0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(MathHelper::GetDegrees({-1, 0}, {0, 0}), 180.0f, 1e-4f);
    EXPECT_NEAR(MathHelper::GetDegrees({1, 1}, {2, 2}), -135.0f, 1e-4f);
    // The result lies from 0 up to but not including 360. Adding 360 to -1e-7f rounds to 360.0f in
    // a float, so that input needs care to come out as 0.
    for (auto [in, out] :
         {std::pair{370.0f, 10.0f}, {-90.0f, 270.0f}, {360.0f, 0.0f}, {-1e-7f, 0.0f}, {45.0f, 45.0f}})
        EXPECT_NEAR(MathHelper::GetDegreeStraight(in), out, 1e-4f) << in;
    EXPECT_TRUE(MathHelper::IsInRange(1, 1, 2));
    EXPECT_TRUE(MathHelper::IsInRange(2, 1, 2));
    EXPECT_FALSE(MathHelper::IsInRange(2.01f, 1, 2));
    // The value's share of the range, clamped to 0 and 1 outside it: (2.5 - 1) / (3 - 1) = 0.75.
    EXPECT_EQ(MathHelper::GetValueInRange(0, 1, 3), 0.0f);
    EXPECT_EQ(MathHelper::GetValueInRange(5, 1, 3), 1.0f);
    EXPECT_EQ(MathHelper::GetValueInRange(2.5f, 1, 3), 0.75f);
    EXPECT_EQ(MathHelper::GetValueInRange(2, 2, 2), 0.0f);  // no 0/0
}

// The result is the shortest signed turn from the first angle to the second, so 350 to 10 is +20,
// not -340. A half turn is a tie, and its sign is opposite to that of a2 - a1: 0 to 180 gives
// -180.
TEST(MathHelper, GetNearestDegreeDiffrence) {
    const std::tuple<float, float, float> cases[] = {
        {0, 180, -180}, {180, 0, 180}, {10, 30, 20}, {30, 10, -20}, {350, 10, 20},   {10, 350, -20},
        {-10, 10, 20},  {720, 90, 90}, {45, 45, 0},  {0, 360, 0},   {90, 270, -180}, {270, 90, 180},
    };
    for (auto [a1, a2, expected] : cases)
        EXPECT_NEAR(MathHelper::GetNearestDegreeDiffrence(a1, a2), expected, 1e-4f) << a1 << " -> " << a2;
}

// A cut needs a space among the last maxChars characters. In the first text those seven are "DEF
// GHI", and the space before DEF lies just outside, so the cut falls before GHI and the remaining
// seven characters fit whole.
TEST(MathHelper, BreakIntoLinesCutsFromTheRightEnd) {
    int count = -1;
    // The right end is read first, so it comes out on top.
    EXPECT_EQ(MathHelper::BreakIntoLines("ABC DEF GHI", 7, count), "GHI\nABC DEF");
    EXPECT_EQ(count, 2);
    // Every line fits, however many cuts it takes.
    EXPECT_EQ(MathHelper::BreakIntoLines("AAA BBB CCC DDD", 7, count), "DDD\nCCC\nAAA BBB");
    EXPECT_EQ(count, 3);
    // Line breaks are kept, empty lines dropped, short lines untouched.
    EXPECT_EQ(MathHelper::BreakIntoLines("AB CD\n\n\r\nEF GH IJ\r\n", 5, count), "AB CD\nIJ\nEF GH");
    EXPECT_EQ(count, 3);
    // A rest too long with no space to cut at is dropped.
    EXPECT_EQ(MathHelper::BreakIntoLines("ABCDEFGHIJ", 4, count), "");
    EXPECT_EQ(count, 0);
    // IJ is cut off first and kept; the eight letters left have no space to cut at, so the count
    // is 1.
    EXPECT_EQ(MathHelper::BreakIntoLines("ABCDEFGH IJ", 4, count), "IJ");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(MathHelper::BreakIntoLines("", 4, count), "");
    // A width of zero or less gives no lines.
    EXPECT_EQ(MathHelper::BreakIntoLines("AB CD", 0, count), "");
    EXPECT_EQ(MathHelper::BreakIntoLines("AB CD", -3), "");
}

TEST(MathHelper, BreakIntoLinesCountsPersianLetters) {
    // Five two-byte letters per word: 11 characters, 21 bytes. A byte count would cut it.
    const std::string w1 = engine::EncodeUtf8(U"\uFEEA\uFED8\uFEF4\uFED7\uFEA9");
    const std::string w2 = engine::EncodeUtf8(U"\uFEEA\uFEF4\uFEE7\uFE8E\uFE9B");
    const std::string text = w1 + " " + w2;
    int count = 0;
    EXPECT_EQ(MathHelper::BreakIntoLines(text, 11, count), text);
    EXPECT_EQ(count, 1);
    // The last six characters are the space and the five letters of w2, just enough to cut there.
    EXPECT_EQ(MathHelper::BreakIntoLines(text, 6, count), w2 + "\n" + w1);
    EXPECT_EQ(count, 2);
    // Broken bytes do not crash; they come out as replacement characters.
    EXPECT_EQ(MathHelper::BreakIntoLines("\xd8 \xff", 5), "\xef\xbf\xbd \xef\xbf\xbd");
}

TEST(MathHelper, ConvertUnicodeNameToAsciiName) {
    EXPECT_EQ(MathHelper::ConvertUnicodeNameToAsciiName("AZ"), "NM");  // 65 % 26 = 13, 90 % 26 = 12
    EXPECT_EQ(MathHelper::ConvertUnicodeNameToAsciiName(""), "");
    // One letter per UTF-16 unit: 0x633 = 1587 -> 1587 % 26 = 1; the taxi emoji is two units.
    EXPECT_EQ(MathHelper::ConvertUnicodeNameToAsciiName("\xd8\xb3"), "B");
    // 55357 % 26 = 3 and 56981 % 26 = 15, so the pair gives "DP".
    EXPECT_EQ(MathHelper::ConvertUnicodeNameToAsciiName("\xf0\x9f\x9a\x95"),
              std::string(1, char('A' + 0xD83D % 26)) + char('A' + 0xDE95 % 26));
    // The malformed byte is read as U+FFFD: 65533 % 26 = 13, the letter N.
    EXPECT_EQ(MathHelper::ConvertUnicodeNameToAsciiName("\xff"), std::string(1, char('A' + 0xFFFD % 26)));
}

// 1e15 + 0.5 is exact in a double, so it is a true tie. NaN gives 0 and values beyond 64 bits stop
// at the limits, since a plain cast of either is undefined.
TEST(MathHelper, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    struct Case {
        double x;
        std::int64_t rounded;
    } cases[] = {
        {2.5, 2},          {3.5, 4},           {-2.5, -2},         {-3.5, -4}, {0.5, 0},
        {1.5, 2},          {2.4, 2},           {2.6, 3},           {-0.4, 0},  {1e15 + 0.5, 1000000000000000},
        {std::nan(""), 0}, {1e300, INT64_MAX}, {-1e300, INT64_MIN}};
    for (const Case& c : cases) EXPECT_EQ(MathHelper::RoundHalfEven(c.x), c.rounded) << c.x;
}

// Ties go to the even neighbour at both precisions: 70.5 gives 70, and -3.25 gives -3.2. A tenth
// of zero is dropped, so 9.96 reads "10", and -0.01 loses its minus sign.
TEST(NumberFormat, AmountsReadWholeAboveTenAndToATenthBelow) {
    struct Case {
        double value;
        const char* shown;
    } cases[] = {{27.58337, "28"},   {1250.4, "1,250"},   {70.5, "70"},   {71.5, "72"},
                 {10.04, "10"},      {7.46, "7.5"},       {5.0, "5"},     {0.04, "0"},
                 {0.0, "0"},         {-0.01, "0"},        {9.96, "10"},   {-3.25, "-3.2"},
                 {1e6, "1,000,000"}, {std::nan(""), "0"}, {INFINITY, "0"}};
    for (const Case& c : cases) EXPECT_EQ(NumberFormat::Amount(c.value), c.shown) << c.value;
}

// The decimal point changes too, into the Persian separator, while the comma and letters stay.
TEST(NumberFormat, PersianDigitsReplaceOnlyTheDigits) {
    EXPECT_EQ(NumberFormat::PersianDigits("10"), "۱۰");
    EXPECT_EQ(NumberFormat::PersianDigits("7.5"), "۷٫۵");
    EXPECT_EQ(NumberFormat::PersianDigits("x 1,234"), "x ۱,۲۳۴");
}
