/*
 * Builds a QualityProfile from a JSON object by reading each field by name into an object that
 * already holds the defaults, so whatever cannot be read leaves its default standing.
 */
#include "core/QualityProfile.h"

#include "platform/assets/json_fields.h"

std::optional<QualityProfile> QualityProfile::FromJson(const nlohmann::json& json) {
    engine::JsonFields f(json, "QualityProfile");
    if (!f.IsObject()) return std::nullopt;
    QualityProfile p;
    // Tier names are matched to the enum through this table; a new tier needs a row here as well
    // as in the enum.
    f.Enum("tier", p.tier,
           {{"Low", QualityTier::Low}, {"Medium", QualityTier::Medium}, {"High", QualityTier::High}});
    // -1 asks the platform for its own default rate.
    f.Int("targetFrameRate", p.targetFrameRate, -1);
    f.Int("vSyncCount", p.vSyncCount);
    f.Int("masterTextureLimit", p.masterTextureLimit);
    f.Int("maxLODLevel", p.maxLODLevel);
    f.Enum("anisotropicFiltering", p.anisotropicFiltering,
           {{"Disable", AnisotropicFiltering::Disable},
            {"Enable", AnisotropicFiltering::Enable},
            {"ForceEnable", AnisotropicFiltering::ForceEnable}});
    f.Int("antiAliasing", p.antiAliasing);
    f.Float("shadowDistance", p.shadowDistance);
    f.Float("renderScale", p.renderScale);
    f.Int("GraphicSystemIndex", p.GraphicSystemIndex, 0);
    f.Float("StartFog", p.StartFog, 0);
    f.Float("EndFog", p.EndFog, 0);
    // A negative crowd, car or walker count would reach the pools as a size.
    f.Float("TrafficCrowdness", p.TrafficCrowdness, 0);
    f.Int("TrafficMaxCar", p.TrafficMaxCar, 0);
    f.Int("PedestrianMaxCount", p.PedestrianMaxCount, 0);
    f.Float("LOD_Bias", p.LOD_Bias);
    // Runs after every field has been asked for, so a field added to the class must be read above
    // this line.
    f.WarnUnknownFields();
    return p;
}
