#pragma once
// A marker at the screen's edge that points to the nearest gas station, with its distance in metres,
// while the tank is low.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class Fuel;

class GasStationIndicator : public engine::Component {
  public:
    Fuel* carFuel = nullptr;
    engine::Transform* gasStation = nullptr;  // the station pointed at; the nearest of gasStations
    std::vector<engine::Transform*> gasStations;
    engine::RectTransform* indicatorUI = nullptr;
    engine::Text* distanceText = nullptr;
    float lowFuelThreshold = 0.2f;
    glm::vec3 worldOffset{0.0f, 2.0f, 0.0f};
    float screenEdgeBuffer = 30;

    void Start() override;
    void Update() override;

    // Where the marker goes, in screen pixels, for a target seen at viewport point v whose direction
    // from the camera in the camera's own axes is d.
    static glm::vec2 ScreenPosition(glm::vec3 v, glm::vec3 d, glm::vec2 screen, float buffer);
    bool IsShown() const;

  private:
    void SetShown(bool shown);
    engine::Transform* Nearest(glm::vec3 from) const;
};
