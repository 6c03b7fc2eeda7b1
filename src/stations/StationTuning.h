#pragma once
// Prices and timings of the gas stations and repair garages (assets/Tuning/Stations.json).
#include <optional>

#include <nlohmann/json_fwd.hpp>

struct StationTuning {
    float priceLow = 2.5f;           // coins per litre, first pump
    float priceHigh = 3.5f;          // second pump
    float pumpRate = 1.0f;           // litres per second
    float lowFuelThreshold = 0.2f;   // the station marker shows below this fill
    float screenEdgeBuffer = 30.0f;  // pixels
    float repairDuration = 3.0f;     // seconds the car is held in the bay
    float wornBelow = 0.999f;        // a consumable below this condition is worn

    static std::optional<StationTuning> FromJson(const nlohmann::json& json);
    // The asset, or the built-in values (logged) when it cannot be read.
    static const StationTuning& Get();
};
