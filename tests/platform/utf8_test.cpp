/*
 * Checks conversion between UTF-8, UTF-32 and UTF-16, first on valid text in both directions, then
 * on broken input. Decoding, validation and length counting are run on the same bytes, so the
 * three must agree on where each character or error ends.
 */
#include <gtest/gtest.h>

#include "platform/text/utf8.h"

using namespace engine;

TEST(Utf8, RoundTripsPersianAndAstral) {
    // Covers sequences of one, two, three and four bytes: 19 bytes, 10 code points.
    const std::string text =
        "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 A \xef\xbb\xaa \xf0\x9f\x9a\x95";  // سلام A ﻪ 🚕
    std::u32string cps = DecodeUtf8(text);
    EXPECT_EQ(cps, (std::u32string{0x633, 0x644, 0x627, 0x645, U' ', U'A', U' ', 0xFEEA, U' ', 0x1F695}));
    EXPECT_EQ(EncodeUtf8(cps), text);
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_EQ(Utf8Length(text), 10u);
    std::u16string units = Utf8ToUtf16(text);
    ASSERT_EQ(units.size(), 11u);
    // 0x1F695 - 0x10000 = 0xF695; its top ten bits 0x3D give 0xD83D, its low ten 0x295 give
    // 0xDE95.
    EXPECT_EQ(units[9], 0xD83D);
    EXPECT_EQ(units[10], 0xDE95);
    EXPECT_EQ(Utf16ToUtf8(units), text);
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
    const std::u32string R(1, kReplacementChar);
    // Some literals are split because a hex escape takes in every hex digit after it: "\x80b"
    // would be one escape.
    const std::pair<std::string, std::u32string> cases[] = {
        {"a\x80"
         "b",
         U"a" + R + U"b"},                    // stray continuation
        {"\xc0\xaf", R + R},                  // overlong slash
        {"\xe0\x80\xaf", R + R + R},          // overlong, three bytes
        {"\xed\xa0\x80", R + R + R},          // encoded surrogate
        {"\xf4\x90\x80\x80", R + R + R + R},  // past U+10FFFF
        {"\xd8", R},                          // cut at the end
        {"\xe2\x82", R},                      // cut mid-sequence: one replacement
        {"\xe2\x82"
         "A",
         R + U"A"},  // the next character survives
        {"\xff\xfe", R + R},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(DecodeUtf8(bytes), expected) << ::testing::PrintToString(bytes);
        EXPECT_FALSE(IsValidUtf8(bytes));
        EXPECT_EQ(Utf8Length(bytes), expected.size());
    }
    // A lone surrogate and a value past the range each encode as U+FFFD, bytes ef bf bd.
    EXPECT_EQ(EncodeUtf8(std::u32string{0xD800, 0x110000, U'x'}), "\xef\xbf\xbd\xef\xbf\xbdx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00, u'y'}), "\xef\xbf\xbdy");
    EXPECT_EQ(DecodeUtf8(""), U"");
}
