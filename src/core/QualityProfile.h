#pragma once
// One tier's graphics and crowd settings, read from a data asset. Fields marked "not applied"
// are kept so that profile files keep their shape; nothing reads them.
#include <optional>

#include <nlohmann/json.hpp>

#include "core/QualityTier.h"

enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };

class QualityProfile {
  public:
    QualityTier tier = QualityTier::Medium;
    int targetFrameRate = 60;
    int vSyncCount = 0;                                                        // not applied
    int masterTextureLimit = 0;                                                // not applied
    int maxLODLevel = -1;                                                      // not applied
    AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;  // not applied
    int antiAliasing = 2;                                                      // not applied
    float shadowDistance = 50;                                                 // not applied
    float renderScale = 1;                                                     // not applied
    int GraphicSystemIndex = 7;  // the engine quality level to select
    float StartFog = 0;          // linear fog distances, metres
    float EndFog = 0;
    float TrafficCrowdness = 1;  // traffic density for the traffic system
    int TrafficMaxCar = 30;
    // Most walkers the pedestrian areas may have out at once; 50 is the walker pool's own size, so a
    // profile that leaves it out caps nothing.
    int PedestrianMaxCount = 50;
    float LOD_Bias = 0.4f;  // not applied

    // Missing fields keep their defaults; wrongly typed ones are logged and keep them too.
    // nullopt only when the JSON is not an object at all.
    static std::optional<QualityProfile> FromJson(const nlohmann::json& json);
};
