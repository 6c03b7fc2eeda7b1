#include "content/city/CitySignAtlas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/text/utf8.h"
#include "platform/ui/ui_font.h"
#include "text/PersianChar.h"

namespace content {

namespace {

struct PlacedGlyph {
    engine::UiGlyph glyph;
    int pen = 0;  // x of the pen on the baseline
};

// A shaped word laid out at one pixel size, with the box its ink covers (y up from the baseline).
struct WordLayout {
    std::vector<PlacedGlyph> glyphs;
    int left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MAX;
    bool Empty() const { return right <= left || top <= bottom; }
    int Width() const { return Empty() ? 0 : right - left; }
    int Height() const { return Empty() ? 0 : top - bottom; }
};

WordLayout Lay(engine::UiFont& font, const std::u32string& shaped, int pixelSize) {
    WordLayout w;
    float pen = 0.0f;
    for (char32_t cp : shaped) {
        const engine::UiGlyph g = font.GetGlyph(cp, pixelSize);
        const int x = static_cast<int>(std::lround(pen));
        if (g.page >= 0 && g.rect.z > 0 && g.rect.w > 0) {
            w.glyphs.push_back({g, x});
            w.left = std::min(w.left, x + g.bearing.x);
            w.right = std::max(w.right, x + g.bearing.x + g.rect.z);
            w.top = std::max(w.top, g.bearing.y);
            w.bottom = std::min(w.bottom, g.bearing.y - g.rect.w);
        }
        pen += g.advance;
    }
    return w;
}

glm::u8vec4 Blend(glm::u8vec4 a, glm::u8vec4 b, int t) {  // t in 0..255
    glm::u8vec4 c;
    for (int i = 0; i < 4; ++i) c[i] = static_cast<std::uint8_t>((a[i] * (255 - t) + b[i] * t + 127) / 255);
    return c;
}

}  // namespace

const std::vector<std::string>& CitySignAtlas::Words() {
    static const std::vector<std::string> words = {
        "نانوایی",         // bakery
        "داروخانه",        // pharmacy
        "خیاطی",           // tailor
        "بقالی",           // grocer
        "سینما",           // cinema
        "کبابی",           // kebab house
        "کفاشی",           // shoemaker
        "عطاری",           // herbalist
        "قنادی",           // confectioner
        "ساعت\u200cسازی",  // watchmaker (with its zero-width non-joiner)
        "لبنیات",          // dairy
        "کتابفروشی",       // bookshop
    };
    return words;
}

const std::vector<CitySignPalette>& CitySignAtlas::Palettes() {
    // Period shop boards: painted green, navy, red and black with cream or gold letters, and a cream
    // board with red letters.
    static const std::vector<CitySignPalette> palettes = {
        {{41, 107, 77, 255}, {245, 235, 209, 255}, {22, 62, 44, 255}},
        {{36, 71, 133, 255}, {245, 235, 209, 255}, {18, 38, 76, 255}},
        {{176, 44, 34, 255}, {250, 238, 214, 255}, {104, 24, 18, 255}},
        {{245, 230, 182, 255}, {150, 32, 26, 255}, {150, 118, 72, 255}},
        {{28, 28, 33, 255}, {232, 190, 84, 255}, {110, 86, 36, 255}},
    };
    return palettes;
}

glm::ivec4 CitySignAtlas::CellRect(int cell) {
    return {(cell % kColumns) * kCellWidth, (cell / kColumns) * kCellHeight, kCellWidth, kCellHeight};
}

glm::vec4 CitySignAtlas::CellUv(int cell) {
    const glm::ivec4 r = CellRect(cell);
    const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    // Image rows count from the top, texture coordinates from the bottom.
    return {static_cast<float>(r.x) / w, 1.0f - static_cast<float>(r.y + r.w) / h,
            static_cast<float>(r.x + r.z) / w, 1.0f - static_cast<float>(r.y) / h};
}

glm::vec4 CitySignAtlas::BoardColour(int palette) {
    const glm::u8vec4 c = Palettes()[static_cast<std::size_t>(palette)].board;
    return glm::vec4(c) / 255.0f;
}

CitySignAtlas::CitySignAtlas(engine::UiFont& font) {
    engine::Image img(kWidth, kHeight, Palettes().front().board);
    ink_.assign(static_cast<std::size_t>(CellCount()), glm::ivec4(0));
    const PersianChar shaper;
    const int roomW = kCellWidth - 2 * (kBorder + kTextMargin);
    const int roomH = kCellHeight - 2 * (kBorder + kTextMargin);
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(kCellWidth * kCellHeight));
    for (int word = 0; word < WordCount(); ++word) {
        const std::u32string shaped =
            shaper.UnityPersianText(engine::DecodeUtf8(Words()[static_cast<std::size_t>(word)]));
        // The largest size whose ink fits the board; long words come out smaller.
        WordLayout lay;
        for (int size = 56; size >= 12; size -= 2) {
            lay = Lay(font, shaped, size);
            if (lay.Empty() || (lay.Width() <= roomW && lay.Height() <= roomH)) break;
        }
        // The word's coverage, centred in a cell; overlapping joins keep the stronger stroke.
        std::fill(coverage.begin(), coverage.end(), std::uint8_t{0});
        glm::ivec4 ink(0);
        if (!lay.Empty()) {
            const int ox = (kCellWidth - lay.Width()) / 2 - lay.left;
            const int baseline = (kCellHeight - lay.Height()) / 2 + lay.top;
            ink = {ox + lay.left, baseline - lay.top, lay.Width(), lay.Height()};
            for (const PlacedGlyph& p : lay.glyphs) {
                const engine::UiGlyph& g = p.glyph;
                const engine::Image& page = font.pages()[static_cast<std::size_t>(g.page)]->image();
                const int x0 = ox + p.pen + g.bearing.x, y0 = baseline - g.bearing.y;
                for (int y = 0; y < g.rect.w; ++y)
                    for (int x = 0; x < g.rect.z; ++x) {
                        const int cx = x0 + x, cy = y0 + y;
                        if (cx < 0 || cy < 0 || cx >= kCellWidth || cy >= kCellHeight) continue;
                        std::uint8_t& c = coverage[static_cast<std::size_t>(cy * kCellWidth + cx)];
                        c = std::max(c, page.At(g.rect.x + x, g.rect.y + y).r);
                    }
            }
        }
        for (int palette = 0; palette < PaletteCount(); ++palette) {
            const CitySignPalette& pal = Palettes()[static_cast<std::size_t>(palette)];
            const int cell = Cell(word, palette);
            if (cell >= kColumns * (kRows - 1)) continue;  // no room: the board stays plain
            const glm::ivec4 r = CellRect(cell);
            ink_[static_cast<std::size_t>(cell)] =
                ink.z > 0 ? glm::ivec4(r.x + ink.x, r.y + ink.y, ink.z, ink.w) : glm::ivec4(0);
            for (int y = 0; y < kCellHeight; ++y)
                for (int x = 0; x < kCellWidth; ++x) {
                    const bool edge =
                        x < kBorder || y < kBorder || x >= kCellWidth - kBorder || y >= kCellHeight - kBorder;
                    const int t = coverage[static_cast<std::size_t>(y * kCellWidth + x)];
                    img.Set(r.x + x, r.y + y, edge ? pal.border : Blend(pal.board, pal.ink, t));
                }
        }
    }
    const glm::ivec4 white = WhiteRect();
    for (int y = white.y; y < white.y + white.w; ++y)
        for (int x = white.x; x < white.x + white.z; ++x) img.Set(x, y, {255, 255, 255, 255});
    texture_ = engine::Texture::Create(std::move(img), "City shop signs");
    // Mipmapped: the boards are seen from far down the street.
    texture_->filter = engine::TextureFilter::Trilinear;
}

const CitySignAtlas& CitySignAtlas::Shared() {
    static const CitySignAtlas atlas(engine::UiFont::Default());
    return atlas;
}

}  // namespace content
