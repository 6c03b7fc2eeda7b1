#pragma once
// One car model of the catalogue: what the store sells, what the car controller tunes itself from,
// and the paint and window-tint choices.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/CarEnum.h"
#include "economy/PurchasePrice.h"
#include "platform/render/material_properties.h"

struct BodyColorPreset {
    std::string name;
    engine::Color primary{1, 1, 1, 1};
    engine::Color secondary{0.5f, 0.5f, 0.5f, 1};
    PurchasePrice Price;
};

struct WindowColorPreset {
    std::string name;
    engine::Color color{1, 1, 1, 1};
    PurchasePrice Price;
};

class DataBase_Car {
  public:
    std::string carName;         // internal name; prefixes the colour preset names
    std::string persianName;     // shown to the player, stored already shaped for display
    std::string carModelPrefab;  // name of a registered engine::Templates factory, e.g. "Cars/Peykan"
    CarEnum carEnum = CarEnum::Dyane;
    int sortOrder = 0;
    PurchasePrice Price;
    float accSpeed = 0;  // top speed in good condition, in the car controller's speed unit
    float revSpeed = 0;
    float turnSpeed = 0;
    float maxSpeed = 0;
    float nitroMultiplier = 1.5f;
    float maxNitro = 100;
    float nitroUseRate = 20;
    float minNitroToActivate = 5;
    int crashTriggerLayers = 0;  // layer mask
    float crashProximityRadius = 3;
    float crashJumpForce = 7;
    // Wear per unit of distance, and the share of top speed (or braking) a fully worn part costs.
    float Wire_UseRate_PerMeter = 0.05f;
    float Wire_MaxSpeed_Rate = 0.1f;
    float Tire_UseRate_PerMeter = 0.05f;
    float Tire_MaxSpeed_Rate = 0.1f;
    float Brake_UseRate_PerMeter = 0.05f;
    float Brake_BrakeTime_Rate = 0.1f;
    float Oil_UseRate_PerMeter = 0.05f;
    float Oil_MaxSpeed_Rate = 0.1f;
    std::vector<BodyColorPreset> bodyColorPresets;      // index 0 = factory paint
    std::vector<WindowColorPreset> windowColorPresets;  // index 0 = factory tint
    bool IsFlyingCar = false;

    // Fields that are missing keep their defaults; nullopt (logged) when the record is not an
    // object, has no valid carEnum, or a preset list cannot be read.
    static std::optional<DataBase_Car> FromJson(const nlohmann::json& json, const std::string& owner);
    nlohmann::ordered_json ToJson() const;  // fields in the order above
};
