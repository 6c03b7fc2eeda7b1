#pragma once
// The "CarPaint" shader and the materials every car model shares. Each material names one paint
// region ("_Region"): 0 takes "_PrimaryColor", 1 "_SecondaryColor", 2 "_GlassColor" and 3 the
// material's own "_Color", so one property block with the three colours repaints a whole renderer.
#include <memory>

#include "platform/render/material.h"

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
    static constexpr const char* kRegion = "_Region";

    // Registers the shader once; later calls only check it is still there.
    static void RegisterShader();
    // One material per slot, created on first use and shared by every car.
    static const std::shared_ptr<engine::Material>& Material(CarPaintSlot slot);
    // The region a slot's material paints with (0..3).
    static float RegionOf(CarPaintSlot slot);
    static engine::MaterialPropertyBlock Block(const CarColors& colors);
};

}  // namespace content
