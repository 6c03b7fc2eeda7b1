#pragma once
// Physics layers by name. A GameObject's layer is an index 0..31; masks are bit sets of layers.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int kLayerCount = 32;

    std::uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t bits) : value(bits) {}    // NOLINT: masks are plain bit sets
    constexpr operator std::uint32_t() const { return value; }  // NOLINT
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u;
    }

    // -1 for a name that no layer carries.
    static int NameToLayer(std::string_view name);
    // Empty for a layer without a name or out of range.
    static std::string LayerToName(int layer);
    // Unknown names are skipped.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names>
    static std::uint32_t GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    // Names a layer for the whole project (content may add its own). Refuses, with an error log, an
    // index out of range or a name already used by another layer.
    static bool SetLayerName(int layer, std::string_view name);
};

// Layer indices the engine and the game rely on; the names are in LayerMask.
namespace Layers {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr int Crosswalk = 8;
constexpr int Grass = 9;
constexpr int CrossRoadBlock = 10;
constexpr int PlayerCar = 11;
constexpr int NpcCar = 12;
constexpr int Pedestrian = 13;
constexpr int Obstacle = 14;
constexpr int Sensor = 15;
}  // namespace Layers

}  // namespace engine
