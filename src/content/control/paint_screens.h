#pragma once
// What the customisation screens leave on the cars, for the run report.
#include <nlohmann/json.hpp>

namespace content::control {

// "preview" (the garage stage's car) and "drive" (the drive's car): the car id and the primary,
// secondary and glass colours its body renderer draws with, as [r, g, b, a]; null where there is no
// such car or it has no body renderer.
nlohmann::json PaintReport();

}  // namespace content::control
