#pragma once
// The gas stations and repair garages on their block lots: a 1970s canopy over two pump lanes with a
// Persian price sign, and a workshop with a roller door over its repair bay, each reached from the
// street south of its block over a driveway ramp at the kerb. Computer cars keep to their lanes:
// no lane path leads onto a lot.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "content/city/CityLayout.h"

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine

namespace content {

// Where a driver goes for a station, in world space (x east, z north, y the ground).
struct StationPlace {
    enum class Kind { GasStation, RepairGarage };
    Kind kind = Kind::GasStation;
    glm::ivec2 block{0};
    // On the street south of the lot, 4 m out from the kerb in front of the driveway; heading drives in.
    glm::vec3 entry{0.0f};
    float entryHeading = 0.0f;  // degrees about y, 0 = north (+z)
    // Gas station: the forecourt lane point beside the pumps, inside the pump trigger. Repair garage:
    // the middle of the repair bay.
    glm::vec3 service{0.0f};
    // Where a car rejoins the street (the garage's exit point is here too, facing out).
    glm::vec3 exit{0.0f};
    float exitHeading = 0.0f;
};

// Every station of the plan, gas stations first, in the plan's frame (the city root at the origin).
std::vector<StationPlace> StationPlaces(const CityLayout& plan);
// The same for a built city, moved by its root's position; none for anything but a city root.
std::vector<StationPlace> CityStationPlaces(const engine::GameObject* cityRoot);

// Names the scene looks up under a lot's block object.
inline constexpr const char* kGasStationLotName = "GasStationLot";
inline constexpr const char* kRepairGarageLotName = "RepairGarageLot";

// Fills a station block's lot under `block` (placed at the block's centre on the pavement's top).
// The north row of buildings is laid by the block spawner beforehand.
void BuildStationLot(engine::Transform* block, const CityBlock& b, const CityLayout& plan,
                     const std::shared_ptr<engine::Material>& vertexLit);

}  // namespace content
