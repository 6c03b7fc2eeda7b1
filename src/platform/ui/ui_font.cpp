/*
 * Draws glyphs with FreeType the first time they are asked for and packs them into texture pages.
 * GetGlyph() looks in the cache, picks a face with FaceFor(), renders, finds room with Place() and
 * copies the pixels. Cached entries are not removed and pages are not repacked, so glyph
 * references and page positions stay valid for the font's lifetime.
 */
#include "platform/ui/ui_font.h"

#include <algorithm>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/log.h"

namespace engine {
namespace {

bool IsArabicRange(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Invisible characters that may survive shaping; drawing a box for them would be wrong.
bool IsFormatChar(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF || c == 0x00AD;
}

}  // namespace

struct UiFont::Impl {
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
    // Callers keep references to these values; an unordered_map does not move them when it grows.
    std::unordered_map<std::uint64_t, UiGlyph> glyphs;
    UiGlyph empty;

    ~Impl() {
        // Faces go first: FT_Done_FreeType also frees the library's faces, so the other order
        // would free them twice.
        for (FT_Face f : faces)
            if (f) FT_Done_Face(f);
        if (library) FT_Done_FreeType(library);
    }
};

std::string UiFont::FontDirectory() {
    return TAXI_FONT_DIR;
}

UiFont& UiFont::Default() {
    static UiFont font(FontDirectory() + "/NotoSans-Regular.ttf",
                       FontDirectory() + "/NotoSansArabic-Regular.ttf");
    return font;
}

UiFont::UiFont(const std::string& latinPath, const std::string& arabicPath)
    : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        Log::Error("[UiFont] FreeType did not start; texts will not be drawn.");
        return;
    }
    const std::string* paths[2] = {&latinPath, &arabicPath};
    std::string missing;
    for (int i = 0; i < 2; ++i) {
        if (FT_New_Face(impl_->library, paths[i]->c_str(), 0, &impl_->faces[i]) != 0) {
            impl_->faces[i] = nullptr;
            missing += (missing.empty() ? "" : ", ") + *paths[i];
        }
    }
    if (!ok())
        Log::Error("[UiFont] Font files missing (", missing, "); texts will not be drawn.");
    else if (!missing.empty())
        Log::Error("[UiFont] Font file missing: ", missing, "; its characters fall back to the other face.");
}

UiFont::~UiFont() = default;

bool UiFont::ok() const {
    return impl_->faces[0] || impl_->faces[1];
}

std::size_t UiFont::glyphCount() const {
    return impl_->glyphs.size();
}

UiFont::Face UiFont::FaceFor(char32_t cp) const {
    // The range only decides which face is asked first. Index 0 means the face lacks the
    // character, and then the other one is tried.
    const int first = IsArabicRange(cp) ? 1 : 0;
    for (int k = 0; k < 2; ++k) {
        const int i = k == 0 ? first : 1 - first;
        if (impl_->faces[i] && FT_Get_Char_Index(impl_->faces[i], cp) != 0) return static_cast<Face>(i);
    }
    return Face::None;
}

UiLineMetrics UiFont::Metrics(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // One face sets the metrics whatever the text, so Latin and Arabic lines get the same spacing.
    FT_Face f = impl_->faces[0] ? impl_->faces[0] : impl_->faces[1];
    if (!f) return {pixelSize * 0.8f, pixelSize * 0.2f, pixelSize * 1.2f};
    // Scaled from font units, so no size switch (and no rasterising) is needed.
    const float k = static_cast<float>(pixelSize) / static_cast<float>(f->units_per_EM);
    // FreeType's descender is negative below the baseline, so it is negated: -300 of 1000 units at
    // 20 pixels gives 6.
    return {f->ascender * k, -f->descender * k, f->height * k};
}

void UiFont::FirstPage() {
    if (!pages_.empty()) return;
    Image img(kPageSize, kPageSize);
    // Page 0 keeps a 4 x 4 white block in its corner, and the shelf starts to its right so that
    // glyphs do not cover it.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) img.Set(x, y, {255, 255, 255, 255});
    pages_.push_back(Texture::Create(std::move(img), "ui-glyphs-0"));
    shelf_ = {4, 0};
    shelfHeight_ = 4;
}

const std::shared_ptr<Texture>& UiFont::whitePage() {
    FirstPage();
    return pages_.front();
}

bool UiFont::Place(int w, int h, int& page, glm::ivec2& at) {
    constexpr int pad = 1;
    if (w + 2 * pad > kPageSize || h + 2 * pad > kPageSize) return false;
    FirstPage();
    // Glyphs fill a row from left to right, and the next row starts below the tallest one. A 10 x
    // 14 glyph at shelf {4, 0} takes 12 x 16 with padding and lands at {5, 1}; the next starts at
    // x = 16.
    if (shelf_.x + w + 2 * pad > kPageSize) {
        shelf_ = {0, shelf_.y + shelfHeight_};
        shelfHeight_ = 0;
    }
    if (shelf_.y + h + 2 * pad > kPageSize) {
        if (pages_.size() >= kMaxPages) {
            if (!warnedFull_) Log::Warning("[UiFont] Glyph atlas is full; further glyphs are not drawn.");
            warnedFull_ = true;
            return false;
        }
        pages_.push_back(
            Texture::Create(Image(kPageSize, kPageSize), "ui-glyphs-" + std::to_string(pages_.size())));
        shelf_ = {0, 0};
        shelfHeight_ = 0;
    }
    page = static_cast<int>(pages_.size()) - 1;
    at = shelf_ + glm::ivec2(pad);
    shelf_.x += w + 2 * pad;
    shelfHeight_ = std::max(shelfHeight_, h + 2 * pad);
    return true;
}

const UiGlyph& UiFont::GetGlyph(char32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // Size in the upper 32 bits, code point in the lower, so each size has its own bitmap.
    const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | cp;
    if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;
    if (!ok()) return impl_->empty;

    UiGlyph g;
    Face face = FaceFor(cp);
    if (face == Face::None && IsFormatChar(cp)) return impl_->glyphs[key] = g;
    FT_Face f = impl_->faces[face == Face::None ? (impl_->faces[0] ? 0 : 1) : static_cast<int>(face)];
    const FT_UInt index = face == Face::None ? 0 : FT_Get_Char_Index(f, cp);  // 0: the missing-glyph box
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        // Failures are cached too, so they are not tried again for each frame.
        return impl_->glyphs[key] = g;
    }
    const FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // Advances come in 1/64 pixel: 640 means 10.
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearing = {slot->bitmap_left, slot->bitmap_top};
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    int page = -1;
    glm::ivec2 at{0};
    // A space has no bitmap and keeps only its advance; the same goes for a glyph that Place()
    // turns down.
    if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && Place(w, h, page, at)) {
        Texture& tex = *pages_[static_cast<std::size_t>(page)];
        Image& img = tex.mutableImage();
        for (int y = 0; y < h; ++y) {
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            std::uint8_t* dst = &img.pixels[(static_cast<std::size_t>(at.y + y) * kPageSize + at.x) * 4];
            for (int x = 0; x < w; ++x) {
                // Coverage goes into the colour channels and alpha stays 255, so whoever draws the
                // page must read coverage from colour.
                dst[x * 4 + 0] = src[x];
                dst[x * 4 + 1] = src[x];
                dst[x * 4 + 2] = src[x];
                dst[x * 4 + 3] = 255;
            }
        }
        tex.MarkDirty();
        g.page = page;
        g.rect = {at.x, at.y, w, h};
    }
    return impl_->glyphs[key] = g;
}

}  // namespace engine
