// The drive's controls sit in the bottom corners where the thumbs rest (steering left, pedals right),
// the gauge sits in the top-left corner beside pause, and the middle of the road stays clear.
#include "content/control/drive_hud.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "content/audio/ui_sounds.h"
#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "core/NumberFormat.h"
#include "menus/ConfettiParticle.h"
#include "menus/ConfettiSpawner.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/gamepad_focus.h"
#include "platform/ui/rect_transform.h"
#include "stations/ReserveShopData.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_FuelPageButton.h"
#include "stations/UI_NitroPage.h"
#include "stations/UI_NitroPageButton.h"
#include "vehicle/CarController.h"
#include "vehicle/CarGamepadInput.h"
#include "vehicle/CarHorn.h"
#include "vehicle/CarNitroButton.h"
#include "vehicle/FuelUI.h"
#include "vehicle/UI_EmptyFuel.h"

namespace content::control {

namespace {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using namespace content::ui;

constexpr glm::vec4 kNitroBlue{0.16f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec4 kDash{0.16f, 0.12f, 0.10f, 0.92f};
constexpr glm::vec4 kRed{0.82f, 0.18f, 0.12f, 1.0f};
constexpr glm::vec4 kGreen{0.30f, 0.78f, 0.32f, 1.0f};
constexpr glm::vec4 kSeeThrough{1.0f, 0.98f, 0.94f, 0.82f};  // held buttons over the road

// Small labels in tight spots: drawn whole even where the line is taller than their box.
engine::Text* Loose(engine::Text* t) {
    t->verticalOverflow = engine::Text::VerticalWrap::Overflow;
    return t;
}

RectTransform* RectOf(GameObject* go) {
    return go->GetComponent<RectTransform>();
}

// A bar turned about its outer end.
GameObject* Spoke(GameObject* hub, const char* name, float angle, float length, float width) {
    GameObject* go = Rect(hub, name, {0.5f, 0.5f}, {0, 0}, {length, width});
    RectOf(go)->pivot = {1.0f, 0.5f};
    go->transform()->SetLocalEulerAngles({0, 0, angle});
    return go;
}

// A chevron of two bars, pointing left (dir -1) or right (dir +1).
void Chevron(GameObject* parent, float dir, glm::vec4 color) {
    for (float tilt : {45.0f, -45.0f}) {
        // A bar turned up to the right sits above the tip of a left arrow and below that of a right one.
        GameObject* bar =
            Rect(parent, "Stroke", {0.5f, 0.5f}, {0, (tilt > 0 ? 14.0f : -14.0f) * -dir}, {52, 16});
        bar->transform()->SetLocalEulerAngles({0, 0, tilt});
        FlatImage(bar, color)->raycastTarget = false;
    }
}

// Held buttons: down presses, up lets go, and so does a finger sliding off the button.
void Hold(Button* b, std::function<void(bool)> fn) {
    auto held = std::make_shared<bool>(false);
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(fn));
    // Wiring of the button's own events: it lives as long as the button.
    b->onPointerDown
        .Subscribe([held, shared] {
            *held = true;
            (*shared)(true);
        })
        .Release();
    auto release = [held, shared] {
        if (!*held) return;
        *held = false;
        (*shared)(false);
    };
    b->onPointerUp.Subscribe(release).Release();
    b->onPointerExit.Subscribe(release).Release();
}

// The controls reach the car through its static instance, so they need no car to be built and keep
// working when the car is rebuilt.
template <void (CarController::*Input)(bool)>
void HoldCar(Button* b) {
    Hold(b, [](bool v) {
        if (CarController* c = CarController::Instance()) (c->*Input)(v);
    });
}

Button* RoundButton(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos, float size,
                    glm::vec4 face) {
    GameObject* go = Rect(parent, name, anchor, pos, {size, size});
    CircleImage(go, face);
    GameObject* ring = Rect(go, "Ring", {0.5f, 0.5f}, {0, 0}, {size * 0.84f, size * 0.84f});
    CircleImage(ring, glm::vec4(glm::vec3(face) * 1.12f, face.a))->raycastTarget = false;
    return go->AddComponent<Button>();
}

engine::Text* ButtonText(Button* b, const std::string& text, int size, glm::vec4 color,
                         glm::vec2 pos = {0, 0}) {
    engine::Text* t = Label(b->gameObject(), "Label", text, size, color, TextAnchor::MiddleCenter,
                            {0.5f, 0.5f}, pos, RectOf(b->gameObject())->sizeDelta);
    return t;
}

// The catalogue's horns, synthesised: a buzzy two-tone chord, a two-tone alternation and the
// little tune. Each loops while the button is held; every slice holds whole cycles so loops do not click.
std::shared_ptr<const engine::AudioClip> HornClip(std::string_view sound) {
    constexpr int rate = 22050;
    struct Note {
        float seconds;
        std::vector<float> freqs;
    };
    auto make = [](const char* name, const std::vector<Note>& notes) {
        std::vector<float> s;
        for (const Note& note : notes) {
            const int n = static_cast<int>(note.seconds * rate);
            for (int i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / rate;
                float v = 0;
                for (float f : note.freqs)
                    for (int h = 1; h <= 5; h += 2)
                        v += std::sin(2.0f * std::numbers::pi_v<float> * f * static_cast<float>(h) * t) /
                             static_cast<float>(h);
                const float edge = std::min({1.0f, t * 200.0f, (note.seconds - t) * 200.0f});
                s.push_back(0.22f * edge * std::tanh(1.6f * v));
            }
        }
        return std::shared_ptr<const engine::AudioClip>(
            engine::AudioClip::Create(name, std::move(s), 1, rate));
    };
    static const auto classic = make("horn/classic", {{0.5f, {420.0f, 526.0f}}});
    static const auto doubleTone = make("horn/double", {{0.25f, {660.0f}}, {0.25f, {520.0f}}});
    static const auto tune = make("horn/tune", {{0.14f, {392.0f}},
                                                {0.14f, {392.0f}},
                                                {0.14f, {392.0f}},
                                                {0.3f, {523.0f}},
                                                {0.4f, {659.0f}},
                                                {0.2f, {}}});
    if (sound == "Horns/DoubleTone") return doubleTone;
    if (sound == "Horns/LaCucaracha") return tune;
    return classic;
}

void BuildFuelGauge(GameObject* controls) {
    // Beside pause in the top-left corner; the coin boards hold the top centre.
    GameObject* gauge = Rect(controls, "FuelGauge", {0.0f, 1.0f}, {168, -16}, {200, 140});
    auto* ui = gauge->AddComponent<FuelUI>();
    Button* button = gauge->AddComponent<Button>();
    OnClick(button, ui, [](FuelUI& f) { f.OnFuelClick(); });
    // The fuel page sits above the gauge's code; the gauge only knows how to ask for it.
    ui->openFuelPage = [](std::function<void()> onClose) {
        UI_FuelPage* page = UI_FuelPage::Instance();
        if (!page) return false;
        page->Show(std::move(onClose));
        return true;
    };

    // The refill glow rings the gauge; its inner bar rises to the new level.
    GameObject* glow = Rect(gauge, "RefillGlow", {0.5f, 0.5f}, {0, 0}, {216, 156});
    RoundedImage(glow, {1.0f, 0.85f, 0.30f, 0.85f}, false)->raycastTarget = false;
    GameObject* level = Rect(glow, "Level", {0.0f, 0.0f}, {4, 8}, {10, 140});
    auto* mask = FlatImage(level, palette::kGold);
    mask->type = engine::UiImage::Type::Filled;
    mask->fillMethod = engine::UiImage::FillMethod::Vertical;
    mask->raycastTarget = false;
    glow->SetActive(false);
    ui->extraFuelGlowObj = glow;
    ui->extraFuelMaskImage = mask;
    ui->extraFuelMin = 0.1f;
    ui->extraFuelMax = 1.0f;

    GameObject* face = Fill(gauge, "Face");
    RoundedImage(face, kDash);

    // The dial: empty on the left, full on the right; the needle points left at 0 and turns clockwise.
    GameObject* hub = Rect(gauge, "Hub", {0.5f, 0.0f}, {0, 44}, {16, 16});
    const float radius = 70;
    for (int i = 0; i <= 4; ++i) {
        const float angle = -45.0f * static_cast<float>(i);
        GameObject* spoke = Spoke(hub, ("Tick" + std::to_string(i)).c_str(), angle, radius, 5);
        const glm::vec4 c = i == 0 ? kRed : (i == 4 ? kGreen : palette::kCream);
        FlatImage(Rect(spoke, "Mark", {0.0f, 0.5f}, {0, 0}, {i % 2 == 0 ? 16.0f : 10.0f, 5}), c)
            ->raycastTarget = false;
    }
    Loose(Label(gauge, "Empty", "E", 20, kRed, TextAnchor::MiddleCenter, {0.0f, 0.0f}, {6, 44}, {24, 24}));
    Loose(Label(gauge, "Full", "F", 20, kGreen, TextAnchor::MiddleCenter, {1.0f, 0.0f}, {-6, 44}, {24, 24}));
    GameObject* needle = Spoke(hub, "Needle", 0, 62, 6);
    FlatImage(needle, palette::kOrange)->raycastTarget = false;
    CircleImage(Rect(hub, "Cap", {0.5f, 0.5f}, {0, 0}, {18, 18}), palette::kCream)->raycastTarget = false;
    ui->fuelPointer = needle->transform();
    ui->emptyRotationAngle = 0;
    ui->fullRotationAngle = -180;

    // The full-tank mark lights beside F; the low-fuel light beside E.
    GameObject* full = Rect(gauge, "FullMark", {1.0f, 1.0f}, {-12, -12}, {20, 20});
    CircleImage(full, kGreen)->raycastTarget = false;
    ui->fullAlertObj = full;
    GameObject* low = Rect(gauge, "LowFuelLight", {0.0f, 1.0f}, {12, -12}, {28, 28});
    CircleImage(low, kRed)->raycastTarget = false;
    Loose(Label(low, "Mark", "!", 22, palette::kWhite, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 0},
                {28, 28}));
    ui->lowFuelLight = low;

    // The reserve under the dial: caption on the right, litres to its left, as Persian reads.
    Loose(Label(gauge, "ReserveCaption", Fa("ذخیره"), 22, palette::kCream, TextAnchor::MiddleRight,
                {1.0f, 0.0f}, {-12, 6}, {80, 30}));
    ui->ExtraFuelText = Loose(Label(gauge, "Reserve", "0", 24, palette::kGold, TextAnchor::MiddleLeft,
                                    {0.0f, 0.0f}, {14, 6}, {100, 30}));
}

// A cut gem for price tags.
void Gem(GameObject* parent, glm::vec2 anchor, glm::vec2 pos, float size) {
    GameObject* holder = Rect(parent, "Gem", anchor, pos, {size, size});
    GameObject* cut = Rect(holder, "Cut", {0.5f, 0.5f}, {0, 0}, {size * 0.66f, size * 0.66f});
    cut->transform()->SetLocalEulerAngles({0, 0, 45});
    FlatImage(cut, {0.10f, 0.55f, 0.75f, 1.0f})->raycastTarget = false;
    FlatImage(Rect(cut, "Facet", {0.5f, 0.5f}, {-size * 0.07f, size * 0.07f}, {size * 0.34f, size * 0.34f}),
              palette::kGem)
        ->raycastTarget = false;
}

// A pack button: the pack's colour behind its amount in big figures, what it is above, the price
// in gems on a white tag below.
template <class ButtonT>
GameObject* PackButton() {
    GameObject* root = GameObject::Create("Pack");
    root->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {230, 250});
    auto* pack = root->AddComponent<ButtonT>();
    pack->background = RoundedImage(root, palette::kOrange);
    pack->button = root->AddComponent<Button>();
    pack->titleText = Label(root, "Title", "", 30, palette::kWhite, TextAnchor::MiddleCenter, {0.5f, 1.0f},
                            {0, -14}, {210, 44});
    pack->secondLogoText = Label(root, "Amount", "", 64, palette::kWhite, TextAnchor::MiddleCenter,
                                 {0.5f, 0.5f}, {0, 8}, {210, 110});
    GameObject* tag = Rect(root, "PriceTag", {0.5f, 0.0f}, {0, 14}, {150, 56});
    RoundedImage(tag, palette::kWhite)->raycastTarget = false;
    pack->priceText = Label(tag, "Price", "", 34, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.5f},
                            {-20, 0}, {90, 52});
    Gem(tag, {1.0f, 0.5f}, {-28, 0}, 40);
    return root;
}

GameObject* ConfettiPiece() {
    static int next = 0;
    static constexpr glm::vec4 colors[] = {{0.93f, 0.49f, 0.13f, 1.0f}, {1.0f, 0.80f, 0.20f, 1.0f},
                                           {0.13f, 0.55f, 0.52f, 1.0f}, {0.35f, 0.85f, 0.95f, 1.0f},
                                           {0.82f, 0.18f, 0.12f, 1.0f}, {0.45f, 0.25f, 0.75f, 1.0f}};
    GameObject* root = GameObject::Create("Confetti");
    root->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {18, 12});
    auto* group = root->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* p = root->AddComponent<ConfettiParticle>();
    p->canvasGroup = group;
    p->IconImage = FlatImage(root, colors[next++ % std::size(colors)]);
    p->IconImage->raycastTarget = false;
    root->transform()->SetLocalEulerAngles({0, 0, static_cast<float>((next * 37) % 180)});
    return root;
}

// A shop page: a shaded screen with a titled card, the reserve held, the packs and a close button.
// It eases in and out in real time, since the drive is frozen behind it.
template <class Page, class EndEvent>
Page* ShopPage(const char* canvasName, int order, const char* pageName, const char* title,
               const char* holding, const char* unit) {
    GameObject* canvas = MakeCanvas(canvasName, order);
    GameObject* pageObj = Fill(canvas, pageName);
    FlatImage(pageObj, palette::kShade);  // also catches taps meant for the drive behind
    pageObj->AddComponent<engine::CanvasGroup>();
    auto* anim = pageObj->AddComponent<engine::Animator>();
    anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    if (auto c = engine::AnimatorController::Load("Animations/Panel")) anim->SetController(c);
    pageObj->AddComponent<EndEvent>();  // the hide clip's end closes the page

    GameObject* card = TitledCard(pageObj, "Card", {0, -20}, {860, 470}, Fa(title), {300, 76}, 44);
    Label(card, "Holding", Fa(holding), 32, palette::kInk, TextAnchor::MiddleRight, {0.5f, 1.0f}, {180, -110},
          {300, 50});
    engine::Text* value = Label(card, "Value", "0", 40, palette::kOrangeDark, TextAnchor::MiddleCenter,
                                {0.5f, 1.0f}, {-40, -104}, {180, 66});
    Label(card, "Unit", Fa(unit), 32, palette::kInk, TextAnchor::MiddleLeft, {0.5f, 1.0f}, {-200, -110},
          {110, 54});
    GameObject* packs = Rect(card, "Packs", {0.5f, 0.0f}, {0, 150}, {820, 10});

    auto* page = canvas->AddComponent<Page>();
    page->PanelObj = pageObj;
    page->animatorPanel = anim;
    page->valueText = value;
    page->packButtonContainer = packs->transform();
    page->packSpacing = 250;

    ButtonStyle close;
    close.face = {0.75f, 0.20f, 0.15f, 1.0f};
    close.fontSize = 40;
    OnClick(MakeButton(card, "CloseButton", "\xC3\x97", {0.0f, 1.0f}, {20, -20}, {76, 76}, close), page,
            [](Page& p) { p.Hide(); });
    return page;
}

}  // namespace

void BuildDriveControls(GameObject* controls) {
    BuildFuelGauge(controls);

    // Right thumb: the big gas pedal in the corner, brake/reverse beside it, handbrake and nitro above.
    Button* acc = RoundButton(controls, "AccButton", {1.0f, 0.0f}, {-36, 32}, 200, kSeeThrough);
    ButtonText(acc, Fa("گاز"), 46, palette::kInk);
    HoldCar<&CarController::Acc>(acc);

    Button* rev = RoundButton(controls, "RevButton", {1.0f, 0.0f}, {-262, 28}, 140, kSeeThrough);
    ButtonText(rev, Fa("ترمز"), 36, palette::kInk);
    HoldCar<&CarController::Rev>(rev);

    ButtonStyle hb;
    hb.face = kSeeThrough;
    hb.textColor = palette::kInk;
    hb.fontSize = 28;
    Button* hand =
        MakeButton(controls, "HandBrakeButton", Fa("ترمز دستی"), {1.0f, 0.0f}, {-252, 188}, {160, 76}, hb);
    HoldCar<&CarController::HandBrake>(hand);

    Button* nitro = RoundButton(controls, "NitroButton", {1.0f, 0.0f}, {-60, 252}, 150, kNitroBlue);
    ButtonText(nitro, Fa("نیترو"), 32, palette::kWhite, {0, 22});
    auto* readOut = nitro->gameObject()->AddComponent<CarNitroButton>();
    readOut->valueText = Loose(Label(nitro->gameObject(), "Value", "", 30, palette::kWhite,
                                     TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, -24}, {130, 40}));
    HoldCar<&CarController::Nitor_Input>(nitro);

    // Left thumb: the two arrows, with the horn above them.
    Button* left = RoundButton(controls, "LeftButton", {0.0f, 0.0f}, {36, 32}, 150, kSeeThrough);
    Chevron(left->gameObject(), -1, palette::kInk);
    HoldCar<&CarController::Left>(left);
    Button* right = RoundButton(controls, "RightButton", {0.0f, 0.0f}, {206, 32}, 150, kSeeThrough);
    Chevron(right->gameObject(), 1, palette::kInk);
    HoldCar<&CarController::Right>(right);

    Button* hornButton = RoundButton(controls, "HornButton", {0.0f, 0.0f}, {136, 204}, 110, palette::kGold);
    ButtonText(hornButton, Fa("بوق"), 32, palette::kInk);
    auto* horn = hornButton->gameObject()->AddComponent<CarHorn>();
    auto* source = hornButton->gameObject()->AddComponent<engine::AudioSource>();
    source->clip = HornClip("");
    horn->soundLoader = HornClip;
    source->loop = true;
    source->playOnAwake = false;
    source->outputAudioMixerGroup = audio::SfxGroup();
    horn->Source = source;
    Hold(hornButton, [ref = engine::Ref<CarHorn>(horn)](bool down) {
        if (CarHorn* h = ref.get()) down ? h->OnHornDown() : h->OnHornUp();
    });

    // A game controller presses these same controls; they are the pad's own, not menu focus targets.
    controls->AddComponent<CarGamepadInput>()->horn = horn;
    controls->AddComponent<engine::GamepadFocusSkip>();
}

DrivePages BuildDrivePages() {
    engine::Templates::Register(kFuelPackTemplate, [] { return PackButton<UI_FuelPageButton>(); });
    engine::Templates::Register(kNitroPackTemplate, [] { return PackButton<UI_NitroPageButton>(); });
    engine::Templates::Register(kConfettiTemplate, ConfettiPiece);

    // Packs and prices come from the shop's data; without it the pages open with nothing to sell.
    const ReserveShopData* shop = ReserveShopData::Instance();

    // Over the drive, under the wallet's boards so the gems stay in sight while buying.
    GameObject* emptyCanvas = MakeCanvas("EmptyFuelCanvas", 29);
    GameObject* emptyPage = Fill(emptyCanvas, "EmptyFuel");
    FlatImage(emptyPage, palette::kShade);
    auto* empty = emptyCanvas->AddComponent<UI_EmptyFuel>();
    empty->Obj = emptyPage;
    if (shop) {
        empty->PriceGem = shop->EmergencyRefillGems;
        empty->RefillLiters = shop->EmergencyRefillLitres;
    }
    // The offer is written from what the page sells, so the words never disagree with the price.
    const std::string litres = NumberFormat::PersianDigits(NumberFormat::Amount(empty->RefillLiters));
    const std::string gems = NumberFormat::PersianDigits(std::to_string(empty->PriceGem));
    GameObject* card = TitledCard(emptyPage, "Card", {0, -20}, {780, 420}, Fa("باک خالی شد!"), {340, 76}, 42);
    Label(card, "Body",
          FaLines("بنزین ماشین تمام شد و ذخیره هم نداری.\n"
                  "با " +
                  gems + " الماس " + litres + " لیتر بزن و راه بیفت."),
          32, palette::kInk, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 40}, {720, 140});
    ButtonStyle gas;
    gas.face = palette::kOrange;
    gas.fontSize = 32;
    Button* gasButton = MakeButton(card, "GasButton", Fa(litres + " لیتر بنزین با " + gems + " الماس"),
                                   {0.5f, 0.0f}, {160, 56}, {360, 90}, gas);
    OnClick(gasButton, empty, [](UI_EmptyFuel& e) { e.OnGasClick(); });
    ButtonStyle plain;
    plain.face = palette::kWhite;
    plain.textColor = palette::kInk;
    plain.fontSize = 32;
    OnClick(MakeButton(card, "MenuButton", Fa("بازگشت به گاراژ"), {0.5f, 0.0f}, {-200, 56}, {280, 90}, plain),
            empty, [](UI_EmptyFuel& e) { e.OnMenuClick(); });

    auto* fuel = ShopPage<UI_FuelPage, UI_FuelPage_AnimationEvent>("FuelPageCanvas", 27, "FuelPage", "بنزین",
                                                                   "ذخیره‌ی بنزین:", "لیتر");
    fuel->packButtonPrefab = kFuelPackTemplate;
    if (shop) fuel->nitroPacks = shop->FuelPacks;
    auto* nitro = ShopPage<UI_NitroPage, UI_NitroPage_AnimationEvent>("NitroPageCanvas", 28, "NitroPage",
                                                                      "نیترو", "نیتروی شما:", "ثانیه");
    nitro->packButtonPrefab = kNitroPackTemplate;
    if (shop) nitro->nitroPacks = shop->NitroPacks;

    // On top of everything; it never takes a touch.
    GameObject* confettiCanvas = MakeCanvas("ConfettiCanvas", 70);
    confettiCanvas->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
    GameObject* layer = Fill(confettiCanvas, "Layer");
    auto* spawner = confettiCanvas->AddComponent<ConfettiSpawner>();
    spawner->canvasRoot = layer->transform();
    spawner->confettiPrefab = kConfettiTemplate;
    const auto burst = [](glm::vec2 at, int count, const engine::UiSprite& icon) {
        if (ConfettiSpawner* confetti = ConfettiSpawner::Instance()) confetti->SpawnConfetti(at, count, icon);
    };
    fuel->spawnConfetti = burst;
    nitro->spawnConfetti = burst;
    return {fuel, nitro};
}

}  // namespace content::control
