#include "content/game_content.h"

#include "content/cars/car_lineup_scene.h"
#include "content/cars/car_models.h"
#include "content/city/CityViewScene.h"
#include "content/demo/demo_scene.h"
#include "core/TimeService.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"

namespace content {

void RegisterGameContent() {
    // The loader scene. For now it carries the services that live for the whole run.
    engine::SceneManager::Register(kLoadingScene, [](engine::SceneBuilder& b) {
        b.Step("services", [] {
            engine::GameObject* time = engine::GameObject::Create("TimeService");
            time->AddComponent<TimeService>();
        });
    });
    engine::SceneManager::Register(kDemoScene, BuildDemoScene);
    RegisterCityViewScene();
    RegisterCarTemplates();
    RegisterCarLineupScene();
}

}  // namespace content
