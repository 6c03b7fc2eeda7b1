#pragma once
// Appends a graphic's triangles to the frame's draw list: positions in the element's own space go
// through its matrix to screen pixels, colours pick up the group alpha, and consecutive triangles
// that share a texture, a blend mode and clips share one draw command.
#include <memory>

#include <glm/glm.hpp>

#include "platform/render/screen_overlay.h"

namespace engine {

class UiMeshBuilder {
  public:
    explicit UiMeshBuilder(UiDrawList& list) : list_(list) {}

    // Set by the canvas per element.
    void SetElement(const glm::mat3& toScreen, float alpha, glm::vec4 clip,
                    glm::vec3 clipCircle = {0.0f, 0.0f, -1.0f}) {
        toScreen_ = toScreen;
        alpha_ = alpha;
        clip_ = clip;
        clipCircle_ = clipCircle;
        lastIn_ = glm::vec4(-1.0f);
    }
    // Null texture: plain colour. alphaFromRed for glyph coverage.
    void SetTexture(const std::shared_ptr<Texture>& texture, bool alphaFromRed = false);
    // Plain colour is then drawn from this solid texel of a glyph page, so that panels, bars and
    // labels share one draw command instead of alternating.
    void SetWhite(std::shared_ptr<Texture> page, glm::vec2 uv) {
        white_ = std::move(page);
        whiteUv_ = uv;
    }

    // Returns the index of the vertex, for AddTriangle.
    std::uint32_t AddVertex(glm::vec2 local, glm::vec2 uv, glm::vec4 color);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Corners counter-clockwise from lower-left; uvs likewise, (0, 0) the picture's bottom-left.
    void AddQuad(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color);

    UiDrawList& list() { return list_; }
    // The element's matrix to screen pixels (graphics that size details by pixels read it).
    const glm::mat3& toScreen() const { return toScreen_; }

  private:
    UiDrawCommand& Command();

    UiDrawList& list_;
    glm::mat3 toScreen_{1.0f};
    float alpha_ = 1.0f;
    glm::vec4 clip_{0.0f, 0.0f, -1.0f, -1.0f};
    glm::vec3 clipCircle_{0.0f, 0.0f, -1.0f};
    std::shared_ptr<Texture> texture_;
    bool alphaFromRed_ = false;
    bool plain_ = false;
    std::shared_ptr<Texture> white_;
    glm::vec2 whiteUv_{0.0f};
    // Most vertices of a graphic share a colour: convert it once.
    glm::vec4 lastIn_{-1.0f};
    glm::u8vec4 lastOut_{0};
};

glm::u8vec4 ToColor8(glm::vec4 c);

}  // namespace engine
