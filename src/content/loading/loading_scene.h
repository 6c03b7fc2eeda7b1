#pragma once
// The loader scene: the title card with its progress bar, the memory read-out and the quality
// profiles; it loads "Control" in the background.
#include "platform/object/scene_manager.h"

namespace content {

void BuildLoadingScene(engine::SceneBuilder& b);

}  // namespace content
