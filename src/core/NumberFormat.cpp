/*
 * Writes amounts for display, whole with commas above 10 in size and to one decimal otherwise, and
 * swaps ASCII digits and points for Persian ones.
 */
#include "core/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/MathHelper.h"

std::string NumberFormat::Amount(double value) {
    if (!std::isfinite(value)) return "0";
    if (std::abs(value) > 10) return MathHelper::GetStringWithComma(MathHelper::RoundHalfEven(value));
    const std::int64_t tenths = MathHelper::RoundHalfEven(value * 10);
    if (tenths == 0) return "0";  // no "-0"
    const std::int64_t magnitude = std::llabs(tenths);
    // The sign is written separately because the division loses it: -0.5 gives -5 tenths, and 5 /
    // 10 is 0.
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0) text += "." + std::to_string(magnitude % 10);
    return text;
}

std::string NumberFormat::PersianDigits(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    // Bytes of multi-byte characters match neither test and are copied unchanged, so Persian text
    // passes through intact.
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // U+06F0 + digit: 0xDB 0xB0..0xB9 in UTF-8.
            out += '\xDB';
            out += static_cast<char>('\xB0' + (c - '0'));
        } else if (c == '.') {
            out += "\xD9\xAB";  // U+066B
        } else {
            out += c;
        }
    }
    return out;
}
