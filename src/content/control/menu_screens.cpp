// The garage menu's panels. Each panel fills the screen and is see-through, so the garage stage and the
// city stay in view; buttons sit where thumbs reach on a landscape phone.
#include <string>

#include "content/control/control_parts.h"
#include "content/control/menu_kit.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "core/Base.h"
#include "core/UIGroup.h"
#include "core/UIPanel.h"
#include "menus/CarShower.h"
#include "menus/UI_BodyColor.h"
#include "menus/UI_CustomizeCar.h"
#include "menus/UI_Main.h"
#include "menus/UI_SelectCar.h"
#include "menus/UI_Settings.h"
#include "menus/UI_Store_Car.h"
#include "menus/UI_Store_Console.h"
#include "menus/UI_Store_Driver.h"
#include "menus/UI_Store_Musics.h"
#include "menus/UI_Store_SpecialItems.h"
#include "menus/UI_WindowColor.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace content::control {

namespace {

using engine::Button;
using engine::GameObject;
using engine::TextAnchor;
using namespace content::ui;

ButtonStyle MenuButtonStyle() {
    ButtonStyle s;
    s.face = palette::kCream;
    s.textColor = palette::kInk;
    s.fontSize = 34;
    return s;
}

UIPanel* BuildSplash(GameObject* canvas) {
    auto* p = MakePanel<UIPanel>(canvas, "Splash");
    // It follows the loading screen straight away: a fade-in would hold the first tap back a quarter
    // of a second, a third of the wait from launch to a menu that answers.
    p->fadeCanvasGroup = false;
    GameObject* go = p->gameObject();
    GameObject* sign = Rect(go, "TaxiSign", {1.0f, 1.0f}, {-40, -130}, {420, 130});
    RoundedImage(sign, palette::kGold);
    FillLabel(sign, Fa("تاکسی تهران"), 76, palette::kInk);
    GameObject* tagline = Rect(go, "Tagline", {1.0f, 1.0f}, {-70, -262}, {360, 54});
    RoundedImage(tagline, palette::kCream);
    FillLabel(tagline, Fa("تهران، تابستان ۱۳۵۴"), 32, palette::kInk);
    // The whole lower band is the button: any tap there goes on to the main menu.
    ButtonStyle s;
    s.face = palette::kOrange;
    s.fontSize = 44;
    Button* start =
        MakeButton(go, "StartButton", Fa("برای شروع بزنید"), {0.5f, 0.0f}, {0, 40}, {520, 100}, s);
    OnClick(start, p, [](UIPanel& panel) { panel.OnBackClick(); });
    return p;
}

Menu::UI_Main* BuildMain(GameObject* canvas) {
    auto* m = MakePanel<Menu::UI_Main>(canvas, "Main");
    GameObject* go = m->gameObject();
    BackButton(go, m);

    // Play is the big one, bottom right, where the right thumb rests.
    ButtonStyle play;
    play.face = palette::kOrange;
    play.fontSize = 64;
    OnClick(MakeButton(go, "PlayButton", Fa("رانندگی"), {1.0f, 0.0f}, {-40, 40}, {340, 150}, play), m,
            [](Menu::UI_Main& p) { p.OnPlayGameClick(); });

    // The garage column on the right, above Play.
    const ButtonStyle s = MenuButtonStyle();
    struct Entry {
        const char* name;
        const char* text;
        void (*fn)(Menu::UI_Main&);
    };
    const Entry column[] = {
        {"SelectCarButton", "ماشین‌های من", [](Menu::UI_Main& p) { p.OnSelectCarClick(); }},
        {"ShopButton", "نمایشگاه ماشین", [](Menu::UI_Main& p) { p.OnShopClick(); }},
        {"StoryButton", "داستان", [](Menu::UI_Main& p) { p.OnStoryModeClick(); }},
    };
    float y = 214;
    for (const Entry& e : column) {
        OnClick(MakeButton(go, e.name, Fa(e.text), {1.0f, 0.0f}, {-60, y}, {300, 84}, s), m, e.fn);
        y += 100;
    }

    // Fuel, nitro and the currency store on the left, small and round-ish.
    const Entry left[] = {
        {"StoreButton", "فروشگاه", [](Menu::UI_Main& p) { p.OnStoreClick(); }},
        {"FuelButton", "بنزین", [](Menu::UI_Main& p) { p.OnFuelClick(); }},
        {"NitroButton", "نیترو", [](Menu::UI_Main& p) { p.OnNitroClick(); }},
    };
    float x = 40;
    for (const Entry& e : left) {
        OnClick(MakeButton(go, e.name, Fa(e.text), {0.0f, 0.0f}, {x, 40}, {190, 84}, s), m, e.fn);
        x += 210;
    }

    // The promotion button appears only when there is something to promote.
    GameObject* promo = Rect(go, "PromotionButton", {0.0f, 0.5f}, {40, 0}, {160, 160});
    RoundedImage(promo, palette::kTeal);
    promo->AddComponent<Button>();
    FillLabel(promo, Fa("بازی‌های ما"), 28, palette::kWhite);
    promo->SetActive(false);
    m->promotionButton = promo;
    return m;
}

Menu::UI_Store_Console* BuildStoreConsole(GameObject* canvas) {
    auto* console = MakePanel<Menu::UI_Store_Console>(canvas, "StoreConsole");
    GameObject* go = console->gameObject();
    BackButton(go, console);
    static const std::shared_ptr<const engine::AnimatorController> tabAnim =
        engine::AnimatorController::Load("Animations/StoreTab");
    struct Tab {
        const char* name;
        const char* text;
        Menu::MenuState state;
    };
    const Tab tabs[] = {
        {"CarTab", "ماشین", Menu::MenuState::Store_Car},
        {"DriverTab", "راننده", Menu::MenuState::Store_Driver},
        {"ItemsTab", "ابزار ویژه", Menu::MenuState::Store_SpecialItem},
        {"MusicTab", "آهنگ و بوق", Menu::MenuState::Store_Musics},
    };
    // Right to left, as a Persian reader scans them.
    float x = 330;
    for (const Tab& t : tabs) {
        ButtonStyle s;
        s.face = palette::kOrange;
        s.fontSize = 30;
        Button* b = MakeButton(go, t.name, Fa(t.text), {0.5f, 1.0f}, {x, -130}, {200, 72}, s);
        auto* tab = b->gameObject()->AddComponent<Menu::UI_Store_Console_Button>();
        auto* anim = b->gameObject()->AddComponent<engine::Animator>();
        if (tabAnim) anim->SetController(tabAnim);
        tab->_animator = anim;
        tab->State = t.state;
        OnClick(b, tab, [](Menu::UI_Store_Console_Button& tb) { tb.OnClick(); });
        console->_buttons.push_back(tab);
        x -= 220;
    }
    return console;
}

}  // namespace

void BuildMenuScreens(Menu::CarShower* shower) {
    GameObject* canvas = MakeCanvas("MenuCanvas", 10);
    auto* group = canvas->AddComponent<UIGroup>();
    auto* base = canvas->AddComponent<Menu::Base>();
    base->uiGroup = group;
    base->_carShower = shower;

    base->ui_splash = BuildSplash(canvas);
    base->ui_main = BuildMain(canvas);
    base->ui_selectCar = BuildSelectCarScreen(canvas, shower);
    BuildPaintScreens(canvas, base);
    // The console comes before the store pages so a page shown after it is drawn over the free middle.
    base->ui_store_console = BuildStoreConsole(canvas);
    base->ui_store_car = BuildStoreCarScreen(canvas, shower);
    base->ui_store_driver = BuildStoreDriverPage(canvas, shower ? shower->transform() : nullptr);
    base->ui_store_specialItems = BuildStoreSpecialItemsPage(canvas);
    base->ui_store_musics = BuildStoreMusicsPage(canvas);

    // The console stands beside whichever store page is shown: it is left out of the group, so a page
    // closing the others leaves it up, and the pages do not push it on the back stack either. The menu
    // hides it itself when it leaves the stores.
    for (UIPanel* page :
         {static_cast<UIPanel*>(base->ui_store_car), static_cast<UIPanel*>(base->ui_store_driver),
          static_cast<UIPanel*>(base->ui_store_specialItems), static_cast<UIPanel*>(base->ui_store_musics)})
        page->closeCurrentGroup = false;
    group->panels = {base->ui_splash,       base->ui_main,         base->ui_selectCar,
                     base->ui_customizeCar, base->ui_bodyColor,    base->ui_windowColor,
                     base->ui_store_car,    base->ui_store_driver, base->ui_store_specialItems,
                     base->ui_store_musics};

    // Settings open over the main menu from a button of its own, bottom left above the shops.
    Menu::UI_Settings* settings = BuildSettingsScreens(canvas);
    OnClick(MakeButton(base->ui_main->gameObject(), "SettingsButton", Fa("تنظیمات"), {0.0f, 0.0f}, {40, 144},
                       {190, 84}, MenuButtonStyle()),
            settings, [](Menu::UI_Settings& s) { s.Active(); });
}

}  // namespace content::control
