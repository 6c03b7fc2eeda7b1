// Car models: building all twelve templates into the scene and tearing them down again (what a
// garage preview or a drive start pays), making their meshes from scratch (paid once per car), and
// what drawing them costs in calls: one car, and the twelve of the line-up, with the null backend.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/cars/car_builder.h"
#include "content/cars/car_lineup_scene.h"
#include "content/cars/car_models.h"
#include "content/cars/car_spec.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/templates.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/screen.h"
#include "platform/window/render_device.h"

namespace {

// Measures car models at three stages: instantiating the registered templates, building the meshes
// directly from the specs, and running frames of the line-up scene on a null render device. The
// two frame benchmarks finish with ReportDraws, which sets the renderer's own call count beside
// the number of distinct draws found by walking the live renderers. In both, the engine lives in
// an inner block, so it is gone before the device is released and the render settings are reset.
void BM_InstantiateAndDestroyAllCars(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    content::RegisterCarTemplates();
    std::vector<std::string> names;
    // Template names are put together here so that the timed loop pays only for instantiating and
    // destroying.
    for (const content::CarSpec& s : content::CarSpecs()) names.push_back(content::CarTemplateName(s.name));
    std::vector<engine::GameObject*> cars;
    for (auto _ : state) {
        cars.clear();
        for (const std::string& n : names) cars.push_back(engine::Templates::Instantiate(n));
        benchmark::DoNotOptimize(cars.data());
        // Destroyed at once because no frame runs in this loop to carry out a deferred
        // destruction. The pointers left in the vector are stale until the next pass clears it.
        for (engine::GameObject* c : cars) engine::Object::DestroyImmediate(c);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(names.size()));
}
BENCHMARK(BM_InstantiateAndDestroyAllCars)->Unit(benchmark::kMicrosecond);

void BM_BuildAllCarMeshes(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    for (auto _ : state) {
        for (const content::CarSpec& s : content::CarSpecs()) {
            // The mesh set goes out of scope on each turn, so the time includes releasing what it
            // alone owns.
            content::CarMeshSet m = content::CarBuilder::BuildMeshes(s);
            benchmark::DoNotOptimize(m.body.mesh.get());
        }
    }
    // The rate is per car, and holds as long as kCarCount equals the number of specs looped over
    // above.
    state.SetItemsProcessed(state.iterations() * content::kCarCount);
}
BENCHMARK(BM_BuildAllCarMeshes)->Unit(benchmark::kMicrosecond);

// Distinct (mesh, sub-mesh, material) draws among the cars' renderers: what instanced batching can
// bring the calls down to.
std::vector<engine::MeshRenderer*> CarRenderers() {
    std::vector<engine::MeshRenderer*> out;
    // The list is global, so the ground plane is left out by its object's name; renaming it in the
    // scene would count it as a car part.
    for (engine::Renderer* r : engine::Renderer::All())
        if (auto* m = dynamic_cast<engine::MeshRenderer*>(r); m && m->gameObject()->name() != "Ground")
            out.push_back(m);
    return out;
}

int DistinctDraws() {
    // The set drops repeats: four renderers sharing one mesh of two sub-meshes and the same two
    // materials add 2 entries, not 8.
    std::set<std::tuple<const void*, int, const void*>> seen;
    for (engine::MeshRenderer* r : CarRenderers()) {
        if (!r->mesh()) continue;
        const auto& mats = r->sharedMaterials();
        // A sub-mesh beyond the end of the material list takes the last material: three sub-meshes
        // with two materials use 0, 1, 1. The empty check comes first because size() - 1 would
        // wrap round on an empty list.
        for (int sub = 0; sub < r->mesh()->SubMeshCount(); ++sub)
            if (!mats.empty())
                seen.emplace(
                    r->mesh().get(), sub,
                    mats[std::min<std::size_t>(static_cast<std::size_t>(sub), mats.size() - 1)].get());
    }
    return static_cast<int>(seen.size());
}

// Call this while the scene is still alive, since it walks the live renderers. The draw calls
// include the ground, whereas the two car counters do not.
void ReportDraws(benchmark::State& state, const engine::RenderStats& s) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["car_renderers"] = static_cast<double>(CarRenderers().size());
    state.counters["distinct_draws"] = DistinctDraws();
}

// The taxi alone on a ground plane, seen whole; the ground is one of the calls.
void BM_OneCarFrameNull(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto device = engine::RenderDevice::CreateNull();
    engine::Screen::SetSize({1280, 720});
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        content::RegisterCarLineupScene();
        engine::SceneManager::LoadScene(content::kCarLineupScene);
        // These frames let the scene settle before the loop below looks its cars up by name.
        for (int i = 0; i < 5; ++i) e.Frame(1.0f / 60.0f);
        for (const content::CarSpec& s : content::CarSpecs())
            if (std::string(s.name) != "Peykan")
                engine::Object::DestroyImmediate(engine::GameObject::Find(s.name));
        // One untimed frame after the removals, so that any work they cause is not measured.
        e.Frame(1.0f / 60.0f);
        for (auto _ : state) e.Frame(1.0f / 60.0f);
        ReportDraws(state, device->system().stats());
        // The system belongs to the device, so it is taken out before the engine goes, and only
        // after its stats have been read.
        e.RemoveSystem(&device->system());
    }
    // Render settings are global and would otherwise carry over from this scene into the next
    // benchmark.
    engine::RenderSettings::Reset();
}
BENCHMARK(BM_OneCarFrameNull)->Unit(benchmark::kMicrosecond);

void BM_CarLineupFrameNull(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto device = engine::RenderDevice::CreateNull();
    engine::Screen::SetSize({1280, 720});
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        content::RegisterCarLineupScene();
        engine::SceneManager::LoadScene(content::kCarLineupScene);
        for (int i = 0; i < 5; ++i) e.Frame(1.0f / 60.0f);
        for (auto _ : state) e.Frame(1.0f / 60.0f);
        // With all the cars present, the gap between car_renderers and distinct_draws shows how
        // much sharing there is for batching to use.
        ReportDraws(state, device->system().stats());
        e.RemoveSystem(&device->system());
    }
    engine::RenderSettings::Reset();
}
BENCHMARK(BM_CarLineupFrameNull)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
