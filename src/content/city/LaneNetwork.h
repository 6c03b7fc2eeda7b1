#pragma once
// The city's lane network as plain data, generated from the plan: one piece per street block-length
// and direction, connectors through every intersection, and the square's one-way ring with its
// entries and exits. Pieces join end to start: a piece's last point is the first point of each of
// its successors. Stored as assets/City/lanes.json so the game loads it instead of generating it;
// `taxi --rebuild-lanes` writes that file again after the plan changes.
//
// Frame: x east, z north, y up, metres, world space; right-hand traffic.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace content {

class CityLayout;

struct LanePiece {
    enum class Kind { Street, Turn, Ring, Entry, Exit };
    // How a successor leaves this piece (the values of the lane path's turn).
    enum class Turn { Straight = 0, Left = 1, Right = 2 };
    struct Link {
        int id = 0;
        Turn turn = Turn::Straight;
        bool operator==(const Link&) const = default;
    };

    int id = 0;
    Kind kind = Kind::Street;
    std::vector<glm::vec3> points;  // driving order, world space
    float width = 0.0f;             // of the whole lane group
    int lanes = 1;
    int maxCars = 1;
    float crowdness = 0.5f;
    Turn turn = Turn::Straight;  // how this piece leaves its predecessors
    std::vector<Link> next;

    float Length() const;
};

struct LaneNetwork {
    static constexpr int kVersion = 1;
    std::vector<LanePiece> pieces;  // pieces[i].id == i

    // Same pieces and links, points within tolerance metres.
    bool SameAs(const LaneNetwork& other, float tolerance = 1e-3f) const;
};

// Turns gentler than this radius (metres, at the lane group's centre) are what a car can drive.
inline constexpr float kLaneMinTurnRadius = 4.0f;

LaneNetwork BuildLaneNetwork(const CityLayout& layout);

// What is wrong with a network for this plan: pieces that cannot reach every other piece, points off
// the carriageway, kinks sharper than kLaneMinTurnRadius, joins that do not meet. Empty when sound.
std::vector<std::string> CheckLaneNetwork(const LaneNetwork& network, const CityLayout& layout);

inline constexpr const char* kLaneNetworkAsset = "City/lanes.json";

nlohmann::json LaneNetworkToJson(const LaneNetwork& network);
// Nothing (logged) when the JSON is not a whole, consistent network of this version.
std::optional<LaneNetwork> LaneNetworkFromJson(const nlohmann::json& json);
// The asset by path under assets/; nothing (logged) when it is missing or unreadable.
std::optional<LaneNetwork> LoadLaneNetwork(std::string_view path = kLaneNetworkAsset);
// The stored network, or one generated from layout (with a warning) when there is none usable or
// the stored one fails its check against layout.
LaneNetwork LoadOrBuildLaneNetwork(const CityLayout& layout, std::string_view path = kLaneNetworkAsset);
// Writes the JSON to file (folders made as needed); false (logged) when it cannot.
bool WriteLaneNetwork(const LaneNetwork& network, const std::filesystem::path& file);

const char* LanePieceKindName(LanePiece::Kind kind);

}  // namespace content
