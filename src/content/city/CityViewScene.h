#pragma once
// Scenes for looking at the city: "CityView" from above the south-west corner towards the square
// and the mountains, "CityStreet" at eye level down the boulevard.
namespace content {

inline constexpr const char* kCityViewScene = "CityView";
inline constexpr const char* kCityStreetScene = "CityStreet";

void RegisterCityViewScene();

}  // namespace content
