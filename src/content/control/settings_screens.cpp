// The settings page over the menu (volumes, picture quality, version), the credits roll it opens,
// and the two music players: the menu's, kept for the run, and the radio of the drive.
#include <string>

#include "content/audio/ui_sounds.h"
#include "content/control/control_parts.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "menus/CreditsWindow.h"
#include "menus/Menu_Music.h"
#include "menus/RadioPlayer.h"
#include "menus/UI_Settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace content::control {

namespace {

using engine::Button;
using engine::GameObject;
using engine::TextAnchor;
using namespace content::ui;

constexpr const char* kMenuMusicClip = "Music/MenuTheme.ogg";

// A volume row: the name on the right (Persian reads from there), the bar filling from the right.
engine::Slider* VolumeRow(GameObject* card, const char* name, const char* title, float y,
                          Menu::UI_Settings* settings) {
    GameObject* row = Rect(card, name, {0.5f, 0.5f}, {0, y}, {820, 70});
    Label(row, "Label", Fa(title), 32, palette::kInk, TextAnchor::MiddleRight, {1.0f, 0.5f}, {0, 0},
          {230, 60});
    GameObject* bar = Rect(row, "Slider", {0.0f, 0.5f}, {10, 0}, {540, 34});
    RoundedImage(bar, palette::kCreamDark);
    GameObject* fillArea = Fill(bar, "Fill Area");
    GameObject* fill = Fill(fillArea, "Fill");
    RoundedImage(fill, palette::kOrange, false);
    GameObject* handleArea = Fill(bar, "Handle Slide Area");
    // The slider stretches the handle over the bar's height: 18 more makes it a 52-unit disc.
    GameObject* handle = Rect(handleArea, "Handle", {0.5f, 0.5f}, {0, 0}, {52, 18});
    CircleImage(handle, palette::kWhite);
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->direction = engine::Slider::Direction::RightToLeft;
    slider->fillRect = fill->GetComponent<engine::RectTransform>();
    slider->handleRect = handle->GetComponent<engine::RectTransform>();
    slider->onValueChanged
        .Subscribe([ref = engine::Ref<Menu::UI_Settings>(settings)](float) {
            if (Menu::UI_Settings* s = ref.get()) s->OnChangeValue();
        })
        .Release();
    return slider;
}

// Who made the game, in Persian, rolling up inside a window of its own.
CreditsWindow* BuildCredits(GameObject* page) {
    GameObject* go = Fill(page, "Credits");
    FlatImage(go, palette::kShade);  // takes the touches meant for the page under it
    GameObject* card = TitledCard(go, "Card", {0, -70}, {760, 520}, Fa("سازندگان"), {300, 70}, 38);
    constexpr float kViewHeight = 370.0f;
    GameObject* view = Rect(card, "View", {0.5f, 0.5f}, {0, 25}, {700, kViewHeight});
    view->AddComponent<engine::RectMask2D>();
    FlatImage(view, {0.0f, 0.0f, 0.0f, 0.0f});  // the finger's grip on the roll
    constexpr float kContentHeight = 1500.0f;
    GameObject* content = Rect(view, "Content", {0.5f, 0.0f}, {0, 0}, {680, kContentHeight});
    content->GetComponent<engine::RectTransform>()->pivot = {0.5f, 1.0f};
    const char* lines =
        "تاکسی تهران\n"
        "\n"
        "طراحی بازی\n"
        "گروه کوچک تاکسی تهران\n"
        "\n"
        "برنامه‌نویسی\n"
        "راننده‌های شب‌کار کد\n"
        "\n"
        "شهر و خیابان‌ها\n"
        "نقشه‌کشان لاله‌زار\n"
        "\n"
        "ماشین‌ها و رنگ‌ها\n"
        "کارگاه صافکاری ما\n"
        "\n"
        "موسیقی و صدا\n"
        "ارکستر کوچک رادیو تهران\n"
        "سنتور، تار، تنبک و ارگ\n"
        "\n"
        "آزمون بازی\n"
        "همه مسافران صبور\n"
        "\n"
        "با سپاس از\n"
        "خانواده‌ها و دوستان ما\n"
        "و شما که سوار شدید\n"
        "\n"
        "سفر خوش!";
    Label(content, "Text", FaLines(lines), 34, palette::kInk, TextAnchor::UpperCenter, {0.5f, 0.5f}, {0, 0},
          {680, kContentHeight});
    auto* credits = go->AddComponent<CreditsWindow>();
    credits->contentTransform = content->GetComponent<engine::RectTransform>();
    // The text's top starts at the window's bottom edge and rolls until its end has left the top.
    credits->startY = 0.0f;
    credits->endY = kContentHeight + kViewHeight;
    credits->speed = 70.0f;
    ButtonStyle s;
    s.face = palette::kOrange;
    s.fontSize = 30;
    OnClick(MakeButton(card, "CloseButton", Fa("بستن"), {0.5f, 0.0f}, {0, 20}, {200, 70}, s), credits,
            [](CreditsWindow& c) { c.Deactivate(); });
    return credits;
}

}  // namespace

Menu::UI_Settings* BuildSettingsScreens(GameObject* canvas) {
    GameObject* page = Fill(canvas, "Settings");
    FlatImage(page, palette::kShade);  // the menu behind takes no touches while the page is up
    auto* settings = page->AddComponent<Menu::UI_Settings>();
    settings->obj = page;

    GameObject* card = TitledCard(page, "Card", {0, -70}, {900, 520}, Fa("تنظیمات"), {320, 76}, 40);
    settings->musicSlider = VolumeRow(card, "Music", "موسیقی", 150, settings);
    settings->sfxSlider = VolumeRow(card, "Sfx", "صدای بازی", 65, settings);
    settings->dialogueSlider = VolumeRow(card, "Dialogue", "گفتگو", -20, settings);

    // One button per tier, lowest on the right.
    GameObject* quality = Rect(card, "Quality", {0.5f, 0.5f}, {0, -95}, {820, 80});
    Label(quality, "Label", Fa("کیفیت تصویر"), 32, palette::kInk, TextAnchor::MiddleRight, {1.0f, 0.5f},
          {0, 0}, {230, 60});
    struct Tier {
        const char* name;
        const char* text;
    };
    const Tier tiers[] = {{"LowButton", "کم"}, {"MediumButton", "متوسط"}, {"HighButton", "زیاد"}};
    float x = 90;
    for (int i = 0; i < 3; ++i) {
        ButtonStyle s;
        s.face = palette::kTeal;
        s.fontSize = 30;
        Button* b = MakeButton(quality, tiers[i].name, Fa(tiers[i].text), {0.5f, 0.5f}, {x, 0}, {170, 70}, s);
        OnClick(b, settings, [i](Menu::UI_Settings& p) { p.OnGraphicClick(i); });
        settings->GraphicButtons.push_back(b);
        x -= 185;
    }

    ButtonStyle plain;
    plain.face = palette::kCreamDark;
    plain.textColor = palette::kInk;
    plain.fontSize = 30;
    OnClick(MakeButton(card, "CreditsButton", Fa("سازندگان"), {0.5f, 0.0f}, {160, 40}, {240, 70}, plain),
            settings, [](Menu::UI_Settings& p) { p.OnCreditsClick(); });
    ButtonStyle close;
    close.face = palette::kOrange;
    close.fontSize = 32;
    OnClick(MakeButton(card, "CloseButton", Fa("بستن"), {0.5f, 0.0f}, {-160, 40}, {240, 70}, close), settings,
            [](Menu::UI_Settings& p) { p.Deactive(); });
    settings->versionText = Label(card, "VersionText", "", 20, palette::kInk, TextAnchor::LowerLeft,
                                  {0.0f, 0.0f}, {24, 8}, {600, 28});
    settings->credits = BuildCredits(page);
    return settings;
}

void BuildMusicPlayers() {
    // The menu's music: a second copy made by a later load of the scene hands over and goes.
    GameObject* menuGo = GameObject::Create("Menu_Music");
    auto* menuSource = menuGo->AddComponent<engine::AudioSource>();
    menuSource->playOnAwake = false;
    menuSource->loop = true;
    menuSource->outputAudioMixerGroup = audio::MusicGroup();
    menuSource->clip = engine::AudioClip::Load(kMenuMusicClip);
    if (!menuSource->clip) engine::Log::Warning("[Menu_Music] No menu music at ", kMenuMusicClip, ".");
    menuGo->AddComponent<Menu_Music>()->audioSource = menuSource;

    GameObject* radioGo = GameObject::Create("RadioPlayer");
    auto* radioSource = radioGo->AddComponent<engine::AudioSource>();
    radioSource->playOnAwake = false;
    radioSource->outputAudioMixerGroup = audio::MusicGroup();
    radioGo->AddComponent<RadioPlayer>()->AudioSource = radioSource;
}

}  // namespace content::control
