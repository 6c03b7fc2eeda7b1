// One physics step of a busy street: 500 dynamic boxes resting on a ground plane, then the step's
// queries (5,000 ray casts, 1,000 sphere overlaps), as traffic sensors and walkers would make them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"

namespace {

constexpr float kStep = 0.02f;

struct Street {
    engine::Engine e;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<glm::vec3> rayOrigins, rayDirs, spheres;

    Street() {
        engine::Log::SetEchoToStderr(false);
        engine::GameObject* g = engine::GameObject::Create("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        // 25 × 20 boxes, 2 m apart, each resting on the ground.
        for (int i = 0; i < 500; ++i) {
            engine::GameObject* b = engine::GameObject::Create("Box");
            b->transform()->SetPosition({-25.0f + 2.0f * static_cast<float>(i % 25), 0.5f,
                                         -20.0f + 2.0f * static_cast<float>(i / 25)});
            b->AddComponent<engine::BoxCollider>();
            bodies.push_back(b->AddComponent<engine::Rigidbody>());
        }
        e.Frame(kStep);
        // Fixed query positions, the same every run.
        engine::RandomStream r(12345u);
        for (int i = 0; i < 5000; ++i) {
            rayOrigins.push_back({r.Range(-30.0f, 30.0f), 0.5f, r.Range(-25.0f, 25.0f)});
            const glm::vec2 d = r.OnUnitCircle();
            rayDirs.push_back({d.x, 0.0f, d.y});
        }
        for (int i = 0; i < 1000; ++i)
            spheres.push_back({r.Range(-30.0f, 30.0f), 0.5f, r.Range(-25.0f, 25.0f)});
    }

    int Queries() { return Rays() + Overlaps(); }
    int Rays() {
        int found = 0;
        engine::RaycastHit hit;
        for (std::size_t i = 0; i < rayOrigins.size(); ++i)
            found +=
                engine::Physics::Raycast(rayOrigins[i], rayDirs[i], hit, 3.0f, engine::Physics::kAllLayers,
                                         engine::QueryTriggerInteraction::Ignore);
        return found;
    }
    int Overlaps() {
        int found = 0;
        std::vector<engine::Collider*> out;
        for (const glm::vec3& c : spheres) found += engine::Physics::OverlapSphere(c, 1.5f, out);
        return found;
    }
};

// The whole load: step (bodies awake, as when traffic keeps nudging them) plus all the queries.
void BM_PhysicsStepWithQueries(benchmark::State& state) {
    Street st;
    for (auto _ : state) {
        for (auto* rb : st.bodies) rb->WakeUp();
        st.e.Frame(kStep);
        benchmark::DoNotOptimize(st.Queries());
    }
    state.counters["bodies"] = 500;
}

void BM_PhysicsStepAwake(benchmark::State& state) {
    Street st;
    for (auto _ : state) {
        for (auto* rb : st.bodies) rb->WakeUp();
        st.e.Frame(kStep);
    }
}

void BM_PhysicsStepAsleep(benchmark::State& state) {
    Street st;
    for (int i = 0; i < 200; ++i) st.e.Frame(kStep);  // let them fall asleep
    for (auto _ : state) st.e.Frame(kStep);
}

void BM_PhysicsQueriesOnly(benchmark::State& state) {
    Street st;
    for (auto _ : state) benchmark::DoNotOptimize(st.Queries());
}

void BM_PhysicsRays(benchmark::State& state) {
    Street st;
    for (auto _ : state) benchmark::DoNotOptimize(st.Rays());
    state.SetItemsProcessed(state.iterations() * 5000);
}

void BM_PhysicsOverlaps(benchmark::State& state) {
    Street st;
    for (auto _ : state) benchmark::DoNotOptimize(st.Overlaps());
    state.SetItemsProcessed(state.iterations() * 1000);
}

// A city's worth of static colliders (kerbs, walls, props) around a few moving cars: what a step
// pays for keeping 5,000 static colliders in sync with their transforms.
void BM_PhysicsStepCity(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    engine::GameObject* g = engine::GameObject::Create("Ground");
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<engine::BoxCollider>()->SetSize({1000, 1, 1000});
    for (int i = 0; i < 5000; ++i) {
        engine::GameObject* block = engine::GameObject::Create("Kerb");
        block->transform()->SetPosition({-350.0f + 10.0f * static_cast<float>(i % 70), 0.5f,
                                         -350.0f + 10.0f * static_cast<float>(i / 70)});
        block->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 4});
    }
    std::vector<engine::Rigidbody*> cars;
    for (int i = 0; i < 50; ++i) {
        engine::GameObject* car = engine::GameObject::Create("Car");
        car->transform()->SetPosition({-345.0f + 10.0f * static_cast<float>(i), 0.75f, 0.0f});
        car->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.5f, 4.0f});
        auto* rb = car->AddComponent<engine::Rigidbody>();
        rb->SetDrag(1.0f);
        rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        cars.push_back(rb);
    }
    e.Frame(kStep);
    for (auto _ : state) {
        for (auto* rb : cars) rb->AddForce({0, 0, 5}, engine::ForceMode::Acceleration);
        e.Frame(kStep);
    }
    state.counters["static"] = 5000;
    state.counters["cars"] = 50;
}

// A grid of `count` static boxes over a square that grows with the count, 10 m apart.
void StaticGrid(int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* block = engine::GameObject::Create("Kerb");
        block->transform()->SetPosition(
            {10.0f * static_cast<float>(i % side), 0.5f, 10.0f * static_cast<float>(i / side)});
        block->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 4});
    }
}

// Arg: static colliders. 500 sensor rays, 10 m each, with 50 cars moved by code between rays as
// traffic does: a ray should cost what is near it, not what the city holds.
void BM_PhysicsRaysAmongMovers(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    const int count = static_cast<int>(state.range(0));
    StaticGrid(count);
    std::vector<engine::Transform*> movers;
    for (int i = 0; i < 50; ++i) {
        engine::GameObject* car = engine::GameObject::Create("Car");
        car->transform()->SetPosition({5.0f + 10.0f * static_cast<float>(i), 0.75f, 5.0f});
        car->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.5f, 4.0f});
        car->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        movers.push_back(car->transform());
    }
    e.Frame(kStep);
    engine::RandomStream r(777u);
    std::vector<glm::vec3> origins, dirs;
    for (int i = 0; i < 500; ++i) {
        origins.push_back({r.Range(0.0f, 500.0f), 0.5f, r.Range(0.0f, 40.0f)});
        const glm::vec2 d = r.OnUnitCircle();
        dirs.push_back({d.x, 0.0f, d.y});
    }
    float t = 0.0f;
    for (auto _ : state) {
        int found = 0;
        engine::RaycastHit hit;
        for (std::size_t i = 0; i < origins.size(); ++i) {
            t += 0.001f;
            movers[i % movers.size()]->Translate({0.0f, 0.0f, std::sin(t) * 0.01f}, engine::Space::World);
            found += engine::Physics::Raycast(origins[i], dirs[i], hit, 10.0f);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * 500);
    state.counters["static"] = count;
}

// Arg: static colliders. What a city's load pays to put them into the world, up to the first step.
void BM_PhysicsAddStatics(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto e = std::make_unique<engine::Engine>();
        StaticGrid(count);
        e->Frame(kStep);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["static"] = count;
}

}  // namespace

BENCHMARK(BM_PhysicsStepWithQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepAwake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepAsleep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsQueriesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsRays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsOverlaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsStepCity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsRaysAmongMovers)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsAddStatics)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
