// Car models: building all twelve templates into the scene and tearing them down again (what a
// garage preview or a drive start pays), and making their meshes from scratch (paid once per car).
#include <benchmark/benchmark.h>

#include <vector>

#include "content/cars/car_builder.h"
#include "content/cars/car_models.h"
#include "content/cars/car_spec.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"

namespace {

void BM_InstantiateAndDestroyAllCars(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    engine::Engine e;
    content::RegisterCarTemplates();
    std::vector<std::string> names;
    for (const content::CarSpec& s : content::CarSpecs()) names.push_back(content::CarTemplateName(s.name));
    std::vector<engine::GameObject*> cars;
    for (auto _ : state) {
        cars.clear();
        for (const std::string& n : names) cars.push_back(engine::Templates::Instantiate(n));
        benchmark::DoNotOptimize(cars.data());
        for (engine::GameObject* c : cars) engine::Object::DestroyImmediate(c);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(names.size()));
}
BENCHMARK(BM_InstantiateAndDestroyAllCars)->Unit(benchmark::kMicrosecond);

void BM_BuildAllCarMeshes(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    for (auto _ : state) {
        for (const content::CarSpec& s : content::CarSpecs()) {
            content::CarMeshSet m = content::CarBuilder::BuildMeshes(s);
            benchmark::DoNotOptimize(m.body.mesh.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * content::kCarCount);
}
BENCHMARK(BM_BuildAllCarMeshes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
