/*
 * Builds a small object tree by hand: a panel with a title, a Latin line and a button with a
 * label, and returns pointers to the main parts. Positions and sizes are in canvas units. A canvas
 * is made only when the caller passes none; a given canvas is used as it is, with nothing added to
 * it but the panel.
 */
#include "platform/ui/ui_demo_panel.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace engine {
namespace {

// Alpha is always 1: 0xF3E6C8 gives 243, 230 and 200, each over 255.
glm::vec4 Rgb(std::uint32_t rgb) {
    return glm::vec4((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255) / 255.0f;
}

GameObject* Child(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
}

}  // namespace

UiDemoPanel BuildUiDemoPanel(GameObject* canvas) {
    UiDemoPanel out;
    if (!canvas) {
        canvas = GameObject::Create("UiDemoCanvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1280.0f, 720.0f};
        scaler->matchWidthOrHeight = 0.5f;
    }
    out.canvas = canvas;

    GameObject* panel = Child(canvas, "DemoPanel", {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 360.0f});
    panel->AddComponent<CanvasGroup>();
    panel->AddComponent<UiImage>()->color = Rgb(0xF3E6C8);
    out.panel = panel;

    GameObject* title = Child(panel, "Title", {0.5f, 1.0f}, {0.0f, -40.0f}, {600.0f, 110.0f});
    out.title = title->AddComponent<Text>();
    out.title->SetText(kDemoPersianTitle);
    out.title->fontSize = 64;
    out.title->alignment = TextAnchor::MiddleCenter;
    out.title->color = Rgb(0x5A3416);

    GameObject* latin = Child(panel, "Latin", {0.5f, 0.5f}, {0.0f, 10.0f}, {600.0f, 50.0f});
    out.latin = latin->AddComponent<Text>();
    // The tag colours only "1975"; the rest takes `color` below.
    out.latin->SetText("Tehran Taxi, <color=#B5452B>1975</color>");
    out.latin->fontSize = 32;
    out.latin->alignment = TextAnchor::MiddleCenter;
    out.latin->color = Rgb(0x3B3B3B);

    GameObject* button = Child(panel, "StartButton", {0.5f, 0.0f}, {0.0f, 40.0f}, {240.0f, 80.0f});
    // The Button has no targetGraphic set, so it tints the image added here on the same object.
    button->AddComponent<UiImage>()->color = Rgb(0x2E7D6B);
    out.button = button->AddComponent<Button>();
    GameObject* label = GameObject::Create("Label", button->transform());
    // Stretched over the button rather than placed, so the label follows a change of its size.
    label->AddComponent<RectTransform>()->Stretch();
    auto* labelText = label->AddComponent<Text>();
    labelText->SetText(kDemoPersianStart);
    labelText->fontSize = 40;
    labelText->alignment = TextAnchor::MiddleCenter;
    labelText->color = Rgb(0xFFF8E7);
    return out;
}

}  // namespace engine
