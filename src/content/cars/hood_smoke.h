#pragma once
// "HoodSmoke": the grey smoke that rises from a badly damaged car's bonnet.
namespace content {

void RegisterHoodSmokeTemplate();

}  // namespace content
