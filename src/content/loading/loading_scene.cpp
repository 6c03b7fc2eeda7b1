/*
 * Builds the loading screen: a time service, a camera, an event system and a canvas with the title
 * card, progress bar, memory text and a low-memory alert. BuildLoadingScene registers BuildLoader
 * as one named step, which makes the widgets first and then the BaseLoading component that is
 * handed pointers to them. Nothing here moves the bar, completes the memory text or shows the
 * alert; the pointers give that component its way to them.
 */
#include "content/loading/loading_scene.h"

#include <memory>

#include "content/quality_profiles.h"
#include "content/ui/ui_kit.h"
#include "core/BaseLoading.h"
#include "core/QualityProfile.h"
#include "core/TimeService.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace content {

namespace {

using engine::GameObject;
using engine::TextAnchor;
using namespace content::ui;

void BuildLoader() {
    GameObject* time = GameObject::Create("TimeService");
    time->AddComponent<TimeService>();

    GameObject* camGo = GameObject::Create("Loading Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->backgroundColor = {0.96f, 0.86f, 0.66f, 1.0f};

    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    GameObject* canvas = MakeCanvas("LoadingCanvas", 0);
    FlatImage(Fill(canvas, "Background"), {0.97f, 0.88f, 0.70f, 1.0f});
    // A sunset band behind the title, like the sky over the city at the end of a shift.
    FlatImage(Rect(canvas, "Band", {0.5f, 0.5f}, {0, 70}, {1600, 260}), {0.93f, 0.56f, 0.24f, 1.0f});
    // The band is centred at 70 and 260 high, so it ends at -60; this line, 8 high and centred at
    // -64, covers -68 to -60 and sits flush under it.
    FlatImage(Rect(canvas, "BandLine", {0.5f, 0.5f}, {0, -64}, {1600, 8}), palette::kInk);

    GameObject* sign = Rect(canvas, "TaxiSign", {0.5f, 0.5f}, {0, 90}, {520, 170});
    RoundedImage(sign, palette::kGold);
    FillLabel(sign, Fa("تاکسی تهران"), 96, palette::kInk);
    Label(canvas, "Subtitle", Fa("مسافر منتظر است"), 40, palette::kWhite, TextAnchor::MiddleCenter,
          {0.5f, 0.5f}, {0, -20}, {900, 60});

    GameObject* barGo = Rect(canvas, "LoadingSlider", {0.5f, 0.0f}, {0, 110}, {760, 34});
    RoundedImage(barGo, palette::kCreamDark);
    GameObject* fillArea = Fill(barGo, "Fill Area");
    GameObject* fill = Fill(fillArea, "Fill");
    RoundedImage(fill, palette::kOrange, false);
    // fillRect takes the transform of the inner Fill object, not of the track, and the slider is
    // not interactable because it shows progress and takes no input.
    auto* slider = barGo->AddComponent<engine::Slider>();
    slider->fillRect = fill->GetComponent<engine::RectTransform>();
    slider->interactable = false;
    slider->SetValueWithoutNotify(0.0f);
    Label(canvas, "LoadingText", Fa("در حال بارگذاری..."), 30, palette::kInk, TextAnchor::MiddleCenter,
          {0.5f, 0.0f}, {0, 160}, {600, 44});

    engine::Text* memory = Label(canvas, "MemoryText", "Memory: ", 22, palette::kWhite, TextAnchor::LowerLeft,
                                 {0.0f, 0.0f}, {150, 30}, {280, 30});

    GameObject* alert = Rect(canvas, "Alert", {0.5f, 1.0f}, {0, -70}, {820, 84});
    RoundedImage(alert, {0.75f, 0.16f, 0.12f, 0.95f});
    FillLabel(alert, Fa("حافظه این گوشی کم است؛ کیفیت تصویر پایین آمد"), 32, palette::kWhite);
    // Switched off once its label is in place, so the scene starts without the warning.
    alert->SetActive(false);

    GameObject* loaderGo = GameObject::Create("BaseLoading");
    auto* loader = loaderGo->AddComponent<BaseLoading>();
    // The widgets are handed over by pointer, so one that is replaced above must be assigned here
    // too.
    loader->profiles = LoadQualityProfiles();
    loader->loadingSlider = slider;
    loader->MemoryText = memory;
    loader->Alert = alert;
}

}  // namespace

void BuildLoadingScene(engine::SceneBuilder& b) {
    b.Step("loader", BuildLoader);
}

}  // namespace content
