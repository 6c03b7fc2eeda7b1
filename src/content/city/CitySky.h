#pragma once
// The sky over the city: the haze's colour at the horizon rising to a clear blue overhead, and the
// Alborz range as a far silhouette along the northern horizon. Drawn behind everything by the
// cameras that clear to the sky, so the mountains stay in view however short the drive's draw
// distance and however thick the haze: their own haze, not the fog's, fades their feet.
#include <memory>

#include "platform/object/component.h"
#include "platform/render/material.h"

namespace content {

inline constexpr const char* kCitySkyShader = "City/Sky";

// The sky's material, made (and its shader registered) on first use.
std::shared_ptr<engine::Material> CitySkyMaterial();

// The bearing (radians from north, east positive) and height over the horizon (tangent of the
// angle) of the crest of the range in front, and of the one behind it; 0 where there are no
// mountains. The shader draws the same ridges.
float NearRidgeHeight(float bearing);
float FarRidgeHeight(float bearing);

// Makes its material the scene's sky when it wakes, and takes it down with it.
class CitySky : public engine::ClonableComponent<CitySky> {
  public:
    std::shared_ptr<engine::Material> material;
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace content
