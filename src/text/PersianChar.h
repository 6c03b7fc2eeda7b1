#pragma once
// Turns Persian text into presentation-form glyphs for a renderer that draws one character after another,
// left to right, with no joining of its own. Each letter takes its isolated, final, initial or medial form
// from its neighbours, lam before alef becomes one ligature, and UnityPersianText also puts the text into
// visual order with number runs kept readable.
//
// The game's API is UTF-8; malformed bytes come out as U+FFFD. The code-point overloads are the same
// algorithms without the conversions.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class PersianChar {
  public:
    static constexpr char32_t kFirstChar = 0x0621;  // row 0; the last row is U+06D3
    static constexpr int kRowCount = 179;

    // Column 1 of a row: the joining class in the low 4 bits plus the two joining flags.
    static constexpr std::uint16_t kJoinsForward = 0x80;  // joins to the following letter
    static constexpr std::uint16_t kJoinsBack = 0x800;    // joins to the preceding letter

    // Joining classes (low 4 bits of the case value).
    static constexpr int kClassDual = 1;
    static constexpr int kClassLam = 3;
    static constexpr int kClassRight = 4;
    static constexpr int kClassAlef = 6;
    static constexpr int kClassHamza = 7;
    static constexpr int kClassTatweel = 8;
    static constexpr int kClassVowel = 10;
    static constexpr int kClassDigit = 11;
    static constexpr int kClassTanween = 12;
    static constexpr int kClassDotless = 14;
    static constexpr int kClassOther = 15;

    // Row r: the character U+0621 + r, its case value, then forms 0-3 (isolated, final, initial, medial;
    // for the alefs forms 2 and 3 are the lam-alef ligature, isolated and final).
    using Row = std::array<std::uint16_t, 6>;
    using Table = std::array<Row, kRowCount>;

    PersianChar();

    const Table& allchar;

    // Column 1 for U+0621..U+06D3, 0 for every other character.
    std::uint16_t getCase(char32_t ch) const;
    // Form n (0-3) of ch; characters outside the table, or n outside 0-3, give ch itself.
    char32_t getShape(char32_t ch, int n) const;
    // "#$%*+-./" and the ASCII digits. A reversed line keeps runs of these in order, and with them
    // Persian and Arabic-Indic digits and a separator between two digits.
    static bool isNumber(char32_t ch);

    // Logical order in, presentation forms out, still in logical order.
    std::string reshape(std::string_view text) const;
    std::u32string reshape(std::u32string_view text) const;
    // As reshape, with the Arabic comma turned into ",".
    std::string reshape_browser(std::string_view text) const;
    std::u32string reshape_browser(std::u32string_view text) const;
    // Text already in visual order in, presentation forms in visual order out.
    std::string reshape_reverse(std::string_view text) const;
    std::u32string reshape_reverse(std::u32string_view text) const;
    // Logical order in, ready to draw left to right out.
    std::string UnityPersianText(std::string_view text) const;
    std::u32string UnityPersianText(std::u32string_view text) const;

  private:
    // Append the result to out: a std::u32string, or a std::string that takes UTF-8.
    template <typename Out>
    void Reshape(std::u32string_view s, bool browser, Out& out) const;
    template <typename Out>
    void ReshapeReverse(std::u32string_view s, Out& out) const;
    // r reversed for right-to-left display, number runs kept in their order.
    template <typename Out>
    static void ReverseForDisplay(std::u32string_view r, Out& out);
};
