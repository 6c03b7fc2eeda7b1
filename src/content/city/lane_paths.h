#pragma once
// The lane network as scene objects: "Lanes" with one child per piece, each carrying a lane path
// placed at the piece's first point with its points local to it, linked to its successors.
#include <vector>

#include "content/city/LaneNetwork.h"

class PathWay_CatmullRom;

namespace engine {
class Transform;
}

namespace content {

inline constexpr const char* kLanesName = "Lanes";

// The paths in piece order (paths[i] is piece i), under a new "Lanes" object below parent.
std::vector<PathWay_CatmullRom*> BuildLanePaths(const LaneNetwork& network, engine::Transform* parent);

}  // namespace content
