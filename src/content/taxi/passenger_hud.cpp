#include "content/taxi/passenger_hud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/ui/bind.h"
#include "content/ui/ui_kit.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/render/image.h"
#include "platform/render/texture.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "taxi/PassengerUIController.h"
#include "taxi/PassengerUIItem.h"
#include "taxi/UI_PassengerAd.h"

namespace content::taxi {

namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace content::ui;

// Card of the active passenger; the others are the same card, smaller.
constexpr glm::vec2 kCardSize{330, 112};
constexpr float kSmallScale = 0.7f;
// Below the pause button and the fuel gauge of the top-left corner.
constexpr glm::vec2 kStripTopLeft{16, -172};
constexpr glm::vec2 kEnterFrom{-360, 0};  // new cards slide in from off the left edge

constexpr glm::vec4 kActiveFace{1.0f, 0.84f, 0.56f, 1.0f};
constexpr glm::vec4 kReadOutPlate{0.20f, 0.13f, 0.08f, 0.88f};

// Fades its canvas group in each time its object is shown, on the unscaled clock: the offer panel
// stops game time as it opens.
class FadeInUnscaled : public engine::Component {
  public:
    static constexpr float kSeconds = 0.25f;
    engine::CanvasGroup* group = nullptr;
    void OnEnable() override {
        if (group) group->alpha = 0.0f;
    }
    void Update() override {
        if (group && group->alpha < 1.0f)
            group->alpha = std::min(1.0f, group->alpha + engine::Time::unscaledDeltaTime() / kSeconds);
    }
};

// A round face for figures that bring none: 1970s hair and moustache on a warm skin tone.
std::shared_ptr<engine::Texture> DefaultFace() {
    static const std::shared_ptr<engine::Texture> face = [] {
        const int n = 64;
        engine::Image img(n, n, {0, 0, 0, 0});
        auto put = [&](int x, int y, glm::u8vec4 c) {
            if (x >= 0 && y >= 0 && x < n && y < n) img.Set(x, y, c);
        };
        const glm::u8vec4 skin{222, 170, 120, 255}, hair{58, 36, 22, 255}, eye{30, 20, 14, 255};
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float fx = static_cast<float>(x) + 0.5f - 32.0f,
                            fy = static_cast<float>(y) + 0.5f - 32.0f;
                const float d = std::hypot(fx, fy);
                if (d > 30.5f) continue;
                const auto a = static_cast<std::uint8_t>(255.0f * std::clamp(30.5f - d, 0.0f, 1.0f));
                // Row 0 is the top of the picture: hair over the upper third, face below.
                glm::u8vec4 c = y < 22 - static_cast<int>(std::abs(fx) * 0.15f) ? hair : skin;
                c.a = a;
                put(x, y, c);
            }
        for (int dy = 0; dy < 4; ++dy)
            for (int dx = 0; dx < 4; ++dx) {
                put(21 + dx, 30 + dy, eye);
                put(39 + dx, 30 + dy, eye);
            }
        // A moustache that droops at its ends, and cheeks a shade warmer.
        for (int x = 21; x < 43; ++x) {
            const int bend = std::abs(2 * x - 63) / 6;
            for (int y = 41 + bend; y < 45 + bend; ++y) put(x, y, hair);
        }
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 5; ++dx) {
                put(14 + dx, 37 + dy, {232, 150, 118, 255});
                put(45 + dx, 37 + dy, {232, 150, 118, 255});
            }
        return engine::Texture::Create(std::move(img), "ui/passenger_face");
    }();
    return face;
}

// A small rounded bar for the timer and the read-out plate: the panels' corners are too round for them.
engine::UiImage* Pill(GameObject* go, glm::vec4 color) {
    static const std::shared_ptr<engine::Texture> pill = [] {
        const int n = 24, r = 9;
        engine::Image img(n, n, {0, 0, 0, 0});
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float fr = static_cast<float>(r);
                const float cx = std::clamp(static_cast<float>(x) + 0.5f, fr, static_cast<float>(n - r));
                const float cy = std::clamp(static_cast<float>(y) + 0.5f, fr, static_cast<float>(n - r));
                const float d =
                    std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                const float a = std::clamp(fr - d, 0.0f, 1.0f);
                if (a > 0) img.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(255.0f * a)});
            }
        return engine::Texture::Create(std::move(img), "ui/pill");
    }();
    auto* img = go->AddComponent<engine::UiImage>();
    img->sprite.texture = pill;
    img->sprite.border = {10, 10, 10, 10};
    img->type = engine::UiImage::Type::Sliced;
    img->color = color;
    return img;
}

// One line that never vanishes when the font's line is taller than its box.
engine::Text* Line(engine::Text* t) {
    t->verticalOverflow = engine::Text::VerticalWrap::Overflow;
    t->horizontalOverflow = engine::Text::HorizontalWrap::Overflow;
    return t;
}

// Nothing on the strip takes touches: the screen under it still belongs to the drive.
void NoTouch(GameObject* root) {
    for (engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = false;
}

GameObject* PassengerItem() {
    GameObject* root = GameObject::Create("PassengerItem");
    root->AddComponent<engine::RectTransform>()->Place({0.0f, 1.0f}, kEnterFrom, kCardSize);
    auto* item = root->AddComponent<PassengerUIItem>();
    item->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    item->bgNormalColor = palette::kCream;
    item->bgActiveColor = kActiveFace;
    // Read as urgency: the bar turns from green through amber to red as the time runs out.
    item->colorLow = {0.86f, 0.20f, 0.14f, 1.0f};
    item->colorMedium = {0.98f, 0.72f, 0.12f, 1.0f};
    item->colorHigh = {0.30f, 0.72f, 0.28f, 1.0f};

    GameObject* bg = Fill(root, "Background");
    item->bgImage = RoundedImage(bg, item->bgNormalColor);

    // The face in an orange ring on the left.
    GameObject* ring = Rect(root, "AvatarFrame", {0.0f, 0.5f}, {10, 0}, {92, 92});
    CircleImage(ring, palette::kOrangeDark);
    GameObject* inner = Rect(ring, "Inner", {0.5f, 0.5f}, {0, 0}, {82, 82});
    CircleImage(inner, palette::kOrange);
    GameObject* face = Rect(inner, "Avatar", {0.5f, 0.5f}, {0, 0}, {74, 74});
    item->avatarImage = CircleImage(face, glm::vec4(1.0f));
    item->avatarImage->sprite.texture = DefaultFace();
    item->avatarImage->preserveAspect = true;

    item->nameText = Line(Label(root, "Name", "", 30, palette::kInk, TextAnchor::MiddleRight, {1.0f, 1.0f},
                                {-18, -6}, {206, 42}));

    // Remaining time: a dark track with a tinted fill, shown for timed fares.
    GameObject* timer = Rect(root, "Timer", {1.0f, 1.0f}, {-16, -52}, {212, 16});
    Pill(timer, palette::kInk);
    GameObject* area = Fill(timer, "FillArea");
    area->GetComponent<engine::RectTransform>()->sizeDelta = {-6, -6};
    GameObject* fill = Fill(area, "Fill");
    item->sliderImage = Pill(fill, item->colorHigh);
    auto* slider = timer->AddComponent<engine::Slider>();
    slider->fillRect = engine::Ref<engine::RectTransform>(fill->GetComponent<engine::RectTransform>());
    slider->interactable = false;
    slider->transition = engine::Selectable::Transition::None;
    slider->SetValueWithoutNotify(1.0f);
    item->timerSlider = slider;

    // Distance and time on a small dark plate, in big light numbers.
    GameObject* plate = Rect(root, "ReadOuts", {1.0f, 0.0f}, {-16, 8}, {212, 36});
    Pill(plate, kReadOutPlate);
    item->distanceBg = plate;
    item->distanceText = Line(Label(plate, "Distance", "", 28, palette::kWhite, TextAnchor::MiddleCenter,
                                    {0.0f, 0.5f}, {0, 0}, {106, 36}));
    item->timeText = Line(Label(plate, "Time", "", 28, palette::kGold, TextAnchor::MiddleCenter, {1.0f, 0.5f},
                                {0, 0}, {106, 36}));

    item->SetActiveLook(false);
    NoTouch(root);
    return root;
}

void BuildStrip(GameObject* canvas, PassengerHud& out) {
    engine::Templates::Register(kPassengerItemTemplate, PassengerItem);
    GameObject* panel = Rect(canvas, "PassengerStrip", {0.0f, 1.0f}, kStripTopLeft, {640, 200});
    out.topLeftPanel = panel->transform();
    auto* strip = panel->AddComponent<PassengerUIController>();
    strip->topLeftPanel = panel->transform();
    strip->passengerItemPrefab = kPassengerItemTemplate;
    // Slot 0 full size at the top; the others small, side by side underneath.
    for (int i = 0; i < 4; ++i) {
        const bool first = i == 0;
        const glm::vec2 pos = first ? glm::vec2(0, 0)
                                    : glm::vec2((kCardSize.x * kSmallScale + 10) * static_cast<float>(i - 1),
                                                -(kCardSize.y + 10));
        GameObject* slot = Rect(panel, ("Slot" + std::to_string(i)).c_str(), {0.0f, 1.0f}, pos, kCardSize);
        if (!first) slot->transform()->SetLocalScale(glm::vec3(kSmallScale, kSmallScale, 1.0f));
        strip->placeholderSlots.push_back(slot->GetComponent<engine::RectTransform>());
    }
    out.strip = strip;
}

void BuildAdPanel(PassengerHud& out) {
    GameObject* canvas = MakeCanvas("PassengerAdCanvas", kPassengerAdCanvasOrder);
    out.adCanvas = canvas;
    // The shade takes every touch, so nothing under the offer can be pressed while it is up.
    GameObject* page = Fill(canvas, "PassengerAd");
    FlatImage(page, palette::kShade);
    page->AddComponent<FadeInUnscaled>()->group = page->AddComponent<engine::CanvasGroup>();
    GameObject* card = TitledCard(page, "Card", {0, -10}, {680, 420}, Fa("مسافر الماسی"), {340, 76}, 40);

    // A cut gem beside the offer text, turned on its corner about its own centre.
    GameObject* gemSpot = Rect(card, "GemSpot", {0.0f, 1.0f}, {40, -100}, {120, 126});
    GameObject* gem = Rect(gemSpot, "Gem", {0.5f, 0.5f}, {0, 0}, {78, 78});
    gem->transform()->SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    RoundedImage(gem, palette::kGem)->sprite.border = {14, 14, 14, 14};
    FlatImage(Rect(gem, "Facet", {0.5f, 0.5f}, {-10, 10}, {26, 26}), palette::kWhite);

    Label(card, "Text",
          FaLines("این مسافر کرایه‌اش را الماس می‌دهد.\nبرای سوار "
                  "کردنش "
                  "یک "
                  "تبلیغ "
                  "ببینید."),
          32, palette::kInk, TextAnchor::MiddleRight, {1.0f, 1.0f}, {-36, -96}, {480, 130});

    ButtonStyle watch;
    watch.face = palette::kOrange;
    watch.fontSize = 38;
    engine::Button* button =
        MakeButton(card, "WatchButton", Fa("دیدن تبلیغ"), {0.5f, 0.0f}, {0, 96}, {360, 92}, watch);

    GameObject* available = Rect(card, "AdAvailable", {0.5f, 0.0f}, {0, 40}, {560, 44});
    FillLabel(available, Fa("بعد از تبلیغ، مسافر سوار می‌شود."), 28,
              palette::kTeal);
    GameObject* notAvailable = Rect(card, "AdNotAvailable", {0.5f, 0.0f}, {0, 40}, {560, 44});
    FillLabel(notAvailable, Fa("فعلا تبلیغی نیست. کمی بعد دوباره امتحان کنید."), 28, palette::kOrangeDark);
    notAvailable->SetActive(false);

    GameObject* holder = GameObject::Create("UI_PassengerAd", canvas->transform());
    auto* ad = holder->AddComponent<UI_PassengerAd>();
    ad->obj = page;
    ad->adAvailbleObj = available;
    ad->adNotAvailbleObj = notAvailable;
    ad->adButton = button;

    ButtonStyle close;
    close.face = palette::kWhite;
    close.textColor = palette::kInk;
    close.fontSize = 44;
    OnClick(MakeButton(card, "CloseButton", "\xC3\x97", {0.0f, 1.0f}, {20, -20}, {76, 76}, close), ad,
            [](UI_PassengerAd& a) { a.Deactive(); });
    page->SetActive(false);  // hidden until a gem fare waits at the car
    out.adPanel = ad;
}

}  // namespace

PassengerHud BuildPassengerHud(GameObject* canvas) {
    PassengerHud out;
    if (canvas) BuildStrip(canvas, out);
    BuildAdPanel(out);
    return out;
}

}  // namespace content::taxi
