/*
 * Passes the request to the asset cache and returns its count.
 */
#include "platform/device/memory.h"

#include "platform/assets/resources.h"

namespace engine {

int Memory::Collect() {
    return Resources::UnloadUnusedAssets();
}

}  // namespace engine
