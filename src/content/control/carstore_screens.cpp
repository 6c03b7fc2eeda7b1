// The garage's car selection screen (owned cars with their condition and item-by-item repair) and
// the car store page, over the garage stage. The car stands in the open middle; the arrows sit at its
// sides and what is pressed most (select, buy) bottom right under the right thumb.
#include <string>

#include "content/control/control_parts.h"
#include "content/control/menu_kit.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "core/AudioCore.h"
#include "core/Base.h"
#include "core/GameCore.h"
#include "core/QualityManager.h"
#include "economy/CarDatabase.h"
#include "economy/DriverDatabase.h"
#include "economy/PlayerCars.h"
#include "economy/UtilityDatabase.h"
#include "menus/UI_CarPanel.h"
#include "menus/UI_SelectCar.h"
#include "menus/UI_Store_Car.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace content::control {

namespace {

using engine::Button;
using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;
using glm::vec4;
using namespace content::ui;

// Persian reads from the right: "back" and "next" point right, "previous" left.
constexpr const char* kArrowRight = "\xE2\x80\xBA";
constexpr const char* kArrowLeft = "\xE2\x80\xB9";

ButtonStyle CreamStyle(int fontSize) {
    ButtonStyle s;
    s.face = palette::kCream;
    s.textColor = palette::kInk;
    s.fontSize = fontSize;
    return s;
}

// Tall arrows, thumb-sized, at the two sides of the car.
template <class P>
void Arrows(GameObject* panel, P* target, vec2 leftPos, vec2 rightAnchor, vec2 rightPos) {
    const ButtonStyle s = CreamStyle(84);
    OnClick(MakeButton(panel, "LeftButton", kArrowLeft, {0.0f, 0.5f}, leftPos, {96, 140}, s), target,
            [](P& p) { p.OnLeftClick(); });
    OnClick(MakeButton(panel, "RightButton", kArrowRight, rightAnchor, rightPos, {96, 140}, s), target,
            [](P& p) { p.OnRightClick(); });
}

// A gauge that only shows: a dark track with a fill the panel colours by condition.
engine::Slider* Gauge(GameObject* parent, vec2 pos, vec2 size, engine::UiImage** fill) {
    GameObject* track = Rect(parent, "Gauge", {0.5f, 0.5f}, pos, size);
    RoundedImage(track, palette::kInk, false);
    GameObject* area = Fill(track, "FillArea");
    area->GetComponent<engine::RectTransform>()->sizeDelta = {-8, -8};
    GameObject* bar = Fill(area, "Fill");
    *fill = RoundedImage(bar, palette::kTeal, false);
    auto* slider = track->AddComponent<engine::Slider>();
    slider->fillRect = engine::Ref<engine::RectTransform>(bar->GetComponent<engine::RectTransform>());
    slider->interactable = false;
    slider->transition = engine::Selectable::Transition::None;
    slider->SetValueWithoutNotify(1.0f);
    return slider;
}

struct ItemDef {
    const char* name;
    const char* text;
    ConsumableType type;
};
// The car's wearing parts, read top to bottom.
constexpr ItemDef kItems[] = {
    {"Body", "بدنه", ConsumableType::Body},
    {"Tire", "لاستیک", ConsumableType::Tire},
    {"Oil", "روغن", ConsumableType::Oil},
    {"Brake", "ترمز", ConsumableType::Brake},
    {"Wire", "سیم‌کشی", ConsumableType::Wire},
};

// The condition card: the car's name on an orange plate, then a row per part: its name on the right,
// the gauge, and the repair button with its price on the left.
Menu::UI_CarPanel* BuildCarPanel(GameObject* panel) {
    // Under the wallet's boards and above the select button, whatever the screen's width.
    GameObject* card = Rect(panel, "CarPanel", {1.0f, 1.0f}, {-24, -130}, {460, 428});
    RoundedImage(card, palette::kCream);
    auto* carPanel = card->AddComponent<Menu::UI_CarPanel>();
    GameObject* plate = Rect(card, "NamePlate", {0.5f, 1.0f}, {0, -10}, {300, 68});
    RoundedImage(plate, palette::kOrange);
    carPanel->_carName = FillLabel(plate, "", 40, palette::kWhite);

    float y = -92;
    for (const ItemDef& d : kItems) {
        GameObject* row = Rect(card, d.name, {0.5f, 1.0f}, {0, y}, {430, 62});
        auto* item = row->AddComponent<Menu::UI_CarPanel_Item>();
        item->type = d.type;
        item->parentPanel = carPanel;
        Label(row, "Name", Fa(d.text), 30, palette::kInk, TextAnchor::MiddleRight, {1.0f, 0.5f}, {-6, 0},
              {120, 60});
        item->slider = Gauge(row, {20, 0}, {130, 30}, &item->fillImage);

        ButtonStyle s;
        s.face = palette::kOrange;
        s.fontSize = 26;
        Button* repair = MakeButton(row, "RepairButton", "", {0.0f, 0.5f}, {6, 0}, {150, 54}, s);
        GameObject* face = repair->gameObject();
        Label(face, "Caption", Fa("تعمیر"), 26, palette::kWhite, TextAnchor::MiddleRight, {1.0f, 0.5f},
              {-10, 0}, {64, 50});
        CoinIcon(face, "CoinIcon", {0.0f, 0.5f}, {8, 0}, 30);
        item->priceText = Label(face, "Price", "", 26, palette::kWhite, TextAnchor::MiddleLeft, {0.0f, 0.5f},
                                {42, 0}, {54, 50});
        item->repairButton = repair;
        // Worn-out parts are what the player looks for: a greyed button says "nothing to mend".
        repair->colors.disabledColor = {0.55f, 0.52f, 0.48f, 0.6f};
        OnClick(repair, item, [](Menu::UI_CarPanel_Item& i) { i.OnRepairClicked(); });
        carPanel->itemUIs.push_back(item);
        y -= 66;
    }
    return carPanel;
}

}  // namespace

Menu::UI_SelectCar* BuildSelectCarScreen(GameObject* canvas, Menu::CarShower* shower) {
    auto* p = MakePanel<Menu::UI_SelectCar>(canvas, "SelectCar");
    GameObject* go = p->gameObject();
    p->_carShower = shower;
    BackButton(go, p);
    GameObject* title = Rect(go, "Title", {0.0f, 1.0f}, {140, -110}, {380, 70});
    RoundedImage(title, palette::kCream);
    FillLabel(title, Fa("ماشین‌های من"), 38, palette::kInk);

    p->_panel = BuildCarPanel(go);
    Arrows(go, p, {24, -20}, {1.0f, 0.5f}, {-500, -20});

    GameObject* counter = Rect(go, "Counter", {0.0f, 0.0f}, {330, 48}, {170, 70});
    RoundedImage(counter, palette::kInk);
    p->_counterText = FillLabel(counter, "", 40, palette::kGold);

    ButtonStyle select;
    select.face = palette::kOrange;
    select.fontSize = 56;
    OnClick(MakeButton(go, "SelectButton", Fa("انتخاب"), {1.0f, 0.0f}, {-40, 30}, {320, 110}, select), p,
            [](Menu::UI_SelectCar& s) { s.OnSubmitClick(); });
    ButtonStyle customize;
    customize.face = palette::kTeal;
    customize.fontSize = 38;
    OnClick(MakeButton(go, "CustomizeButton", Fa("تزیین"), {1.0f, 0.0f}, {-380, 35}, {230, 100}, customize),
            p, [](Menu::UI_SelectCar& s) { s.OnCustomizeCarClick(); });
    return p;
}

Menu::UI_Store_Car* BuildStoreCarScreen(GameObject* canvas, Menu::CarShower* shower) {
    auto* p = MakePanel<Menu::UI_Store_Car>(canvas, "StoreCar");
    GameObject* go = p->gameObject();
    p->_carShower = shower;
    Arrows(go, p, {24, -40}, {1.0f, 0.5f}, {-24, -40});

    // The sale card, bottom right and clear of the right arrow: name, price, buy.
    GameObject* card = Rect(go, "SaleCard", {1.0f, 0.0f}, {-140, 30}, {440, 290});
    RoundedImage(card, palette::kCream);
    GameObject* plate = Rect(card, "NamePlate", {0.5f, 1.0f}, {0, 30}, {360, 80});
    RoundedImage(plate, palette::kOrange);
    p->_carName = FillLabel(plate, "", 44, palette::kWhite);

    GameObject* price = Rect(card, "Price", {0.5f, 1.0f}, {0, -76}, {260, 70});
    // The amount stands right beside its currency's icon.
    p->_carPrice = Label(price, "Amount", "", 48, palette::kInk, TextAnchor::MiddleLeft, {0.0f, 0.5f},
                         {86, 0}, {170, 66});
    p->_coinObj = CoinIcon(price, "CoinIcon", {0.0f, 0.5f}, {14, 0}, 56);
    p->_gemObj = GemIcon(price, "GemIcon", {0.0f, 0.5f}, {14, 0}, 62);

    ButtonStyle buy;
    buy.face = palette::kOrange;
    buy.fontSize = 52;
    OnClick(MakeButton(card, "BuyButton", Fa("خرید"), {0.5f, 0.0f}, {0, 20}, {300, 100}, buy), p,
            [](Menu::UI_Store_Car& s) { s.OnShopClick(); });
    return p;
}

nlohmann::json GarageReport() {
    // Only the city's scene runs a garage; elsewhere reading it would make one.
    if (!GameCore::Instance()) return nullptr;
    nlohmann::json owned = nlohmann::json::array();
    for (const auto& [id, model] : PlayerCars::GetAllCars()) owned.push_back(CarEnumName(model));
    nlohmann::json current = nullptr;
    if (const std::optional<CarEnum> e = PlayerCars::GetCarEnum(PlayerCars::GetCurrentCar()))
        current = CarEnumName(*e);
    nlohmann::json driver = nullptr;
    if (const DriverDatabase* drivers = DriverDatabase::Instance())
        if (const DataBase_Driver* d = drivers->GetCurrent()) driver = d->name;
    nlohmann::json horn = nullptr, tracks = nlohmann::json::array();
    if (const UtilityDatabase* utility = UtilityDatabase::Instance()) {
        if (const HornItem* h = utility->GetCurrentHorn()) horn = h->name;
        for (const MusicItem& m : utility->musicItems)
            if (m.IsAvailable()) tracks.push_back(m.name);
    }
    nlohmann::json volumes = nullptr;
    if (const AudioCore* audio = AudioCore::Instance())
        volumes = {{"music", audio->AudioVolume_Musics()},
                   {"sfx", audio->AudioVolume_Sfxs()},
                   {"dialogue", audio->AudioVolume_Dialogues()}};
    // What the selection screen's gauges show, while it is up.
    nlohmann::json gauges = nullptr;
    const Menu::Base* base = Menu::Base::Instance();
    if (const Menu::UI_SelectCar* select = base ? base->ui_selectCar : nullptr;
        select && select->_panel && select->gameObject()->activeInHierarchy()) {
        gauges = nlohmann::json::object();
        for (const Menu::UI_CarPanel_Item* item : select->_panel->itemUIs)
            if (item && item->slider)
                gauges[std::string(ConsumableTypeName(item->type))] = item->slider->value();
    }
    return {{"owned", owned},
            {"current", current},
            {"driver", driver},
            {"horn", horn},
            {"tracks", tracks},
            {"volumes", volumes},
            {"quality", QualityManager::Saved()},
            {"gauges", gauges}};
}

}  // namespace content::control
