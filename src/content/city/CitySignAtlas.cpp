/*
 * Draws the city's shop signs, every word in every palette, into one picture divided into equal
 * cells, and keeps that picture on disk between runs. Constructing an atlas works out a key from
 * all that shapes the drawing, then either loads the picture filed under that key or draws it with
 * the font and saves it, and last turns it into a mipmapped texture. Both ways fill the same table
 * of ink rectangles, so a loaded atlas answers as a drawn one does. The shared atlas is built on
 * first use, so its cache directory has to be set before that.
 */
#include "content/city/CitySignAtlas.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/log.h"
#include "platform/text/utf8.h"
#include "platform/ui/ui_font.h"
#include "text/PersianChar.h"

namespace content {

namespace {

// A glyph with its rounded pen position, kept so that Draw can place the pixels later without
// laying the word out again.
struct PlacedGlyph {
    engine::UiGlyph glyph;
    int pen = 0;  // x of the pen on the baseline
};

// A shaped word laid out at one pixel size, with the box its ink covers (y up from the baseline).
struct WordLayout {
    std::vector<PlacedGlyph> glyphs;
    // The limits start inside out, so a word with no inked glyph counts as empty. Width and Height
    // test that first, as subtracting the starting values would overflow an int.
    int left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MAX;
    bool Empty() const { return right <= left || top <= bottom; }
    int Width() const { return Empty() ? 0 : right - left; }
    int Height() const { return Empty() ? 0 : top - bottom; }
};

// Walks the string in its stored order from left to right, so the text must already be shaped and
// in visual order.
WordLayout Lay(engine::UiFont& font, const std::u32string& shaped, int pixelSize) {
    WordLayout w;
    float pen = 0.0f;
    for (char32_t cp : shaped) {
        const engine::UiGlyph g = font.GetGlyph(cp, pixelSize);
        // The running pen stays a float and only each glyph's place is rounded, so errors do not
        // add up: advances of 7.4 give pens at 0, 7, 15 and 22, not 0, 7, 14 and 21.
        const int x = static_cast<int>(std::lround(pen));
        // A glyph without ink, such as a space, adds nothing to the box but still moves the pen.
        if (g.page >= 0 && g.rect.z > 0 && g.rect.w > 0) {
            w.glyphs.push_back({g, x});
            w.left = std::min(w.left, x + g.bearing.x);
            w.right = std::max(w.right, x + g.bearing.x + g.rect.z);
            w.top = std::max(w.top, g.bearing.y);
            // The bearing is the glyph's top above the baseline: a bearing of 20 and a height of
            // 26 put the bottom at -6, six pixels below the line.
            w.bottom = std::min(w.bottom, g.bearing.y - g.rect.w);
        }
        pen += g.advance;
    }
    return w;
}

// Adding 127 before the division rounds to the nearest value. The ends are exact: t 0 gives a and
// t 255 gives b.
glm::u8vec4 Blend(glm::u8vec4 a, glm::u8vec4 b, int t) {  // t in 0..255
    glm::u8vec4 c;
    for (int i = 0; i < 4; ++i) c[i] = static_cast<std::uint8_t>((a[i] * (255 - t) + b[i] * t + 127) / 255);
    return c;
}

}  // namespace

const std::vector<std::string>& CitySignAtlas::Words() {
    // A word's place in this list is its number when Draw picks its cell, so moving a word moves
    // its sign. The order also enters the cache key, so such a change gets a new picture.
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

// Cells run along each row from the top left. Cell kColumns + 1 is the second cell of the second
// row. The result is x, y, width, height in pixels.
glm::ivec4 CitySignAtlas::CellRect(int cell) {
    return {(cell % kColumns) * kCellWidth, (cell / kColumns) * kCellHeight, kCellWidth, kCellHeight};
}

// Returns left, bottom, right, top. For a cell in the top row r.y is 0, so its top edge comes out
// as 1.
glm::vec4 CitySignAtlas::CellUv(int cell) {
    const glm::ivec4 r = CellRect(cell);
    const float w = static_cast<float>(kWidth), h = static_cast<float>(kHeight);
    // Image rows count from the top, texture coordinates from the bottom.
    return {static_cast<float>(r.x) / w, 1.0f - static_cast<float>(r.y + r.w) / h,
            static_cast<float>(r.x + r.z) / w, 1.0f - static_cast<float>(r.y) / h};
}

// Gives the board's colour in the range 0 to 1, so a green of 107 becomes about 0.42. The palette
// must be a valid index.
glm::vec4 CitySignAtlas::BoardColour(int palette) {
    const glm::u8vec4 c = Palettes()[static_cast<std::size_t>(palette)].board;
    return glm::vec4(c) / 255.0f;
}

CitySignAtlas::CitySignAtlas(engine::UiFont& font, const std::filesystem::path& cacheDir,
                             const std::string& fontKey) {
    // An empty cacheDir leaves the file path empty, which turns off both reading and writing
    // below.
    const std::uint64_t key = AtlasKey(fontKey);
    const std::filesystem::path file =
        cacheDir.empty() ? std::filesystem::path() : CacheFile(cacheDir, fontKey);
    engine::Image img;
    if (!file.empty() && ReadCache(file, key, img)) {
        fromCache_ = true;
    } else {
        // Draw must run before WriteCache, because it fills ink_, which is saved with the pixels.
        // Saving must in turn come before the image is moved into the texture.
        img = Draw(font);
        if (!file.empty()) WriteCache(file, key, img);
    }
    texture_ = engine::Texture::Create(std::move(img), "City shop signs");
    // Mipmapped: the boards are seen from far down the street.
    texture_->filter = engine::TextureFilter::Trilinear;
}

// Lays out each word once at the size that fits, gathers its coverage in a cell-sized buffer, then
// colours that buffer once for each palette.
engine::Image CitySignAtlas::Draw(engine::UiFont& font) {
    engine::Image img(kWidth, kHeight, Palettes().front().board);
    ink_.assign(static_cast<std::size_t>(CellCount()), glm::ivec4(0));
    const PersianChar shaper;
    const int roomW = kCellWidth - 2 * (kBorder + kTextMargin);
    const int roomH = kCellHeight - 2 * (kBorder + kTextMargin);
    // An empty layout counts as fitting. It therefore skips the search below, where its zero width
    // would be a divisor.
    auto fits = [&](const WordLayout& l) { return l.Empty() || (l.Width() <= roomW && l.Height() <= roomH); };
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(kCellWidth * kCellHeight));
    for (int word = 0; word < WordCount(); ++word) {
        const std::u32string shaped =
            shaper.UnityPersianText(engine::DecodeUtf8(Words()[static_cast<std::size_t>(word)]));
        // The largest even size whose ink fits the board; long words come out smaller. Every size
        // tried rasterises the word's glyphs, so rather than walking down from the largest, start
        // where the ink's scale says and step to the neighbour that decides.
        WordLayout lay = Lay(font, shaped, kMaxTextSize);
        if (!fits(lay)) {
            // Ink grows roughly in step with the text size, so the tighter of the two ratios gives
            // a close first guess.
            const float scale = std::min(static_cast<float>(roomW) / static_cast<float>(lay.Width()),
                                         static_cast<float>(roomH) / static_cast<float>(lay.Height()));
            // Halving and doubling as integers rounds down to an even number: 45.7 becomes 45,
            // then 44. The upper bound is one step under the largest size, which has just failed.
            int size = std::clamp(static_cast<int>(static_cast<float>(kMaxTextSize) * scale) / 2 * 2,
                                  kMinTextSize, kMaxTextSize - 2);
            WordLayout at = Lay(font, shaped, size);
            if (fits(at)) {
                // The guess fits, so climb until the next step fails. The largest size is not
                // tried again.
                while (size + 2 < kMaxTextSize) {
                    WordLayout up = Lay(font, shaped, size + 2);
                    if (!fits(up)) break;
                    size += 2;
                    at = std::move(up);
                }
            } else {
                // The guess is too big, so step down to the first size that fits. If none does,
                // the last layout tried is kept and the bounds test below clips it to the cell.
                while (size > kMinTextSize) {
                    size -= 2;
                    at = Lay(font, shaped, size);
                    if (fits(at)) break;
                }
            }
            lay = std::move(at);
        }
        // The word's coverage, centred in a cell; overlapping joins keep the stronger stroke.
        std::fill(coverage.begin(), coverage.end(), std::uint8_t{0});
        glm::ivec4 ink(0);
        if (!lay.Empty()) {
            // Centres the ink, not the pen's origin. In a cell 200 wide, ink from -3 to 117 gives
            // ox 43, so the ink starts at 40.
            const int ox = (kCellWidth - lay.Width()) / 2 - lay.left;
            // Rows count downwards here. In a cell 64 high, ink from 20 above to 6 below the
            // baseline is 26 tall, so the baseline is row 39 and the ink starts at row 19.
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
                        // The font page's red channel is read as the glyph's coverage.
                        c = std::max(c, page.At(g.rect.x + x, g.rect.y + y).r);
                    }
            }
        }
        for (int palette = 0; palette < PaletteCount(); ++palette) {
            const CitySignPalette& pal = Palettes()[static_cast<std::size_t>(palette)];
            const int cell = Cell(word, palette);
            // The last row of cells is never given to a word. A sign that would land there keeps
            // the zero ink rectangle set at the start.
            if (cell >= kColumns * (kRows - 1)) continue;  // no room: the board stays plain
            const glm::ivec4 r = CellRect(cell);
            // Moves the ink rectangle from cell coordinates to those of the whole picture.
            ink_[static_cast<std::size_t>(cell)] =
                ink.z > 0 ? glm::ivec4(r.x + ink.x, r.y + ink.y, ink.z, ink.w) : glm::ivec4(0);
            // Board to ink by coverage, worked out once per colour rather than per pixel.
            glm::u8vec4 shade[256];
            for (int t = 0; t < 256; ++t) shade[t] = Blend(pal.board, pal.ink, t);
            for (int y = 0; y < kCellHeight; ++y) {
                std::uint8_t* row =
                    img.pixels.data() + (static_cast<std::size_t>(r.y + y) * kWidth + r.x) * 4;
                const std::uint8_t* cov = coverage.data() + static_cast<std::size_t>(y) * kCellWidth;
                const bool edgeRow = y < kBorder || y >= kCellHeight - kBorder;
                for (int x = 0; x < kCellWidth; ++x) {
                    // The border is chosen before the coverage is looked at, so ink that reaches
                    // the edge cannot break the frame.
                    const bool edge = edgeRow || x < kBorder || x >= kCellWidth - kBorder;
                    const glm::u8vec4 c = edge ? pal.border : shade[cov[x]];
                    std::memcpy(row + static_cast<std::size_t>(x) * 4, &c[0], 4);
                }
            }
        }
    }
    const glm::ivec4 white = WhiteRect();
    // Fills whole rows across the picture, not just the rectangle's own width, with opaque white.
    std::fill(img.pixels.begin() + static_cast<std::ptrdiff_t>(white.y) * kWidth * 4,
              img.pixels.begin() + static_cast<std::ptrdiff_t>(white.y + white.w) * kWidth * 4,
              std::uint8_t{255});
    return img;
}

// ---- The cache file ----
//
// "TXSA", format version, key, width, height, cell count (4 bytes each but the 8-byte key), the ink
// rectangles (4 x int32 a cell), the RGBA pixels, then a 64-bit FNV-1a checksum of all before it.
// Native byte order: the file never leaves the machine that wrote it, and the key guards the rest.

namespace {

// Four bytes with no terminator, so it is written and compared by length, not as a string.
constexpr char kMagic[4] = {'T', 'X', 'S', 'A'};
// Move this on whenever the drawing changes in a way the key does not see.
constexpr std::uint32_t kCacheVersion = 1;

struct Fnv {
    // Changing this start value or the multiplier changes every key and checksum, so saved
    // pictures would no longer be found. The product is meant to wrap at 64 bits.
    std::uint64_t h = 1469598103934665603ull;
    void Add(const void* data, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Eight bytes a step: the checksum of a 4 MiB picture costs next to nothing.
    void AddWords(const std::uint8_t* b, std::size_t n) {
        // Twenty bytes are taken as two words and then four single bytes. The result differs from
        // Add over the same data, so writer and reader must both use AddWords.
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 1099511628211ull;
        }
        Add(b + i, n - i);
    }
    // Hashes the value's raw bytes, so it suits only plain types without padding or pointers.
    // Strings go through Add instead.
    template <class T>
    void Value(const T& v) {
        Add(&v, sizeof v);
    }
};

// The terms follow the order in which WriteCache lays out the file, and a field added there must
// be added here, or ReadCache will refuse the file by its size. Two cells and a 4 by 4 picture
// make 28 + 32 + 64 + 8 = 132 bytes.
std::size_t CacheSize(std::size_t cells, int w, int h) {
    return 4 + 4 + 8 + 4 * 3 + cells * 16 + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 + 8;
}

}  // namespace

std::uint64_t CitySignAtlas::AtlasKey(const std::string& fontKey) {
    Fnv f;
    f.Value(kCacheVersion);
    for (int v : {kCellWidth, kCellHeight, kColumns, kRows, kBorder, kTextMargin, kMinTextSize, kMaxTextSize})
        f.Value(v);
    for (const std::string& w : Words()) {
        f.Add(w.data(), w.size());
        // The zero byte marks where a word ends. Without it "ab", "c" and "a", "bc" would hash
        // alike.
        f.Value('\0');
    }
    for (const CitySignPalette& p : Palettes()) {
        f.Value(p.board);
        f.Value(p.ink);
        f.Value(p.border);
    }
    f.Add(fontKey.data(), fontKey.size());
    return f.h;
}

std::filesystem::path CitySignAtlas::CacheFile(const std::filesystem::path& dir, const std::string& fontKey) {
    // The name needs 11 + 16 + 4 characters and a terminator, 32 in all. The key is padded with
    // zeros, so the length never varies.
    char name[40];
    std::snprintf(name, sizeof name, "city-signs-%016llx.bin",
                  static_cast<unsigned long long>(AtlasKey(fontKey)));
    return dir / name;
}

// Checks the size, the header, the checksum and then the ink rectangles. Neither img nor ink_ is
// changed until all have passed, so after a false return the constructor can simply draw.
bool CitySignAtlas::ReadCache(const std::filesystem::path& file, std::uint64_t key, engine::Image& img) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return false;  // no cache yet
    const std::size_t cells = static_cast<std::size_t>(CellCount());
    const std::size_t expected = CacheSize(cells, kWidth, kHeight);
    std::vector<std::uint8_t> bytes;
    // With any other size nothing is read and bytes stays empty, which fails the test below.
    if (size == expected) {
        std::ifstream in(file, std::ios::binary);
        bytes.resize(expected);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(expected)))
            bytes.clear();
    }
    std::size_t at = 0;
    // Copies without a bounds check, relying on the size having been tested first. The position
    // carries on from the header to the rectangles and then the pixels.
    auto take = [&](void* out, std::size_t n) {
        std::memcpy(out, bytes.data() + at, n);
        at += n;
    };
    bool ok = bytes.size() == expected;
    if (ok) {
        char magic[4];
        std::uint32_t version = 0, w = 0, h = 0, n = 0;
        std::uint64_t fileKey = 0;
        take(magic, 4);
        take(&version, 4);
        take(&fileKey, 8);
        take(&w, 4);
        take(&h, 4);
        take(&n, 4);
        ok = std::memcmp(magic, kMagic, 4) == 0 && version == kCacheVersion && fileKey == key &&
             w == static_cast<std::uint32_t>(kWidth) && h == static_cast<std::uint32_t>(kHeight) &&
             n == cells;
    }
    if (ok) {
        Fnv sum;
        // Covers everything but the last eight bytes, which hold the checksum itself.
        sum.AddWords(bytes.data(), expected - 8);
        std::uint64_t stored = 0;
        std::memcpy(&stored, bytes.data() + expected - 8, 8);
        ok = stored == sum.h;
    }
    if (!ok) {
        engine::Log::Info("[CitySignAtlas] The cached sign picture '", file.string(),
                          "' does not fit this game; drawing it afresh.");
        return false;
    }
    std::vector<glm::ivec4> ink(cells);
    for (glm::ivec4& r : ink) {
        std::int32_t v[4];
        take(v, sizeof v);
        r = {v[0], v[1], v[2], v[3]};
        // A cell's ink lies inside its cell, or there is none.
        const bool none = r == glm::ivec4(0);
        if (!none &&
            (r.x < 0 || r.y < 0 || r.z <= 0 || r.w <= 0 || r.x + r.z > kWidth || r.y + r.w > kHeight))
            return false;
    }
    img = engine::Image(kWidth, kHeight);
    take(img.pixels.data(), img.pixels.size());
    ink_ = std::move(ink);
    return true;
}

// Builds the whole file in memory, in the order ReadCache takes it apart. Failure costs only a
// redraw next time, so it is logged and not passed on.
void CitySignAtlas::WriteCache(const std::filesystem::path& file, std::uint64_t key,
                               const engine::Image& img) const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(CacheSize(ink_.size(), img.width, img.height));
    auto put = [&](const void* data, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), b, b + n);
    };
    const std::uint32_t head[] = {kCacheVersion};
    put(kMagic, 4);
    put(head, 4);
    put(&key, 8);
    const std::uint32_t dims[] = {static_cast<std::uint32_t>(img.width),
                                  static_cast<std::uint32_t>(img.height),
                                  static_cast<std::uint32_t>(ink_.size())};
    put(dims, sizeof dims);
    for (const glm::ivec4& r : ink_) {
        const std::int32_t v[4] = {r.x, r.y, r.z, r.w};
        put(v, sizeof v);
    }
    put(img.pixels.data(), img.pixels.size());
    Fnv sum;
    // Taken before the checksum is appended, so it covers the same bytes that ReadCache sums.
    sum.AddWords(bytes.data(), bytes.size());
    put(&sum.h, 8);

    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::error_code ec;
    // An error here needs no test of its own: without the directory the file below cannot be
    // opened, and that ends in the warning.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path tmp = file;
    // The clock's count makes it unlikely that two writers pick the same temporary name.
    tmp += ".tmp-" + std::to_string(static_cast<unsigned long long>(
                         std::chrono::steady_clock::now().time_since_epoch().count()));
    bool ok = false;
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        ok = out &&
             out.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size())) &&
             out.flush();
    }
    if (ok) {
        std::filesystem::rename(tmp, file, ec);
        ok = !ec;
    }
    if (!ok) {
        // Clears away a half-written file, or one that could not be renamed.
        std::filesystem::remove(tmp, ec);
        engine::Log::Warning("[CitySignAtlas] Cannot keep the sign picture in '", file.parent_path().string(),
                             "'; it will be drawn again next time.");
    }
}

namespace {
std::filesystem::path& CacheDirectorySetting() {
    // Starts empty, which means no cache until SetCacheDirectory is called.
    static std::filesystem::path dir;
    return dir;
}

// The font files' names, sizes and times: a font changed in place gets another key.
std::string FontFilesKey() {
    std::string key;
    for (const char* name : {"NotoSans-Regular.ttf", "NotoSansArabic-Regular.ttf"}) {
        const std::filesystem::path p = std::filesystem::path(engine::UiFont::FontDirectory()) / name;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(p, ec);
        const auto time = std::filesystem::last_write_time(p, ec);
        // If the time cannot be read, as for a missing file, both numbers become 0, so the key
        // changes once the font appears.
        key += p.string() + ":" + std::to_string(ec ? 0 : size) + ":" +
               std::to_string(ec ? 0 : static_cast<long long>(time.time_since_epoch().count())) + ";";
    }
    return key;
}
}  // namespace

// Has an effect only before the first call of Shared, which reads the setting once.
void CitySignAtlas::SetCacheDirectory(std::filesystem::path dir) {
    CacheDirectorySetting() = std::move(dir);
}

// Tries XDG_CACHE_HOME, then .cache under HOME. With neither usable it returns an empty path,
// which the constructor takes as no cache.
std::filesystem::path CitySignAtlas::UserCacheDirectory() {
    // The XDG rules say a relative XDG_CACHE_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "tehran-taxi";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".cache" / "tehran-taxi";
    return {};
}

const CitySignAtlas& CitySignAtlas::Shared() {
    // Built once, on the first call, and kept until the program ends. Without a cache directory
    // the font files are not looked at, since their key serves only the cache.
    static const CitySignAtlas atlas(engine::UiFont::Default(), CacheDirectorySetting(),
                                     CacheDirectorySetting().empty() ? std::string() : FontFilesKey());
    return atlas;
}

}  // namespace content
