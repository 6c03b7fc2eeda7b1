#include "content/traffic/traffic_view_scene.h"

#include <algorithm>
#include <memory>

#include "content/city/LaneNetwork.h"
#include "content/city/city_builder.h"
#include "content/city/lane_paths.h"
#include "content/city/traffic_lights.h"
#include "content/scene_kit.h"
#include "content/traffic/traffic_cars.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "traffic/TrafficSystem.h"

namespace content {

namespace {

struct View {
    glm::vec3 position, target;
};

template <class PlaceCamera>
void RegisterView(const char* name, PlaceCamera place) {
    engine::SceneManager::Register(name, [place](engine::SceneBuilder& b) {
        b.Step("light", [] { AddSceneLighting(CityAfternoonLighting()); });
        auto city = std::make_shared<engine::GameObject*>(nullptr);
        AddCityBuildSteps(b, CityOptions{}, city.get());
        b.Step("lanes", [city] {
            if (const CityLayout* plan = *city ? CityLayoutOf(*city) : nullptr)
                BuildLanePaths(LoadOrBuildLaneNetwork(*plan), (*city)->transform());
        });
        b.Step("lights", [city] { BuildDriveTrafficLights(*city); });
        auto traffic = std::make_shared<engine::GameObject*>(nullptr);
        b.Step("traffic", [traffic] { *traffic = BuildTrafficSystem(); });
        b.Step("camera", [city, traffic, place] {
            const CityLayout* plan = *city ? CityLayoutOf(*city) : nullptr;
            if (!plan) return;
            const View v = place(*plan);
            engine::Camera* cam =
                AddMainCamera(v.position, v.target, 55.0f, 1200.0f, {0.72f, 0.80f, 0.88f, 1.0f});
            // The traffic fills the streets round this view as it would round the player's.
            // A busy afternoon: the drive's budget is the quality tier's, here it is fixed.
            if (TrafficSystem* ts = *traffic ? (*traffic)->GetComponent<TrafficSystem>() : nullptr) {
                ts->player = cam->gameObject();
                ts->maxCars = 60;
                ts->crowdedness = 1.0f;
            }
        });
    });
}

}  // namespace

void RegisterTrafficViewScenes() {
    // Over the westbound carriageway of the boulevard, east of a signalled crossing, looking west at
    // the stop line where the cars queue.
    RegisterView(kTrafficLightsScene, [](const CityLayout& L) {
        const int boulevard = L.boulevardsEastWest.empty() ? 0 : L.boulevardsEastWest.front();
        const CityStreet& ew = L.EastWest(boulevard);
        const CityStreet& ns = L.NorthSouth(std::min(2, L.blocksX));
        const float lane = ew.centre + ew.medianWidth * 0.5f + 2.5f;
        const float stop = ns.centre + ns.width * 0.5f + 6.0f;
        return View{{stop + 24.0f, 8.0f, lane + 3.0f}, {stop - 2.0f, 0.0f, lane - 1.0f}};
    });
    // Down on a crossing of two ordinary streets, where cars turn.
    RegisterView(kTrafficTurnScene, [](const CityLayout& L) {
        const glm::vec2 c{L.NorthSouth(std::min(2, L.blocksX)).centre,
                          L.EastWest(std::min(5, L.blocksZ)).centre};
        return View{{c.x + 22.0f, 26.0f, c.y - 24.0f}, {c.x, 0.0f, c.y}};
    });
    // Down on the square's ring.
    RegisterView(kTrafficRoundaboutScene, [](const CityLayout& L) {
        const CityBlock* sq = L.SquareBlock();
        const glm::vec2 c = sq ? sq->rect.Centre() : glm::vec2(L.size * 0.5f);
        return View{{c.x + 30.0f, 34.0f, c.y - 34.0f}, {c.x, 0.0f, c.y}};
    });
}

}  // namespace content
