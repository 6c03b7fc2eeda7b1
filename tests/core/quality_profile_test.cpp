/*
 * Checks how a graphics quality profile is built from JSON. The tests pass documents straight to
 * FromJson, with no asset folder or shared state between them, and compare the fields of the
 * result. A bad or absent field leaves its default in place and the profile is still returned; a
 * document that is not an object gives no profile.
 */
#include <gtest/gtest.h>

#include "core/QualityProfile.h"
#include "platform/log.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

TEST(QualityProfile, EmptyObjectGivesTheDefaults) {
    // The log must stay empty at the end: leaving a field out is normal and not worth a message.
    LogCapture log;
    auto p = QualityProfile::FromJson(nlohmann::json::object());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tier, QualityTier::Medium);
    EXPECT_EQ(p->targetFrameRate, 60);
    EXPECT_EQ(p->vSyncCount, 0);
    EXPECT_EQ(p->masterTextureLimit, 0);
    EXPECT_EQ(p->maxLODLevel, -1);
    EXPECT_EQ(p->anisotropicFiltering, AnisotropicFiltering::Enable);
    EXPECT_EQ(p->antiAliasing, 2);
    EXPECT_EQ(p->shadowDistance, 50.f);
    EXPECT_EQ(p->renderScale, 1.f);
    EXPECT_EQ(p->GraphicSystemIndex, 7);
    EXPECT_EQ(p->StartFog, 0.f);
    EXPECT_EQ(p->EndFog, 0.f);
    EXPECT_EQ(p->TrafficCrowdness, 1.f);
    EXPECT_EQ(p->TrafficMaxCar, 30);
    EXPECT_EQ(p->PedestrianMaxCount, 50);
    EXPECT_EQ(p->LOD_Bias, 0.4f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(QualityProfile, ReadsEveryField) {
    // Each value here differs from the default checked above, so a field that was skipped while
    // reading would fail its comparison.
    auto p = QualityProfile::FromJson(nlohmann::json::parse(R"({
        "tier": "Low", "targetFrameRate": 30, "vSyncCount": 1, "masterTextureLimit": 2, "maxLODLevel": 1,
        "anisotropicFiltering": "Disable", "antiAliasing": 0, "shadowDistance": 20.5, "renderScale": 0.75,
        "GraphicSystemIndex": 2, "StartFog": 40, "EndFog": 120.5, "TrafficCrowdness": 0.5,
        "TrafficMaxCar": 12, "PedestrianMaxCount": 0, "LOD_Bias": 1.5
    })"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tier, QualityTier::Low);
    EXPECT_EQ(p->targetFrameRate, 30);
    EXPECT_EQ(p->vSyncCount, 1);
    EXPECT_EQ(p->masterTextureLimit, 2);
    EXPECT_EQ(p->maxLODLevel, 1);
    EXPECT_EQ(p->anisotropicFiltering, AnisotropicFiltering::Disable);
    EXPECT_EQ(p->antiAliasing, 0);
    // Fractions such as 20.5 and 0.75 are exact in binary, so plain equality is enough for these
    // floats.
    EXPECT_EQ(p->shadowDistance, 20.5f);
    EXPECT_EQ(p->renderScale, 0.75f);
    EXPECT_EQ(p->GraphicSystemIndex, 2);
    EXPECT_EQ(p->StartFog, 40.f);
    EXPECT_EQ(p->EndFog, 120.5f);
    EXPECT_EQ(p->TrafficCrowdness, 0.5f);
    EXPECT_EQ(p->TrafficMaxCar, 12);
    EXPECT_EQ(p->PedestrianMaxCount, 0) << "no walkers is a budget too";
    EXPECT_EQ(p->LOD_Bias, 1.5f);

    // Both enums may also be given as numbers: 2 selects High for the tier and ForceEnable for the
    // filtering.
    auto byNumber =
        QualityProfile::FromJson(nlohmann::json::parse(R"({"tier": 2, "anisotropicFiltering": 2})"));
    EXPECT_EQ(byNumber->tier, QualityTier::High);
    EXPECT_EQ(byNumber->anisotropicFiltering, AnisotropicFiltering::ForceEnable);
}

TEST(QualityProfile, BadFieldsAreLoggedAndKeepTheirDefaults) {
    LogCapture log;
    // Seven known fields are wrong in type, name or range. An explicit null counts as bad and not
    // as absent, and 1.5 is refused for an integer field instead of being rounded.
    auto p = QualityProfile::FromJson(nlohmann::json::parse(R"({
        "tier": "Ultra", "targetFrameRate": "60", "TrafficMaxCar": -5, "TrafficCrowdness": -1,
        "PedestrianMaxCount": -3,
        "EndFog": null, "GraphicSystemIndex": 1.5, "Shadows": true
    })"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tier, QualityTier::Medium);
    EXPECT_EQ(p->targetFrameRate, 60);
    EXPECT_EQ(p->TrafficMaxCar, 30);
    EXPECT_EQ(p->TrafficCrowdness, 1.f);
    EXPECT_EQ(p->PedestrianMaxCount, 50);
    EXPECT_EQ(p->EndFog, 0.f);
    EXPECT_EQ(p->GraphicSystemIndex, 7);
    // One error per bad known field; the unknown "Shadows" is logged but adds nothing to this
    // count.
    EXPECT_EQ(log.Count(LogLevel::Error), 7u);
    EXPECT_TRUE(log.Contains("[QualityProfile] unknown field \"Shadows\" ignored"));

    // A bare string has no fields to fall back on, so the whole document is refused.
    EXPECT_FALSE(QualityProfile::FromJson(nlohmann::json::parse("\"High\"")));
}

}  // namespace
