#pragma once
// Glyphs for UI text, rasterised by FreeType into atlas pages on demand. Two faces: Noto Sans Arabic
// for the Arabic block and the Arabic presentation forms (Persian arrives already shaped, as
// presentation forms in display order), Noto Sans for everything else; each falls back to the other.
//
// Pages are fixed-size textures whose coverage lives in the red channel; a new glyph is written into
// the current page (MarkDirty) and a full page starts the next one, so uvs never move once handed out.
// A font whose files are missing logs one error and draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/texture.h"

namespace engine {

struct UiGlyph {
    int page = -1;          // -1: nothing to draw (a space), but it still advances
    glm::ivec4 rect{0};     // x, y (from the page's top-left), width, height in page pixels
    glm::ivec2 bearing{0};  // from the pen on the baseline to the bitmap's top-left, y up
    float advance = 0.0f;   // pixels
};

struct UiLineMetrics {
    float ascender = 0.0f;   // pixels above the baseline
    float descender = 0.0f;  // pixels below it (positive)
    float lineHeight = 0.0f;
};

class UiFont {
  public:
    enum class Face { None = -1, Latin = 0, Arabic = 1 };

    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPixelSize = 256;
    // 4 MiB each; past this, new glyphs draw nothing (with one warning) rather than eat memory.
    static constexpr std::size_t kMaxPages = 8;

    // The game's font from the Noto files in the font folder, loaded on first use.
    static UiFont& Default();
    // Where the Noto files are looked for.
    static std::string FontDirectory();
    // Paths may be missing: the font then reports !ok() and draws nothing.
    UiFont(const std::string& latinPath, const std::string& arabicPath);
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    bool ok() const;
    // Which face draws this code point (the preferred one first, then the other), or None.
    Face FaceFor(char32_t codePoint) const;
    // The glyph at this pixel size, rasterising it into a page the first time. Never null: a code
    // point neither face has comes out as the missing-glyph box, and invisible format characters
    // (joiners, marks) as nothing with no advance.
    const UiGlyph& GetGlyph(char32_t codePoint, int pixelSize);
    UiLineMetrics Metrics(int pixelSize) const;

    const std::vector<std::shared_ptr<Texture>>& pages() const { return pages_; }
    // A solid block on the first page: plain-colour quads sample it, so they batch with the text.
    const std::shared_ptr<Texture>& whitePage();
    // A texel inside the solid block at the first page's top-left corner.
    static glm::vec2 WhiteUv() { return {2.0f / kPageSize, 1.0f - 2.0f / kPageSize}; }
    std::size_t glyphCount() const;

  private:
    struct Impl;
    bool Place(int w, int h, int& page, glm::ivec2& at);
    void FirstPage();
    std::unique_ptr<Impl> impl_;
    std::vector<std::shared_ptr<Texture>> pages_;
    glm::ivec2 shelf_{0};  // pen in the current page
    int shelfHeight_ = 0;
    bool warnedFull_ = false;
};

}  // namespace engine
