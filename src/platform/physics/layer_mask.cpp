/*
 * Maps layer names to indices and masks through one table shared by the whole program. Lookups
 * scan it linearly, and SetLayerName edits it in place.
 */
#include "platform/physics/layer_mask.h"

#include <array>

#include "platform/log.h"

namespace engine {

namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
    // Filled on first use, so callers don't depend on the initialisation order of other statics.
    // Slots not listed here stay empty.
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[Layers::Default] = "Default";
        n[Layers::TransparentFX] = "TransparentFX";
        n[Layers::IgnoreRaycast] = "Ignore Raycast";
        n[Layers::Water] = "Water";
        n[Layers::UI] = "UI";
        n[Layers::Crosswalk] = "Crosswalk";
        n[Layers::Grass] = "Grass";
        n[Layers::CrossRoadBlock] = "CrossRoadBlock";
        n[Layers::PlayerCar] = "PlayerCar";
        n[Layers::NpcCar] = "NpcCar";
        n[Layers::Pedestrian] = "Pedestrian";
        n[Layers::Obstacle] = "Obstacle";
        n[Layers::Sensor] = "Sensor";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // An unknown name yields -1, which must not reach the shift. "Water" and "Grass" give bits 4
    // and 9, so 0x210.
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("[LayerMask] layer ", layer, " out of range");
        return false;
    }
    // Giving a layer its own name again passes. An empty name finds no layer, so it passes too and
    // clears the slot.
    const int existing = NameToLayer(name);
    if (existing >= 0 && existing != layer) {
        Log::Error("[LayerMask] layer name \"", name, "\" is already layer ", existing);
        return false;
    }
    Names()[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

}  // namespace engine
