#pragma once
// taxi --rebuild-lanes: the city's lane network generated from its plan, checked and stored.
#include <filesystem>

namespace app {

// Writes the network to file (empty: City/lanes.json under the assets folder). 0 when written; 1,
// with the faults printed and nothing written, when the network fails its check or cannot be saved.
int RebuildLanes(const std::filesystem::path& file = {});

}  // namespace app
