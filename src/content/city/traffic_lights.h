#pragma once
// The city's signalled intersections, built from its plan: where the boulevard meets the inner
// cross streets, an intersection controller alternates the boulevard's approaches (way A) with the
// cross street's (way B), each approach with a stop-line signal, its barrier and a light pole on the
// kerb; two crossings north of the square run a three-phase crossroad over barriers instead.
//
// Barriers are on the layer "CrossRoadBlock", which collides with nothing: the cars' probes (rays)
// still find them, but no body, the player's car included, is ever stopped by one.
#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
}

namespace content {

struct TrafficLightsTuning {
    float durationA = 12.0f;  // the boulevard's green
    float durationB = 8.0f;   // the cross street's green
    bool startWithWayA = true;
    float green = 9.0f, yellow = 3.0f, red = 9.0f;  // crossroad phases

    // Bad or missing fields are logged and keep their defaults.
    static TrafficLightsTuning FromJson(const nlohmann::json& json);
    // assets/Tuning/TrafficLights.json; the defaults (logged) without it.
    static TrafficLightsTuning Load();
};

inline constexpr const char* kTrafficLightsName = "Traffic lights";

// Builds under the city's root; null (logged) for anything but a built city.
engine::GameObject* BuildTrafficLights(engine::GameObject* city, const TrafficLightsTuning& tuning);
// The same for a drive's scene, after its car and camera: the drive's red-light record starts empty
// (one drive per load of the scene) and the follow camera looks through the barriers.
engine::GameObject* BuildDriveTrafficLights(engine::GameObject* city);
// Intersections with lights in the last city that was given them.
int LitIntersectionCount();

}  // namespace content
