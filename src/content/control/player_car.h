#pragma once
// The player's car rig: the "PlayerCar" root with its controller and tank, and the "Motor" body that
// carries the car's mass and collisions. The visible model is added when a drive starts.
#include <optional>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/object/game_object.h"

namespace content::control {

// The rig's tuning, asset "Tuning/PlayerCar". The speed value is in the catalogue's unit
// (accSpeed 95..160); with the motor's drag k the real top speed is accSpeed / k metres per second.
// The member values are only the fallback for an asset that cannot be read, so the car still drives.
struct PlayerCarTuning {
    static constexpr const char* kAssetPath = "Tuning/PlayerCar";

    float motorMass = 10.0f;
    float motorDrag = 4.1f;
    float revSpeed = 37.0f;
    float turnSpeed = 85.0f;
    float maxSpeedForTurn = 20.0f;
    float turnSpeedNormal = 70.0f;
    float maxSpeedForTurnNormal = 20.0f;
    glm::vec3 motorSize{1.6f, 1.1f, 4.2f};
    float sillHeight = 0.35f;         // radius of the rounded sills, well above a kerb
    float wheelRotateRatio = 180.0f;  // degrees of spin per metre for a wheel of about 0.32 m
    // The tank: litres it holds, seconds at full throttle that empty it, litres a drive starts with.
    float maxFuel = 100.0f;
    float timeToUse = 300.0f;
    float startingFuel = 10.0f;

    // The shipped tuning, or the fallback (logged) when the asset cannot be read.
    static PlayerCarTuning Get();
    // Every number must be positive (the sills must also fit under the body); one bad field
    // refuses the asset.
    static std::optional<PlayerCarTuning> FromJson(const nlohmann::json& json);
};

engine::GameObject* BuildPlayerCar(glm::vec3 position, float yawDegrees);

}  // namespace content::control
