#pragma once
// Scenes for looking at the city: "CityView" from above the south-west corner towards the square
// and the mountains, "CityStreet" at eye level down the boulevard, "CityShops" close by a row of
// shop fronts in a side street.
namespace content {

inline constexpr const char* kCityViewScene = "CityView";
inline constexpr const char* kCityStreetScene = "CityStreet";
inline constexpr const char* kCityShopsScene = "CityShops";
// On the boulevard before a signalled intersection.
inline constexpr const char* kCityLightsScene = "CityLights";

void RegisterCityViewScene();

}  // namespace content
