// The city: building all of it from its plan, and one frame of it through the null renderer from
// the overview camera (culling, batching and counting only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "content/city/CityModels.h"
#include "content/city/CityViewScene.h"
#include "content/city/city_builder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/screen.h"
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

}  // namespace

BENCHMARK_MAIN();
