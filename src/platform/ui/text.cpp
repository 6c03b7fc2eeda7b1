/*
 * Turns a string into coloured code points, breaks them into lines, places a pen for each glyph
 * and emits textured quads. Layout() does the work up to the pens and keeps the result under a
 * key, so Prepare() and Populate() can both call it and pay once. The preferred sizes overwrite
 * that same result, and a later call whose key differs lays the text out again. Colours are
 * resolved while drawing and are not part of the key.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/text/utf8.h"
#include "platform/ui/ui_font.h"

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};
constexpr NamedColor kNamed[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Lowers only the text, so `ascii` must be given in lower case; "<COLOR=" then matches "<color=".
bool StartsWith(const std::u32string& s, std::size_t at, std::string_view ascii) {
    if (at + ascii.size() > s.size()) return false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        char32_t c = s[at + i];
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
        if (c != static_cast<char32_t>(ascii[i])) return false;
    }
    return true;
}

}  // namespace

bool Text::ParseColor(std::string_view v, glm::vec4& out) {
    if (!v.empty() && v.front() == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        // Alpha stays 255 when only six digits are given. Each pass takes two digits: "#B5452B"
        // gives 181, 69 and 43.
        int bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            const int hi = HexDigit(static_cast<unsigned char>(v[i + 1]));
            const int lo = i + 2 < v.size() ? HexDigit(static_cast<unsigned char>(v[i + 2])) : -1;
            if (hi < 0 || lo < 0) return false;
            bytes[i / 2] = hi * 16 + lo;
        }
        out = glm::vec4(bytes[0], bytes[1], bytes[2], bytes[3]) / 255.0f;
        return true;
    }
    std::string lower(v);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& n : kNamed) {
        if (n.name == lower) {
            out = glm::vec4((n.rgb >> 16) & 0xff, (n.rgb >> 8) & 0xff, n.rgb & 0xff, 255) / 255.0f;
            return true;
        }
    }
    return false;
}

void Text::ParseRichText(std::string_view text, bool rich, std::vector<Run>& out,
                         std::vector<glm::vec4>& colors) {
    out.clear();
    colors.clear();
    const std::u32string s = DecodeUtf8(text);
    std::vector<int> stack;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (rich && c == '<') {
            if (StartsWith(s, i, "</color>")) {
                if (!stack.empty()) {
                    stack.pop_back();
                    i += 7;
                    continue;
                }
            } else if (StartsWith(s, i, "<color=")) {
                const std::size_t close = s.find(U'>', i);
                if (close != std::u32string::npos && close - i < 40) {
                    std::string value;
                    bool ascii = true;
                    for (std::size_t k = i + 7; k < close; ++k) {
                        // Checked because the cast to char below could turn a wider code point
                        // into an ASCII letter.
                        if (s[k] > 0x7f) ascii = false;
                        if (s[k] != '"' && s[k] != '\'') value.push_back(static_cast<char>(s[k]));
                    }
                    glm::vec4 col;
                    if (ascii && ParseColor(value, col)) {
                        colors.push_back(col);
                        stack.push_back(static_cast<int>(colors.size()) - 1);
                        i = close;
                        continue;
                    }
                }
            }
        }
        if (c == '\r') continue;  // "\r\n" is one break
        out.push_back({c, stack.empty() ? -1 : stack.back()});
    }
}

UiFont& Text::Font() const {
    return font ? *font : UiFont::Default();
}

glm::vec4 Text::GlyphColor(const PlacedGlyph& g) const {
    const glm::vec4 base = g.colorIndex >= 0 && g.colorIndex < static_cast<int>(colors_.size())
                               ? colors_[static_cast<std::size_t>(g.colorIndex)]
                               : color;
    return base * tint();
}

void Text::Layout(const UiRect& rect, float ppu) {
    if (!(ppu > 0.0f) || !std::isfinite(ppu)) ppu = 1.0f;
    const int size = std::max(fontSize, 1);
    // Glyphs are drawn at screen resolution: fontSize 14 at 1.5 pixels per unit asks for 21-pixel
    // glyphs, and k below scales a 12-pixel advance back to 8 units.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(size * ppu)), 1, UiFont::kMaxPixelSize);
    UiFont* fontUsed = &Font();
    // Compared field by field first: a label that did not change costs no string copy.
    if (key_.text == text_ && key_.fontSize == fontSize && key_.pixelSize == pixelSize &&
        key_.rectSize == rect.size && key_.alignment == alignment && key_.lineSpacing == lineSpacing &&
        key_.rich == supportRichText && key_.hwrap == horizontalOverflow && key_.vwrap == verticalOverflow &&
        key_.font == fontUsed)
        return;
    // Stored before the early returns below, so an empty or undrawable text is not parsed again at
    // each call.
    key_ = Key{text_,       fontSize,        pixelSize,          rect.size,        alignment,
               lineSpacing, supportRichText, horizontalOverflow, verticalOverflow, fontUsed};
    ppu_ = ppu;
    placed_.clear();
    lineCount_ = 0;
    UiFont& f = Font();
    ParseRichText(text_, supportRichText, runs_, colors_);
    if (!f.ok() || runs_.empty()) return;

    const float k = static_cast<float>(size) / static_cast<float>(pixelSize);  // units per glyph pixel
    auto advance = [&](std::size_t i) { return f.GetGlyph(runs_[i].codePoint, pixelSize).advance * k; };

    // A half-open range of indexes into runs_; the space or newline that ended the line is outside
    // it.
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    const bool wrap = horizontalOverflow == HorizontalWrap::Wrap && rect.size.x > 0.0f;
    // The slack keeps rounding from wrapping a text whose rect is exactly as wide as it is.
    const float maxW = rect.size.x + 1e-3f;
    std::size_t hardStart = 0;
    // Runs one past the last index so that the last line is closed too; "a\n" gives "a" and an
    // empty line.
    for (std::size_t hardEnd = 0; hardEnd <= runs_.size(); ++hardEnd) {
        if (hardEnd < runs_.size() && runs_[hardEnd].codePoint != '\n') continue;
        std::size_t s = hardStart;
        for (;;) {
            float w = 0.0f, wAtSpace = 0.0f;
            std::size_t i = s, lastSpace = std::string::npos;
            for (; i < hardEnd; ++i) {
                const float a = advance(i);
                // Noted before the width check, so a space that itself does not fit can still end
                // the line.
                if (runs_[i].codePoint == ' ') {
                    lastSpace = i;
                    wAtSpace = w;
                }
                // `i > s` puts at least one glyph on each line; without it a rect narrower than a
                // glyph would loop forever.
                if (wrap && i > s && w + a > maxW) break;
                w += a;
            }
            if (i >= hardEnd) {
                lines.push_back({s, hardEnd, w});
                break;
            }
            // With ten-unit glyphs and a 50-unit rect, "abc defgh" stops at "e", goes back to the
            // space and leaves "abc", 30 wide; the next line starts at "d". Without a usable space
            // the word is cut at i.
            if (lastSpace != std::string::npos && lastSpace > s) {
                lines.push_back({s, lastSpace, wAtSpace});
                s = lastSpace + 1;
            } else {
                lines.push_back({s, i, w});
                s = i;
            }
        }
        hardStart = hardEnd + 1;
    }

    const UiLineMetrics m = f.Metrics(pixelSize);
    const float asc = m.ascender * k, desc = m.descender * k, lh = m.lineHeight * k * lineSpacing;
    std::size_t n = lines.size();
    if (verticalOverflow == VerticalWrap::Truncate) {
        // The first line needs ascender plus descender, each further one lh. Height 60 with 16, 4
        // and lh 20 leaves room 40 and fits 3 lines; an lh of zero or less sets practically no
        // limit.
        const float room = rect.size.y - (asc + desc);
        const std::size_t fit =
            room < -1e-3f ? 0 : 1 + static_cast<std::size_t>(lh > 0.0f ? (room + 1e-3f) / lh : 1e6f);
        n = std::min(n, fit);
    }
    lineCount_ = static_cast<int>(n);
    if (n == 0) return;
    const float blockH = static_cast<float>(n - 1) * lh + asc + desc;
    // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, so row 1 and
    // column 2.
    const int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
    const float top = row == 0   ? rect.max().y
                      : row == 1 ? rect.center().y + blockH * 0.5f
                                 : rect.min.y + blockH;
    for (std::size_t j = 0; j < n; ++j) {
        const Line& line = lines[j];
        const float baseline = top - asc - static_cast<float>(j) * lh;
        float x = col == 0   ? rect.min.x
                  : col == 1 ? rect.center().x - line.width * 0.5f
                             : rect.max().x - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const UiGlyph& g = f.GetGlyph(runs_[i].codePoint, pixelSize);
            // Keeps a pointer into the font's glyph cache, so those entries must not move or go
            // away while placed_ is in use.
            placed_.push_back({runs_[i].codePoint, {x, baseline}, runs_[i].colorIndex, &g});
            x += g.advance * k;
        }
    }
}

void Text::Prepare(const UiRect& rect, float pixelsPerUnit) {
    Layout(rect, pixelsPerUnit);
}

void Text::Populate(UiMeshBuilder& mesh, const UiRect& rect) {
    Layout(rect, ppu_);
    if (placed_.empty()) return;
    UiFont& f = Font();
    const float k = static_cast<float>(std::max(fontSize, 1)) / static_cast<float>(key_.pixelSize);
    const float inv = 1.0f / static_cast<float>(UiFont::kPageSize);
    int page = -1;
    for (const PlacedGlyph& p : placed_) {
        const UiGlyph& g = *p.glyph;
        // Spaces and glyphs that found no page draw nothing, but Layout() has already moved the
        // pen past them.
        if (g.page < 0) continue;
        const glm::vec4 c = GlyphColor(p);
        if (c.a <= 0.0f) continue;
        if (g.page != page) {
            page = g.page;
            mesh.SetTexture(f.pages()[static_cast<std::size_t>(page)], true);
        }
        // bearing.y reaches from the baseline to the bitmap's top, so 10 with a height of 12 puts
        // the lower edge 2 pixels below the baseline.
        const glm::vec2 lo = p.pen + glm::vec2(g.bearing.x, g.bearing.y - g.rect.w) * k;
        const glm::vec2 hi = lo + glm::vec2(g.rect.z, g.rect.w) * k;
        // Glyph rects count rows from the page's top; uvs from its bottom.
        const glm::vec2 uvLo(g.rect.x * inv, 1.0f - (g.rect.y + g.rect.w) * inv);
        const glm::vec2 uvHi((g.rect.x + g.rect.z) * inv, 1.0f - g.rect.y * inv);
        mesh.AddQuad(lo, hi, uvLo, uvHi, c);
    }
}

// Layout() reads the overflow modes from the public fields, so they are switched for the call and
// put back after it; with Truncate the zero-height rect would drop all the lines.
void Text::LayoutUnbounded() {
    const auto h = horizontalOverflow;
    const auto v = verticalOverflow;
    horizontalOverflow = HorizontalWrap::Overflow;
    verticalOverflow = VerticalWrap::Overflow;
    // At the glyph size last drawn with: a size of its own would fill the atlas with glyphs that
    // are never drawn.
    Layout({{0.0f, 0.0f}, {0.0f, 0.0f}}, ppu_);
    horizontalOverflow = h;
    verticalOverflow = v;
}

float Text::preferredWidth() {
    LayoutUnbounded();
    float w = 0.0f;
    // Lines start at x = 0 with left alignment; with others the extent still spans the same width.
    float lo = 0.0f, hi = 0.0f;
    bool any = false;
    // Two centred lines of 40 and 100 units span -50 to 50, so the result is 100. Trailing spaces
    // count, as they are placed too.
    for (const auto& p : placed_) {
        const float right = p.pen.x + p.glyph->advance * static_cast<float>(std::max(fontSize, 1)) /
                                          static_cast<float>(key_.pixelSize);
        lo = any ? std::min(lo, p.pen.x) : p.pen.x;
        hi = any ? std::max(hi, right) : right;
        any = true;
    }
    if (any) w = hi - lo;
    return w;
}

float Text::preferredHeight() {
    LayoutUnbounded();
    // Metrics at fontSize itself are already in canvas units. Three lines with line height 24,
    // ascender 16 and descender 4 give 48 + 20 = 68.
    const UiLineMetrics m = Font().Metrics(std::max(fontSize, 1));
    return lineCount_ == 0 ? 0.0f : (lineCount_ - 1) * m.lineHeight * lineSpacing + m.ascender + m.descender;
}

}  // namespace engine
