#pragma once
// Where the city's fares wait, where their luggage stands and where they ask to go, laid out from
// the city's plan and its lanes: empty marker objects the passenger manager reads by position.
//
// Waiting places stand on the pavement a step in from the kerb, beside a street lane a taxi can pull
// up in, clear of the crossings and of the square's ring. The manager walks its spawn list in order
// and takes the first free place in a ring round the car, so the list is ordered to put far-apart
// places next to each other: wherever the car is, the place it gets is not always the same corner.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace content {

class CityLayout;
struct LaneNetwork;

// The places as positions (world space, y on the pavement's top), before they become objects.
struct PassengerPlaces {
    std::vector<glm::vec3> spawns;
    std::vector<glm::vec3> bags;  // one per spawn, same index, a little along the pavement
    std::vector<glm::vec3> destinations;
    std::vector<std::string> destinationNames;  // "Destination 12", or a landmark's name
};

struct PassengerPoints {
    engine::Transform* root = nullptr;  // "Passenger points", holding the three groups below
    std::vector<engine::Transform*> spawnPoints;
    std::vector<engine::Transform*> bagPoints;
    std::vector<engine::Transform*> destinations;
};

inline constexpr const char* kPassengerPointsName = "Passenger points";
// Names of the landmark drop-offs among the destinations (present when the plan has the place).
inline constexpr const char* kMosqueDestinationName = "Destination Mosque";
inline constexpr const char* kSquareDestinationName = "Destination Square";
inline constexpr const char* kGarageDestinationName = "Destination Garage";

// How far in from the kerb a fare stands, and how far he keeps from a crossing's box.
inline constexpr float kPassengerKerbInset = 1.0f;
inline constexpr float kPassengerCrossingClearance = 8.0f;
inline constexpr float kPassengerBagOffset = 1.5f;

PassengerPlaces PlanPassengerPlaces(const CityLayout& plan, const LaneNetwork& lanes);

// The places as empty objects under a new "Passenger points" object under parent.
PassengerPoints BuildPassengerPoints(const CityLayout& plan, const LaneNetwork& lanes,
                                     engine::Transform* parent);

}  // namespace content
