#pragma once
// Builds the city from its plan (assets/City/city.json) with the world-building tools: the ground
// from a colour-coded street map, kerbed pavements, lane markings and zebra crossings, blocks
// filled by the block spawner, the square, the boulevard's trees, lamp rows with their wires, the
// wall, the mosque, and the sky with the Alborz along its northern horizon.
//
// Layers: asphalt (streets, intersections, the square's ring) and pavements are on Default, the
// crossings on Crosswalk and the planted strips on Grass, so the car body rests on all of them and
// the wheel followers lift over the crossings and the grass. Buildings and the wall are on Default.
// Those colliders stand whole on their own objects; what is drawn of the flat ground (asphalt,
// pavements, kerbs, strips, jubes, paint, crossings) is one vertex-coloured mesh cut into square
// tiles under "Ground", so a camera draws only the tiles it sees.
#include <memory>
#include <string>

#include "content/city/CityLayout.h"

namespace engine {
class GameObject;
class SceneBuilder;
class Transform;
}  // namespace engine

namespace content {

struct CityOptions {
    std::string layoutPath = "City/city.json";
    // Used instead of the file when set.
    std::shared_ptr<const CityLayout> layout;
    // Added to the plan's seeds: another city from the same plan.
    int seed = 0;
    // 0: street-side windows only; 1: windows on every side; 2: balconies everywhere.
    int detail = 1;
    // Side of the ground's tiles in metres; 0 divides the city into tiles about two blocks across.
    float groundTile = 0.0f;
};

// Names of the city's parts, for the code that looks them up.
inline constexpr const char* kCityRootName = "City";
inline constexpr const char* kCityStreetsName = "Streets";
inline constexpr const char* kCityCrossingsName = "Crossings";
inline constexpr const char* kCityGroundName = "Ground";
inline constexpr const char* kCityWallName = "City wall";
// Low iron railings round the boulevard medians and the square's island, one mesh per run.
inline constexpr const char* kCityRailingsName = "Railings";
// The glowing model of the square's monument beside the garage stage (under its marker).
inline constexpr const char* kSquareModelName = "Square model";
// Every approach to an intersection has a zebra this far from the cross street's edge, this deep.
inline constexpr float kCityCrossingSetback = 3.0f;
inline constexpr float kCityCrossingDepth = 4.0f;
// An empty marker in the garage block's forecourt: where the garage stage stands, facing the street.
inline constexpr const char* kGarageStageName = "GarageStagePoint";

// Builds the whole city at once under a new root object "City" and returns that root.
engine::GameObject* BuildCity(const CityOptions& options);
// The same work as scene builder steps (a block row per step); *out is the root once the first
// step has run.
void AddCityBuildSteps(engine::SceneBuilder& builder, const CityOptions& options, engine::GameObject** out);
// The garage stage marker of a built city (null when its plan has no garage).
engine::Transform* GarageStageOf(const engine::GameObject* root);
// The plan the city under root was built from (null for anything else).
const CityLayout* CityLayoutOf(const engine::GameObject* root);

}  // namespace content
