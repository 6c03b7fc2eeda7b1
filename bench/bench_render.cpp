// Frame cost of the renderer: 2,000 lit boxes and 200 textured UI quads at 1280x720, offscreen on
// GL ES (llvmpipe here) and with the null backend (culling, sorting and counting only); the boxes
// share 8 materials (batched) or have one each (a call per box).
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/gl_render_backend.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/screen.h"
#include "platform/window/render_device.h"

namespace {

// Stands in for the UI until it lands: one textured quad per element, one command each.
class QuadOverlay : public engine::ScreenOverlay {
  public:
    explicit QuadOverlay(int count) : count_(count) {
        engine::Image img(16, 16, {230, 200, 150, 255});
        texture_ = engine::Texture::Create(std::move(img), "panel");
    }
    void BuildOverlay(engine::UiDrawList& list, glm::ivec2 size) override {
        for (int i = 0; i < count_; ++i) {
            const float x = static_cast<float>((i % 20) * (size.x / 20)),
                        y = static_cast<float>((i / 20) * 30);
            const auto b = static_cast<std::uint32_t>(list.vertices.size());
            const glm::u8vec4 c{255, 255, 255, 200};
            list.vertices.push_back({{x, y}, {0, 0}, c});
            list.vertices.push_back({{x, y + 24}, {0, 1}, c});
            list.vertices.push_back({{x + 56, y + 24}, {1, 1}, c});
            list.vertices.push_back({{x + 56, y}, {1, 0}, c});
            engine::UiDrawCommand cmd;
            cmd.texture = texture_;
            cmd.firstIndex = static_cast<std::uint32_t>(list.indices.size());
            cmd.indexCount = 6;
            list.indices.insert(list.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            list.commands.push_back(cmd);
        }
    }

  private:
    int count_;
    std::shared_ptr<engine::Texture> texture_;
};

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

void Report(benchmark::State& state, engine::RenderSystem& system) {
    state.counters["draw_calls"] = system.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(system.stats().triangles);
    state.counters["visible"] = system.stats().visibleRenderers;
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
    {
        engine::Engine e;
        e.AddSystem(&device->system());
        BuildScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(2)));
        QuadOverlay ui(static_cast<int>(state.range(1)));
        engine::RegisterOverlay(&ui);
        e.Frame(1.0f / 60.0f);  // uploads out of the way
        gl.Finish();
        for (auto _ : state) {
            e.Frame(1.0f / 60.0f);
            gl.Finish();
        }
        Report(state, device->system());
        engine::UnregisterOverlay(&ui);
        e.RemoveSystem(&device->system());
    }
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
        QuadOverlay ui(static_cast<int>(state.range(1)));
        engine::RegisterOverlay(&ui);
        e.Frame(1.0f / 60.0f);
        for (auto _ : state) e.Frame(1.0f / 60.0f);
        Report(state, device->system());
        engine::UnregisterOverlay(&ui);
        e.RemoveSystem(&device->system());
    }
    engine::RenderSettings::Reset();
}

}  // namespace

// Arguments: boxes, UI quads, materials.
BENCHMARK(BM_RenderFrameOffscreen)
    ->Args({2000, 200, 8})
    ->Args({2000, 200, 2000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderFrameNull)->Args({2000, 200, 8})->Args({2000, 200, 2000})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
