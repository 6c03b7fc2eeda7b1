// Per-frame cost of the camera-facing figures (the city's walkers and passengers) and of the follow
// camera's step with its occlusion ray through a block of buildings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cameras/CamDirector.h"
#include "cameras/CamSys.h"
#include "cameras/CamUnit.h"
#include "core/GameCore.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "worldtools/Billboard.h"

namespace {

using engine::GameObject;

// A running drive with a current camera at the origin.
CamUnit* StartDrive(engine::Engine& e) {
    CamDirector::Reset();
    auto* core = GameObject::Create("GameCore")->AddComponent<GameCore>();
    e.Frame(1.0f / 60.0f);
    core->StartGame();
    for (int i = 0; i < 10; ++i) e.Frame(1.0f / 60.0f);
    GameObject* cam = GameObject::Create("Cam");
    cam->AddComponent<engine::Camera>();
    auto* unit = cam->AddComponent<CamUnit>();
    CamDirector::ActivateCamera(unit);
    return unit;
}

// N walkers within 10 m of the camera, each a mirrored billboard; they turn now and then.
void BM_BillboardFrame(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    StartDrive(e);
    engine::Random::InitState(7);
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::Transform*> walkers;
    for (int i = 0; i < n; ++i) {
        GameObject* owner = GameObject::Create("Walker");
        owner->transform()->SetPosition(
            {engine::Random::Range(-6.0f, 6.0f), 0, engine::Random::Range(1.0f, 7.0f)});
        GameObject* figure = GameObject::Create("Figure", owner->transform());
        GameObject::Create("Sprite", figure->transform());
        figure->SetActive(false);
        figure->AddComponent<Billboard>()->UseChild = true;
        figure->SetActive(true);
        walkers.push_back(owner->transform());
    }
    e.Frame(1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0)
            for (engine::Transform* w : walkers) w->Rotate({0, 180, 0});
        e.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * n);
    CamDirector::Reset();
}
BENCHMARK(BM_BillboardFrame)->Arg(0)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// One follow camera trailing a car round a 20 x 20 grid of buildings (one physics step per frame).
void BM_FollowCameraStep(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    StartDrive(e);
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z) {
            GameObject* b = GameObject::Create("Building");
            b->transform()->SetPosition({x * 30.0f, 8, z * 30.0f});
            b->AddComponent<engine::BoxCollider>()->SetSize({20, 16, 20});
        }
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({15, 0, 15});
    GameObject* camGo = GameObject::Create("Follow");
    auto* cam = camGo->AddComponent<engine::Camera>();
    auto* unit = camGo->AddComponent<CamUnit>();
    auto* sys = camGo->AddComponent<CamSys>();
    sys->_cam = camGo->transform();
    sys->_car = car->transform();
    sys->_camera = cam;
    sys->unit = unit;
    sys->_distance = 6.5f;
    sys->_offset = {0, 2.7f, 0};
    sys->_followSpeed = 6;
    sys->MinZ = 1.5f;
    CamDirector::ActivateCamera(unit);
    e.Frame(0.02f);
    float t = 0;
    for (auto _ : state) {
        // Round the block, so the ray keeps meeting building corners.
        t += 0.02f;
        car->transform()->SetPosition({15 + 14 * std::cos(t * 0.5f), 0, 15 + 14 * std::sin(t * 0.5f)});
        car->transform()->SetEulerAngles({0, -t * 0.5f * 57.29578f, 0});
        e.Frame(0.02f);
    }
    CamDirector::Reset();
}
BENCHMARK(BM_FollowCameraStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
