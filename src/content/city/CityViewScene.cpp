#include "content/city/CityViewScene.h"

#include <memory>

#include "content/city/city_builder.h"
#include "content/city/traffic_lights.h"
#include "content/quality_profiles.h"
#include "content/scene_kit.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace content {

namespace {

void AddCamera(glm::vec3 position, glm::vec3 target, float fov) {
    AddMainCamera(position, target, fov, 3200.0f, {0.72f, 0.80f, 0.88f, 1.0f});
}

// The whole city under a clear warm afternoon (the sun low in the west, a light haze over the far
// side), seen through the camera that placeCamera sets up once the layout is known.
// From above, the haze lies over the far side; at street level it closes in as in a drive at the
// highest tier, so the streets end in the haze and the haze in the sky.
template <class PlaceCamera>
void RegisterView(const char* name, bool street, PlaceCamera placeCamera, bool lights = false) {
    engine::SceneManager::Register(name, [street, placeCamera, lights](engine::SceneBuilder& b) {
        b.Step("light", [street] {
            float fogStart = 250.0f, fogEnd = 2900.0f;
            if (street) {
                const auto profiles = LoadQualityProfiles();
                const std::size_t high = static_cast<std::size_t>(QualityTier::High);
                if (high < profiles.size() && profiles[high]) {
                    fogStart = profiles[high]->StartFog;
                    fogEnd = profiles[high]->EndFog;
                }
            }
            AddSceneLighting({.fog = true,
                              .fogColor = {0.84f, 0.82f, 0.78f, 1.0f},
                              .fogStartDistance = fogStart,
                              .fogEndDistance = fogEnd,
                              .ambientLight = {0.46f, 0.42f, 0.42f},
                              .sunDirection = {0.78f, -0.5f, 0.28f},
                              .sunColor = {1.0f, 0.86f, 0.64f}});
        });
        auto root = std::make_shared<engine::GameObject*>(nullptr);
        AddCityBuildSteps(b, CityOptions{}, root.get());
        if (lights) b.Step("lights", [root] { BuildTrafficLights(*root, TrafficLightsTuning::Load()); });
        b.Step("camera", [root, placeCamera] { placeCamera(CityLayoutOf(*root)); });
    });
}

}  // namespace

void RegisterCityViewScene() {
    RegisterView(kCityViewScene, false, [](const CityLayout* L) {
        const glm::vec2 size = L ? L->size : glm::vec2(400.0f);
        AddCamera({size.x * 0.12f, 125.0f, -size.y * 0.08f}, {size.x * 0.55f, 0.0f, size.y * 0.58f}, 55.0f);
    });
    RegisterView(kCityStreetScene, true, [](const CityLayout* L) {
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
    RegisterView(kCityShopsScene, true, [](const CityLayout* L) {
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
    RegisterView(
        kCityLightsScene, true,
        [](const CityLayout* L) {
            if (!L || L->boulevardsEastWest.empty() || L->blocksX < 3) {
                AddCamera({20.0f, 3.0f, 20.0f}, {200.0f, 3.0f, 200.0f}, 60.0f);
                return;
            }
            // On the boulevard's eastbound carriageway before its crossing with the third street line,
            // looking at the stop line, the pole on the kerb and the intersection beyond.
            const CityStreet& st = L->EastWest(L->boulevardsEastWest.front());
            const float lane = st.centre - st.medianWidth * 0.5f - L->laneWidth;
            const float x = L->NorthSouth(2).centre - L->NorthSouth(2).width * 0.5f - 22.0f;
            AddCamera({x, 2.0f, lane}, {x + 30.0f, 2.2f, lane - 3.0f}, 58.0f);
        },
        true);
}

}  // namespace content
