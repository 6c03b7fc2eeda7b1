#pragma once
// The city's plan as data (assets/City/city.json): a grid of blocks between streets, which street
// lines are boulevards, where the square and the landmarks stand, seeds and the building palette.
// Everything built from it (ground map, kerbs, markings, buildings) and everything that later
// needs the streets (traffic lanes, spawn points, stations) reads the same derived geometry.
//
// Frame: x east, z north, metres; the city's south-west corner is (0, 0).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace content {

struct CityRect {
    glm::vec2 min{0.0f}, max{0.0f};  // x, z
    glm::vec2 Centre() const { return (min + max) * 0.5f; }
    glm::vec2 Size() const { return max - min; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct CityBlock {
    // Garage: buildings on three sides round a forecourt open to the south, where the garage stage stands.
    // GasStation, RepairGarage: a row of buildings on the north side and the station's lot open to the
    // south street (content/city/city_stations.h).
    enum class Kind { Buildings, Square, Mosque, Garage, GasStation, RepairGarage };
    int ix = 0, iz = 0;  // column (west to east), row (south to north)
    Kind kind = Kind::Buildings;
    CityRect rect;  // kerb to kerb
};

// One street line across the whole city. A north-south line runs along z at x = centre; an
// east-west line runs along x at z = centre.
struct CityStreet {
    bool northSouth = true;
    int index = 0;  // 0 .. blocks along the other axis
    float centre = 0.0f;
    float width = 0.0f;
    bool boulevard = false;
    bool narrow = false;             // one lane each way
    float medianWidth = 0.0f;        // planted strip down the middle of a boulevard
    glm::vec2 from{0.0f}, to{0.0f};  // centre line end points (x, z)
};

struct CityIntersection {
    int northSouth = 0, eastWest = 0;  // street line indices
    glm::vec2 centre{0.0f};
    CityRect rect;  // the shared asphalt of both streets
};

struct CityPalette {
    std::vector<glm::vec4> plaster{{0.94f, 0.88f, 0.72f, 1},
                                   {0.88f, 0.68f, 0.38f, 1},
                                   {0.93f, 0.76f, 0.72f, 1},
                                   {0.87f, 0.77f, 0.58f, 1},
                                   {0.96f, 0.84f, 0.60f, 1}};
    std::vector<glm::vec4> brick{{0.84f, 0.66f, 0.36f, 1}, {0.70f, 0.34f, 0.24f, 1}};
    glm::vec4 tile{0.16f, 0.62f, 0.62f, 1};
    std::vector<glm::vec4> awnings{{0.82f, 0.26f, 0.16f, 1},
                                   {0.20f, 0.50f, 0.36f, 1},
                                   {0.90f, 0.62f, 0.16f, 1},
                                   {0.24f, 0.40f, 0.62f, 1}};
};

class CityLayout {
  public:
    // Plan values (the file's fields).
    int blocksX = 7, blocksZ = 7;
    float blockSize = 40.0f;
    float streetWidth = 14.0f;
    float laneWidth = 3.5f;
    float boulevardWidth = 26.0f;
    float medianWidth = 8.0f;
    float pavementWidth = 4.0f;
    float kerbHeight = 0.15f;
    float edgeMargin = 6.0f;  // pavement between the outer streets and the wall
    float tileSize = 2.0f;    // ground map resolution
    float buildingDepth = 10.0f;
    std::vector<int> boulevardsNorthSouth;  // street line indices
    std::vector<int> boulevardsEastWest{3};
    // Side streets with one lane each way: two lanes and their gutters.
    float narrowStreetWidth = 9.0f;
    std::vector<int> narrowNorthSouth;  // street line indices
    std::vector<int> narrowEastWest;
    std::optional<glm::ivec2> square{glm::ivec2(3, 3)};
    float squareIslandRadius = 9.0f;
    std::optional<glm::ivec2> mosque{glm::ivec2(5, 5)};
    std::optional<glm::ivec2> garage{glm::ivec2(2, 3)};
    // Blocks given to gas stations and repair garages ([column, row]); none unless the file lists them.
    std::vector<glm::ivec2> gasStations;
    std::vector<glm::ivec2> repairGarages;
    int buildingSeed = 1970;
    int treeSeed = 7;
    int buildingTemplates = 18;
    CityPalette palette;

    // Derived by Compute().
    glm::vec2 size{0.0f};             // whole city, wall included
    std::vector<CityStreet> streets;  // north-south lines first, then east-west
    std::vector<CityBlock> blocks;    // row by row from the south-west
    std::vector<CityIntersection> intersections;

    // Fields missing from the file keep their defaults; bad values are logged and keep them too.
    // Nothing (logged) when the JSON is not an object.
    static std::optional<CityLayout> FromJson(const nlohmann::json& json);
    // The asset by path under assets/; the built-in plan (logged) when it is missing or unreadable.
    static CityLayout Load(std::string_view path = "City/city.json");

    void Compute();

    const CityStreet& NorthSouth(int i) const { return streets[static_cast<std::size_t>(i)]; }
    const CityStreet& EastWest(int j) const { return streets[static_cast<std::size_t>(blocksX + 1 + j)]; }
    const CityBlock* BlockAt(int ix, int iz) const;
    // Where the carriageways are: streets, intersections and the square's ring.
    bool OnCarriageway(glm::vec2 p) const;
    bool InSquareIsland(glm::vec2 p) const;
    // The square's block, or null when the plan has none.
    const CityBlock* SquareBlock() const;
    // The garage's block, or null when the plan has none.
    const CityBlock* GarageBlock() const;
    // Inner edge of the wall.
    CityRect WallRect() const;
};

}  // namespace content
