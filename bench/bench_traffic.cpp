// One frame of a full city's traffic: 500 computer cars from the shipped templates driving round 20
// long loop lanes (one physics step and one update each). Near the viewer they are simulated
// bodies; far from it they glide kinematically on the same path maths.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/traffic/traffic_cars.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/physics/box_collider.h"
#include "traffic/NpcCar.h"
#include "traffic/PathWay_CatmullRom.h"
#include "traffic/TrafficSystem.h"

namespace {

constexpr float kStep = 0.02f;

struct City {
    engine::Engine e;
    std::vector<NpcCar*> cars;

    explicit City(float kinematicDistance) {
        engine::Log::SetEchoToStderr(false);
        engine::GameObject* g = engine::GameObject::Create("Ground");
        // A box one metre thick, centred half a metre down, puts the top of the ground at y = 0,
        // the height of the lane points.
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize({1000, 1, 1000});
        const content::TrafficTuning tuning = content::TrafficTuning::Get();
        const std::vector<WeightedNpcCar> templates = content::RegisterTrafficCarTemplates(tuning);
        // The viewer at the centre; the system places no car of its own.
        engine::GameObject* viewer = engine::GameObject::Create("Viewer");
        auto* traffic = engine::GameObject::Create("TrafficSystem")->AddComponent<TrafficSystem>();
        traffic->player = viewer;
        traffic->maxCars = 0;
        traffic->spawnRadius = 10000;
        for (int lane = 0; lane < 20; ++lane) {
            // Outbound sides run from x = -200 to 180, 20 m apart. Each return side lies 8 m over,
            // leaving 12 m to the next loop.
            const float x = -200.0f + 20.0f * static_cast<float>(lane);
            auto* path = engine::GameObject::Create("Loop")->AddComponent<PathWay_CatmullRom>();
            // 41 points out and 41 back make the 82 that the car spacing below is worked out from;
            // change one and the other must follow.
            for (int i = 0; i <= 40; ++i)
                path->points.push_back({x, 0, -200.0f + 10.0f * static_cast<float>(i)});
            for (int i = 40; i >= 0; --i)
                path->points.push_back({x + 8.0f, 0, -200.0f + 10.0f * static_cast<float>(i)});
            path->loop = true;
            path->width = 4.0f;
            // Comes after the points, loop and width are set and before the path is sampled to
            // place the cars.
            path->Rebuild();
            for (int c = 0; c < 25; ++c) {
                engine::GameObject* go = engine::Templates::Instantiate(
                    templates[static_cast<std::size_t>(c) % templates.size()].prefab);
                // Kept inactive while it is placed and given its path, so that it does not run
                // half set up; Active() comes last.
                go->SetActive(false);
                // Spreads 25 cars evenly round the loop, 3.28 points apart: car 12 at 39.36 is
                // still on the way out, car 13 at 42.64 is on the way back, and car 24 at 78.72
                // stops short of car 0.
                go->transform()->SetPosition(path->GetWorldPosition(static_cast<float>(c) * 82.0f / 25.0f));
                auto* car = go->GetComponent<NpcCar>();
                car->kinematicDistance = kinematicDistance;
                car->pathWay = path;
                car->Active();
                cars.push_back(car);
            }
        }
        for (int i = 0; i < 100; ++i) e.Frame(kStep);  // under way
    }
};

void Run(benchmark::State& state, float kinematicDistance) {
    City city(kinematicDistance);
    for (auto _ : state) city.e.Frame(kStep);
    // Counted once after the loop, so the counter shows how many cars were kinematic at the end,
    // not an average over the run.
    int kinematic = 0;
    for (const NpcCar* car : city.cars) kinematic += car->isKinematicMode();
    state.counters["cars"] = static_cast<double>(city.cars.size());
    state.counters["kinematic"] = kinematic;
}

void BM_Traffic500FarCarsKinematic(benchmark::State& state) {
    Run(state, 60.0f);
}
void BM_Traffic500AllSimulated(benchmark::State& state) {
    // No car gets a million metres from the viewer, so distance does not turn any of them
    // kinematic.
    Run(state, 1e6f);
}

}  // namespace

BENCHMARK(BM_Traffic500FarCarsKinematic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Traffic500AllSimulated)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
