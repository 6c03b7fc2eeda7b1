// Cost of the UI per frame: laying out and filling the draw list for a busy HUD, and routing taps.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"
#include "platform/input/input_system.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_demo_panel.h"
#include "platform/ui/ui_image.h"

using namespace engine;

namespace {

// A HUD: `panels` panels, each with a background, a gauge, a counting label and two buttons.
struct Hud {
    Engine engine;
    InputSystem input;
    Canvas* canvas = nullptr;
    std::vector<Text*> counters;
    explicit Hud(int panels) {
        Log::SetEchoToStderr(false);
        Screen::SetSize({1920, 1080});
        engine.AddSystem(&input);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* root = GameObject::Create("Hud");
        canvas = root->AddComponent<Canvas>();
        // The 1920 x 1080 screen is 1.5 times this on both axes, so width and height call for the
        // same scale.
        root->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
        for (int i = 0; i < panels; ++i) {
            GameObject* p = GameObject::Create("Panel" + std::to_string(i), root->transform());
            // Eight panels to a row with gaps of 10. The case of 64 fills eight rows and ends at
            // 1190 by 710, just inside the 1280 by 720 reference; a ninth row would run off it.
            p->AddComponent<RectTransform>()->Place({0, 0}, {float(i % 8) * 150.0f, float(i / 8) * 90.0f},
                                                    {140, 80});
            p->AddComponent<CanvasGroup>();
            p->AddComponent<UiImage>()->color = {0.9f, 0.85f, 0.7f, 1};
            GameObject* g = GameObject::Create("Gauge", p->transform());
            g->AddComponent<RectTransform>()->Place({0, 1}, {5, -5}, {130, 10});
            auto* gauge = g->AddComponent<UiImage>();
            gauge->type = UiImage::Type::Filled;
            gauge->fillMethod = UiImage::FillMethod::Radial360;
            // A partial fill, 216 degrees of the circle, so the gauge is neither empty nor a plain
            // full image.
            gauge->fillAmount = 0.6f;
            GameObject* t = GameObject::Create("Coins", p->transform());
            t->AddComponent<RectTransform>()->Stretch();
            auto* text = t->AddComponent<Text>();
            text->fontSize = 20;
            text->alignment = TextAnchor::MiddleCenter;
            text->SetText(std::string(kDemoPersianStart) + " 1,250");
            counters.push_back(text);
            for (int b = 0; b < 2; ++b) {
                GameObject* bo = GameObject::Create("Button" + std::to_string(b), p->transform());
                // The anchor's x is 0 for the first button and 1 for the second, which puts them
                // at opposite bottom corners.
                bo->AddComponent<RectTransform>()->Place({b * 1.0f, 0}, {0, 0}, {60, 25});
                bo->AddComponent<UiImage>();
                bo->AddComponent<Button>();
            }
        }
        // Running one frame here keeps the new objects' first-frame work out of the timings.
        engine.Frame(1.0f / 60.0f);
    }
    // Members are destroyed in reverse order, so input goes before engine. Taking it out here
    // keeps the engine from holding a pointer to a dead system while it shuts down.
    ~Hud() { engine.RemoveSystem(&input); }
};

// The even-numbered counters become plain digits from 1000 up while the odd ones keep their
// Persian text, so each build handles both changed and unchanged labels.
void BM_BuildOverlay(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    UiDrawList list;
    int frame = 0;
    for (auto _ : state) {
        // Half the counters change every frame, as a coin board counting up does.
        for (std::size_t i = 0; i < hud.counters.size(); i += 2)
            hud.counters[i]->SetText(std::to_string(1000 + frame));
        // Emptied on each pass, so the counters read after the loop describe the last frame alone.
        list.Clear();
        hud.canvas->BuildOverlay(list, Screen::size());
        benchmark::DoNotOptimize(list.vertices.data());
        frame++;
    }
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_BuildOverlay)->Arg(16)->Arg(64);

void BM_RaycastTap(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    EventSystem* es = EventSystem::current();
    float x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(es->RaycastTopmost({x, 100.0f}));
        // Moves the tap across panels and the gaps between them: 0, 37, 74 and so on to 1924, then
        // back to 0, which makes 53 points a sweep.
        x = x > 1900 ? 0 : x + 37;
    }
}
BENCHMARK(BM_RaycastTap)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
