/*
 * Converts text between UTF-8, UTF-16 and UTF-32, replacing malformed input with U+FFFD instead of
 * failing. The functions that read UTF-8 loop over DecodeOne, which moves the shared index forward
 * by at least one byte per call, so the loops end even on garbage. The functions that write UTF-8
 * go through AppendUtf8, which keeps surrogates and out-of-range values out of the output.
 */
#include "platform/text/utf8.h"

#include <cstdint>

namespace engine {

namespace {

// Decodes one code point at text[i], advancing i. Returns false (and U+FFFD) for malformed input,
// consuming only the bytes that could still have begun a valid sequence.
bool DecodeOne(std::string_view text, std::size_t& i, char32_t& cp) {
    // The first byte is read unchecked, so callers must ensure i < text.size().
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    int need;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII; they fall to
    // the last branch, as do stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        cp = kReplacementChar;
        ++i;
        return false;
    }
    std::size_t k = i + 1;
    for (int n = 0; n < need; ++n, ++k) {
        if (k >= text.size()) {
            cp = kReplacementChar;
            i = k;
            return false;
        }
        std::uint8_t b = byte(k);
        std::uint8_t min = (n == 0) ? lo : 0x80, max = (n == 0) ? hi : 0xBF;
        // The offending byte is not consumed, as it may start the next character: E2 82 41 gives
        // one U+FFFD, then 'A'.
        if (b < min || b > max) {
            cp = kReplacementChar;
            i = k;
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i = k;
    return true;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // One code point takes at least one byte, so this reserve is always enough.
    out.reserve(text.size());
    std::size_t i = 0;
    char32_t cp;
    while (i < text.size()) {
        DecodeOne(text, i, cp);
        out.push_back(cp);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) AppendUtf8(out, cp);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    char32_t cp;
    while (i < text.size()) {
        DecodeOne(text, i, cp);
        // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose top bits 0x3D give D83D and
        // low ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        // A high surrogate is joined only with a low one right after it; otherwise the next unit
        // is handled on its own.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        AppendUtf8(out, u);  // a lone surrogate comes out as U+FFFD
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    char32_t cp;
    while (i < text.size())
        if (!DecodeOne(text, i, cp)) return false;
    return true;
}

// Counts code points, not bytes; each malformed piece counts as one, matching the length of
// DecodeUtf8's result.
std::size_t Utf8Length(std::string_view text) {
    std::size_t i = 0, n = 0;
    char32_t cp;
    while (i < text.size()) {
        DecodeOne(text, i, cp);
        ++n;
    }
    return n;
}

}  // namespace engine
