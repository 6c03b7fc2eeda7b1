/*
 * Collects vertices and indices into the shared draw list and groups them into commands. The
 * texture and element state set beforehand is read when a vertex or triangle is added, so it must
 * be in place first.
 */
#include "platform/ui/ui_mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::u8vec4 ToColor8(glm::vec4 c) {
    // Adding a half makes the truncating cast round to nearest: 0.5 becomes 127.5, then 128.
    c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f)) * 255.0f + 0.5f;
    return glm::u8vec4(c);
}

void UiMeshBuilder::SetTexture(const std::shared_ptr<Texture>& texture, bool alphaFromRed) {
    // Without a white page, a null texture is kept as it is and the caller's uvs stay in use.
    plain_ = !texture && white_;
    texture_ = plain_ ? white_ : texture;
    alphaFromRed_ = plain_ || alphaFromRed;
}

UiDrawCommand& UiMeshBuilder::Command() {
    auto& cmds = list_.commands;
    if (!cmds.empty()) {
        UiDrawCommand& last = cmds.back();
        // The index check lets a command grow only while its range ends at the list's end, so
        // ranges stay contiguous.
        if (last.texture == texture_ && last.alphaFromRed == alphaFromRed_ && last.clip == clip_ &&
            last.clipCircle == clipCircle_ && last.firstIndex + last.indexCount == list_.indices.size())
            return last;
    }
    UiDrawCommand& c = cmds.emplace_back();
    c.texture = texture_;
    c.alphaFromRed = alphaFromRed_;
    c.clip = clip_;
    c.clipCircle = clipCircle_;
    c.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
    return c;
}

std::uint32_t UiMeshBuilder::AddVertex(glm::vec2 local, glm::vec2 uv, glm::vec4 color) {
    if (color != lastIn_) {
        lastIn_ = color;
        lastOut_ = ToColor8({glm::vec3(color), color.a * alpha_});
    }
    const glm::vec2 p = glm::vec2(toScreen_ * glm::vec3(local, 1.0f));
    list_.vertices.push_back({p, plain_ ? whiteUv_ : uv, lastOut_});
    return static_cast<std::uint32_t>(list_.vertices.size() - 1);
}

void UiMeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Fetched before the pushes, since a new command takes its firstIndex from the current index
    // count.
    UiDrawCommand& cmd = Command();
    list_.indices.push_back(a);
    list_.indices.push_back(b);
    list_.indices.push_back(c);
    cmd.indexCount += 3;
}

void UiMeshBuilder::AddQuad(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color) {
    const auto a = AddVertex(lo, uvLo, color);
    const auto b = AddVertex({hi.x, lo.y}, {uvHi.x, uvLo.y}, color);
    const auto c = AddVertex(hi, uvHi, color);
    const auto d = AddVertex({lo.x, hi.y}, {uvLo.x, uvHi.y}, color);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

}  // namespace engine
