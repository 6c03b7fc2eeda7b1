#pragma once
// A small street in warm afternoon light that shows what the renderer does: lit boxes, a ground,
// distance haze, a sprite figure, an overhead cable, a fountain of particles.
#include "platform/object/scene_manager.h"

namespace content {

inline constexpr const char* kDemoScene = "Demo";

void BuildDemoScene(engine::SceneBuilder& b);

}  // namespace content
