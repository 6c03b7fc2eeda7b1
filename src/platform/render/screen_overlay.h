#pragma once
// What is drawn over the 3D view in screen pixels: the UI canvases fill a draw list each frame and
// the renderer (real or null) draws it after the scene.
//
// Screen space everywhere in the engine (input, UI, camera projections): pixels, origin at the
// bottom-left corner of the window, y up.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/texture.h"

namespace engine {

struct UiVertex {
    glm::vec2 position;  // screen pixels
    glm::vec2 uv;        // (0, 0) is the bottom-left of the picture, as everywhere (see Texture)
    glm::u8vec4 color;
};

struct UiDrawCommand {
    std::shared_ptr<Texture> texture;  // null draws plain colour
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Scissor in screen pixels (x, y, width, height); a negative width means none.
    glm::vec4 clip{0.0f, 0.0f, -1.0f, -1.0f};
    // Glyphs sample coverage from the red channel and take their colour from the vertex.
    bool alphaFromRed = false;
    // Round clip: centre (x, y) and radius in screen pixels; a negative radius means none.
    glm::vec3 clipCircle{0.0f, 0.0f, -1.0f};
};

// Coverage of a pixel centre by a round clip: 1 inside, 0 outside, a one-pixel ramp at the rim.
inline float ClipCircleCoverage(glm::vec3 circle, glm::vec2 pixel) {
    if (circle.z < 0.0f) return 1.0f;
    const float d = circle.z - glm::length(pixel - glm::vec2(circle));
    return d >= 0.5f ? 1.0f : d <= -0.5f ? 0.0f : d + 0.5f;
}

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

class ScreenOverlay {
  public:
    virtual ~ScreenOverlay() = default;
    // Lower orders are drawn first (further back).
    virtual int OverlayOrder() const { return 0; }
    virtual void BuildOverlay(UiDrawList& list, glm::ivec2 screenSize) = 0;
};

// Registration is by pointer; an overlay unregisters itself before it goes away.
void RegisterOverlay(ScreenOverlay* overlay);
void UnregisterOverlay(ScreenOverlay* overlay);
// Sorted by order, then by registration.
void Overlays(std::vector<ScreenOverlay*>& out);

}  // namespace engine
