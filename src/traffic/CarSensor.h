#pragma once
// What stands in front of a computer car: the player's car inside the trigger volume ahead of it,
// and whatever the forward probe finds (the player's car, another computer car, a red crossing's
// barrier). The probe runs on every 31st frame into one buffer shared by all sensors.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

class CarSensor : public engine::ClonableComponent<CarSensor> {
  public:
    static constexpr const char* kNpcCarTag = "NpcCar";
    static constexpr const char* kCrossRoadBlockTag = "CrossRoadBlock";
    static constexpr int kProbeEvery = 31;  // frames

    std::uint32_t rayMask = engine::Physics::kAllLayers;
    float probeDistance = 5.0f;

    bool IsBlock() const;
    // Probes along a direction from the sensor (lane changes); no bounds exception for crossings.
    bool IsBlock(glm::vec3 direction) const;
    bool IsPlayerBlocking() const { return isPlayer; }
    void Switch(bool active);

    // The first probe of a fresh activation runs at once instead of up to 30 frames later, and
    // cars started together do not all probe in the same frame.
    void ResetCounter(int counter) { this->counter = counter; }

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // State (read by the car and by tests).
    // Weak references: a collider destroyed while listed reads as gone.
    std::vector<engine::Ref<engine::Collider>> _hits;      // player car bodies inside the trigger
    std::vector<engine::Ref<engine::Collider>> _hitsList;  // blockers found by the probe
    bool _isActive = true;
    bool isPlayer = false;
    bool IsCrossroad = false;
    int counter = 0;

    // Runs the probe now (what Update does on its 31st frame).
    void Probe();

    CarSensor() {
        _hits.reserve(8);
        _hitsList.reserve(8);
    }

  private:
    static bool IsBlockerTag(const engine::Collider& c);
    static inline std::array<engine::RaycastHit, 1> _rayCache{};
};
