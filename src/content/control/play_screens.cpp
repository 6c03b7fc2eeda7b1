// What is on screen during a drive (hidden while the menu runs), the one-time tutorial pages, the
// overlay of the opening sequence and the message box that sits over everything.
#include <cmath>

#include "content/control/control_parts.h"
#include "content/control/drive_hud.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "core/GamePlay_Pause.h"
#include "core/MessageBox.h"
#include "core/TutorialPage.h"
#include "core/UI_GameplayControl.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/render/image.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/gamepad_focus.h"
#include "platform/ui/ui_sprite.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_NitroPage.h"

namespace content::control {

namespace {

using engine::Button;
using engine::GameObject;
using engine::TextAnchor;
using namespace content::ui;

GameObject* BuildGameplayCanvas() {
    GameObject* canvas = MakeCanvas("GameplayCanvas", 20);
    // A pad drives with its own buttons and pauses with Start: the drive's buttons are not menu focus.
    canvas->AddComponent<engine::GamepadFocusSkip>();

    // The driving controls live in their own group so boarding and the repair bay can hide them.
    GameObject* controls = Fill(canvas, "Controls");
    auto* group = controls->AddComponent<engine::CanvasGroup>();
    auto* anim = controls->AddComponent<engine::Animator>();
    if (auto c = engine::AnimatorController::Load("Animations/GameplayControl")) anim->SetController(c);
    auto* ctl = controls->AddComponent<UI_GameplayControl>();
    ctl->animator = anim;
    ctl->canvasGroup = group;
    BuildDriveControls(controls);

    // Pause sits small at the top left, away from the steering thumb.
    ButtonStyle s;
    s.face = palette::kCream;
    s.textColor = palette::kInk;
    s.fontSize = 40;
    Button* pauseButton = MakeButton(canvas, "PauseButton", "II", {0.0f, 1.0f}, {64, -56}, {88, 80}, s);

    GameObject* page = Fill(canvas, "PausePage");
    page->AddComponent<engine::GamepadFocusSkip>()->skip = false;  // a menu page: the pad's focus moves here
    FlatImage(page, palette::kShade);
    GameObject* panel = TitledCard(page, "Panel", {0, 0}, {520, 470}, Fa("توقف"), {300, 76}, 44);

    GameObject* pauseGo = GameObject::Create("GamePlay_Pause", canvas->transform());
    auto* pause = pauseGo->AddComponent<GamePlay_Pause>();
    pause->pageObj = page;
    OnClick(pauseButton, pause, [](GamePlay_Pause& p) { p.OnPauseClick(); });

    ButtonStyle big;
    big.face = palette::kOrange;
    big.fontSize = 38;
    ButtonStyle plain;
    plain.face = palette::kWhite;
    plain.textColor = palette::kInk;
    plain.fontSize = 34;
    OnClick(MakeButton(panel, "ContinueButton", Fa("ادامه"), {0.5f, 1.0f}, {0, -140}, {380, 92}, big), pause,
            [](GamePlay_Pause& p) { p.OnContinueClick(); });
    // The radio's next track.
    Button* music =
        MakeButton(panel, "MusicButton", Fa("آهنگ بعدی"), {0.5f, 1.0f}, {0, -250}, {380, 84}, plain);
    OnClick(music, pause, [](GamePlay_Pause& p) { p.OnChangeMusicClick(); });
    OnClick(MakeButton(panel, "MenuButton", Fa("بازگشت به گاراژ"), {0.5f, 1.0f}, {0, -350}, {380, 84}, plain),
            pause, [](GamePlay_Pause& p) { p.OnMenuClick(); });
    return canvas;
}

// A one-time help card on the tutorial canvas, with its close button under the text.
TutorialPage* BuildTutorial(GameObject* canvas, const char* pageName, const char* holderName,
                            const char* title, glm::vec2 titleSize, const char* body, const char* nameSave) {
    GameObject* page = Fill(canvas, pageName);
    FlatImage(page, palette::kShade);
    // Tall enough that four lines clear the button below them.
    GameObject* card = TitledCard(page, "Card", {0, 0}, {820, 480}, Fa(title), titleSize, 42);
    Label(card, "Body", FaLines(body), 34, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 30},
          {760, 230});

    GameObject* holder = GameObject::Create(holderName, canvas->transform());
    auto* tut = holder->AddComponent<TutorialPage>();
    tut->_obj = page;
    tut->NameSave = nameSave;
    ButtonStyle s;
    s.face = palette::kTeal;
    s.fontSize = 36;
    Button* close = MakeButton(card, "CloseButton", Fa("فهمیدم"), {0.5f, 0.0f}, {0, 40}, {260, 80}, s);
    tut->_closeObj = close->gameObject();
    OnClick(close, tut, [](TutorialPage& t) { t.Deactive(); });
    return tut;
}

// The three help cards: passengers at the start of the first drive, repairs when the body first
// smokes, fuel when the tank first runs low.
void BuildTutorials(PlayScreens& out) {
    GameObject* canvas = MakeCanvas("TutorialCanvas", 25);
    out.passengerTutorial =
        BuildTutorial(canvas, "PassengerTutorial", "Tutorial", "مسافرکشی", {360, 76},
                      "مسافرها کنار خیابان برایت دست تکان می‌دهند.\n"
                      "کنارشان بایست تا سوار شوند.\n"
                      "فلش و نقشه را دنبال کن و در مقصد بایست\n"
                      "تا کرایه‌ات را بگیری.",
                      "Passenger");
    out.repairTutorial = BuildTutorial(
        canvas, "RepairTutorial", "RepairTutorialPage", "تعمیرگاه", {320, 76},
        "ماشینت از تصادف‌ها خیلی آسیب دیده و دود می‌کند.\n"
        "به تعمیرگاه برو و داخلش بایست\n"
        "تا ماشین را برایت درست کنند.",
        "Repair");
    out.gasTutorial = BuildTutorial(canvas, "GasTutorial", "GasTutorialPage", "پمپ بنزین", {320, 76},
                                    "بنزین ماشین رو به تمام شدن است.\n"
                                    "به پمپ بنزین برو تا باک را پر کنند،\n"
                                    "یا روی عقربه‌ی بنزین بزن و ذخیره بخر.",
                                    "Gas");
}

// Confetti pieces are tinted by the spawner's template; the icons are white shapes that take the tint.
// Both fit the piece's 3:2 rect: a fuel drop for the fuel page, a lightning bolt for nitro.
engine::UiSprite ConfettiShape(const char* name, bool bolt) {
    const int w = 48, h = 32;
    engine::Image img(w, h, {0, 0, 0, 0});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w * 3.0f - 1.5f;  // -1.5..1.5
            const float v =
                1.0f - (static_cast<float>(y) + 0.5f) / h * 2.0f;  // 1..-1: the first row is the top
            bool in = false;
            if (bolt) {
                // Two slanted bars meeting at a step: upper from the top right, lower to the bottom left.
                const float slant = u + 0.45f * v;
                in = (v >= 0.0f && v < 0.9f && slant > 0.05f && slant < 0.75f) ||
                     (v < 0.15f && v > -0.9f && slant > -0.75f && slant < -0.05f) ||
                     (std::abs(v - 0.08f) < 0.14f && slant > -0.75f && slant < 0.75f);
            } else {
                // A round bottom under a point.
                const float r = std::hypot(u, v + 0.25f);
                in = r < 0.62f || (v > -0.25f && v < 0.95f && std::abs(u) < 0.62f * (0.95f - v) / 1.2f);
            }
            if (in) img.Set(x, y, {255, 255, 255, 255});
        }
    engine::UiSprite s;
    s.texture = engine::Texture::Create(std::move(img), name);
    return s;
}

GameObject* BuildLoadingOverlay() {
    GameObject* canvas = MakeCanvas("LoadingObj", 50);
    FlatImage(Fill(canvas, "Background"), {0.97f, 0.88f, 0.70f, 1.0f});
    GameObject* sign = Rect(canvas, "TaxiSign", {0.5f, 0.5f}, {0, 40}, {460, 150});
    RoundedImage(sign, palette::kGold);
    FillLabel(sign, Fa("تاکسی"), 90, palette::kInk);
    Label(canvas, "Text", Fa("سوار شو، راه بیفتیم..."), 38, palette::kInk, TextAnchor::MiddleCenter,
          {0.5f, 0.5f}, {0, -90}, {800, 60});
    return canvas;
}

void BuildMessageBox() {
    GameObject* canvas = MakeCanvas("MessageBoxCanvas", 60);
    GameObject* box = Fill(canvas, "MessageBox");
    FlatImage(box, palette::kShade);
    GameObject* card = Rect(box, "Card", {0.5f, 0.5f}, {0, 0}, {760, 360});
    RoundedImage(card, palette::kCream);
    auto* mb = box->AddComponent<MessageBox>();
    mb->UpLineText = Label(card, "UpLine", "", 38, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 1.0f},
                           {0, -70}, {700, 60});
    mb->CenterLineText = Label(card, "CenterLine", "", 40, palette::kInk, TextAnchor::MiddleCenter,
                               {0.5f, 0.5f}, {0, 40}, {700, 70});
    mb->DownLineText = Label(card, "DownLine", "", 34, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.5f},
                             {0, 0}, {700, 60});
    ButtonStyle ok;
    ok.face = palette::kOrange;
    ok.fontSize = 38;
    ButtonStyle no;
    no.face = palette::kWhite;
    no.textColor = palette::kInk;
    no.fontSize = 38;
    Button* okB = MakeButton(card, "OkButton", Fa("باشه"), {0.5f, 0.0f}, {0, 64}, {240, 84}, ok);
    Button* yesB = MakeButton(card, "YesButton", Fa("بله"), {0.5f, 0.0f}, {130, 64}, {220, 84}, ok);
    Button* noB = MakeButton(card, "NoButton", Fa("نه"), {0.5f, 0.0f}, {-130, 64}, {220, 84}, no);
    mb->OkButtonObj = okB->gameObject();
    mb->YesButtonObj = yesB->gameObject();
    mb->NoButtonObj = noB->gameObject();
    OnClick(okB, mb, [](MessageBox& m) { m.OnOkClick(); });
    OnClick(yesB, mb, [](MessageBox& m) { m.OnYesClick(); });
    OnClick(noB, mb, [](MessageBox& m) { m.OnNoClick(); });
}

}  // namespace

PlayScreens BuildPlayScreens() {
    PlayScreens out;
    out.gameplayCanvases.push_back(BuildGameplayCanvas());
    BuildTutorials(out);
    out.loadingObj = BuildLoadingOverlay();
    const DrivePages pages = BuildDrivePages();
    if (pages.fuel) pages.fuel->ConfettiIcon = ConfettiShape("ui/confetti_fuel", false);
    if (pages.nitro) pages.nitro->ConfettiIcon = ConfettiShape("ui/confetti_nitro", true);
    BuildMessageBox();
    return out;
}

}  // namespace content::control
