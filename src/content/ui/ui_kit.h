#pragma once
// The look of the game's screens in one place: warm cream panels with dark outlines, taxi-orange
// accents, rounded corners, big readable Persian labels. Screens are built from these pieces so a
// change of style is made once.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/object/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace content::ui {

namespace palette {
inline constexpr glm::vec4 kCream{0.98f, 0.93f, 0.82f, 1.0f};
inline constexpr glm::vec4 kCreamDark{0.90f, 0.82f, 0.66f, 1.0f};
inline constexpr glm::vec4 kOrange{0.93f, 0.49f, 0.13f, 1.0f};
inline constexpr glm::vec4 kOrangeDark{0.72f, 0.33f, 0.07f, 1.0f};
inline constexpr glm::vec4 kTeal{0.13f, 0.55f, 0.52f, 1.0f};
inline constexpr glm::vec4 kInk{0.20f, 0.13f, 0.08f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 0.98f, 0.94f, 1.0f};
inline constexpr glm::vec4 kShade{0.05f, 0.03f, 0.02f, 0.55f};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.20f, 1.0f};
inline constexpr glm::vec4 kGem{0.35f, 0.85f, 0.95f, 1.0f};
}  // namespace palette

// Plain Persian (logical order) to what the text renderer draws left to right. Fixed texts are
// written plainly in the source so they stay readable and are shaped once, when a screen is built.
std::string Fa(std::string_view plain);
// The same, one line at a time ("\n" between lines keeps its place).
std::string FaLines(std::string_view plain);

// A screen-space canvas laid out for 1280 x 720, landscape.
engine::GameObject* MakeCanvas(const char* name, int sortingOrder, engine::Transform* parent = nullptr);

// A child with a rect: anchored at `anchor` of its parent, pivot there too.
engine::GameObject* Rect(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                         glm::vec2 size);
// A child that fills its parent.
engine::GameObject* Fill(engine::GameObject* parent, const char* name);

// A rounded panel with an outline.
engine::UiImage* RoundedImage(engine::GameObject* go, glm::vec4 color, bool outlined = true);
engine::UiImage* FlatImage(engine::GameObject* go, glm::vec4 color);
engine::UiImage* CircleImage(engine::GameObject* go, glm::vec4 color);

// The wallet's two currencies as small drawn marks: a gold coin (a rim, a face and a stamped inner
// ring) and a cut gem (a turned square with a lighter facet). Both are `size` across.
engine::GameObject* CoinIcon(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                             float size);
engine::GameObject* GemIcon(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                            float size);

engine::Text* Label(engine::GameObject* parent, const char* name, const std::string& text, int size,
                    glm::vec4 color, engine::TextAnchor align, glm::vec2 anchor, glm::vec2 pos,
                    glm::vec2 box);
// A label that fills its parent.
engine::Text* FillLabel(engine::GameObject* parent, const std::string& text, int size, glm::vec4 color,
                        engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

// A centred cream card with an orange title plate on its top edge (pause page, tutorials, shops).
engine::GameObject* TitledCard(engine::GameObject* parent, const char* name, glm::vec2 pos, glm::vec2 size,
                               const std::string& title, glm::vec2 titleSize, int titleFontSize);

struct ButtonStyle {
    glm::vec4 face = palette::kOrange;
    glm::vec4 textColor = palette::kWhite;
    int fontSize = 34;
};
// A rounded button with a centred label (its child "Label").
engine::Button* MakeButton(engine::GameObject* parent, const char* name, const std::string& label,
                           glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const ButtonStyle& style = {});

}  // namespace content::ui
