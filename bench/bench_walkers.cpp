// One frame of the city's walkers: every pedestrian area's distance check, and the strolls and car
// searches of the walkers of the areas near a viewer standing in a street (one physics step and one
// update each), with the whole city's colliders in the world; against the same frame without a
// walker pool. The second case drives the player's
// car along the pavement's edge at 10 m/s, so nearby walkers flee and shout.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "content/city/city_builder.h"
#include "content/people/pedestrian_areas.h"
#include "core/GameCore.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/camera.h"
#include "platform/store/settings_store.h"
#include "street/NpcPawn.h"
#include "street/NpcPawnPool.h"
#include "street/PedestrianArea.h"
#include "street/PedestrianPawn.h"
#include "street/PedestrianPool.h"
#include "vehicle/CarController.h"

namespace {
std::atomic<long long> g_allocs{0};

[[gnu::noinline]] void* Take(std::size_t size) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void Give(void* p) noexcept {
    std::free(p);
}
}  // namespace

// Counts heap allocations, so a steady frame can show it makes none. Sanitizer builds keep their own.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
    return Take(size);
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Give(p);
}
#endif

namespace {

constexpr float kStep = 0.02f;

struct Street {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    engine::Engine e;
    engine::GameObject* areas = nullptr;
    engine::Transform* viewer = nullptr;
    engine::Transform* car = nullptr;
    glm::vec3 start{0.0f};

    explicit Street(bool withWalkers = true) {
        engine::Log::SetEchoToStderr(false);
        engine::SettingsStore::SetCurrent(store.get());
        CamDirector::Reset();
        auto* core = engine::GameObject::Create("GameCore")->AddComponent<GameCore>();
        engine::GameObject* city = content::BuildCity({});
        const content::CityLayout& L = *content::CityLayoutOf(city);
        // Without walkers the areas stay, empty and idle: the frame's cost without any walker at all.
        areas = content::BuildPedestrianAreas(L, city->transform());
        if (withWalkers) content::BuildPedestrianPool();

        engine::GameObject* shelf = engine::GameObject::Create("Templates");
        shelf->SetActive(false);
        engine::GameObject* figure = engine::GameObject::Create("Figure", shelf->transform());
        figure->AddComponent<NpcPawn>();
        engine::GameObject* fp = engine::GameObject::Create("Figure pool");
        fp->SetActive(false);
        auto* figures = fp->AddComponent<NpcPawnPool>();
        figures->regularTemplates = {{figure, 1}};
        figures->initialSize = 50;
        fp->SetActive(true);

        // Half way along the street west of the square, looking down it.
        const content::CityStreet& s = L.NorthSouth(L.square ? L.square->x : 3);
        const content::CityBlock* b = L.BlockAt(L.square ? L.square->x : 3, 1);
        start = {s.centre, 1.5f, b->rect.Centre().y};
        engine::GameObject* cam = engine::GameObject::Create("Viewer");
        cam->SetActive(false);
        cam->transform()->SetPosition(start);
        cam->AddComponent<engine::Camera>();
        cam->AddComponent<CamUnit>()->ItsDefualt = true;
        cam->SetActive(true);
        viewer = cam->transform();

        engine::GameObject* carGo = engine::GameObject::Create("PlayerCar");
        auto* controller = carGo->AddComponent<CarController>();
        controller->currentSpeed = 10.0f;
        engine::GameObject* body = engine::GameObject::Create("Body", carGo->transform());
        body->SetTag(CarController::kPlayerCarBodyTag);
        body->SetLayer(engine::Layers::PlayerCar);
        body->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.4f, 4.2f});
        car = carGo->transform();
        car->SetPosition({0, -100, 0});  // out of the way until a case drives it

        e.Frame(kStep);
        core->StartGame();
        for (int i = 0; i < 10; ++i) e.Frame(kStep);
        CamDirector::ActivateCamera(cam->GetComponent<CamUnit>());
        for (int i = 0; i < 50; ++i) e.Frame(kStep);
    }
    ~Street() { engine::SettingsStore::SetCurrent(nullptr); }

    void Count(benchmark::State& state, long long allocs) const {
        state.counters["allocsPerFrame"] =
            benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
        int active = 0, walkers = 0;
        for (int i = 0; i < areas->transform()->childCount(); ++i) {
            const auto* a = areas->transform()->GetChild(i)->gameObject()->GetComponent<PedestrianArea>();
            active += a->isActive;
            walkers += static_cast<int>(a->activePawns.size());
        }
        state.counters["areas"] = areas->transform()->childCount();
        state.counters["activeAreas"] = active;
        state.counters["walkers"] = walkers;
    }
};

// The same frame with no walker pool: what the city costs by itself, to subtract.
void BM_WalkersNoneCityAlone(benchmark::State& state) {
    Street street(false);
    const long long before = g_allocs.load();
    for (auto _ : state) street.e.Frame(kStep);
    street.Count(state, g_allocs.load() - before);
}

void BM_WalkersStreetView(benchmark::State& state) {
    Street street;
    const long long before = g_allocs.load();
    for (auto _ : state) street.e.Frame(kStep);
    street.Count(state, g_allocs.load() - before);
}

void BM_WalkersFleeingPassingCar(benchmark::State& state) {
    Street street;
    // Along the kerb of the street's east side, back and forth over 40 m.
    float along = 0.0f, dir = 1.0f;
    const long long before = g_allocs.load();
    for (auto _ : state) {
        along += dir * 10.0f * kStep;
        if (along > 20.0f || along < -20.0f) dir = -dir;
        street.car->SetPosition(street.start + glm::vec3(5.5f, -0.8f, along));
        street.e.Frame(kStep);
    }
    street.Count(state, g_allocs.load() - before);
}

}  // namespace

BENCHMARK(BM_WalkersNoneCityAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkersStreetView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkersFleeingPassingCar)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
