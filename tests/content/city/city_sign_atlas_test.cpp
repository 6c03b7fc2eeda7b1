// The shop signs' atlas: every word lettered on every board colour in its own cell, and the white
// row the rest of each building samples.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "content/city/CitySignAtlas.h"
#include "platform/ui/ui_font.h"
#include "support/temp_dir.h"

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

// The atlas kept in a cache folder: a second atlas reads what the first drew, pixel for pixel, and
// a cache file that is cut short, altered or from another key is ignored and drawn over.
TEST(CitySignAtlasTest, ACachedAtlasIsTheSamePictureAndABrokenCacheFileIsDrawnAfresh) {
    testsupport::TempDir dir("sign-atlas");
    engine::UiFont& font = engine::UiFont::Default();
    const CitySignAtlas fresh(font, dir.path(), "font A");
    EXPECT_FALSE(fresh.fromCache());
    const std::filesystem::path file = CitySignAtlas::CacheFile(dir.path(), "font A");
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::uintmax_t size = std::filesystem::file_size(file);
    const engine::Image& want = fresh.image();
    auto same = [&](const CitySignAtlas& a) {
        EXPECT_EQ(a.image().width, want.width);
        EXPECT_EQ(a.image().height, want.height);
        EXPECT_TRUE(a.image().pixels == want.pixels);
        for (int c = 0; c < CitySignAtlas::CellCount(); ++c) EXPECT_EQ(a.InkRect(c), fresh.InkRect(c)) << c;
    };
    {
        const CitySignAtlas cached(font, dir.path(), "font A");
        EXPECT_TRUE(cached.fromCache());
        same(cached);
    }
    // Another font, another file: nothing is taken from the first.
    EXPECT_NE(CitySignAtlas::CacheFile(dir.path(), "font B"), file);
    EXPECT_FALSE(CitySignAtlas(font, dir.path(), "font B").fromCache());

    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<char> good = bytes();
    struct Damage {
        const char* what;
        std::function<void(std::vector<char>&)> apply;
    };
    const Damage damages[] = {
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"one pixel changed", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x5a; }},
        {"wrong magic", [](std::vector<char>& b) { b[0] = 'X'; }},
        {"another format version", [](std::vector<char>& b) { b[4] ^= 1; }},
        {"a byte too many", [](std::vector<char>& b) { b.push_back(0); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<char> b = good;
        d.apply(b);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(b.data(), static_cast<std::streamsize>(b.size()));
        }
        const CitySignAtlas again(font, dir.path(), "font A");
        EXPECT_FALSE(again.fromCache());
        same(again);
        // Written anew: the next one reads it.
        EXPECT_EQ(std::filesystem::file_size(file), size);
        EXPECT_TRUE(CitySignAtlas(font, dir.path(), "font A").fromCache());
    }
    // A folder that cannot be made (a file stands in the way) still gives the picture.
    const std::filesystem::path blocked = dir / "blocked";
    std::ofstream(blocked).put('x');
    const CitySignAtlas nowhere(font, blocked / "cache", "font A");
    EXPECT_FALSE(nowhere.fromCache());
    same(nowhere);
}

}  // namespace
