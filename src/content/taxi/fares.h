#pragma once
// The fares of a drive, as the "Control" scene builds them: the figure pool, the walkers and their
// areas, the passengers' places and template, the dispatcher, the taxi meter with its arrow and
// drop-off marker, the bursts and the call-out. Tuning is in assets/Tuning/Fares.json.
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CarController;
class CarPassengerSystem;
class PassengerManager;
class UI_PassengerAd;

namespace content {

struct LaneNetwork;

struct FareTuning {
    static constexpr const char* kAssetPath = "Tuning/Fares.json";
    // Taxi meter.
    float pickUpRange = 5, dropRange = 5;
    int maxCapacity = 4;
    // Dispatch.
    float spawnRadius = 50, crowdness = 0.5f;
    float deactivationDistance = 60, deactivationDistanceExited = 60;
    int maxPassenger = 6;
    float minPassengerDistance = 5, minDestinationDuplicateDistance = 1, minDestinationToSpawnDistance = 10;
    // Figures made when the scene is built (the pool grows beyond them only when it must).
    int figures = 36;
    // Passenger.
    float requestForTaxiAudioDistance = 5, requestForTaxiDelay = 5;

    static std::optional<FareTuning> FromJson(const nlohmann::json& json);
    // The asset; the defaults above (logged) when it cannot be read.
    static FareTuning Get();
};

struct Fares {
    CarPassengerSystem* meter = nullptr;
    PassengerManager* manager = nullptr;
};

// Everything above for the car, under the city (the walkers' pool outlives the scene, as it should).
// `canvas` is the drive's gameplay canvas for the call-out; `adPanel` may be null.
Fares BuildFares(engine::GameObject* city, const LaneNetwork& lanes, CarController* car,
                 engine::Transform* camera, engine::GameObject* canvas, UI_PassengerAd* adPanel);

// Where a test or a staged screenshot asks the car to stand (input script "place"): "passenger"
// (beside the nearest waiting fare), "before_passenger" (16 m short of him in his lane),
// "destination" (beside the active fare's drop-off), "before_destination" (16 m short of it),
// "challenge" (in the daily challenges' bay at the square). False,
// logged, when there is no such place.
bool PlaceCarAt(std::string_view where);

}  // namespace content
