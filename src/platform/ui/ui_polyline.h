#pragma once
// A thick line through points of the element's own space (canvas units), with round joins and caps
// and an optional casing: a wider line of another colour under it, the way a printed map draws a
// road. The triangles are kept and rebuilt only when the points or the style change; a one-pixel
// soft edge is sized from the element's scale on screen, so a zoom rebuilds too.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/graphic.h"

namespace engine {

class UiPolyline final : public ClonableComponent<UiPolyline, Graphic> {
  public:
    UiPolyline() { raycastTarget = false; }

    float width = 6.0f;        // canvas units of the element's own space
    float casingWidth = 0.0f;  // total width of the casing; none when not wider than `width`
    glm::vec4 casingColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Segments of a round join or cap per half turn.
    int roundSegments = 8;

    // Points closer than a hundredth of a unit to the one before are dropped (repeats draw nothing),
    // and so are points on a straight stretch (within a tenth of a unit of it).
    // Steady updates allocate nothing once the line has been as long before.
    void SetPoints(const std::vector<glm::vec2>& points);
    // Room for this many points up front, so a line that is set again and again as it moves (a
    // route) does not grow its buffers during play.
    // The mesh gets room for the bends a route through a city has (straight stretches add none).
    void Reserve(std::size_t count) {
        points_.reserve(count);
        scratch_.reserve(count);
        vertices_.reserve(kReservedVertices);
        indices_.reserve(3 * kReservedVertices);
    }
    static constexpr std::size_t kReservedVertices = 8192;
    const std::vector<glm::vec2>& points() const { return points_; }

    void Populate(UiMeshBuilder& mesh, const UiRect& rect) override;

    // How often the triangles were made (for tests and the benchmark).
    std::uint64_t rebuilds() const { return rebuilds_; }
    // Bounds of the kept triangles in the element's space; empty (min > max) with none.
    glm::vec2 boundsMin() const { return boundsMin_; }
    glm::vec2 boundsMax() const { return boundsMax_; }

  private:
    struct Vertex {
        glm::vec2 p;
        bool casing;
        float alpha;  // 1 inside, 0 at the soft edge's outer rim
    };
    struct Style {
        float width, casingWidth, feather;
        int segments;
        bool operator==(const Style&) const = default;
    };
    void Rebuild(const Style& style);
    void AddStroke(float halfWidth, float feather, bool casing, int segments);
    void AddDisc(glm::vec2 c, float r, float feather, bool casing, int segments);
    void AddQuad(glm::vec2 a, glm::vec2 b, float r, float feather, bool casing);

    std::vector<glm::vec2> points_, scratch_;
    bool dirty_ = true;
    Style built_{-1.0f, -1.0f, -1.0f, -1};
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::uint64_t rebuilds_ = 0;
    glm::vec2 boundsMin_{1.0f}, boundsMax_{-1.0f};
};

}  // namespace engine
