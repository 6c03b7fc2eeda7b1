#pragma once
// The game's twelve cars as templates "Cars/<CarEnum member name>" ("Cars/Peykan").
#include <string>

namespace content {

inline constexpr const char* kCarTemplatePrefix = "Cars/";

// Registers every car template (and the "CarPaint" shader they draw with).
void RegisterCarTemplates();
// "Cars/" + name.
std::string CarTemplateName(const char* carName);

}  // namespace content
