// The customisation screens: the choice between body paint and window tint, and the two pages of
// round enamel colour buttons. The car stands on the stage in the middle, so everything here keeps to
// the top edge and a tray along the bottom.
#include "content/control/paint_screens.h"

#include <string>

#include "content/control/control_parts.h"
#include "content/control/menu_kit.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "core/Base.h"
#include "menus/CarShower.h"
#include "menus/UI_BodyColor.h"
#include "menus/UI_CustomizeCar.h"
#include "menus/UI_CustomizeCar_ColorButton.h"
#include "menus/UI_WindowColor.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "vehicle/CarController.h"
#include "vehicle/CarModel.h"

namespace content::control {

namespace {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using namespace content::ui;

constexpr int kColorButtons = 6;       // the most presets a car of the catalogue has
constexpr float kButtonSize = 106.0f;  // the enamel disc with its rim
constexpr float kButtonSpacing = 138.0f;

// Spreads the shown colour buttons evenly about the middle, the first preset on the right where a
// Persian reader starts, and fits the tray behind them to their number. A page hides the buttons its
// car has no preset for when it opens.
class ColorRow : public engine::Component {
  public:
    RectTransform* tray = nullptr;
    float spacing = kButtonSpacing;

    void LateUpdate() override {
        std::vector<RectTransform*> shown;
        for (engine::Transform* child : transform()->children())
            if (child->gameObject()->activeSelf())
                if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) shown.push_back(rt);
        const float n = static_cast<float>(shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            shown[i]->anchoredPosition.x = ((n - 1.0f) * 0.5f - static_cast<float>(i)) * spacing;
        if (tray) tray->sizeDelta.x = std::max(n, 2.0f) * spacing + 60.0f;
    }
};

// Below the wallet's change pop-ups, which come up under the coin and gem boards on a purchase.
void TitlePlate(GameObject* panel, const std::string& title) {
    GameObject* plate = Rect(panel, "Title", {0.5f, 1.0f}, {0, -225}, {480, 72});
    RoundedImage(plate, palette::kCream);
    FillLabel(plate, title, 42, palette::kInk);
}

GameObject* Disc(GameObject* parent, const char* name, glm::vec2 pos, float size, glm::vec4 color) {
    GameObject* go = Rect(parent, name, {0.5f, 0.5f}, pos, {size, size});
    CircleImage(go, color);
    return go;
}

// A tick of two strokes, drawn in `color` about the middle of `parent`.
void Tick(GameObject* parent, float size, glm::vec4 color) {
    const float w = size * 0.16f;
    GameObject* shortStroke =
        Rect(parent, "Short", {0.5f, 0.5f}, {-size * 0.20f, -size * 0.06f}, {size * 0.34f, w});
    shortStroke->transform()->SetLocalEulerAngles({0, 0, -45});
    FlatImage(shortStroke, color);
    GameObject* longStroke =
        Rect(parent, "Long", {0.5f, 0.5f}, {size * 0.10f, size * 0.04f}, {size * 0.62f, w});
    longStroke->transform()->SetLocalEulerAngles({0, 0, 50});
    FlatImage(longStroke, color);
}

// One round enamel button: a dark edge, a cream rim, the two-tone swatch (the first colour over the
// top, the second below), a glint, the owned badge with the equipped tick, and the price under it.
Menu::UI_CustomizeCar_ColorButton* ColorButton(GameObject* row, int index, bool glass) {
    const std::string name = "Color" + std::to_string(index);
    GameObject* go = Rect(row, name.c_str(), {0.5f, 0.5f}, {0, 20}, {kButtonSize, kButtonSize});
    CircleImage(go, palette::kInk);
    auto* button = go->AddComponent<Button>();
    auto* c = go->AddComponent<Menu::UI_CustomizeCar_ColorButton>();
    c->obj = go;
    Disc(go, "Rim", {0, 0}, kButtonSize - 8, palette::kCream);
    const float swatch = kButtonSize - 26;
    if (glass) {
        // A tint is see-through: it is shown over a sky and a street, as through a window.
        GameObject* view = Disc(go, "View", {0, 0}, swatch, {0.78f, 0.88f, 0.96f, 1.0f});
        auto* street = CircleImage(Rect(go, "Street", {0.5f, 0.5f}, {0, 0}, {swatch, swatch}),
                                   {0.55f, 0.50f, 0.42f, 1.0f});
        street->type = engine::UiImage::Type::Filled;
        street->fillMethod = engine::UiImage::FillMethod::Vertical;
        street->fillOrigin = 0;
        street->fillAmount = 0.35f;
        (void)view;
    }
    auto* top = CircleImage(Rect(go, "Base", {0.5f, 0.5f}, {0, 0}, {swatch, swatch}), palette::kWhite);
    top->type = engine::UiImage::Type::Filled;
    top->fillMethod = engine::UiImage::FillMethod::Vertical;
    top->fillOrigin = 1;
    top->fillAmount = 0.62f;
    auto* bottom = CircleImage(Rect(go, "Second", {0.5f, 0.5f}, {0, 0}, {swatch, swatch}), palette::kWhite);
    bottom->type = engine::UiImage::Type::Filled;
    bottom->fillMethod = engine::UiImage::FillMethod::Vertical;
    bottom->fillOrigin = 0;
    bottom->fillAmount = 0.38f;
    c->baseColorImg = top;
    c->secondColorImg = bottom;
    // The glint of a glossy enamel badge, upper left.
    Disc(go, "Glint", {-swatch * 0.22f, swatch * 0.24f}, swatch * 0.22f, {1.0f, 1.0f, 1.0f, 0.55f});

    // Owned: a small teal badge on the lower right; equipped: a gold one with a tick over it.
    const float badge = 40.0f;
    const glm::vec2 badgeAt{kButtonSize * 0.36f, -kButtonSize * 0.36f};
    c->tickBaseObj = Disc(go, "Owned", badgeAt, badge, palette::kInk);
    Disc(c->tickBaseObj, "Face", {0, 0}, badge - 6, palette::kTeal);
    c->tickObj = Disc(go, "Equipped", badgeAt, badge + 4, palette::kInk);
    Tick(Disc(c->tickObj, "Face", {0, 0}, badge - 2, palette::kGold), badge, palette::kInk);

    // The price pill under the disc: the plain amount and its currency.
    GameObject* price = Rect(go, "Price", {0.5f, 0.0f}, {0, -46}, {120, 40});
    RoundedImage(price, palette::kWhite);
    c->priceObj = price;
    c->priceText = Label(price, "Amount", "", 28, palette::kInk, engine::TextAnchor::MiddleCenter,
                         {0.5f, 0.5f}, {14, 0}, {84, 40});
    c->coinObj = CoinIcon(price, "CoinIcon", {0.0f, 0.5f}, {6, 0}, 30);
    c->gemObj = GemIcon(price, "GemIcon", {0.0f, 0.5f}, {5, 0}, 32);
    c->index = index;
    OnClick(button, c, [](Menu::UI_CustomizeCar_ColorButton& b) { b.OnClick(); });
    return c;
}

template <class P>
P* BuildColorPage(GameObject* canvas, const char* name, const char* title, bool glass,
                  Menu::CarShower* shower) {
    auto* p = MakePanel<P>(canvas, name);
    GameObject* go = p->gameObject();
    TitlePlate(go, Fa(title));
    BackButton(go, p);
    p->shower = shower;
    // Low on the screen, clear of the car's wheels on the stage.
    GameObject* tray = Rect(go, "Tray", {0.5f, 0.0f}, {0, 10}, {kColorButtons * kButtonSpacing + 60, 172});
    RoundedImage(tray, {palette::kCream.r, palette::kCream.g, palette::kCream.b, 0.92f});
    GameObject* row = Rect(go, "Colors", {0.5f, 0.0f}, {0, 10}, {kColorButtons * kButtonSpacing, 172});
    auto* layout = row->AddComponent<ColorRow>();
    layout->tray = tray->GetComponent<RectTransform>();
    for (int i = 0; i < kColorButtons; ++i) p->buttons.push_back(ColorButton(row, i, glass));
    return p;
}

// A big choice button with a small emblem beside its label.
Button* ChoiceButton(GameObject* panel, const char* name, const char* text, float x, bool glass) {
    ButtonStyle s;
    s.face = palette::kOrange;
    s.fontSize = 44;
    Button* b = MakeButton(panel, name, "", {0.5f, 0.0f}, {x, 28}, {400, 128}, s);
    GameObject* go = b->gameObject();
    Label(go, "Label", Fa(text), 44, palette::kWhite, engine::TextAnchor::MiddleCenter, {0.5f, 0.5f},
          {-40, 0}, {280, 120});
    GameObject* emblem = Disc(go, "Emblem", {130, 0}, 90, palette::kInk);
    Disc(emblem, "Rim", {0, 0}, 82, palette::kCream);
    if (glass) {
        GameObject* pane = Rect(emblem, "Pane", {0.5f, 0.5f}, {0, 0}, {58, 44});
        RoundedImage(pane, {0.42f, 0.58f, 0.62f, 1.0f});
        GameObject* glare = Rect(pane, "Glare", {0.5f, 0.5f}, {-6, 4}, {10, 46});
        glare->transform()->SetLocalEulerAngles({0, 0, -30});
        FlatImage(glare, {1.0f, 1.0f, 1.0f, 0.5f});
    } else {
        // Three period enamels: taxi orange, cream and sky blue.
        Disc(emblem, "Orange", {-18, 10}, 34, {0.91f, 0.45f, 0.11f, 1.0f});
        Disc(emblem, "Sky", {18, 10}, 34, {0.49f, 0.78f, 0.89f, 1.0f});
        Disc(emblem, "Maroon", {0, -18}, 34, {0.48f, 0.12f, 0.17f, 1.0f});
    }
    return b;
}

Menu::UI_CustomizeCar* BuildChoice(GameObject* canvas) {
    auto* p = MakePanel<Menu::UI_CustomizeCar>(canvas, "CustomizeCar");
    GameObject* go = p->gameObject();
    TitlePlate(go, Fa("تزیین ماشین"));
    BackButton(go, p);
    // Body paint first, on the right where a Persian reader starts.
    OnClick(ChoiceButton(go, "BodyColorButton", "رنگ بدنه", 220, false), p,
            [](Menu::UI_CustomizeCar& c) { c.OnColorBodyClick(); });
    OnClick(ChoiceButton(go, "WindowColorButton", "رنگ شیشه", -220, true), p,
            [](Menu::UI_CustomizeCar& c) { c.OnColorWindowClick(); });
    return p;
}

nlohmann::json ColorJson(const engine::Color& c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

nlohmann::json PaintOf(const CarModel* model) {
    if (!model || !model->bodyRenderer) return nullptr;
    engine::MaterialPropertyBlock block;
    model->bodyRenderer->GetPropertyBlock(block);
    return {{"car", model->carId},
            {"primary", ColorJson(block.GetColor("_PrimaryColor"))},
            {"secondary", ColorJson(block.GetColor("_SecondaryColor"))},
            {"glass", ColorJson(block.GetColor("_GlassColor"))}};
}

}  // namespace

void BuildPaintScreens(GameObject* canvas, Menu::Base* base) {
    base->ui_customizeCar = BuildChoice(canvas);
    base->ui_bodyColor =
        BuildColorPage<Menu::UI_BodyColor>(canvas, "BodyColor", "رنگ بدنه", false, base->_carShower);
    base->ui_windowColor =
        BuildColorPage<Menu::UI_WindowColor>(canvas, "WindowColor", "رنگ شیشه", true, base->_carShower);
}

nlohmann::json PaintReport() {
    nlohmann::json j = {{"preview", nullptr}, {"drive", nullptr}};
    if (const Menu::Base* base = Menu::Base::Instance())
        if (const Menu::CarShower* shower = base->GetCarShower())
            if (const GameObject* car = shower->currentCar())
                j["preview"] = PaintOf(car->GetComponent<CarModel>());
    if (const CarController* car = CarController::Instance()) j["drive"] = PaintOf(car->_carModel);
    return j;
}

}  // namespace content::control
