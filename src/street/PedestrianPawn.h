#pragma once
// An invisible walker that borrows a figure for its looks. It strolls between random spots of its
// area and runs from the player's moving car, never stepping out of the area's outline.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/physics/layer_mask.h"

namespace engine {
class AudioSource;
class Collider;
class Transform;
}  // namespace engine
class NpcPawn;
class PedestrianArea;

class PedestrianPawn : public engine::ClonableComponent<PedestrianPawn> {
  public:
    // How many directions a flight step tries, straight away from the car first.
    static constexpr int kFlightDirections = 7;

    PedestrianArea* area = nullptr;
    glm::vec3 targetPosition{0.0f};
    float speed = 2.0f;
    float runAwaySpeed = 2.0f;  // a flight step covers twice this per second
    float turnSpeed = 2.0f;     // not read
    bool isAvoiding = false;
    engine::LayerMask avoidLayer;
    engine::LayerMask carLayer;
    float runAwayDistance = 5.0f;
    float waitForCursedDialogue = 10.0f;
    NpcPawn* avatar = nullptr;
    engine::Transform* car = nullptr;
    float lastCursed = -1.0f;
    engine::AudioSource* _as = nullptr;

    void FixedUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Borrows a figure and puts it on the walker.
    void Active();
    // Gives the figure back and hides the walker.
    void Deactive();
    void Initialize(PedestrianArea* owner);

    void Stroll(float dt);
    void LookForCars(float dt);
    // One step away from the car inside the outline; a safe target instead when every way is out.
    void RunAwayFromCar(engine::Transform* from, float dt);
    // A random target that no obstacle stands in front of; the area's corner after 100 blocked tries.
    void SelectSafeTarget();

  private:
    float SpeedRatio() const;
    void Face(glm::vec3 direction);
    void SetWalk(bool on);
    void SetRun(bool on);

    std::vector<engine::Collider*> overlap_;  // reused by every car search
};
