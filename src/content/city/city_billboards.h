#pragma once
// The city's advertising hoardings: a few framed posters on roofs along the boulevard and round the
// square, drawn by our own code (the taxi firm, a cinema, a soft drink, a radio set). Each poster's
// material has its own name, the key a tap on it is looked up by, and its face a collider on the
// billboard layer that the drive's tap ray hits. Roofs keep them off lanes, pavements and driveways.
#include <string>
#include <vector>

#include "content/city/CityLayout.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace content {

inline constexpr const char* kCityBillboardsName = "Billboards";
inline constexpr const char* kBillboardLayerName = "Billboard";
inline constexpr int kBillboardLayerIndex = 24;
// The layer the poster faces are on (named on first use).
int BillboardLayer();

struct BillboardPoster {
    std::string material;  // the link key, e.g. "Billboard_Taxi"
    std::string headline;  // Persian, logical order
    std::string tagline;
};
const std::vector<BillboardPoster>& BillboardPosters();
// The poster's picture, 512 x 256.
engine::Image DrawBillboardPoster(const BillboardPoster& poster);

// Builds the hoardings under root (the city's root, whose buildings stand already) and files the
// links of assets/Tuning/Billboards.json. Returns the group ("Billboards").
engine::GameObject* BuildCityBillboards(engine::GameObject* root, const CityLayout& layout);

}  // namespace content
