// Cost of the frame loop itself: one frame with N objects, each carrying one component that updates.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/time.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0.0f;
    void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

// Moves its transform, so the frame pays for the cached world pose as a real mover would.
struct Mover : engine::Component {
    void Update() override {
        glm::vec3 p = transform()->localPosition();
        p.x += engine::Time::deltaTime();
        transform()->SetLocalPosition(p);
    }
};

template <typename T>
void BM_Frame(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("Obj")->AddComponent<T>();
    e.Frame(1.0f / 60.0f);  // Starts out of the way
    for (auto _ : state) e.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["objects"] = n;
}

}  // namespace

BENCHMARK(BM_Frame<Spinner>)->Arg(10000)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<Mover>)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
