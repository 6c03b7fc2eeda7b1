#pragma once
// A UI label. The text is UTF-8 and is drawn code point by code point from left to right: Persian
// arrives already shaped (presentation forms) and in display order, so no reordering happens here.
//
// Rich text: <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name> ... </color>, nestable; a tag that does
// not parse is shown as written. "\n" breaks lines. With wrapping on, lines break at spaces to fit
// the rect (a word longer than the rect is cut); wrapping works on display order, so texts in a
// right-to-left language that must wrap should be broken into lines by the game before.
#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace engine {

class UiFont;
struct UiGlyph;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public ClonableComponent<Text, Graphic> {
  public:
    enum class HorizontalWrap { Wrap, Overflow };
    enum class VerticalWrap { Truncate, Overflow };

    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string value) { text_ = std::move(value); }

    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
    VerticalWrap verticalOverflow = VerticalWrap::Truncate;
    // Null: the game's default font.
    UiFont* font = nullptr;

    void Prepare(const UiRect& rect, float pixelsPerUnit) override;
    void Populate(UiMeshBuilder& mesh, const UiRect& rect) override;

    // Width of the longest line and height of all lines without wrapping, canvas units (at scale 1).
    float preferredWidth();
    float preferredHeight();

    // A laid-out glyph, for tests and tools: code point, pen position of its baseline start (own
    // space, canvas units) and its colour tag (-1 for none).
    struct PlacedGlyph {
        char32_t codePoint;
        glm::vec2 pen;
        int colorIndex;
        const UiGlyph* glyph;
    };
    glm::vec4 GlyphColor(const PlacedGlyph& g) const;
    // The layout of the last frame (or of Prepare), in drawing order.
    const std::vector<PlacedGlyph>& placedGlyphs() const { return placed_; }
    int lineCount() const { return lineCount_; }

    // Parses rich text into code points with colour (base colour where no tag applies).
    struct Run {
        char32_t codePoint;
        int colorIndex;  // -1: the text's own colour
    };
    static void ParseRichText(std::string_view text, bool rich, std::vector<Run>& out,
                              std::vector<glm::vec4>& colors);
    // "#RRGGBB", "#RRGGBBAA" or a colour name; false for anything else.
    static bool ParseColor(std::string_view value, glm::vec4& out);

  private:
    UiFont& Font() const;
    void Layout(const UiRect& rect, float ppu);
    void LayoutUnbounded();

    std::string text_;
    // What the current layout was made from.
    struct Key {
        std::string text;
        int fontSize = 0;
        int pixelSize = 0;
        glm::vec2 rectSize{-1.0f};
        TextAnchor alignment{};
        float lineSpacing = 0.0f;
        bool rich = false;
        HorizontalWrap hwrap{};
        VerticalWrap vwrap{};
        UiFont* font = nullptr;
        bool operator==(const Key&) const = default;
    } key_;
    float ppu_ = 1.0f;
    std::vector<PlacedGlyph> placed_;
    std::vector<Run> runs_;
    std::vector<glm::vec4> colors_;
    int lineCount_ = 0;
};

}  // namespace engine
