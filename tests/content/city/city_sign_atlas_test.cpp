// The shop signs' atlas: every word lettered on every board colour in its own cell, and the white
// row the rest of each building samples.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/city/CitySignAtlas.h"

using content::CitySignAtlas;

namespace {

int Distance(glm::u8vec4 a, glm::u8vec4 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(CitySignAtlasTest, EveryWordIsLetteredCentredOnEveryBoardInItsOwnCell) {
    const CitySignAtlas& atlas = CitySignAtlas::Shared();
    const engine::Image& img = atlas.image();
    ASSERT_EQ(img.width, CitySignAtlas::kWidth);
    ASSERT_EQ(img.height, CitySignAtlas::kHeight);
    ASSERT_EQ(CitySignAtlas::WordCount(), 12);
    // The white row stays free of cells.
    ASSERT_LE(CitySignAtlas::CellCount(), CitySignAtlas::kColumns * (CitySignAtlas::kRows - 1));

    for (int palette = 0; palette < CitySignAtlas::PaletteCount(); ++palette) {
        const content::CitySignPalette& pal = CitySignAtlas::Palettes()[std::size_t(palette)];
        std::set<std::string> masks;  // one word, one picture
        for (int word = 0; word < CitySignAtlas::WordCount(); ++word) {
            const int cell = CitySignAtlas::Cell(word, palette);
            const glm::ivec4 r = CitySignAtlas::CellRect(cell);
            const glm::ivec4 ink = atlas.InkRect(cell);
            SCOPED_TRACE("word " + std::to_string(word) + " palette " + std::to_string(palette));
            // The uvs the boards use land on exactly this cell (v counts from the bottom).
            const glm::vec4 uv = CitySignAtlas::CellUv(cell);
            EXPECT_FLOAT_EQ(uv.x * img.width, float(r.x));
            EXPECT_FLOAT_EQ(uv.z * img.width, float(r.x + r.z));
            EXPECT_FLOAT_EQ((1.0f - uv.w) * img.height, float(r.y));
            EXPECT_FLOAT_EQ((1.0f - uv.y) * img.height, float(r.y + r.w));
            // Lettering inside the frame, centred on the board.
            ASSERT_GT(ink.z, 20);
            ASSERT_GT(ink.w, 10);
            const int b = CitySignAtlas::kBorder;
            EXPECT_GE(ink.x, r.x + b);
            EXPECT_GE(ink.y, r.y + b);
            EXPECT_LE(ink.x + ink.z, r.x + r.z - b);
            EXPECT_LE(ink.y + ink.w, r.y + r.w - b);
            EXPECT_NEAR(ink.x + ink.z * 0.5f, r.x + r.z * 0.5f, 1.0f);
            EXPECT_NEAR(ink.y + ink.w * 0.5f, r.y + r.w * 0.5f, 1.0f);
            int inkPixels = 0, stray = 0;
            std::string mask;
            for (int y = r.y; y < r.y + r.w; ++y)
                for (int x = r.x; x < r.x + r.z; ++x) {
                    const glm::u8vec4 c = img.At(x, y);
                    const bool frame = x < r.x + b || y < r.y + b || x >= r.x + r.z - b || y >= r.y + r.w - b;
                    const bool inBox = x >= ink.x && x < ink.x + ink.z && y >= ink.y && y < ink.y + ink.w;
                    if (frame) {
                        stray += c != pal.border;
                    } else if (!inBox) {
                        stray += c != pal.board;
                    } else {
                        const bool inked = Distance(c, pal.ink) < Distance(c, pal.board);
                        inkPixels += inked;
                        mask += inked ? '#' : '.';
                    }
                }
            EXPECT_EQ(stray, 0);
            EXPECT_GT(inkPixels, 150);
            masks.insert(mask);
        }
        EXPECT_EQ(masks.size(), std::size_t(CitySignAtlas::WordCount()));
    }

    const glm::ivec4 white = CitySignAtlas::WhiteRect();
    int notWhite = 0;
    for (int y = white.y; y < white.y + white.w; ++y)
        for (int x = white.x; x < white.x + white.z; ++x) notWhite += img.At(x, y) != glm::u8vec4(255);
    EXPECT_EQ(notWhite, 0);
    const glm::vec2 w = CitySignAtlas::WhiteUv();
    EXPECT_EQ(img.At(int(w.x * img.width), int((1.0f - w.y) * img.height)), glm::u8vec4(255));
}

}  // namespace
