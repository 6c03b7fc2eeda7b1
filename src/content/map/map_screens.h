#pragma once
// What the player sees of the map while driving: the round minimap in the drive's top-right corner
// (turning with the car, with its markers and the route ahead), the map button, and the full-map
// screen on its own canvas (zoom by double tap, drag while zoomed, close button).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "content/map/map_picture.h"
#include "platform/object/component.h"
#include "platform/object/object.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
class UiPolyline;
}  // namespace engine
class MapController;
class Passenger;
class MinimapTarget;
class MinimapTargetTracker;

namespace content::map {

// Object names the input scripts and tests reach the map by.
inline constexpr const char* kMapCanvasName = "MapCanvas";
inline constexpr const char* kMapButtonPath = "GameplayCanvas/MapButton";
inline constexpr const char* kMapCloseButtonPath = "MapCanvas/MapScreen/CloseButton";
inline constexpr const char* kMiniMapPath = "GameplayCanvas/MiniMap";

// Draws the route guide's line from the car's place on the route onwards, in the picture's space
// (picture-local coordinates from its lower-left corner, as the map controller gives them).
class RouteLine final : public engine::Component {
  public:
    engine::Ref<engine::UiPolyline> line;
    // Moves of the line's first point (the car's place) smaller than this keep the old line.
    float redrawStep = 1.0f;

    void Update() override;
    void Reserve(std::size_t count) { points_.reserve(count); }

  private:
    std::uint64_t version_ = ~std::uint64_t{0};
    int progress_ = -1;
    glm::vec2 start_{0.0f};
    std::vector<glm::vec2> points_;  // reused: the line moves with the car every few frames
};

// Re-points a few pooled minimap targets every second at the waiting passengers nearest the car.
class NearestFareTargets final : public engine::Component {
  public:
    engine::Transform* car = nullptr;
    std::vector<engine::Ref<MinimapTarget>> pool;
    float interval = 1.0f;

    void Update() override;

  private:
    void Repoint();
    float untilNext_ = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> followed_;
    std::vector<Passenger*> idle_;  // what each pooled target follows
};

struct MapScreens {
    MapController* controller = nullptr;
    MinimapTargetTracker* tracker = nullptr;
    engine::GameObject* miniMap = nullptr;
    engine::RectTransform* miniMapPicture = nullptr;
    engine::UiPolyline* miniMapRoute = nullptr;
    engine::GameObject* fullMap = nullptr;  // the screen shown while the map is open
    engine::UiPolyline* fullMapRoute = nullptr;
    MapPicture picture;
};

// Builds the map for the drive: the minimap and the map button on `gameplayCanvas`, the full map on
// its own canvas, the controller and the tracker following `car`, the garage as a minimap target.
MapScreens BuildMapScreens(const CityLayout& plan, glm::vec3 cityOrigin, engine::GameObject* gameplayCanvas,
                           engine::Transform* car, engine::Transform* garage);

}  // namespace content::map
