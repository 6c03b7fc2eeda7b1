#pragma once
// The player's car rig: the "PlayerCar" root with its controller and tank, and the "Motor" body that
// carries the car's mass and collisions. The visible model is added when a drive starts.
#include <glm/glm.hpp>

#include "platform/object/game_object.h"

namespace content::control {

// Tuning shared by the rig and the checks of it. The speed value is in the catalogue's unit
// (accSpeed 95..160); with the motor's drag k the real top speed is accSpeed / k metres per second.
struct PlayerCarTuning {
    static constexpr float kMotorMass = 10.0f;
    static constexpr float kMotorDrag = 4.1f;
    static constexpr float kRevSpeed = 37.0f;
    static constexpr float kTurnSpeed = 85.0f;
    static constexpr float kMaxSpeedForTurn = 20.0f;
    static constexpr float kTurnSpeedNormal = 70.0f;
    static constexpr float kMaxSpeedForTurnNormal = 20.0f;
    static constexpr glm::vec3 kMotorSize{1.6f, 1.1f, 4.2f};
    static constexpr float kSillHeight = 0.35f;  // radius of the rounded sills, well above a kerb
};

engine::GameObject* BuildPlayerCar(glm::vec3 position, float yawDegrees);

}  // namespace content::control
