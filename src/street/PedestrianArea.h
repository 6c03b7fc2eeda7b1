#pragma once
// A stretch of pavement that fills with walkers while the viewer is near it. The object's position is
// the rectangle's minimum corner; walkers are scattered and stroll inside the rectangle, and flee only
// inside the outline polygon on the same object.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class Transform;
}
class PedestrianPawn;
class PolygonVisualizer;

class PedestrianArea : public engine::ClonableComponent<PedestrianArea> {
  public:
    PolygonVisualizer* polygonVisualizer = nullptr;
    glm::vec3 areaSize{10.0f, 0.0f, 10.0f};
    int minPop = 0, maxPop = 0;  // the count is drawn from [minPop, maxPop)
    int population = 10;
    float activationDistance = 30.0f;
    std::vector<PedestrianPawn*> activePawns;
    bool isActive = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Puts a polygon with the rectangle's corners on the object, replacing any points it had.
    void addVisualiser();
    void Activate();
    void Deactivate();

    glm::vec3 Centre() const;
    // A uniformly random point of the rectangle at the area's height.
    glm::vec3 RandomPoint() const;
    // Whether the point lies in the outline (seen from above, its triangles fanned from the first point).
    bool IsInsidePolygon(glm::vec3 point) const;

    // What the areas measure their distance to: the current camera unit, else the player's car.
    static engine::Transform* Viewer();

  private:
    void FindOrAddPolygon();
};
