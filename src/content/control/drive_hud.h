#pragma once
// The drive's own screens: the driving controls and the fuel gauge, the empty-tank page, the fuel
// and nitro shop pages (also opened from the menu) and the confetti layer over everything.
namespace engine {
class GameObject;
}
class UI_FuelPage;
class UI_NitroPage;

namespace content::control {

// Template names of the pack buttons and the confetti piece.
inline constexpr const char* kFuelPackTemplate = "UI/FuelPackButton";
inline constexpr const char* kNitroPackTemplate = "UI/NitroPackButton";
inline constexpr const char* kConfettiTemplate = "UI/ConfettiPiece";

// Buttons, gauge and read-outs on the gameplay canvas's controls group.
void BuildDriveControls(engine::GameObject* controls);
// The pages and the confetti, each on its own canvas; the shop pages are returned for the scene to wire.
struct DrivePages {
    UI_FuelPage* fuel = nullptr;
    UI_NitroPage* nitro = nullptr;
};
DrivePages BuildDrivePages();

}  // namespace content::control
