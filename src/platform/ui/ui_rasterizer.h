#pragma once
// Draws a UI draw list into a CPU picture, the way the renderer draws it over the 3D view: straight
// alpha blending, bilinear sampling, glyph coverage from red, scissor rects, round clips. For headless
// screenshots and for tests that look at pixels without a GPU.
#include "platform/render/image.h"
#include "platform/render/screen_overlay.h"

namespace engine {

// `target` is the screen (its row 0 is the top of the screen, screen y runs up from its last row).
void RasterizeDrawList(const UiDrawList& list, Image& target);

}  // namespace engine
