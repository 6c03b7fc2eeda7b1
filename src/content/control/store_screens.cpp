// The driver, special-item and music-and-horn store pages. Each is drawn over the store console (its
// tabs and back arrow stay above), with its carousel on a card at the right so the stage, the car and
// the driver beside it stay in view. Their pictures are drawn here, pixel by pixel.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "content/control/control_parts.h"
#include "content/people/figures.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "menus/UI_Store_Driver.h"
#include "menus/UI_Store_Musics.h"
#include "menus/UI_Store_SpecialItems.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/object/transform.h"
#include "platform/render/image.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace content::control {

namespace {

using engine::Button;
using engine::GameObject;
using engine::TextAnchor;
using namespace content::ui;

// ---- Pictures ----------------------------------------------------------------------------------

constexpr int kIconSide = 128;

// A square picture painted with shapes, each sampled 4 x 4 times per pixel for soft edges.
class Painter {
  public:
    Painter() : image_(kIconSide, kIconSide) {}

    // Tests all 128 x 128 pixels 16 times for each shape, whatever its size, so one call costs
    // 262,144 tests. Shapes land in call order, later ones over earlier ones. The icons below are
    // laid out with y growing downwards.
    void Fill(const std::function<bool(glm::vec2)>& inside, glm::vec4 color) {
        for (int y = 0; y < kIconSide; ++y)
            for (int x = 0; x < kIconSide; ++x) {
                int hits = 0;
                // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes. Each
                // test adds 0 or 1, so hits ends between 0 and 16.
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside({x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f});
                // A pixel the shape misses keeps its old value. With 8 of 16 samples inside, the
                // colour is laid on at half strength, which is what softens the edge.
                if (hits) Blend(x, y, color, static_cast<float>(hits) / 16.0f);
            }
    }
    void Circle(glm::vec2 c, float r, glm::vec4 color) {
        Fill([=](glm::vec2 p) { return glm::distance(p, c) <= r; }, color);
    }
    // The radius runs along the middle of the band: r = 26 with width 1.2 covers distances from
    // 25.4 to 26.6.
    void Ring(glm::vec2 c, float r, float width, glm::vec4 color) {
        Fill([=](glm::vec2 p) { return std::abs(glm::distance(p, c) - r) <= width * 0.5f; }, color);
    }
    void Box(glm::vec2 lo, glm::vec2 hi, float round, glm::vec4 color) {
        Fill(
            [=](glm::vec2 p) {
                // Shrinks the box by the corner radius, then accepts points within that radius of
                // the smaller box. For {10, 28} to {118, 102} with round 9, half is {45, 28}: the
                // corner itself gives d = {9, 9}, length 12.7, and stays out, while the middle of
                // the top edge gives {0, 9} and is in. Keep round at or below half the shorter
                // side, or half goes negative.
                const glm::vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f - round;
                const glm::vec2 d = glm::max(glm::abs(p - c) - half, glm::vec2(0.0f));
                return glm::length(d) <= round;
            },
            color);
    }
    // A stroke with round ends.
    void Line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color) {
        Fill(
            [=](glm::vec2 p) {
                const glm::vec2 ab = b - a;
                // Position of the nearest point along the stroke, 0 at a and 1 at b. The clamp
                // ends the stroke there and gives the round caps, which reach half the width past
                // both ends. The two ends must differ, since the squared length is the divisor.
                const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                return glm::distance(p, a + t * ab) <= width * 0.5f;
            },
            color);
    }
    void Polygon(std::vector<glm::vec2> pts, glm::vec4 color) {
        Fill(
            [pts = std::move(pts)](glm::vec2 p) {
                // Even-odd test: a ray from p towards larger x flips the flag at each edge it
                // crosses, so an odd count means inside. The direction in which the points are
                // listed does not matter.
                bool in = false;
                // j trails i by one and starts at the last point, which closes the outline. The y
                // comparison passes only for edges with ends on different sides of p.y, so a level
                // edge is skipped before it could cause a division by zero.
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
                    if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                        p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                        in = !in;
                return in;
            },
            color);
    }

    // Moves the pixels out into the texture, so this must be the last call on a Painter.
    engine::UiSprite Sprite(const char* name) {
        engine::UiSprite s;
        s.texture = engine::Texture::Create(std::move(image_), name);
        return s;
    }

  private:
    // Lays a colour over the stored pixel, with alpha kept separate from rgb. Half coverage of an
    // opaque colour on an empty pixel gives alpha 0.5 and the full colour, so edges don't darken;
    // on an opaque pixel it gives an even mix with alpha 1.
    void Blend(int x, int y, glm::vec4 c, float coverage) {
        const glm::vec4 dst = glm::vec4(image_.At(x, y)) / 255.0f;
        const float a = c.a * coverage;
        const float outA = a + dst.a * (1.0f - a);
        // The sum is weighted by alpha, so it is divided by the resulting alpha to get a plain
        // colour back. A result with zero alpha has no colour to recover and becomes black.
        glm::vec3 rgb =
            outA > 0 ? (glm::vec3(c) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA : glm::vec3(0);
        // The conversion to bytes cuts off the fraction, so 0.5 is added first to round to the
        // nearest value. The clamp keeps the largest result at 255.5, which still fits as 255.
        image_.Set(x, y, glm::u8vec4(glm::clamp(glm::vec4(rgb, outA), 0.0f, 1.0f) * 255.0f + 0.5f));
    }
    engine::Image image_;
};

constexpr glm::vec4 kInkPx{0.20f, 0.13f, 0.08f, 1.0f};
constexpr glm::vec4 kOrangePx{0.93f, 0.49f, 0.13f, 1.0f};
constexpr glm::vec4 kCreamPx{0.98f, 0.93f, 0.82f, 1.0f};
constexpr glm::vec4 kTealPx{0.13f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kBrassPx{0.85f, 0.66f, 0.22f, 1.0f};
constexpr glm::vec4 kBrassDarkPx{0.58f, 0.40f, 0.10f, 1.0f};
constexpr glm::vec4 kRedPx{0.72f, 0.16f, 0.12f, 1.0f};

// A long-player: black grooves round an orange label.
engine::UiSprite RecordIcon() {
    Painter p;
    p.Circle({64, 64}, 58, {0.08f, 0.07f, 0.07f, 1});
    // The smallest groove lies outside the label's radius of 20, so the label painted next leaves
    // all four visible.
    for (float r : {26.0f, 34.0f, 42.0f, 50.0f}) p.Ring({64, 64}, r, 1.2f, {0.28f, 0.26f, 0.25f, 1});
    p.Circle({64, 64}, 20, kOrangePx);
    p.Circle({64, 64}, 4, kCreamPx);
    return p.Sprite("Icons/Music_Record");
}

// A cassette: the shell, the label strip and the two reels behind their window.
engine::UiSprite CassetteIcon() {
    Painter p;
    p.Box({10, 28}, {118, 102}, 9, kTealPx);
    p.Box({20, 36}, {108, 54}, 3, kCreamPx);
    p.Box({30, 60}, {98, 84}, 6, {0.10f, 0.09f, 0.08f, 1});
    for (float x : {46.0f, 82.0f}) {
        p.Circle({x, 72}, 10, kCreamPx);
        p.Circle({x, 72}, 4, kInkPx);
    }
    p.Polygon({{36, 102}, {92, 102}, {86, 90}, {42, 90}}, {0.09f, 0.40f, 0.38f, 1});
    return p.Sprite("Icons/Music_Cassette");
}

// Two beamed quavers.
engine::UiSprite NotesIcon() {
    Painter p;
    p.Circle({64, 64}, 60, kCreamPx);
    p.Line({50, 96}, {50, 36}, 7, kInkPx);
    p.Line({94, 86}, {94, 26}, 7, kInkPx);
    p.Polygon({{47, 30}, {97, 20}, {97, 34}, {47, 44}}, kInkPx);
    // Painted last so the heads cover the stem feet. The left head reaches x = 40 + 13 = 53, close
    // to the stem's right edge at 53.5, so the stem rises from the head's right side; the other
    // pair is set the same way.
    p.Circle({40, 98}, 13, kOrangePx);
    p.Circle({84, 88}, 13, kOrangePx);
    return p.Sprite("Icons/Music_Notes");
}

// A brass bulb horn: the rubber bulb, the tube and the bell.
engine::UiSprite BulbHornIcon() {
    Painter p;
    p.Polygon({{44, 58}, {104, 24}, {112, 28}, {112, 100}, {104, 104}, {44, 70}}, kBrassPx);
    p.Box({104, 24}, {116, 104}, 5, kBrassDarkPx);
    p.Box({30, 56}, {50, 72}, 3, kBrassDarkPx);
    p.Circle({22, 64}, 17, kRedPx);
    p.Circle({17, 58}, 5, {0.90f, 0.45f, 0.40f, 1});
    return p.Sprite("Icons/Horn_Bulb");
}

// Twin trumpets on one bracket.
engine::UiSprite TwinHornIcon() {
    Painter p;
    // y is the centre line of one trumpet. The bells span 16 to 60 and 68 to 112, leaving a gap of
    // 8, and the bracket is painted afterwards across both narrow ends.
    for (float y : {38.0f, 90.0f}) {
        p.Polygon({{20, y - 5}, {96, y - 20}, {96, y + 20}, {20, y + 5}}, kBrassPx);
        p.Box({94, y - 22}, {108, y + 22}, 5, kBrassDarkPx);
    }
    p.Box({18, 30}, {30, 98}, 4, {0.35f, 0.33f, 0.32f, 1});
    return p.Sprite("Icons/Horn_Twin");
}

// The special abilities, by the catalogue's icon names.
engine::UiSprite SpecialIcon(std::string_view name) {
    // Keeps each painted picture for the rest of the run, so a name is drawn once. The transparent
    // comparator lets find take a string_view without building a string. There is no lock, so
    // calls must come from one thread.
    static std::map<std::string, engine::UiSprite, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    Painter p;
    p.Circle({64, 64}, 60, kCreamPx);
    if (name == "Icons/Special_GetOutOfCar") {
        // An open car door and an arrow stepping out of it.
        p.Polygon({{30, 26}, {70, 26}, {70, 104}, {30, 92}}, kTealPx);
        p.Box({38, 34}, {62, 56}, 4, {0.75f, 0.88f, 0.92f, 1});
        p.Line({62, 72}, {104, 72}, 9, kOrangePx);
        p.Polygon({{96, 56}, {114, 72}, {96, 88}}, kOrangePx);
    } else if (name == "Icons/Special_HandBrake") {
        // The lever between the seats, pulled up.
        p.Box({28, 90}, {100, 104}, 5, {0.35f, 0.33f, 0.32f, 1});
        p.Line({44, 92}, {96, 34}, 14, kInkPx);
        // The grip runs along nearly the same slope as the lever but is 17 wide against 14, so it
        // hides the upper end beneath it.
        p.Line({80, 52}, {98, 32}, 17, kOrangePx);
        p.Circle({44, 92}, 9, {0.55f, 0.52f, 0.50f, 1});
    } else if (name == "Icons/Special_ExtraPassenger") {
        // One more fare: a figure and a plus.
        p.Circle({52, 40}, 15, kInkPx);
        p.Box({30, 60}, {74, 106}, 14, kTealPx);
        p.Line({98, 46}, {98, 82}, 10, kOrangePx);
        p.Line({80, 64}, {116, 64}, 10, kOrangePx);
    } else {
        // All three: a star.
        std::vector<glm::vec2> star;
        // Ten corners, 36 degrees apart, alternate between radius 52 and 22. The first is at -90
        // degrees, which is {64, 14}, the top point; the next is the inner corner near {77, 48}.
        // An unknown name also ends up here and is cached under that name.
        for (int i = 0; i < 10; ++i) {
            const float a =
                -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
            const float r = i % 2 ? 22.0f : 52.0f;
            star.push_back({64 + r * std::cos(a), 66 + r * std::sin(a)});
        }
        p.Polygon(std::move(star), kOrangePx);
    }
    // A string_view need not end in a null, so a string is built to supply the C string for the
    // texture's name.
    return cache.emplace(std::string(name), p.Sprite(std::string(name).c_str())).first->second;
}

// ---- Pieces ------------------------------------------------------------------------------------

template <class P>
P* MakePage(GameObject* canvas, const char* name, const char* title) {
    // The page fills the canvas and carries the store component itself, so callers use
    // store->gameObject() as the parent of their cards.
    GameObject* go = Fill(canvas, name);
    go->AddComponent<engine::CanvasGroup>();
    // The title sits under the console's tab row.
    GameObject* plate = Rect(go, "Title", {0.5f, 1.0f}, {0, -250}, {520, 76});
    RoundedImage(plate, palette::kCream);
    FillLabel(plate, Fa(title), 42, palette::kInk);
    return go->AddComponent<P>();
}

// A card at the right of the screen, clear of the title plate, which shakes as its carousel moves.
GameObject* Card(GameObject* page, const char* name, float right, glm::vec2 size,
                 engine::Animator** animator) {
    // A larger `right` moves the card further left from the screen's right edge.
    GameObject* card = Rect(page, name, {1.0f, 0.0f}, {-right, 24}, size);
    RoundedImage(card, palette::kCream);
    // Loaded on the first card and shared by all later ones. A failed load is remembered too: the
    // cards then still get an animator, but without a controller, so callers receive a valid
    // pointer in both cases.
    static const std::shared_ptr<const engine::AnimatorController> shake =
        engine::AnimatorController::Load("Animations/StoreShake");
    auto* anim = card->AddComponent<engine::Animator>();
    if (shake) anim->SetController(shake);
    *animator = anim;
    return card;
}

// The buy button: its own label (select, selected, in the playlist) or a price beside its currency.
struct BuyButton {
    Button* button = nullptr;
    engine::Text* label = nullptr;
    engine::Text* price = nullptr;
    GameObject* coin = nullptr;
    GameObject* gem = nullptr;
};
// The label and the price share one button face, and both currency icons share one spot. The
// builder only creates them; the store component receives the pointers and decides what is shown.
BuyButton MakeBuyButton(GameObject* card, const char* name, float width) {
    BuyButton b;
    ButtonStyle s;
    s.face = palette::kOrange;
    b.button = MakeButton(card, name, "", {0.5f, 0.0f}, {0, 20}, {width, 80}, s);
    GameObject* go = b.button->gameObject();
    b.label = FillLabel(go, "", 34, palette::kWhite);
    // Persian reads from the right: the icon at the right, the amount to its left.
    b.price = Label(go, "Price", "", 36, palette::kWhite, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {-22, 0},
                    {width - 80, 70});
    // The icon's offset and the price's width both follow the button's width: at 300 the icon sits
    // 110 right of the middle and the price is 220 wide, shifted 22 left to make room for it.
    b.coin = CoinIcon(go, "Coin", {0.5f, 0.5f}, {width * 0.5f - 40, 0}, 44);
    b.gem = GemIcon(go, "Gem", {0.5f, 0.5f}, {width * 0.5f - 40, 0}, 48);
    // Both icons start hidden, so an unfilled button shows no currency and the two never overlap
    // before a price is set.
    b.coin->SetActive(false);
    b.gem->SetActive(false);
    return b;
}

// The left and right arrows of a carousel at height `y` from the card's top.
template <class T>
void Arrows(GameObject* card, float y, T* target, void (T::*left)(), void (T::*right)()) {
    // Choose `y` so the 72-high arrows line up with what they flank. On the music cards -74 puts
    // their middle 110 below the top, the same as a 112-high picture placed at -54. The member
    // pointers are captured by value because clicks come long after this function returns.
    ButtonStyle s;
    s.face = palette::kTeal;
    s.fontSize = 48;
    OnClick(MakeButton(card, "LeftButton", "\xE2\x80\xB9", {0.0f, 1.0f}, {16, y}, {72, 72}, s), target,
            [left](T& t) { (t.*left)(); });
    OnClick(MakeButton(card, "RightButton", "\xE2\x80\xBA", {1.0f, 1.0f}, {-16, y}, {72, 72}, s), target,
            [right](T& t) { (t.*right)(); });
}

// Starts with no picture; the store supplies the sprite. The white tint leaves the painted colours
// unchanged.
engine::UiImage* IconImage(GameObject* card, glm::vec2 pos, float side) {
    GameObject* go = Rect(card, "Icon", {0.5f, 1.0f}, pos, {side, side});
    engine::UiImage* image = FlatImage(go, {1, 1, 1, 1});
    image->preserveAspect = true;
    return image;
}

engine::Text* CardLabel(GameObject* card, const char* name, float y, float height, int size, float width) {
    return Label(card, name, "", size, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 1.0f}, {0, y},
                 {width, height});
}

// One carousel of the music page: caption, picture between the arrows, name, buy button.
struct Carousel {
    GameObject* card = nullptr;
    engine::Animator* animator = nullptr;
    engine::UiImage* icon = nullptr;
    engine::Text* name = nullptr;
    BuyButton buy;
};
// Music and horns are driven by one store component, so the three member functions passed in are
// what tie a card to its half of the store. The caller must still copy the returned pointers into
// the store's fields.
Carousel MusicCard(GameObject* page, const char* name, const char* caption, float right,
                   Menu::UI_Store_Musics* store, void (Menu::UI_Store_Musics::*left)(),
                   void (Menu::UI_Store_Musics::*rightFn)(), void (Menu::UI_Store_Musics::*press)()) {
    Carousel c;
    const glm::vec2 size{340, 360};
    c.card = Card(page, name, right, size, &c.animator);
    // Offsets count down from the card's top and leave room for one another: the caption takes 6
    // to 54, the picture 54 to 166 and the name 172 to 222, above the button at the bottom.
    CardLabel(c.card, "Caption", -6, 48, 28, 300)->SetText(Fa(caption));
    c.icon = IconImage(c.card, {0, -54}, 112);
    Arrows(c.card, -74, store, left, rightFn);
    c.name = CardLabel(c.card, "Name", -172, 50, 34, 320);
    c.buy = MakeBuyButton(c.card, "BuyButton", 280);
    OnClick(c.buy.button, store, [press](Menu::UI_Store_Musics& s) { (s.*press)(); });
    return c;
}

}  // namespace

// `stage` may be null: the page is still built, but no place for the driver figure is assigned.
Menu::UI_Store_Driver* BuildStoreDriverPage(GameObject* canvas, engine::Transform* stage) {
    auto* store = MakePage<Menu::UI_Store_Driver>(canvas, "StoreDriver", "راننده‌ها");
    GameObject* card = Card(store->gameObject(), "Card", 40, {420, 360}, &store->_animator);
    Arrows(card, -16, store, &Menu::UI_Store_Driver::OnLeftClick, &Menu::UI_Store_Driver::OnRightClick);
    // The name shares its row with the arrows. They take 16 + 72 = 88 on both sides of the
    // 420-wide card, leaving 244, so a width of 220 stays clear of them.
    store->_driverName = CardLabel(card, "Name", -20, 64, 46, 220);
    // One line: the labels draw left to right, so a wrapped right-to-left line would start at its end.
    store->_infoText = CardLabel(card, "Info", -110, 70, 26, 400);
    store->_infoText->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
    BuyButton buy = MakeBuyButton(card, "BuyButton", 300);
    store->_selecText = buy.label;
    store->_driverPrice = buy.price;
    store->_coinObj = buy.coin;
    store->_gemObj = buy.gem;
    OnClick(buy.button, store, [](Menu::UI_Store_Driver& s) { s.OnBuyClick(); });

    // The figures stand on the stage beside the car; a stage without a stand gets one there.
    RegisterDriverFigures();
    if (stage) {
        // Looks for an existing stand first, so a stage that has one keeps its placement and
        // building the page again does not add a second. The fallback position is local to the
        // stage and applies only to a newly made stand.
        engine::Transform* stand = stage->Find("DriverStand");
        if (!stand) {
            stand = GameObject::Create("DriverStand", stage)->transform();
            stand->SetLocalPosition({2.3f, 0.14f, -1.3f});
        }
        store->_driverPlaceTransform = stand;
    }
    return store;
}

// Wired like the driver page, with a picture above the name. The store also keeps the button
// itself, besides its label, price and icons.
Menu::UI_Store_SpecialItems* BuildStoreSpecialItemsPage(GameObject* canvas) {
    auto* store = MakePage<Menu::UI_Store_SpecialItems>(canvas, "StoreSpecialItems", "ابزار ویژه");
    GameObject* card = Card(store->gameObject(), "Card", 40, {400, 360}, &store->_animator);
    store->_itemIcon = IconImage(card, {0, -16}, 104);
    Arrows(card, -32, store, &Menu::UI_Store_SpecialItems::OnLeftClick,
           &Menu::UI_Store_SpecialItems::OnRightClick);
    // This name sits below the arrows, which end 32 + 72 = 104 from the top, so it can use nearly
    // the card's whole width.
    store->_itemName = CardLabel(card, "Name", -122, 60, 38, 360);
    store->_itemDesc = CardLabel(card, "Description", -180, 60, 26, 380);
    store->_itemDesc->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
    BuyButton buy = MakeBuyButton(card, "PurchaseButton", 300);
    store->_purchaseButton = buy.button;
    store->_selecText = buy.label;
    store->_itemPrice = buy.price;
    store->_coinObj = buy.coin;
    store->_gemObj = buy.gem;
    OnClick(buy.button, store, [](Menu::UI_Store_SpecialItems& s) { s.OnPurchaseClick(); });
    // Passes the function instead of finished sprites, so a picture is painted when its name is
    // first asked for and comes from the cache after that.
    store->iconLoader = SpecialIcon;
    return store;
}

Menu::UI_Store_Musics* BuildStoreMusicsPage(GameObject* canvas) {
    using S = Menu::UI_Store_Musics;
    auto* store = MakePage<S>(canvas, "StoreMusics", "آهنگ و بوق");
    // Music on the right, where a Persian reader starts; horns to its left.
    Carousel music = MusicCard(store->gameObject(), "MusicCard", "آهنگ", 40, store, &S::OnMusicLeft,
                               &S::OnMusicRight, &S::OnMusicButtonClick);
    // The offsets differ by 360 and the cards are 340 wide, which leaves a gap of 20. Widening the
    // cards in MusicCard means moving this one too.
    Carousel horn = MusicCard(store->gameObject(), "HornCard", "بوق", 400, store, &S::OnHornLeft,
                              &S::OnHornRight, &S::OnHornButtonClick);
    // The Carousel structs are local and hold only pointers, so each part must be handed to the
    // store here, music and horn fields separately. Swapping two of them would still compile where
    // the types match.
    store->_musicAnimator = music.animator;
    store->_musicIcon = music.icon;
    store->_musicName = music.name;
    store->_musicStatus = music.buy.label;
    store->_musicPriceText = music.buy.price;
    store->_musicButton = music.buy.button;
    store->_musiccoinObj = music.buy.coin;
    store->_musicgemObj = music.buy.gem;
    // Unlike SpecialIcon, these builders keep no cache, so the pictures are painted again each
    // time the page is built.
    store->_musicIconSprites = {RecordIcon(), CassetteIcon(), NotesIcon()};
    store->_hornAnimator = horn.animator;
    store->_hornIcon = horn.icon;
    store->_hornName = horn.name;
    store->_hornStatus = horn.buy.label;
    store->_hornPriceText = horn.buy.price;
    store->_hornButton = horn.buy.button;
    store->_horncoinObj = horn.buy.coin;
    store->_horngemObj = horn.buy.gem;
    store->_hornIconSprites = {BulbHornIcon(), TwinHornIcon()};
    return store;
}

}  // namespace content::control
