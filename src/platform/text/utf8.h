#pragma once
// UTF-8 to and from code points and UTF-16 units. Text from outside may be malformed: each broken
// sequence decodes to U+FFFD (one per maximal ill-formed subpart, as Unicode recommends), never a crash.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
// Code points that cannot be encoded (surrogates, past U+10FFFF) become U+FFFD.
std::string EncodeUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16 units of the decoded text (surrogate pairs above U+FFFF).
std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

bool IsValidUtf8(std::string_view text);
// Number of code points after decoding (malformed parts count as their replacement characters).
std::size_t Utf8Length(std::string_view text);

}  // namespace engine
