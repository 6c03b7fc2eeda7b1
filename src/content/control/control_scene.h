#pragma once
// The "Control" scene: the city, the garage menu over it, the wallet, and everything a drive needs.
#include "platform/object/scene_manager.h"

namespace content {

inline constexpr const char* kControlScene = "Control";

struct ControlOptions {
    bool autoPlay = false;   // start a drive straight away, skipping the menu
    bool autopilot = false;  // the car drives fares by itself
    bool attract = false;    // the attract mode at once, not after the splash screen's idle time
};

void BuildControlScene(engine::SceneBuilder& b, const ControlOptions& options);

}  // namespace content
