#pragma once
// The shop signboards' picture: every shop word, shaped and drawn with the game's own font, on each
// board colour, one 256 x 64 cell per word and colour in a 1024 x 1024 texture. Drawn from code at
// the first city build and kept for the process, so a reloaded city costs nothing and no asset is
// shipped for it.
//
// The bottom row is plain white: the buildings' other faces point their uvs there, so a whole
// building, boards included, stays one mesh and one draw with vertex colours as before.
//
// Lettering the atlas is a good part of start-up, so the game keeps the finished picture in the
// user's cache folder, under a name made from a hash of everything that goes into it (words,
// colours, cell sizes, font files). A cache file is read only when its header, size and checksum
// all agree; anything else is ignored and the atlas drawn afresh and written again.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/image.h"
#include "platform/render/texture.h"

namespace engine {
class UiFont;
}

namespace content {

// A board colour and its lettering.
struct CitySignPalette {
    glm::u8vec4 board, ink, border;
};

class CitySignAtlas {
  public:
    static constexpr int kCellWidth = 256;
    static constexpr int kCellHeight = 64;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 16;
    static constexpr int kWidth = kCellWidth * kColumns;
    static constexpr int kHeight = kCellHeight * kRows;
    // Frame width at the cell's edge; the lettering keeps clear of it by kTextMargin more.
    static constexpr int kBorder = 3;
    static constexpr int kTextMargin = 8;
    // Lettering sizes tried, in pixels (even sizes between).
    static constexpr int kMinTextSize = 12;
    static constexpr int kMaxTextSize = 56;

    // The shop words in plain Persian, logical order.
    static const std::vector<std::string>& Words();
    static const std::vector<CitySignPalette>& Palettes();
    static int WordCount() { return static_cast<int>(Words().size()); }
    static int PaletteCount() { return static_cast<int>(Palettes().size()); }
    static int CellCount() { return WordCount() * PaletteCount(); }
    static int Cell(int word, int palette) { return palette * WordCount() + word; }

    // The cell's pixels in the image: x, y from its top-left, width, height.
    static glm::ivec4 CellRect(int cell);
    // The cell in texture coordinates: u0, v0 (bottom edge), u1, v1 (top edge).
    static glm::vec4 CellUv(int cell);
    // The board colour as a vertex colour, for the board's edges around the lettered face.
    static glm::vec4 BoardColour(int palette);
    // The white row at the bottom of the picture, in pixels, and a uv in its middle.
    static glm::ivec4 WhiteRect() { return {0, kHeight - kCellHeight, kWidth, kCellHeight}; }
    static glm::vec2 WhiteUv() { return {0.5f, 0.5f * kCellHeight / kHeight}; }

    // Draws the atlas with font (a font that is not ok gives blank boards). With a cache folder, a
    // picture drawn before for the same words and colours with the font that fontKey names is read
    // from there instead; a fresh one is written there (the folder is made when missing).
    explicit CitySignAtlas(engine::UiFont& font, const std::filesystem::path& cacheDir = {},
                           const std::string& fontKey = {});
    // Drawn with the game's font on first use, through the cache folder set by then (none by default).
    static const CitySignAtlas& Shared();
    // Where Shared() keeps its picture; empty: nowhere. The game sets the user's cache folder.
    static void SetCacheDirectory(std::filesystem::path dir);
    // $XDG_CACHE_HOME/tehran-taxi, else $HOME/.cache/tehran-taxi, else empty.
    static std::filesystem::path UserCacheDirectory();
    // The cache file for fontKey in dir.
    static std::filesystem::path CacheFile(const std::filesystem::path& dir, const std::string& fontKey);

    const engine::Image& image() const { return texture_->image(); }
    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
    // Where the lettering went in each cell (x, y, width, height in image pixels; empty when the font
    // drew nothing).
    glm::ivec4 InkRect(int cell) const { return ink_[static_cast<std::size_t>(cell)]; }
    // Read from the cache rather than drawn.
    bool fromCache() const { return fromCache_; }

  private:
    // A hash of everything the picture is drawn from.
    static std::uint64_t AtlasKey(const std::string& fontKey);
    engine::Image Draw(engine::UiFont& font);
    bool ReadCache(const std::filesystem::path& file, std::uint64_t key, engine::Image& img);
    void WriteCache(const std::filesystem::path& file, std::uint64_t key, const engine::Image& img) const;

    std::shared_ptr<engine::Texture> texture_;
    std::vector<glm::ivec4> ink_;
    bool fromCache_ = false;
};

}  // namespace content
