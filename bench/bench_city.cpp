// The city: building all of it from its plan, and frames of it through the null renderer from the
// overview camera and from street level (culling, batching and counting only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "content/city/CityModels.h"
#include "content/city/CitySignAtlas.h"
#include "content/city/CityViewScene.h"
#include "content/city/city_builder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/screen.h"
#include "platform/ui/ui_font.h"
#include "platform/window/render_device.h"

namespace {

// Arg: detail level. The first ray cast afterwards is included: it is when the physics world
// takes in the new colliders.
void BM_BuildCity(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    content::CityOptions options;
    options.detail = static_cast<int>(state.range(0));
    options.layout = std::make_shared<const content::CityLayout>(content::CityLayout::Load());
    std::size_t buildings = 0;
    for (auto _ : state) {
        engine::GameObject* root = content::BuildCity(options);
        engine::RaycastHit hit;
        benchmark::DoNotOptimize(engine::Physics::Raycast({100, 50, 100}, {0, -1, 0}, hit, 100.0f));
        state.PauseTiming();
        buildings = root->GetComponentsInChildren<content::CityBuilding>().size();
        engine::Object::DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["buildings"] = static_cast<double>(buildings);
}
BENCHMARK(BM_BuildCity)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Lettering the shop signs' atlas at start-up, with a font whose glyph cache is as cold as at launch.
void BM_SignAtlasLettering(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const std::string dir = engine::UiFont::FontDirectory();
    std::size_t glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto font = std::make_unique<engine::UiFont>(dir + "/NotoSans-Regular.ttf",
                                                     dir + "/NotoSansArabic-Regular.ttf");
        state.ResumeTiming();
        content::CitySignAtlas atlas(*font);
        benchmark::DoNotOptimize(atlas.image().pixels.data());
        glyphs = font->glyphCount();
        state.PauseTiming();
        font.reset();
        state.ResumeTiming();
    }
    state.counters["glyphs_rasterised"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_SignAtlasLettering)->Unit(benchmark::kMillisecond);

// Loading the overview scene asynchronously, one build step a frame as the loading screen does:
// the longest step is the hitch a player would see.
void BM_CityViewLoadSteps(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    content::RegisterCityViewScene();
    double longest = 0.0;
    int frames = 0;
    for (auto _ : state) {
        auto op = engine::SceneManager::LoadSceneAsync(content::kCityViewScene);
        frames = 0;
        longest = 0.0;
        while (!op->isDone() && frames < 1000) {
            const auto t0 = std::chrono::steady_clock::now();
            e.Frame(1.0f / 60.0f);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            longest = std::max(longest, ms);
            ++frames;
        }
    }
    state.counters["frames"] = frames;
    state.counters["longest_step_ms"] = longest;
    engine::RenderSettings::Reset();
}
BENCHMARK(BM_CityViewLoadSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CityFrameNull(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto device = engine::RenderDevice::CreateNull();
    engine::Screen::SetSize({1280, 720});
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        engine::GameObject* root = content::BuildCity({});
        const glm::vec2 size = content::CityLayoutOf(root)->size;
        auto* cam = engine::GameObject::Create("Camera");
        cam->transform()->SetPosition({size.x * 0.08f, 150.0f, -size.y * 0.22f});
        cam->transform()->LookAt(glm::vec3(size.x * 0.56f, 0.0f, size.y * 0.62f));
        cam->AddComponent<engine::Camera>()->farClipPlane = 2600.0f;
        e.Frame(1.0f / 60.0f);
        for (auto _ : state) e.Frame(1.0f / 60.0f);
        const engine::RenderStats& s = device->system().stats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["visible"] = s.visibleRenderers;
        state.counters["triangles"] = static_cast<double>(s.triangles);
        e.RemoveSystem(&device->system());
    }
    engine::RenderSettings::Reset();
}
BENCHMARK(BM_CityFrameNull)->Unit(benchmark::kMillisecond);

// The city as the follow camera sees it: 2.8 m up in a street, looking along it, 300 m far clip (the
// top tier's fog end). Eight views along the streets both ways; the counters are their means, and
// ground_tiles counts the tiles of the flat ground drawn (the rest of it is culled).
void BM_CityStreetViewNull(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto device = engine::RenderDevice::CreateNull();
    engine::Screen::SetSize({1280, 720});
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        content::CityOptions options;
        options.groundTile = static_cast<float>(state.range(0));
        engine::GameObject* root = content::BuildCity(options);
        const content::CityLayout& L = *content::CityLayoutOf(root);
        engine::Transform* ground = root->transform()->Find(content::kCityGroundName);
        const auto tiles = ground ? ground->gameObject()->GetComponentsInChildren<engine::Renderer>()
                                  : std::vector<engine::Renderer*>{};
        auto* camGo = engine::GameObject::Create("Camera");
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->fieldOfView = 64.0f;
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 300.0f;
        struct View {
            glm::vec3 eye, at;
        };
        std::vector<View> views;
        for (int line : {1, 4}) {
            const content::CityStreet& ns = L.NorthSouth(line);
            const content::CityStreet& ew = L.EastWest(line);
            for (float t : {0.3f, 0.7f}) {
                const float z = ns.from.y + (ns.to.y - ns.from.y) * t,
                            x = ew.from.x + (ew.to.x - ew.from.x) * t;
                const float dir = t < 0.5f ? 1.0f : -1.0f;
                views.push_back({{ns.centre + 1.75f, 2.8f, z}, {ns.centre + 1.75f, 1.2f, z + dir * 20.0f}});
                views.push_back({{x, 2.8f, ew.centre - 1.75f}, {x + dir * 20.0f, 1.2f, ew.centre - 1.75f}});
            }
        }
        double draws = 0, tris = 0, seen = 0;
        std::size_t frames = 0;
        for (auto _ : state) {
            const View& v = views[frames % views.size()];
            camGo->transform()->SetPosition(v.eye);
            camGo->transform()->LookAt(v.at);
            e.Frame(1.0f / 60.0f);
            const engine::RenderStats& s = device->system().stats();
            draws += s.drawCalls;
            tris += static_cast<double>(s.triangles);
            for (const engine::Renderer* r : tiles) seen += r->isVisible();
            ++frames;
        }
        const double n = static_cast<double>(std::max<std::size_t>(frames, 1));
        state.counters["draw_calls"] = draws / n;
        state.counters["triangles"] = tris / n;
        state.counters["ground_tiles"] = seen / n;
        state.counters["tiles_in_all"] = static_cast<double>(tiles.size());
        e.RemoveSystem(&device->system());
    }
    engine::RenderSettings::Reset();
}
// Arg: ground tile side in metres (0: the city's own choice; a huge side draws the ground whole).
BENCHMARK(BM_CityStreetViewNull)->Arg(0)->Arg(60)->Arg(140)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
