/*
 * Builds the pieces of the game's screens: canvases, rects, tinted images, labels, cards, buttons
 * and the currency icons. Rect and Fill create the child objects, the image helpers and TextOn put
 * graphics on them, and the larger pieces are made by nesting these calls. The rounded and circle
 * pictures are drawn in code on first use, held in function statics and shared by the images that
 * use them, with colour coming from each image's tint. Text is shown as given, so Persian has to
 * go through Fa or FaLines before it is passed in.
 */
#include "content/ui/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/object/transform.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "text/PersianChar.h"

namespace content::ui {

namespace {

using engine::GameObject;

// A white rounded square, sliced so corners keep their size at any panel size. The outline is a
// darker band inside the edge; the face colour multiplies the whole picture.
std::shared_ptr<engine::Texture> RoundedTexture(bool outlined) {
    // The corner circles have their centres at 22 and 42 on each axis, and clamping a pixel to
    // that range finds the nearest point of the inner square. Pixel (0, 0) is about 30.4 from it,
    // beyond the radius of 22, and stays clear; pixel (0, 32) is 21.5 away, so its edge value is
    // 0.5 and it comes out half transparent, which smooths the rim.
    const int n = 64, r = 22;
    engine::Image img(n, n, {0, 0, 0, 0});
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Distance outside the inner square of the corner circles.
            const float cx =
                std::clamp(static_cast<float>(x) + 0.5f, static_cast<float>(r), static_cast<float>(n - r));
            const float cy =
                std::clamp(static_cast<float>(y) + 0.5f, static_cast<float>(r), static_cast<float>(n - r));
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            const float edge = static_cast<float>(r) - d;  // > 0 inside
            if (edge <= 0.0f) continue;
            const float a = std::clamp(edge, 0.0f, 1.0f);
            // Outline band 3 px wide, drawn as a darker shade of the face.
            const bool band = outlined && edge < 3.5f;
            // On a straight side the edge values run 0.5, 1.5, 2.5, 3.5, so the limit of 3.5
            // darkens exactly three pixels. The band's colour comes to (114, 102, 91), a slightly
            // warm grey that the tint then multiplies.
            const float shade = band ? 0.45f : 1.0f;
            const auto v = static_cast<std::uint8_t>(255.0f * shade);
            img.Set(
                x, y,
                {v, static_cast<std::uint8_t>(v * (band ? 0.9f : 1.0f)),
                 static_cast<std::uint8_t>(v * (band ? 0.8f : 1.0f)), static_cast<std::uint8_t>(255.0f * a)});
        }
    }
    auto t = engine::Texture::Create(std::move(img), outlined ? "ui/rounded_outlined" : "ui/rounded");
    return t;
}

std::shared_ptr<engine::Texture> CircleTexture() {
    const int n = 64;
    engine::Image img(n, n, {0, 0, 0, 0});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - 32.0f, static_cast<float>(y) + 0.5f - 32.0f);
            // The radius is 31, not 32, so the fade ends inside the picture and the outermost
            // pixels stay clear, leaving no cut-off edge.
            const float a = std::clamp(31.0f - d, 0.0f, 1.0f);
            if (a > 0) img.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(255.0f * a)});
        }
    return engine::Texture::Create(std::move(img), "ui/circle");
}

// Both textures are made on the first call, whichever is asked for. The 24 px border exceeds the
// corner radius of 22, so the curves lie wholly in the unstretched corners and only the 16 px in
// the middle stretch.
engine::UiSprite Sliced(bool outlined) {
    static const std::shared_ptr<engine::Texture> plain = RoundedTexture(false);
    static const std::shared_ptr<engine::Texture> outline = RoundedTexture(true);
    engine::UiSprite s;
    s.texture = outlined ? outline : plain;
    s.border = {24, 24, 24, 24};
    return s;
}

}  // namespace

// One shaper, built on the first call, serves all later ones.
std::string Fa(std::string_view plain) {
    static const PersianChar shaper;
    return shaper.UnityPersianText(plain);
}

// Each line is shaped separately, so reordering for display cannot move words from one line to
// another. "a\nb" becomes Fa("a"), a newline, Fa("b"); empty lines and a trailing newline are
// kept.
std::string FaLines(std::string_view plain) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = plain.find('\n', start);
        out += Fa(plain.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

GameObject* MakeCanvas(const char* name, int sortingOrder, engine::Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1280.0f, 720.0f};
    // Height alone sets the scale: a 2400 x 1080 screen scales by 1.5, making the canvas 720 units
    // high and 1600 wide. Anchor to the sides rather than counting on a width of 1280.
    scaler->matchWidthOrHeight = 1.0f;  // landscape phones vary in width; keep heights readable
    return go;
}

GameObject* Rect(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<engine::RectTransform>()->Place(anchor, pos, size);
    return go;
}

GameObject* Fill(GameObject* parent, const char* name) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<engine::RectTransform>()->Stretch();
    return go;
}

engine::UiImage* RoundedImage(GameObject* go, glm::vec4 color, bool outlined) {
    auto* img = go->AddComponent<engine::UiImage>();
    img->sprite = Sliced(outlined);
    // The sprite's border takes effect only in sliced mode; drawn plainly, the corners would
    // stretch with the panel.
    img->type = engine::UiImage::Type::Sliced;
    img->color = color;
    return img;
}

// No sprite is set, so the rect is filled with the plain colour.
engine::UiImage* FlatImage(GameObject* go, glm::vec4 color) {
    auto* img = go->AddComponent<engine::UiImage>();
    img->color = color;
    return img;
}

engine::UiImage* CircleImage(GameObject* go, glm::vec4 color) {
    static const std::shared_ptr<engine::Texture> circle = CircleTexture();
    auto* img = go->AddComponent<engine::UiImage>();
    img->sprite.texture = circle;
    img->color = color;
    return img;
}

namespace {
// Shared end of Label and FillLabel, which differ only in how the rect is made.
engine::Text* TextOn(GameObject* go, const std::string& text, int size, glm::vec4 color,
                     engine::TextAnchor align) {
    auto* t = go->AddComponent<engine::Text>();
    t->SetText(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    return t;
}
}  // namespace

engine::Text* Label(GameObject* parent, const char* name, const std::string& text, int size, glm::vec4 color,
                    engine::TextAnchor align, glm::vec2 anchor, glm::vec2 pos, glm::vec2 box) {
    return TextOn(Rect(parent, name, anchor, pos, box), text, size, color, align);
}

engine::Text* FillLabel(GameObject* parent, const std::string& text, int size, glm::vec4 color,
                        engine::TextAnchor align) {
    return TextOn(Fill(parent, "Label"), text, size, color, align);
}

GameObject* TitledCard(GameObject* parent, const char* name, glm::vec2 pos, glm::vec2 size,
                       const std::string& title, glm::vec2 titleSize, int titleFontSize) {
    GameObject* card = Rect(parent, name, {0.5f, 0.5f}, pos, size);
    RoundedImage(card, palette::kCream);
    // Rect uses the anchor as the pivot too, so at offset 0 the plate hangs down from the card's
    // top edge, and content has to leave titleSize.y free there.
    GameObject* plate = Rect(card, "Title", {0.5f, 1.0f}, {0, 0}, titleSize);
    RoundedImage(plate, palette::kOrange);
    FillLabel(plate, title, titleFontSize, palette::kWhite);
    return card;
}

engine::Button* MakeButton(GameObject* parent, const char* name, const std::string& label, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, const ButtonStyle& style) {
    GameObject* go = Rect(parent, name, anchor, pos, size);
    RoundedImage(go, style.face);
    auto* b = go->AddComponent<engine::Button>();
    // An empty label creates no "Label" child, so code that looks for it must expect null on such
    // buttons.
    if (!label.empty()) FillLabel(go, label, style.fontSize, style.textColor);
    return b;
}

// Four nested discs, each centred on its parent but sized from the full `size`. At 100 they are
// 100, 80, 46 and 30 across, leaving a rim 10 thick and a stamped ring 8 thick.
engine::GameObject* CoinIcon(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                             float size) {
    engine::GameObject* coin = Rect(parent, name, anchor, pos, {size, size});
    CircleImage(coin, {0.80f, 0.55f, 0.10f, 1.0f});
    engine::GameObject* face = Rect(coin, "Face", {0.5f, 0.5f}, {0, 0}, {size * 0.80f, size * 0.80f});
    CircleImage(face, palette::kGold);
    engine::GameObject* ring = Rect(face, "Ring", {0.5f, 0.5f}, {0, 0}, {size * 0.46f, size * 0.46f});
    CircleImage(ring, {0.88f, 0.64f, 0.14f, 1.0f});
    engine::GameObject* shine = Rect(ring, "Shine", {0.5f, 0.5f}, {0, 0}, {size * 0.30f, size * 0.30f});
    CircleImage(shine, palette::kGold);
    return coin;
}

engine::GameObject* GemIcon(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                            float size) {
    // The holder stays unturned so that the caller's anchor and size keep their meaning; only the
    // child is rotated. A square of 0.68 has a diagonal of about 0.96, so the turned gem just fits
    // inside.
    engine::GameObject* holder = Rect(parent, name, anchor, pos, {size, size});
    engine::GameObject* gem = Rect(holder, "Cut", {0.5f, 0.5f}, {0, 0}, {size * 0.68f, size * 0.68f});
    gem->transform()->SetLocalEulerAngles({0, 0, 45});
    FlatImage(gem, {0.10f, 0.55f, 0.75f, 1.0f});
    // The offset is measured in the gem's turned axes, so it runs along the square's diagonal
    // towards one tip, about 10 units at size 100. The facet then reaches 25 from the centre,
    // inside the gem's half width of 34.
    engine::GameObject* facet =
        Rect(gem, "Facet", {0.5f, 0.5f}, {-size * 0.07f, size * 0.07f}, {size * 0.36f, size * 0.36f});
    FlatImage(facet, palette::kGem);
    return holder;
}

}  // namespace content::ui
