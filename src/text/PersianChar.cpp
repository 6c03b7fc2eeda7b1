#include "text/PersianChar.h"

#include <cstddef>

#include "platform/text/utf8.h"

namespace {

using Table = PersianChar::Table;

// A joining letter and its isolated presentation form. In both Arabic Presentation Forms blocks a letter's
// forms follow one another: isolated, final, then (for dual-joining letters) initial and medial.
struct Letter {
    char16_t letter;
    char16_t isolated;
};

constexpr Letter kDualJoining[] = {
    {0x0626, 0xFE89}, {0x0628, 0xFE8F}, {0x062A, 0xFE95}, {0x062B, 0xFE99}, {0x062C, 0xFE9D},
    {0x062D, 0xFEA1}, {0x062E, 0xFEA5}, {0x0633, 0xFEB1}, {0x0634, 0xFEB5}, {0x0635, 0xFEB9},
    {0x0636, 0xFEBD}, {0x0637, 0xFEC1}, {0x0638, 0xFEC5}, {0x0639, 0xFEC9}, {0x063A, 0xFECD},
    {0x0641, 0xFED1}, {0x0642, 0xFED5}, {0x0643, 0xFED9}, {0x0645, 0xFEE1}, {0x0646, 0xFEE5},
    {0x0647, 0xFEE9}, {0x064A, 0xFEF1}, {0x0679, 0xFB66}, {0x067A, 0xFB5E}, {0x067B, 0xFB52},
    {0x067E, 0xFB56}, {0x067F, 0xFB62}, {0x0680, 0xFB5A}, {0x0683, 0xFB76}, {0x0684, 0xFB72},
    {0x0686, 0xFB7A}, {0x0687, 0xFB7E}, {0x06A4, 0xFB6A}, {0x06A6, 0xFB6E}, {0x06A9, 0xFB8E},
    {0x06AD, 0xFBD3}, {0x06AF, 0xFB92}, {0x06B1, 0xFB9A}, {0x06B3, 0xFB96}, {0x06BB, 0xFBA0},
    {0x06BE, 0xFBAA}, {0x06C1, 0xFBA6}, {0x06CC, 0xFBFC}, {0x06D0, 0xFBE4},
};

constexpr Letter kLam = {0x0644, 0xFEDD};

// Joins only to the letter before it, so forms 2 and 3 never apply.
constexpr Letter kRightJoining[] = {
    {0x0624, 0xFE85}, {0x0629, 0xFE93}, {0x062F, 0xFEA9}, {0x0630, 0xFEAB}, {0x0631, 0xFEAD},
    {0x0632, 0xFEAF}, {0x0648, 0xFEED}, {0x0649, 0xFEEF}, {0x0671, 0xFB50}, {0x0688, 0xFB88},
    {0x068C, 0xFB84}, {0x068D, 0xFB82}, {0x068E, 0xFB86}, {0x0691, 0xFB8C}, {0x0698, 0xFB8A},
    {0x06BA, 0xFB9E}, {0x06C0, 0xFBA4}, {0x06C5, 0xFBE0}, {0x06C6, 0xFBD9}, {0x06C7, 0xFBD7},
    {0x06C8, 0xFBDB}, {0x06C9, 0xFBE2}, {0x06CB, 0xFBDE}, {0x06D2, 0xFBAE}, {0x06D3, 0xFBB0},
};

// The alefs also carry their lam-alef ligature (isolated, then final).
struct Alef {
    char16_t letter;
    char16_t isolated;
    char16_t ligature;
};
constexpr Alef kAlefs[] = {
    {0x0622, 0xFE81, 0xFEF5},
    {0x0623, 0xFE83, 0xFEF7},
    {0x0625, 0xFE87, 0xFEF9},
    {0x0627, 0xFE8D, 0xFEFB},
};

constexpr std::uint16_t Case(int joiningClass, bool forward, bool back) {
    return static_cast<std::uint16_t>(joiningClass | (forward ? PersianChar::kJoinsForward : 0) |
                                      (back ? PersianChar::kJoinsBack : 0));
}

constexpr PersianChar::Row& RowOf(Table& t, char32_t ch) {
    return t[ch - PersianChar::kFirstChar];
}

constexpr void Set(Table& t, char32_t ch, std::uint16_t caseValue, char16_t f0, char16_t f1, char16_t f2,
                   char16_t f3) {
    RowOf(t, ch) = {static_cast<std::uint16_t>(ch), caseValue, f0, f1, f2, f3};
}

// A character that is its own glyph in every form.
constexpr void SetPlain(Table& t, char32_t ch, std::uint16_t caseValue) {
    const auto c = static_cast<char16_t>(ch);
    Set(t, ch, caseValue, c, c, c, c);
}

constexpr Table BuildTable() {
    Table t{};
    for (int r = 0; r < PersianChar::kRowCount; ++r)
        SetPlain(t, PersianChar::kFirstChar + static_cast<char32_t>(r), PersianChar::kClassOther);

    for (const Letter& l : kDualJoining)
        Set(t, l.letter, Case(PersianChar::kClassDual, true, true), l.isolated, l.isolated + 1,
            l.isolated + 2, l.isolated + 3);
    Set(t, kLam.letter, Case(PersianChar::kClassLam, true, true), kLam.isolated, kLam.isolated + 1,
        kLam.isolated + 2, kLam.isolated + 3);
    // Forms 2 and 3 repeat the two real ones, so a stray look-up still draws the right letter.
    for (const Letter& l : kRightJoining)
        Set(t, l.letter, Case(PersianChar::kClassRight, false, true), l.isolated, l.isolated + 1, l.isolated,
            l.isolated + 1);
    for (const Alef& a : kAlefs)
        Set(t, a.letter, Case(PersianChar::kClassAlef, false, true), a.isolated, a.isolated + 1, a.ligature,
            a.ligature + 1);

    Set(t, 0x0621, Case(PersianChar::kClassHamza, false, false), 0xFE80, 0xFE80, 0xFE80, 0xFE80);
    SetPlain(t, 0x0640, Case(PersianChar::kClassTatweel, true, true));
    for (char32_t c = 0x064E; c <= 0x0652; ++c) SetPlain(t, c, PersianChar::kClassVowel);
    for (char32_t c = 0x064B; c <= 0x064D; ++c) SetPlain(t, c, PersianChar::kClassTanween);
    for (char32_t c = 0x0660; c <= 0x0669; ++c) SetPlain(t, c, PersianChar::kClassDigit);
    // The dotless letters have no presentation forms; they stay themselves (turning them into the
    // combining marks 0x10 below would put a vowel sign where a letter was).
    SetPlain(t, 0x066E, PersianChar::kClassDotless);
    SetPlain(t, 0x066F, PersianChar::kClassDotless);
    return t;
}

constexpr Table kTable = BuildTable();

static_assert(kTable.back()[0] == 0x06D3, "the table ends at U+06D3");
static_assert(kTable[0x0628 - PersianChar::kFirstChar][4] == 0xFE91, "beh initial");

constexpr bool JoinsForward(std::uint16_t c) {
    return (c & PersianChar::kJoinsForward) != 0;
}
constexpr bool JoinsBack(std::uint16_t c) {
    return (c & PersianChar::kJoinsBack) != 0;
}
constexpr int ClassOf(std::uint16_t c) {
    return c & 0xF;
}
constexpr bool IsVowelMark(std::uint16_t c) {
    return c == PersianChar::kClassVowel;
}

// The text with spaces past both ends, as the joining rules look one or two characters beyond.
class Padded {
  public:
    explicit Padded(std::u32string_view s) : s_(s) {}
    // Index k of " " + s + spaces; anything outside s is a space.
    char32_t operator[](std::ptrdiff_t k) const {
        return (k >= 1 && static_cast<std::size_t>(k) <= s_.size()) ? s_[static_cast<std::size_t>(k - 1)]
                                                                    : U' ';
    }

  private:
    std::u32string_view s_;
};

// Output either as code points or straight into UTF-8, which saves the UTF-8 entry points a pass.
void Emit(std::u32string& out, char32_t c) {
    out.push_back(c);
}
void Emit(std::string& out, char32_t c) {
    engine::AppendUtf8(out, c);
}

}  // namespace

PersianChar::PersianChar() : allchar(kTable) {}

std::uint16_t PersianChar::getCase(char32_t ch) const {
    const char32_t r = ch - kFirstChar;  // wraps for anything below the table
    return r < static_cast<char32_t>(kRowCount) ? allchar[r][1] : 0;
}

char32_t PersianChar::getShape(char32_t ch, int n) const {
    const char32_t r = ch - kFirstChar;
    if (r >= static_cast<char32_t>(kRowCount) || n < 0 || n > 3) return ch;
    return allchar[r][static_cast<std::size_t>(2 + n)];
}

bool PersianChar::isNumber(char32_t ch) {
    return (ch >= 35 && ch <= 37) || ch == 42 || ch == 43 || (ch >= 45 && ch <= 57);
}

template <typename Out>
void PersianChar::Reshape(std::u32string_view s, bool browser, Out& out) const {
    const Padded t(s);
    const auto n = static_cast<std::ptrdiff_t>(s.size());
    char32_t m = U' ';  // the letter before the current run of vowel marks
    for (std::ptrdiff_t i = 0; i < n;) {
        char32_t prev = t[i];
        const char32_t cur = t[i + 1];
        const char32_t next = t[i + 2];
        if (browser && cur == 0x060C) {
            Emit(out, U',');
            ++i;
            continue;
        }
        std::uint16_t p = getCase(prev);
        if (IsVowelMark(p)) {
            prev = m;
            p = getCase(m);
        }
        const std::uint16_t nc = getCase(next);
        const int f = JoinsForward(p) ? 1 : 0;
        int cls = ClassOf(getCase(cur));
        if (cls == kClassLam) {
            if (ClassOf(nc) == kClassAlef) {
                Emit(out, getShape(next, 2 + f));
                i += 2;
                continue;
            }
            cls = kClassDual;
        }
        switch (cls) {
            case 0:
            case kClassOther:
                Emit(out, cur);
                break;
            case kClassDual: {
                // One vowel mark between two letters does not part them.
                const bool nextJoins = JoinsBack(nc) || (IsVowelMark(nc) && JoinsBack(getCase(t[i + 3])));
                Emit(out, getShape(cur, nextJoins ? 2 + f : f));
                break;
            }
            case kClassRight:
            case kClassAlef:
                Emit(out, getShape(cur, f));
                break;
            case kClassVowel:
            case kClassTanween:
                Emit(out, cur);
                m = prev;
                break;
            default:
                Emit(out, getShape(cur, 0));
                break;
        }
        ++i;
    }
}

template <typename Out>
void PersianChar::ReshapeReverse(std::u32string_view s, Out& out) const {
    const Padded t(s);
    const auto n = static_cast<std::ptrdiff_t>(s.size());
    for (std::ptrdiff_t i = 0; i < n;) {
        const char32_t cur = t[i + 1];
        // In visual order the logically previous letter is on the right, the next one on the left.
        std::uint16_t right = getCase(t[i + 2]);
        if (IsVowelMark(right)) right = getCase(t[i + 3]);
        const std::uint16_t left = getCase(t[i]);
        const int f = JoinsForward(right) ? 1 : 0;
        switch (ClassOf(getCase(cur))) {
            case 0:
            case kClassOther:
                Emit(out, cur);
                break;
            case kClassDual:
            case kClassLam: {
                const bool leftJoins = JoinsBack(left) || (IsVowelMark(left) && JoinsBack(getCase(t[i - 1])));
                Emit(out, getShape(cur, leftJoins ? 2 + f : f));
                break;
            }
            case kClassRight:
                Emit(out, getShape(cur, f));
                break;
            case kClassAlef:
                if (ClassOf(getCase(t[i + 2])) == kClassLam) {
                    const int fl = JoinsForward(getCase(t[i + 3])) ? 1 : 0;
                    Emit(out, getShape(cur, 2 + fl));
                    i += 2;  // the lam is part of the ligature
                    continue;
                }
                Emit(out, getShape(cur, f));
                break;
            default:
                Emit(out, getShape(cur, 0));
                break;
        }
        ++i;
    }
}

namespace {

bool IsDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// Characters that keep their order when a line is turned for display: the number characters, the
// Persian and Arabic-Indic digits (read left to right like any number), and a thousands or decimal
// separator standing between two digits, so that "3,000" and "۱٬۲۰۰" are not turned round.
bool StaysInNumber(std::u32string_view r, std::size_t k) {
    const char32_t c = r[k];
    if (PersianChar::isNumber(c) || IsDigit(c)) return true;
    const bool separator = c == U',' || c == 0x066B || c == 0x066C;
    return separator && k > 0 && k + 1 < r.size() && IsDigit(r[k - 1]) && IsDigit(r[k + 1]);
}

}  // namespace

template <typename Out>
void PersianChar::ReverseForDisplay(std::u32string_view r, Out& out) {
    // The pending number run is always r[k + 1, k + 1 + run): it grows leftwards as the walk goes.
    const auto flush = [&](std::size_t from, std::size_t run) {
        for (std::size_t q = from; q < from + run; ++q) Emit(out, r[q]);
    };
    std::size_t run = 0;
    for (std::size_t k = r.size(); k-- > 0;) {
        if (StaysInNumber(r, k)) {
            ++run;
            continue;
        }
        flush(k + 1, run);
        run = 0;
        Emit(out, r[k]);
    }
    flush(0, run);
}

namespace {

template <typename Out>
Out Reserved(std::size_t n) {
    Out out;
    out.reserve(n);
    return out;
}

}  // namespace

std::u32string PersianChar::reshape(std::u32string_view text) const {
    auto out = Reserved<std::u32string>(text.size());
    Reshape(text, false, out);
    return out;
}

std::u32string PersianChar::reshape_browser(std::u32string_view text) const {
    auto out = Reserved<std::u32string>(text.size());
    Reshape(text, true, out);
    return out;
}

std::u32string PersianChar::reshape_reverse(std::u32string_view text) const {
    auto out = Reserved<std::u32string>(text.size());
    ReshapeReverse(text, out);
    return out;
}

std::u32string PersianChar::UnityPersianText(std::u32string_view text) const {
    if (text.empty()) return {};
    const std::u32string shaped = reshape(text);
    auto out = Reserved<std::u32string>(shaped.size());
    ReverseForDisplay(shaped, out);
    return out;
}

// Presentation forms take three UTF-8 bytes, as Arabic letters take two: the output grows by half.
std::string PersianChar::reshape(std::string_view text) const {
    auto out = Reserved<std::string>(text.size() + text.size() / 2);
    Reshape(engine::DecodeUtf8(text), false, out);
    return out;
}

std::string PersianChar::reshape_browser(std::string_view text) const {
    auto out = Reserved<std::string>(text.size() + text.size() / 2);
    Reshape(engine::DecodeUtf8(text), true, out);
    return out;
}

std::string PersianChar::reshape_reverse(std::string_view text) const {
    auto out = Reserved<std::string>(text.size() + text.size() / 2);
    ReshapeReverse(engine::DecodeUtf8(text), out);
    return out;
}

std::string PersianChar::UnityPersianText(std::string_view text) const {
    if (text.empty()) return {};
    const std::u32string shaped = reshape(engine::DecodeUtf8(text));
    auto out = Reserved<std::string>(text.size() + text.size() / 2);
    ReverseForDisplay(shaped, out);
    return out;
}
