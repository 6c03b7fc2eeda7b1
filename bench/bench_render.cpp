// Frame cost of the renderer: 2,000 lit boxes and 200 UI elements at 1280x720, offscreen on
// GL ES (llvmpipe here) and with the null backend (culling, sorting and counting only); the boxes
// share 8 materials (batched) or have one each (a call per box). A second scene has 1,000 walkers
// cut from one sprite atlas and 200 painted copies of one four-part mesh, batched (each copy's
// paint and each walker's figure and colour travel per instance) or kept apart (a texture per
// walker, a float in every block).
// And culling a city: 3,000 still boxes over 600 m x 600 m, a few of them driving about, seen from
// near a corner, with the heap allocations a frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/gl_render_backend.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/sprite_renderer.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_demo_panel.h"
#include "platform/ui/ui_image.h"
#include "platform/window/render_device.h"

// Every allocation in the program is counted, so that a frame's own can be read off. The counting
// new and delete pair malloc with free; the compiler only sees the free where delete is inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A busy HUD of real UI elements: half images, half texts (Latin counters and shaped Persian labels),
// on one canvas with the game's reference resolution.
void BuildUi(int elements) {
    auto* root = engine::GameObject::Create("HudCanvas");
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280.0f, 720.0f};
    for (int i = 0; i < elements; ++i) {
        auto* go = engine::GameObject::Create("Element", root->transform());
        auto* rect = go->AddComponent<engine::RectTransform>();
        const glm::vec2 at{static_cast<float>((i % 20) * 64 + 4), static_cast<float>((i / 20) * 36 + 4)};
        rect->Place({0.0f, 0.0f}, at, {56.0f, 28.0f});
        rect->pivot = {0.0f, 0.0f};
        if (i % 2 == 0) {
            go->AddComponent<engine::UiImage>()->color = {0.95f, 0.88f, 0.72f, 0.9f};
        } else {
            auto* text = go->AddComponent<engine::Text>();
            text->fontSize = 16;
            text->color = {0.2f, 0.12f, 0.05f, 1.0f};
            text->SetText(i % 4 == 1 ? std::to_string(1000 + i * 7) : std::string(engine::kDemoPersianStart));
        }
    }
}

// `materials` distinct looks over the boxes: few share and batch, one each draws one call a box.
void BuildScene(int boxes, int materials) {
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogEndDistance = 150.0f;
    auto* camGo = engine::GameObject::Create("Camera");
    camGo->transform()->SetPosition({0.0f, 45.0f, -45.0f});
    camGo->transform()->LookAt(glm::vec3(0.0f, 0.0f, 40.0f));
    camGo->AddComponent<engine::Camera>()->farClipPlane = 200.0f;
    auto mesh = engine::CreateBoxMesh();
    std::vector<std::shared_ptr<engine::Material>> mats;
    for (int i = 0; i < materials; ++i) {
        auto m = engine::Material::Create("Lit", "box");
        const float t = static_cast<float>(i % 8) / 8.0f;
        m->SetColor({0.5f + 0.4f * t, 0.6f, 0.7f - 0.3f * t, 1.0f});
        mats.push_back(m);
    }
    // A 50 x 40 grid in front of the camera: all of it in view.
    for (int i = 0; i < boxes; ++i) {
        auto* go = engine::GameObject::Create("Box");
        go->transform()->SetPosition(
            {static_cast<float>(i % 50) * 2.0f - 50.0f, 0.5f, static_cast<float>(i / 50) * 2.5f});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetMesh(mesh);
        r->SetSharedMaterial(mats[static_cast<std::size_t>(i) % mats.size()]);
    }
}

// 1,000 sprites from an atlas of 8 figures and 200 copies of a mesh in four parts (body, glass,
// wheels, trim), each copy with its own paint. `batched` false gives every walker a texture of its
// own and every copy a float in its block, so nothing can share a call.
void BuildCrowd(int sprites, int copies, bool batched) {
    auto* camGo = engine::GameObject::Create("Camera");
    camGo->transform()->SetPosition({0.0f, 30.0f, -40.0f});
    camGo->transform()->LookAt(glm::vec3(0.0f, 0.0f, 40.0f));
    camGo->AddComponent<engine::Camera>()->farClipPlane = 200.0f;
    std::vector<engine::Image> figures;
    for (int f = 0; f < 8; ++f) {
        engine::Image img(16, 32, {static_cast<std::uint8_t>(40 + f * 25), 90, 160, 255});
        for (int y = 0; y < 8; ++y)
            for (int x = 4; x < 12; ++x) img.Set(x, y, {230, 190, 150, 255});  // a head
        figures.push_back(img);
    }
    auto atlas = engine::PackSpriteAtlas(figures, "walkers");
    for (int i = 0; i < sprites; ++i) {
        auto* go = engine::GameObject::Create("Walker");
        go->transform()->SetPosition(
            {static_cast<float>(i % 50) * 1.6f - 40.0f, 0.8f, static_cast<float>(i / 50) * 3.0f});
        auto* s = go->AddComponent<engine::SpriteRenderer>();
        const std::size_t f = static_cast<std::size_t>(i) % figures.size();
        s->sprite = batched ? atlas->texture : engine::Texture::Create(figures[f]);
        s->rect = batched ? atlas->rects[f] : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
        s->pixelsPerUnit = 20.0f;
        s->flipX = i % 3 == 0;
        s->color = {1.0f, 1.0f - 0.001f * static_cast<float>(i % 100), 1.0f, 1.0f};
    }
    auto mesh = engine::CreateBoxMesh();
    auto all = mesh->GetTriangles(0);
    for (int part = 0; part < 4; ++part)
        mesh->SetTriangles({all.begin() + part * 9, all.begin() + part * 9 + 9}, part);
    std::vector<std::shared_ptr<engine::Material>> parts;
    for (int part = 0; part < 4; ++part) parts.push_back(engine::Material::Create("Lit", "part"));
    for (int i = 0; i < copies; ++i) {
        auto* go = engine::GameObject::Create("Car");
        go->transform()->SetPosition(
            {static_cast<float>(i % 20) * 4.0f - 40.0f, 0.7f, static_cast<float>(i / 20) * 5.0f + 1.5f});
        go->transform()->SetLocalScale({1.8f, 1.4f, 4.2f});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->SetMesh(mesh);
        r->SetSharedMaterials(parts);
        engine::MaterialPropertyBlock paint;
        const float t = static_cast<float>(i % 17) / 17.0f;
        paint.SetColor("_Color", {0.9f * t, 0.5f, 1.0f - t, 1.0f});
        if (!batched) paint.SetFloat("_Gloss", t);
        r->SetPropertyBlock(paint);
    }
}

void Report(benchmark::State& state, engine::RenderSystem& system) {
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(system.stats().triangles);
    state.counters["visible"] = system.stats().visibleRenderers;
    state.counters["render_px"] =
        static_cast<double>(system.stats().renderSize.x) * system.stats().renderSize.y;
}

void BM_RenderFrameOffscreen(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    std::string why;
    auto device = engine::RenderDevice::CreateOffscreen({1280, 720}, &why);
    if (!device) {
        state.SkipWithError(("no offscreen GL ES context: " + why).c_str());
        return;
    }
    auto& gl = static_cast<engine::GlRenderBackend&>(device->system().backend());
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(3)));
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        BuildScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(2)));
        BuildUi(static_cast<int>(state.range(1)));
        e.Frame(1.0f / 60.0f);  // uploads out of the way
        gl.Finish();
        for (auto _ : state) {
            e.Frame(1.0f / 60.0f);
            gl.Finish();
        }
        Report(state, device->system());
        e.RemoveSystem(&device->system());
    }
    engine::QualitySettings::SetQualityLevel(engine::QualitySettings::kDefaultLevel);
    engine::RenderSettings::Reset();
}

void BM_RenderFrameNull(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto device = engine::RenderDevice::CreateNull();
    engine::Screen::SetSize({1280, 720});
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        BuildScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(2)));
        BuildUi(static_cast<int>(state.range(1)));
        e.Frame(1.0f / 60.0f);
        for (auto _ : state) e.Frame(1.0f / 60.0f);
        Report(state, device->system());
        e.RemoveSystem(&device->system());
    }
    engine::RenderSettings::Reset();
}

void BM_RenderCrowdOffscreen(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    std::string why;
    auto device = engine::RenderDevice::CreateOffscreen({1280, 720}, &why);
    if (!device) {
        state.SkipWithError(("no offscreen GL ES context: " + why).c_str());
        return;
    }
    auto& gl = static_cast<engine::GlRenderBackend&>(device->system().backend());
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        BuildCrowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
        e.Frame(1.0f / 60.0f);
        gl.Finish();
        for (auto _ : state) {
            e.Frame(1.0f / 60.0f);
            gl.Finish();
        }
        Report(state, device->system());
        e.RemoveSystem(&device->system());
    }
    engine::RenderSettings::Reset();
}

void BM_RenderCrowdNull(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto device = engine::RenderDevice::CreateNull();
    engine::Screen::SetSize({1280, 720});
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        BuildCrowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
        e.Frame(1.0f / 60.0f);
        for (auto _ : state) e.Frame(1.0f / 60.0f);
        Report(state, device->system());
        e.RemoveSystem(&device->system());
    }
    engine::RenderSettings::Reset();
}

// A city block's worth of boxes of mixed sizes on a 600 m square, `moving` of them driving round in
// circles every frame, and a camera near one corner looking into it.
void BM_CullCity(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    auto device = engine::RenderDevice::CreateNull();
    engine::Screen::SetSize({1280, 720});
    const int boxes = static_cast<int>(state.range(0));
    const int moving = static_cast<int>(state.range(1));
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        auto* camGo = engine::GameObject::Create("Camera");
        camGo->transform()->SetPosition({-170.0f, 20.0f, -170.0f});
        camGo->transform()->LookAt(glm::vec3(-300.0f, 5.0f, -300.0f));
        camGo->AddComponent<engine::Camera>()->farClipPlane = 600.0f;
        std::vector<std::shared_ptr<engine::Mesh>> meshes;
        for (int i = 0; i < 4; ++i)
            meshes.push_back(engine::CreateBoxMesh(glm::vec3(4.0f + 3.0f * i, 6.0f + 5.0f * i, 5.0f)));
        std::vector<std::shared_ptr<engine::Material>> mats;
        for (int i = 0; i < 8; ++i) {
            auto m = engine::Material::Create("Lit", "wall");
            m->SetColor({0.5f + 0.05f * i, 0.6f, 0.7f - 0.05f * i, 1.0f});
            mats.push_back(m);
        }
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
        const float step = 600.0f / static_cast<float>(side);
        std::vector<engine::Transform*> cars;
        for (int i = 0; i < boxes; ++i) {
            auto* go = engine::GameObject::Create("Building");
            go->transform()->SetPosition({-300.0f + step * (static_cast<float>(i % side) + 0.5f), 3.0f,
                                          -300.0f + step * (static_cast<float>(i / side) + 0.5f)});
            auto* r = go->AddComponent<engine::MeshRenderer>();
            r->SetMesh(meshes[static_cast<std::size_t>(i * 7) % meshes.size()]);
            r->SetSharedMaterial(mats[static_cast<std::size_t>(i) % mats.size()]);
            if (i % std::max(boxes / std::max(moving, 1), 1) == 0 && static_cast<int>(cars.size()) < moving)
                cars.push_back(go->transform());
        }
        float t = 0.0f;
        auto drive = [&] {
            t += 1.0f / 60.0f;
            for (std::size_t k = 0; k < cars.size(); ++k) {
                const float a = t * 0.3f + static_cast<float>(k);
                cars[k]->SetPosition({std::cos(a) * (50.0f + 2.0f * static_cast<float>(k)), 1.0f,
                                      std::sin(a) * (50.0f + 2.0f * static_cast<float>(k)) - 200.0f});
            }
        };
        for (int i = 0; i < 60; ++i) {  // settled: everything grown and filed
            drive();
            e.Frame(1.0f / 60.0f);
        }
        const long long before = g_allocations.load();
        for (auto _ : state) {
            drive();
            e.Frame(1.0f / 60.0f);
        }
        const long long allocations = g_allocations.load() - before;
        Report(state, device->system());
        state.counters["culled"] = device->system().stats().culledRenderers;
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) /
            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
        e.RemoveSystem(&device->system());
    }
    engine::RenderSettings::Reset();
}

}  // namespace

// Arguments: sprites, painted copies, batched (1) or kept apart (0).
BENCHMARK(BM_RenderCrowdOffscreen)
    ->Args({1000, 200, 1})
    ->Args({1000, 200, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderCrowdNull)->Args({1000, 200, 1})->Args({1000, 200, 0})->Unit(benchmark::kMillisecond);

// Arguments: boxes, UI elements, materials (and for GL the engine's quality level).
BENCHMARK(BM_RenderFrameOffscreen)
    ->Args({2000, 200, 8, engine::QualitySettings::kDefaultLevel})
    ->Args({2000, 200, 2000, engine::QualitySettings::kDefaultLevel})
    ->Args({2000, 200, 8, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderFrameNull)->Args({2000, 200, 8})->Args({2000, 200, 2000})->Unit(benchmark::kMillisecond);
// Arguments: still boxes, how many of them move.
BENCHMARK(BM_CullCity)->Args({3000, 0})->Args({3000, 200})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
