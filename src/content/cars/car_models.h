#pragma once
// The game's twelve cars as templates "Cars/<CarEnum member name>" ("Cars/Peykan"), each with its
// CarModel wired: body, painted shell, wheel followers, detachable parts and the smoke point.
#include <string>

namespace content {

inline constexpr const char* kCarTemplatePrefix = "Cars/";
inline constexpr const char* kCarPartLayerName = "CarPart";
inline constexpr const char* kHoodSmokeTemplate = "HoodSmoke";

// Registers every car template (and the "CarPaint" shader they draw with) and the "HoodSmoke" effect.
void RegisterCarTemplates();
// "Cars/" + name.
std::string CarTemplateName(const char* carName);
// The layer of knocked-off-able body parts, named on first use; parts never touch the player car's
// own motor or body.
int CarPartLayer();

}  // namespace content
