/*
 * Tests the shaping of Arabic and Persian text, where each letter is swapped for the glyph that
 * fits its neighbours, and the reordering of that text for display from left to right. The checks
 * build on one another: first the character table and its joining cases, then the forms read from
 * it, then whole strings through reshape, reshape_browser, reshape_reverse and UnityPersianText.
 * Most string tests work on code points and compare through Hex, so a mismatch prints as readable
 * numbers. The last tests go through the UTF-8 overloads, with well-formed, broken and
 * pseudo-random bytes.
 */
#include "text/PersianChar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/text/utf8.h"

namespace {

// Code points as hex, so a failing case shows which glyph is wrong.
std::string Hex(std::u32string_view s) {
    std::string out;
    char buf[16];
    for (char32_t c : s) {
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

// Taken by value, so the caller's string stays as it is. It turns code points round, not bytes or
// joined clusters, so a vowel mark ends up before its letter, which is the visual order
// reshape_reverse is given.
std::u32string Reversed(std::u32string s) {
    std::reverse(s.begin(), s.end());
    return s;
}

// Both ends are inclusive; a single code point is written with first equal to last.
struct Range {
    char32_t first, last;
};

// The joining rules, written as code point ranges: an independent statement of what the table must say.
std::uint16_t ExpectedCase(char32_t c) {
    const auto in = [c](std::initializer_list<Range> ranges) {
        for (const Range& r : ranges)
            if (c >= r.first && c <= r.last) return true;
        return false;
    };
    // The low four bits are the class of the letter, which the form tests take out with & 0xF:
    // 0x881 gives 1. Above them, the letters that join on both sides carry 0x800 and 0x080, while
    // those that join only to the letter before carry just 0x800.
    if (in({{0x0626, 0x0626}, {0x0628, 0x0628}, {0x062A, 0x062E}, {0x0633, 0x063A}, {0x0641, 0x0643},
            {0x0645, 0x0647}, {0x064A, 0x064A}, {0x0679, 0x067B}, {0x067E, 0x0680}, {0x0683, 0x0684},
            {0x0686, 0x0687}, {0x06A4, 0x06A4}, {0x06A6, 0x06A6}, {0x06A9, 0x06A9}, {0x06AD, 0x06AD},
            {0x06AF, 0x06AF}, {0x06B1, 0x06B1}, {0x06B3, 0x06B3}, {0x06BB, 0x06BB}, {0x06BE, 0x06BE},
            {0x06C1, 0x06C1}, {0x06CC, 0x06CC}, {0x06D0, 0x06D0}}))
        return 0x881;
    // Lam joins like the letters above but has a class of its own, because with a following alef
    // it turns into a single ligature glyph.
    if (c == 0x0644) return 0x883;
    // The four alefs join only to the letter before, as the next group does. Their separate class
    // marks that they have two more forms, the ligatures with lam.
    if (in({{0x0622, 0x0623}, {0x0625, 0x0625}, {0x0627, 0x0627}})) return 0x806;
    if (in({{0x0624, 0x0624},
            {0x0629, 0x0629},
            {0x062F, 0x0632},
            {0x0648, 0x0649},
            {0x0671, 0x0671},
            {0x0688, 0x0688},
            {0x068C, 0x068E},
            {0x0691, 0x0691},
            {0x0698, 0x0698},
            {0x06BA, 0x06BA},
            {0x06C0, 0x06C0},
            {0x06C5, 0x06C9},
            {0x06CB, 0x06CB},
            {0x06D2, 0x06D3}}))
        return 0x804;
    if (c == 0x0621) return 0x7;
    if (c == 0x0640) return 0x888;
    if (in({{0x064E, 0x0652}})) return 0xA;
    if (in({{0x064B, 0x064D}})) return 0xC;
    if (in({{0x0660, 0x0669}})) return 0xB;
    if (in({{0x066E, 0x066F}})) return 0xE;
    // What remains inside the table has no joining behaviour, such as U+0654. This differs from
    // the 0 that getCase gives for characters outside the table.
    return 0xF;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own freshly
// constructed PersianChar.
class PersianCharTest : public ::testing::Test {
  protected:
    PersianChar pc;
};

TEST_F(PersianCharTest, TableRowsCarryTheirCharacterAndJoiningCase) {
    // An ASSERT, since the loop below indexes the rows and must not run on a table of the wrong
    // size. Row r stands for U+0621 + r, so 179 rows end at 0x0621 + 178 = U+06D3.
    ASSERT_EQ(pc.allchar.size(), 179u);
    std::map<std::uint16_t, int> perCase;
    for (int r = 0; r < PersianChar::kRowCount; ++r) {
        const char32_t c = 0x0621 + static_cast<char32_t>(r);
        EXPECT_EQ(pc.allchar[r][0], c) << "row " << r;
        EXPECT_EQ(pc.getCase(c), ExpectedCase(c)) << Hex(std::u32string(1, c));
        ++perCase[pc.getCase(c)];
    }
    // The totals guard the ranges in ExpectedCase as well: a letter wrongly moved from one group
    // to another, in the table and in the ranges alike, would still pass the row checks but change
    // these counts.
    EXPECT_EQ(perCase[0x881], 44);
    EXPECT_EQ(perCase[0x804], 25);
    EXPECT_EQ(perCase[0xF], 83);
    // U+0620 and U+06D4 lie directly before and after the table, so they catch a bounds check that
    // is off by one at either end. The others are far outside, among them a glyph that is already
    // shaped.
    for (char32_t c : {U'a', U' ', U'\u0620', U'\u06D4', U'\u06F1', U'\u200C', U'\uFE8F', U'\U0001F600'})
        EXPECT_EQ(pc.getCase(c), 0) << Hex(std::u32string(1, c));
}

TEST_F(PersianCharTest, FormsOfEachClassOfLetter) {
    struct Case {
        char32_t ch;
        std::vector<char32_t> forms;  // from form 0 on
    };
    // Forms are numbered isolated, final, initial, medial. Right-joining letters stop after the
    // first two, as they never connect to the letter after them. For an alef, forms 2 and 3 are
    // the lam-alef ligature, isolated and final.
    const Case cases[] = {
        {0x0628, {0xFE8F, 0xFE90, 0xFE91, 0xFE92}},  // beh
        {0x0626, {0xFE89, 0xFE8A, 0xFE8B, 0xFE8C}},  // yeh with hamza
        {0x0647, {0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC}},  // heh
        {0x064A, {0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4}},  // arabic yeh
        {0x06CC, {0xFBFC, 0xFBFD, 0xFBFE, 0xFBFF}},  // farsi yeh
        {0x06A9, {0xFB8E, 0xFB8F, 0xFB90, 0xFB91}},  // keheh
        {0x06AF, {0xFB92, 0xFB93, 0xFB94, 0xFB95}},  // gaf
        {0x067E, {0xFB56, 0xFB57, 0xFB58, 0xFB59}},  // peh
        {0x0686, {0xFB7A, 0xFB7B, 0xFB7C, 0xFB7D}},  // tcheh
        {0x06BE, {0xFBAA, 0xFBAB, 0xFBAC, 0xFBAD}},  // heh doachashmee
        {0x06D0, {0xFBE4, 0xFBE5, 0xFBE6, 0xFBE7}},  // e
        {0x0644, {0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0}},  // lam
        {0x0622, {0xFE81, 0xFE82, 0xFEF5, 0xFEF6}},  // alefs: then the lam-alef ligature
        {0x0623, {0xFE83, 0xFE84, 0xFEF7, 0xFEF8}},
        {0x0625, {0xFE87, 0xFE88, 0xFEF9, 0xFEFA}},
        {0x0627, {0xFE8D, 0xFE8E, 0xFEFB, 0xFEFC}},
        {0x0624, {0xFE85, 0xFE86}},  // right-joining
        {0x0629, {0xFE93, 0xFE94}},
        {0x062F, {0xFEA9, 0xFEAA}},
        {0x0631, {0xFEAD, 0xFEAE}},
        {0x0648, {0xFEED, 0xFEEE}},
        {0x0649, {0xFEEF, 0xFEF0}},
        {0x0698, {0xFB8A, 0xFB8B}},  // jeh
        {0x06C0, {0xFBA4, 0xFBA5}},
        {0x06D3, {0xFBB0, 0xFBB1}},
        {0x0621, {0xFE80}},  // hamza
        {0x0640, {0x0640}},  // tatweel
        {0x064E, {0x064E}},  // fatha
        {0x064B, {0x064B}},  // fathatan
        {0x0665, {0x0665}},  // arabic-indic five
        {0x066E, {0x066E}},  // dotless letters have no forms of their own
        {0x066F, {0x066F}},
        {0x0654, {0x0654}},  // hamza above: not handled
    };
    for (const Case& c : cases)
        for (std::size_t n = 0; n < c.forms.size(); ++n)
            EXPECT_EQ(pc.getShape(c.ch, static_cast<int>(n)), c.forms[n])
                << Hex(std::u32string(1, c.ch)) << " form " << n;
    // When there is no such form the character itself comes back: for characters outside the
    // table, for an index past the last form and for a negative one.
    EXPECT_EQ(pc.getShape(U'a', 2), U'a');
    EXPECT_EQ(pc.getShape(0x06F1, 0), 0x06F1u);
    EXPECT_EQ(pc.getShape(0x0628, 4), 0x0628u);
    EXPECT_EQ(pc.getShape(0x0628, -1), 0x0628u);
}

// A slip in one letter's forms would land outside the presentation blocks or on another letter's glyph.
TEST_F(PersianCharTest, EveryJoiningFormIsAPresentationFormOfOneLetterOnly) {
    // Maps each glyph to the letter that first claimed it, so a clash can name both letters.
    std::map<char32_t, char32_t> owner;
    for (int r = 0; r < PersianChar::kRowCount; ++r) {
        const char32_t c = 0x0621 + static_cast<char32_t>(r);
        const int cls = pc.getCase(c) & 0xF;
        // Stays 0 for hamza, marks, digits and dotless letters. Several of those return themselves
        // as form 0, which is no presentation form and would fail the range check.
        int forms = 0;
        if (cls == PersianChar::kClassDual || cls == PersianChar::kClassLam || cls == PersianChar::kClassAlef)
            forms = 4;
        else if (cls == PersianChar::kClassRight)
            forms = 2;
        for (int n = 0; n < forms; ++n) {
            const char32_t f = pc.getShape(c, n);
            EXPECT_TRUE((f >= 0xFB50 && f <= 0xFDFF) || (f >= 0xFE70 && f <= 0xFEFF))
                << Hex(std::u32string(1, c)) << " form " << n << " is " << Hex(std::u32string(1, f));
            // The alefs share their ligatures with nothing else either.
            const auto [it, fresh] = owner.emplace(f, c);
            EXPECT_TRUE(fresh) << Hex(std::u32string(1, f)) << " is a form of both "
                               << Hex(std::u32string(1, it->second)) << " and " << Hex(std::u32string(1, c));
        }
    }
}

// One input with its expected result, in code points; what is printed when the case fails. The
// UnityPersianText test uses it too, with out in display order.
struct ShapeCase {
    const char* what;
    std::u32string in, out;
};

const std::vector<ShapeCase>& ReshapeCases() {
    // Built once and shared by the reshape and reshape_browser tests. Input and output are both in
    // logical order. In "salam", seen takes its initial form FEB3, lam and alef merge into FEFC,
    // the final ligature because seen joins it from before, and meem stays isolated as FEE1
    // because alef does not join onwards.
    static const std::vector<ShapeCase> cases = {
        {"empty", U"", U""},
        {"beh alef beh", U"\u0628\u0627\u0628", U"\uFE91\uFE8E\uFE8F"},
        {"initial, medial, final", U"\u0628\u0628\u0628", U"\uFE91\uFE92\uFE90"},
        {"a right-joining letter parts the next", U"\u0628\u062F\u0628", U"\uFE91\uFEAA\uFE8F"},
        {"lam alef alone", U"\u0644\u0627", U"\uFEFB"},
        {"lam alef after beh", U"\u0628\u0644\u0627", U"\uFE91\uFEFC"},
        {"lam with madda alef", U"\u0644\u0622", U"\uFEF5"},
        {"lam with hamza-above alef", U"\u0644\u0623", U"\uFEF7"},
        {"lam with hamza-below alef after beh", U"\u0628\u0644\u0625", U"\uFE91\uFEFA"},
        {"a letter after lam alef starts anew", U"\u0644\u0627\u0628", U"\uFEFB\uFE8F"},
        {"salam", U"\u0633\u0644\u0627\u0645", U"\uFEB3\uFEFC\uFEE1"},
        {"lam before another letter", U"\u0644\u0628", U"\uFEDF\uFE90"},
        {"lam last", U"\u0628\u0644", U"\uFE91\uFEDE"},
        {"vowel mark between dual-joining letters", U"\u0628\u064E\u0628", U"\uFE91\u064E\uFE90"},
        {"vowel mark after lam: no ligature, still joined", U"\u0644\u064E\u0627", U"\uFEDF\u064E\uFE8E"},
        {"two marks: the following side looks one deep", U"\u0628\u064E\u0651\u0628",
         U"\uFE8F\u064E\u0651\uFE90"},
        {"tanween breaks joining", U"\u0628\u064B\u0628", U"\uFE8F\u064B\uFE8F"},
        {"zero-width non-joiner", U"\u0628\u200C\u0628", U"\uFE8F\u200C\uFE8F"},
        {"zero-width non-joiner inside a word", U"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",
         U"\uFEE3\uFBFD\u200C\uFEA7\uFEEE\uFE8D\uFEEB\uFEE2"},
        {"tatweel joins both sides", U"\u0628\u0640\u0628", U"\uFE91\u0640\uFE90"},
        {"hamza joins nothing", U"\u0628\u0621\u0628", U"\uFE8F\uFE80\uFE8F"},
        {"persian digit joins nothing", U"\u0628\u06F1\u0628", U"\uFE8F\u06F1\uFE8F"},
        {"latin joins nothing", U"a\u0628b", U"a\uFE8Fb"},
        {"arabic comma kept", U"\u0628\u060C\u0628", U"\uFE8F\u060C\uFE8F"},
        {"keheh and gaf", U"\u06A9\u06AF", U"\uFB90\uFB93"},
        {"dotless beh stays a letter", U"\u066E", U"\u066E"},
        {"outside the basic plane", U"\u0628\U0001F600\u0628", U"\uFE8F\U0001F600\uFE8F"},
    };
    return cases;
}

// The two sides of a letter are treated differently when marks intervene. With two marks between
// two behs, the first beh looks past one mark only, meets the second and stays isolated (FE8F),
// while the second beh looks back past both and takes its final form (FE90).
TEST_F(PersianCharTest, ReshapeJoiningFormsAndLigatures) {
    for (const ShapeCase& c : ReshapeCases()) EXPECT_EQ(Hex(pc.reshape(c.in)), Hex(c.out)) << c.what;
}

TEST_F(PersianCharTest, ReshapeBrowserTurnsTheArabicCommaIntoAComma) {
    for (const ShapeCase& c : ReshapeCases()) {
        // The shared table expects the Arabic comma to be kept, which holds for reshape only, so
        // such cases are left out here and checked separately below.
        if (c.in.find(U'\u060C') != std::u32string::npos) continue;
        EXPECT_EQ(Hex(pc.reshape_browser(c.in)), Hex(c.out)) << c.what;
    }
    EXPECT_EQ(Hex(pc.reshape_browser(U"\u0628\u060C\u0628")), Hex(U"\uFE8F,\uFE8F"));
    EXPECT_EQ(Hex(pc.reshape_browser(U"\u0628\u064E\u060C\u0628")), Hex(U"\uFE8F\u064E,\uFE8F"));
}

// Shaping text already in visual order must give the visual order of the shaped logical text.
TEST_F(PersianCharTest, ReshapeReverseMirrorsReshape) {
    const std::u32string words[] = {
        U"\u0628\u0627\u0628",
        U"\u0628\u0628\u0628\u0628",
        U"\u0633\u0644\u0627\u0645",
        U"\u0628\u0644\u0627",
        U"\u0644\u0627",
        U"\u0644\u0628",
        U"\u0628\u064E\u0628",
        U"\u0644\u064E\u0627",
        U"\u0628\u064B\u0628",
        U"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645",
        U"\u0628\u0640\u0628",
        U"\u0628\u0621\u0628",
        U"\u062A\u0647\u0631\u0627\u0646 \u067E\u06CC\u06A9\u0627\u0646",
    };
    // Each word is shaped twice: turned round first and then shaped, or shaped first and then
    // turned round. Both must agree, so the reverse routine has to find a letter's preceding
    // neighbour on its right and its following one on its left.
    for (const std::u32string& w : words)
        EXPECT_EQ(Hex(pc.reshape_reverse(Reversed(w))), Hex(Reversed(pc.reshape(w)))) << Hex(w);
    // Visual alef, lam, beh: the ligature takes its final form from the beh on the lam's right.
    EXPECT_EQ(Hex(pc.reshape_reverse(U"\u0627\u0644\u0628")), Hex(U"\uFEFC\uFE91"));
    EXPECT_EQ(Hex(pc.reshape_reverse(U"")), "");
}

TEST_F(PersianCharTest, UnityPersianTextReversesAndKeepsNumberRuns) {
    // The shaped text is turned round as a whole, but a run of number characters keeps its inner
    // order: "abc 123" becomes "123 cba", not "321 cba". A comma counts as part of a run only
    // between digits, so "1,000" stays whole while "1, 2" becomes "2 ,1". A line break is moved
    // like any other character.
    const ShapeCase cases[] = {
        {"empty", U"", U""},
        {"beh alef beh", U"\u0628\u0627\u0628", U"\uFE8F\uFE8E\uFE91"},
        {"lam alef after beh", U"\u0628\u0644\u0627", U"\uFEFC\uFE91"},
        {"latin and digits", U"abc 123", U"123 cba"},
        {"negative number", U"-5", U"-5"},
        {"thousands separator inside a number", U"1,000", U"1,000"},
        {"a comma after a number is not part of it", U"1, 2", U"2 ,1"},
        {"a comma before a number is not part of it", U"a,1", U"1,a"},
        {"decimal and percent", U"12.5%", U"12.5%"},
        {"two runs", U"12 34", U"34 12"},
        {"runs around a spaced minus", U"2 - 3", U"3 - 2"},
        {"number inside a sentence", U"\u0628 25 \u062A", U"\uFE95 25 \uFE8F"},
        {"number at the end", U"\u0628\u0627\u062A 2026", U"2026 \uFE95\uFE8E\uFE91"},
        {"persian digits keep their order", U"\u06F1\u06F2", U"\u06F1\u06F2"},
        {"persian number with separators", U"\u0628 \u06F3\u066C\u06F0\u06F0\u06F0",
         U"\u06F3\u066C\u06F0\u06F0\u06F0 \uFE8F"},
        {"arabic-indic digits keep their order", U"\u0661\u0662", U"\u0661\u0662"},
        {"lines come out in reverse order", U"a\nb", U"b\na"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(Hex(pc.UnityPersianText(c.in)), Hex(c.out)) << c.what;
}

TEST_F(PersianCharTest, IsNumberCharacters) {
    // The comma is missing on purpose of the rule: isNumber rejects it, although UnityPersianText
    // keeps it inside "1,000". NUL is rejected too, as the literal's terminator is not part of the
    // string.
    const std::u32string numberChars = U"#$%*+-./0123456789";
    for (char32_t c = 0; c < 128; ++c)
        EXPECT_EQ(PersianChar::isNumber(c), numberChars.find(c) != std::u32string::npos) << int(c);
    // Non-ASCII digits are not number characters here, yet UnityPersianText keeps Persian and
    // Arabic-Indic digits in order, so it cannot rely on isNumber alone.
    for (char32_t c : {U'\u0660', U'\u06F1', U'\u066B', U'\uFF10'}) EXPECT_FALSE(PersianChar::isNumber(c));
}

TEST_F(PersianCharTest, Utf8EntryPointsMatchTheCodePointOnes) {
    // The Arabic comma makes reshape_browser differ from reshape, and 12.5 makes UnityPersianText
    // differ from a plain reversal, so an overload that calls the wrong routine is noticed.
    const std::u32string sentence = U"\u0633\u0644\u0627\u0645\u060C \u0645\u0633\u0627\u0641\u0631 12.5";
    const std::string utf8 = engine::EncodeUtf8(sentence);
    EXPECT_EQ(pc.reshape(utf8), engine::EncodeUtf8(pc.reshape(sentence)));
    EXPECT_EQ(pc.reshape_browser(utf8), engine::EncodeUtf8(pc.reshape_browser(sentence)));
    EXPECT_EQ(pc.reshape_reverse(utf8), engine::EncodeUtf8(pc.reshape_reverse(sentence)));
    EXPECT_EQ(pc.UnityPersianText(utf8), engine::EncodeUtf8(pc.UnityPersianText(sentence)));
}

TEST_F(PersianCharTest, MalformedUtf8BecomesReplacementCharactersThatJoinNothing) {
    const std::string beh = "\xD8\xA8";  // U+0628
    struct Case {
        std::string in;
        std::u32string shaped;
    };
    const Case cases[] = {
        {beh + "\xFF" + beh, U"\uFE8F\uFFFD\uFE8F"},
        {beh + "\xD8", U"\uFE8F\uFFFD"},  // cut short at the end
        {"\xD8" + beh, U"\uFFFD\uFE8F"},  // a lead byte followed by another lead byte
        {beh + "\xED\xA0\x80" + beh, U"\uFE8F\uFFFD\uFFFD\uFFFD\uFE8F"},  // encoded surrogate
        {std::string("\0", 1) + beh, std::u32string(U"\0\uFE8F", 2)},     // a NUL is copied
    };
    for (const Case& c : cases) {
        const std::string shaped = pc.reshape(c.in);
        EXPECT_TRUE(engine::IsValidUtf8(shaped));
        EXPECT_EQ(Hex(engine::DecodeUtf8(shaped)), Hex(c.shaped));
        // A plain reversal is the right expectation only because none of these cases holds a
        // number run; a new case with digits would need its own expected text.
        EXPECT_EQ(Hex(engine::DecodeUtf8(pc.UnityPersianText(c.in))), Hex(Reversed(c.shaped)));
        EXPECT_TRUE(engine::IsValidUtf8(pc.reshape_reverse(c.in)));
    }
}

// Bytes from the network in any order: every entry point gives well-formed text, and display order
// only moves characters around.
TEST_F(PersianCharTest, ArbitraryBytesGiveWellFormedOutput) {
    // The bytes are chosen so that valid sequences turn up among the broken ones: D8 A8 is beh, D8
    // A7 alef, D9 80 tatweel and E2 80 8C the zero-width non-joiner.
    const unsigned char alphabet[] = {'a',  ' ',  '1',  '-',  '$',  0x00, 0x80, 0xA7, 0xA8, 0xB9, 0xD8,
                                      0xD9, 0xDB, 0xE2, 0x80, 0x8C, 0xEF, 0xBB, 0xF0, 0x9F, 0xFF};
    // A fixed seed gives the same 2000 inputs on every run, so a failure can be repeated. Unsigned
    // arithmetic wraps without undefined behaviour, and the upper bits are used because the low
    // bits of such a generator repeat after short cycles. Lengths run from 0 to 23 bytes, so empty
    // input is possible.
    std::uint32_t seed = 7;
    for (int round = 0; round < 2000; ++round) {
        std::string in;
        seed = seed * 1664525u + 1013904223u;
        const std::size_t len = (seed >> 16) % 24;
        for (std::size_t k = 0; k < len; ++k) {
            seed = seed * 1664525u + 1013904223u;
            in.push_back(static_cast<char>(alphabet[(seed >> 16) % std::size(alphabet)]));
        }
        const std::string shaped = pc.reshape(in);
        const std::string shown = pc.UnityPersianText(in);
        ASSERT_TRUE(engine::IsValidUtf8(shaped));
        ASSERT_TRUE(engine::IsValidUtf8(shown));
        ASSERT_TRUE(engine::IsValidUtf8(pc.reshape_browser(in)));
        ASSERT_TRUE(engine::IsValidUtf8(pc.reshape_reverse(in)));
        // Shaping replaces characters one for one or merges lam and alef into one, so the count
        // may fall but not rise. Reordering must then leave it unchanged.
        ASSERT_LE(engine::Utf8Length(shaped), engine::Utf8Length(in));
        ASSERT_EQ(engine::Utf8Length(shown), engine::Utf8Length(shaped));
    }
}

}  // namespace
