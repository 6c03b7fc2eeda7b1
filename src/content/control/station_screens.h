#pragma once
// The gas station's pump page (its own canvas over the drive) and the low-fuel marker on the drive's
// canvas, wired to every station of the city.
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}
class GasStationIndicator;
class UI_GasStationPage;

namespace content::control {

inline constexpr const char* kGasStationCanvasName = "GasStationCanvas";

struct StationScreens {
    UI_GasStationPage* page = nullptr;
    GasStationIndicator* indicator = nullptr;
};
// `car` is the player's car root (its tank); `gameplayCanvas` takes the marker. Any may be null.
StationScreens BuildStationScreens(engine::GameObject* city, engine::GameObject* car,
                                   engine::GameObject* gameplayCanvas);

// Where a test or a staged screenshot asks the car to stand (input script "place"), at the station
// nearest the car: "gas_station" (the street at its entry driveway, facing in), "gas_pump" (the lane
// beside the pumps, in the pump trigger), "repair_garage" (the street at the garage's driveway, facing
// in), "repair_bay" (just short of the bay, facing in). False, and nothing logged, for other words;
// false, logged, when the city has no such station.
bool PlaceCarAtStation(std::string_view where);

// The run report's "stations" section: the pump page (open, pumping, litres and cost this visit) and
// the garages (one repairing, the car held, knocked-off parts of the car's model); null without a
// pump page.
nlohmann::json StationsReport();

}  // namespace content::control
