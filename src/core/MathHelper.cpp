/*
 * Formats numbers and times, eases values, compares angles and breaks right-to-left text into
 * lines. The functions keep no state between calls, so their order does not matter. Both time
 * formats work in 64-bit seconds and peel off the largest unit first, and the signed turn between
 * two angles is built on the wrapped angle. Text is decoded to code points before it is measured
 * or cut, so a multi-byte character is never split.
 */
#include "core/MathHelper.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/text/utf8.h"

namespace {

// Unit words as the game shows them (already shaped, display order), each followed by a space.
constexpr std::string_view kDayWord = "زور ";
constexpr std::string_view kHourWord = "ﺖﻋﺎﺳ ";
constexpr std::string_view kMinuteWord = "ﻪﻘﻴﻗﺩ ";
constexpr std::string_view kSecondWord = "ﻪﻴﻧﺎﺛ ";
constexpr std::string_view kAnd = " و ";

bool IsTrimmed(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r';
}

// The second loop stops at b, so a string of blanks gives an empty result. Newlines are not
// trimmed, since the caller has already split on them.
std::u32string Trim(std::u32string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsTrimmed(s[b])) ++b;
    while (e > b && IsTrimmed(s[e - 1])) --e;
    return std::u32string(s.substr(b, e - b));
}

// Expects s not to be negative; the caller strips the sign. Only the seconds are padded, so 7325
// gives "2:2:05". The hour field starts above 3600, so exactly 3600 reads "60:00".
std::string FormatTime(std::int64_t s) {
    std::string text;
    if (s > 3600) {
        text += std::to_string(s / 3600);
        text += ':';
        s %= 3600;
    }
    text += std::to_string(s / 60);
    text += ':';
    std::int64_t sec = s % 60;
    if (sec < 10) text += "0";
    text += std::to_string(sec);
    return text;
}

}  // namespace

std::int64_t MathHelper::RoundHalfEven(double x) {
    if (std::isnan(x)) return 0;
    // 2^63 is exact in a double; anything at or past it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // The limits are tested before the cast, because converting a double that does not fit in
    // int64 is undefined behaviour.
    if (x >= kLimit) return INT64_MAX;
    if (x <= -kLimit) return INT64_MIN;
    const double lower = std::floor(x);
    const double diff = x - lower;
    double r = lower;
    // A tie moves up only from an odd floor: 2.5 has floor 2 and stays, 3.5 has floor 3 and
    // becomes 4, and -2.5 has floor -3 and becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0)) r = lower + 1.0;
    if (r >= kLimit) return INT64_MAX;
    return static_cast<std::int64_t>(r);
}

std::string MathHelper::GetStringWithComma(std::int64_t n) {
    // Magnitude in unsigned arithmetic so INT64_MIN has one too.
    const std::uint64_t magnitude =
        n < 0 ? 0u - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (n < 0) out.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // at i = 1 (six left) and at i = 4 (three left). The i > 0 test keeps 123 from starting
        // with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string MathHelper::GetTimeString(int totalSeconds) {
    // A timer that ran past zero reads "-0:05" rather than garbled negative fields.
    if (totalSeconds < 0) {
        std::string out = "-";
        // Widened before the negation, since the lowest int has no positive counterpart in int.
        out += FormatTime(-static_cast<std::int64_t>(totalSeconds));
        return out;
    }
    return FormatTime(totalSeconds);
}

// Units are taken from large to small and each is put in front of the text so far, which leaves
// the largest at the right end. 3725 gives 1 hour, then 2 minutes, then 5 seconds; a unit that
// comes out as zero is left out. Exactly 86400 shows as 24 hours and 3600 as 60 minutes, because
// the larger unit starts just above them.
std::string MathHelper::GetLongTimeString(int totalSeconds) {
    std::int64_t s = totalSeconds;
    std::string text;
    auto prepend = [&text](std::string_view word, std::int64_t value) {
        std::string part(word);
        part += std::to_string(value);
        if (!text.empty()) {
            part += kAnd;
            part += text;
        }
        text = std::move(part);
    };
    if (s >= 86401) {
        prepend(kDayWord, s / 86400);
        s %= 86400;
    }
    if (s > 3600) {
        prepend(kHourWord, s / 3600);
        s %= 3600;
    }
    if (s >= 60) {
        prepend(kMinuteWord, s / 60);
        s %= 60;
    }
    if (s > 0) prepend(kSecondWord, s);
    return text;
}

// Expects flow in 0..1 and does not clamp it. Each curve runs from 0 to 1.
float MathHelper::GetEaseFlow(float flow, QunaEaseMode ease) {
    switch (ease) {
        case QunaEaseMode::Linear:
            return flow;
        case QunaEaseMode::CubicIn:
            return flow * flow * flow;
        case QunaEaseMode::CubicOut: {
            float f = flow - 1.0f;
            return f * f * f + 1.0f;
        }
        case QunaEaseMode::CubicInOut: {
            // The two halves meet at 0.5: 4 * 0.125 on this side, and 4 * -0.125 + 1 on the other.
            if (flow < 0.5f) return 4.0f * flow * flow * flow;
            float f = flow - 1.0f;
            return 4.0f * f * f * f + 1.0f;
        }
    }
    // Reached only by a number outside the enum.
    return 0.0f;
}

float MathHelper::ToRadians(float degrees) {
    return degrees * 0.017453292f;
}
float MathHelper::ToDegrees(float radians) {
    return radians * 57.295776f;
}

float MathHelper::GetDegrees(glm::vec2 p1, glm::vec2 p2) {
    // atan2 takes the y difference first; swapping the arguments would mirror the angle.
    return ToDegrees(std::atan2(p1.y - p2.y, p1.x - p2.x));
}

float MathHelper::GetDegreeStraight(float angle) {
    float a = std::fmod(angle, 360.0f);
    // fmod keeps the sign of its first argument, so -90 stays -90 and becomes 270 here.
    if (a < 0.0f) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;  // -1e-7 + 360 rounds to 360
}

float MathHelper::GetNearestDegreeDiffrence(float angle1, float angle2) {
    const float a1 = GetDegreeStraight(angle1);
    const float a2 = GetDegreeStraight(angle2);
    if (a1 == a2) return 0.0f;
    const float hi = a1 > a2 ? a1 : a2;
    const float lo = a1 > a2 ? a2 : a1;
    const float direct = hi - lo;
    // The way round through 0: from 350 to 10, direct is 340 and wrap is 20, so the result is +20;
    // from 10 to 350 it is -20. On an exact half turn the wrapped branch wins, so 0 to 180 gives
    // -180.
    const float wrap = lo + 360.0f - hi;
    if (direct < wrap) return a2 - a1;
    return a1 > a2 ? wrap : -wrap;
}

bool MathHelper::IsInRange(float value, float rangeMin, float rangeMax) {
    return rangeMin <= value && value <= rangeMax;
}

float MathHelper::GetValueInRange(float value, float min, float max) {
    if (value < min) return 0.0f;
    if (value > max) return 1.0f;
    if (max == min) return 0.0f;  // value sits on a range of no width; avoid 0/0
    return (value - min) / (max - min);
}

std::string MathHelper::BreakIntoLines(std::string_view text, int lineLength) {
    int count = 0;
    return BreakIntoLines(text, lineLength, count);
}

// Existing newlines split the text first, and blank lines are skipped without being counted.
// lineCount ends as the number of lines written, 0 for empty text.
std::string MathHelper::BreakIntoLines(std::string_view text, int lineLength, int& lineCount) {
    lineCount = 0;
    const std::u32string all = engine::DecodeUtf8(text);
    std::string out;
    auto emit = [&](const std::u32string& piece) {
        if (lineCount > 0) out.push_back('\n');
        out += engine::EncodeUtf8(piece);
        ++lineCount;
    };
    std::size_t start = 0;
    // The <= lets an empty tail pass through once; start then becomes size + 1 and ends the loop.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string line = Trim(std::u32string_view(all).substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;

        // Display order: the right end is read first, so pieces are cut off the right end and
        // written top to bottom in the order they are cut.
        std::vector<std::u32string> pieces;
        bool dropped = false;
        while (static_cast<std::int64_t>(line.size()) > lineLength) {
            // A space at or after this index leaves fewer than lineLength characters to its right,
            // so the piece fits. With "aaa bbb ccc" and a limit of 7, the search starts at 4 and
            // finds the space at 7: "ccc" is cut off first and "aaa bbb" goes below it.
            const std::int64_t from = static_cast<std::int64_t>(line.size()) - lineLength;
            const std::size_t space = line.find(U' ', static_cast<std::size_t>(from));
            if (space == std::u32string::npos) {
                dropped = true;  // too long and no space to break at
                break;
            }
            pieces.push_back(Trim(std::u32string_view(line).substr(space + 1)));
            line = Trim(std::u32string_view(line).substr(0, space));
        }
        if (!dropped && !line.empty()) pieces.push_back(line);
        for (const auto& piece : pieces) emit(piece);
    }
    return out;
}

// Works on UTF-16 units, so a character stored as a surrogate pair gives two letters. 'A' is 65,
// 65 mod 26 is 13, and the result is 'N'. Different names can give the same result, so it cannot
// be reversed.
std::string MathHelper::ConvertUnicodeNameToAsciiName(std::string_view unicodeName) {
    const std::u16string units = engine::Utf8ToUtf16(unicodeName);
    std::string out;
    out.reserve(units.size());
    for (char16_t c : units) out.push_back(static_cast<char>('A' + static_cast<int>(c) % 26));
    return out;
}
