#pragma once
// Amounts as a player reads them on the HUD and the shop pages: whole numbers above ten, one decimal
// at ten and below, digits grouped with commas as the coin counters show them.
#include <string>
#include <string_view>

class NumberFormat {
  public:
    NumberFormat() = delete;

    // 27.58337 -> "28"; 1250 -> "1,250"; 7.46 -> "7.5"; 5 -> "5"; 70.5 -> "70" (halves to even).
    // NaN and the infinities read "0": nobody holds an endless reserve.
    static std::string Amount(double value);

    // ASCII digits as Persian ones, for numbers set inside Persian sentences ("10" -> "۱۰"); the
    // decimal point becomes the Persian decimal separator. Everything else is kept.
    static std::string PersianDigits(std::string_view text);
};
