#include "content/city/CityViewScene.h"

#include <memory>

#include "content/city/city_builder.h"
#include "content/quality_profiles.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace content {

namespace {

// From above, the haze lies over the far side; at street level it closes in as in a drive at the
// highest tier, so the streets end in the haze and the haze in the sky.
void AddLight(engine::SceneBuilder& b, bool street) {
    b.Step("light", [street] {
        // A clear warm afternoon: the sun low in the west.
        engine::Lighting& l =
            engine::GameObject::Create("Lighting")->AddComponent<engine::SceneLighting>()->lighting;
        l.sunDirection = {0.78f, -0.5f, 0.28f};
        l.sunColor = {1.0f, 0.86f, 0.64f};
        l.ambientLight = {0.46f, 0.42f, 0.42f};
        l.fog = true;
        l.fogColor = {0.84f, 0.82f, 0.78f, 1.0f};
        l.fogStartDistance = 250.0f;
        l.fogEndDistance = 2900.0f;
        if (!street) return;
        const auto profiles = LoadQualityProfiles();
        const std::size_t high = static_cast<std::size_t>(QualityTier::High);
        if (high < profiles.size() && profiles[high]) {
            l.fogStartDistance = profiles[high]->StartFog;
            l.fogEndDistance = profiles[high]->EndFog;
        }
    });
}

engine::Camera* AddCamera(glm::vec3 position, glm::vec3 target, float fov) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    go->transform()->LookAt(target);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->fieldOfView = fov;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 3200.0f;
    cam->backgroundColor = {0.72f, 0.80f, 0.88f, 1.0f};
    return cam;
}

}  // namespace

void RegisterCityViewScene() {
    engine::SceneManager::Register(kCityViewScene, [](engine::SceneBuilder& b) {
        AddLight(b, false);
        auto root = std::make_shared<engine::GameObject*>(nullptr);
        AddCityBuildSteps(b, CityOptions{}, root.get());
        b.Step("camera", [root] {
            const CityLayout* L = CityLayoutOf(*root);
            const glm::vec2 size = L ? L->size : glm::vec2(400.0f);
            AddCamera({size.x * 0.12f, 125.0f, -size.y * 0.08f}, {size.x * 0.55f, 0.0f, size.y * 0.58f},
                      55.0f);
        });
    });
    engine::SceneManager::Register(kCityStreetScene, [](engine::SceneBuilder& b) {
        AddLight(b, true);
        auto root = std::make_shared<engine::GameObject*>(nullptr);
        AddCityBuildSteps(b, CityOptions{}, root.get());
        b.Step("camera", [root] {
            const CityLayout* L = CityLayoutOf(*root);
            if (!L || L->boulevardsEastWest.empty()) {
                AddCamera({20.0f, 3.0f, 20.0f}, {200.0f, 3.0f, 200.0f}, 60.0f);
                return;
            }
            // On the boulevard's eastbound carriageway, two blocks from the square, looking east.
            const CityStreet& st = L->EastWest(L->boulevardsEastWest.front());
            const float lane = st.centre - st.medianWidth * 0.5f - L->laneWidth * 1.5f;
            const float x = L->square ? L->NorthSouth(std::max(0, L->square->x - 1)).centre + 18.0f : 60.0f;
            AddCamera({x, 2.2f, lane}, {x + 60.0f, 4.5f, st.centre + 4.0f}, 62.0f);
        });
    });
    engine::SceneManager::Register(kCityShopsScene, [](engine::SceneBuilder& b) {
        AddLight(b, true);
        auto root = std::make_shared<engine::GameObject*>(nullptr);
        AddCityBuildSteps(b, CityOptions{}, root.get());
        b.Step("camera", [root] {
            const CityLayout* L = CityLayoutOf(*root);
            if (!L || L->blocksX < 3 || L->blocksZ < 2) {
                AddCamera({20.0f, 1.7f, 20.0f}, {40.0f, 3.0f, 40.0f}, 60.0f);
                return;
            }
            // In a side street just north of a crossing, looking up it at the shops on its east side.
            const CityStreet& st = L->NorthSouth(2);
            const float z = L->EastWest(1).centre + L->EastWest(1).width * 0.5f + 16.0f;
            const float shops = st.centre + st.width * 0.5f + L->pavementWidth;
            AddCamera({st.centre - 1.5f, 1.7f, z}, {shops, 3.3f, z + 9.0f}, 50.0f);
        });
    });
}

}  // namespace content
