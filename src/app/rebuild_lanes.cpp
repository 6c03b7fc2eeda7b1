/*
 * Loads the city layout, builds the lane network from it, checks the network against that same
 * layout and writes it out only if no fault was found.
 */
#include "app/rebuild_lanes.h"

#include <cstdio>

#include "content/city/CityLayout.h"
#include "content/city/LaneNetwork.h"
#include "platform/assets/resources.h"

namespace app {

int RebuildLanes(const std::filesystem::path& file) {
    const content::CityLayout layout = content::CityLayout::Load();
    const content::LaneNetwork network = content::BuildLaneNetwork(layout);
    const auto faults = content::CheckLaneNetwork(network, layout);
    if (!faults.empty()) {
        for (const std::string& f : faults) std::fprintf(stderr, "lanes: %s\n", f.c_str());
        std::fprintf(stderr, "lanes: %zu faults; nothing written\n", faults.size());
        return 1;
    }
    // A path from the caller is used as it stands; only the default is placed under the resources
    // root.
    const std::filesystem::path out =
        file.empty() ? engine::Resources::Root() / content::kLaneNetworkAsset : file;
    if (!content::WriteLaneNetwork(network, out)) return 1;
    std::printf("lanes: %zu pieces written to %s\n", network.pieces.size(), out.string().c_str());
    return 0;
}

}  // namespace app
