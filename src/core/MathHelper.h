#pragma once
// Number and time formatting, easing and angle helpers shared by the menus and the HUD.
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "core/QunaEaseMode.h"

class MathHelper {
  public:
    MathHelper() = delete;

    // Money and counters: the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    // NaN gives 0; beyond the int64 range the result stops at its end.
    static std::int64_t RoundHalfEven(double x);

    // 1234567 -> "1,234,567"; -5000 -> "-5,000".
    static std::string GetStringWithComma(std::int64_t n);
    // "m:ss", with hours in front past one hour: 3601 -> "1:0:01". Negative times get a leading "-".
    static std::string GetTimeString(int totalSeconds);
    // Persian words, largest unit rightmost (display order). Empty for 0 and negative times.
    static std::string GetLongTimeString(int totalSeconds);

    static float GetEaseFlow(float flow, QunaEaseMode ease);

    static float ToRadians(float degrees);
    static float ToDegrees(float radians);
    // Direction from p2 to p1 in degrees, -180..180.
    static float GetDegrees(glm::vec2 p1, glm::vec2 p2);
    // angle mod 360, in [0, 360).
    static float GetDegreeStraight(float angle);
    // Signed shortest turn from angle1 to angle2.
    static float GetNearestDegreeDiffrence(float angle1, float angle2);
    static bool IsInRange(float value, float rangeMin, float rangeMax);
    // 0 below min, 1 above max, linear in between (0 for an empty range).
    static float GetValueInRange(float value, float min, float max);

    // Breaks display-order (right-to-left) text into lines of at most lineLength characters at
    // spaces; the line that is read first comes out on top. Lines are joined with "\n".
    static std::string BreakIntoLines(std::string_view text, int lineLength);
    static std::string BreakIntoLines(std::string_view text, int lineLength, int& lineCount);

    // Maps each UTF-16 unit c to the letter 'A' + c mod 26.
    static std::string ConvertUnicodeNameToAsciiName(std::string_view unicodeName);
};
