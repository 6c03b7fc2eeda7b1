#pragma once
// The "CarPaint" shader and the one material every car mesh draws with. Each face carries its paint
// slot in its texture coordinate x; the shader knows every slot's look. Slots of region 0 take
// "_PrimaryColor", 1 "_SecondaryColor", 2 "_GlassColor" and 3 the slot's own colour, so one property
// block with the three colours repaints a whole renderer, and since those three are the shader's
// per-instance properties, differently painted copies of a car still batch.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/render/material.h"

namespace engine {
class Mesh;
}

namespace content {

enum class CarPaintSlot {
    Primary,
    Secondary,
    Glass,
    Chrome,
    Tyre,
    Headlight,
    Taillight,
    Trim,
    Glow,
    Plate,
    Sign,  // the taxi's roof sign: white whatever paint the car wears
    Count
};

struct CarColors {
    engine::Color primary;
    engine::Color secondary;
    engine::Color glass;
};

class CarPaint {
  public:
    static constexpr const char* kShader = "CarPaint";
    static constexpr const char* kPrimary = "_PrimaryColor";
    static constexpr const char* kSecondary = "_SecondaryColor";
    static constexpr const char* kGlass = "_GlassColor";
    // Everything a paint block may hold: the shader's per-instance properties, in attribute order.
    static constexpr std::array<const char*, 3> kInstanceProperties{kPrimary, kSecondary, kGlass};

    // Registers the shader once; later calls only check it is still there.
    static void RegisterShader();
    // The material of every car mesh, created on first use.
    static const std::shared_ptr<engine::Material>& Material();
    // The region a slot paints with (0..3) and, for region 3, its fixed colour.
    static float RegionOf(CarPaintSlot slot);
    static engine::Color ColorOf(CarPaintSlot slot);
    // The slot a car mesh's vertex was built with; Count for a vertex out of range or of no slot.
    static CarPaintSlot SlotOf(const engine::Mesh& mesh, std::uint32_t vertex);
    // The colour a face of a real `slot` takes under this block (material defaults where it has none).
    static engine::Color PaintOf(CarPaintSlot slot, const engine::MaterialPropertyBlock& block);
    static engine::MaterialPropertyBlock Block(const CarColors& colors);
};

}  // namespace content
