#pragma once
// Flat-shaded low-poly geometry for the car models, gathered per paint slot. Every face gets its own
// corners, so edges stay crisp, and is turned to face the outward direction it is given, so callers
// never have to think about winding.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/cars/car_paint.h"
#include "platform/mesh.h"

namespace content {

// One mesh of one sub-mesh, drawn with the car paint material; each vertex carries its face's slot
// (CarPaint::SlotOf).
struct CarMesh {
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<CarPaintSlot> slots;  // the slots its faces use, in slot order
};

class CarMeshBuilder {
  public:
    using Ring = std::vector<glm::vec3>;

    // A convex polygon, turned to face `outward`.
    void Poly(const std::vector<glm::vec3>& pts, glm::vec3 outward, CarPaintSlot slot);
    // Rings of equal size joined in order; the side faces look away from each ring's centre, the end
    // caps along the loft. `slotOf(segment, edge)` picks the paint of each side face; a face that
    // can never be seen gets CarPaintSlot::Count and is left out.
    template <typename SlotFn>
    void Loft(const std::vector<Ring>& rings, SlotFn slotOf, bool capStart, bool capEnd,
              CarPaintSlot capSlot);
    void Loft(const std::vector<Ring>& rings, CarPaintSlot slot, bool caps = true) {
        Loft(
            rings, [slot](int, int) { return slot; }, caps, caps, slot);
    }
    // A plain box, centred at `c`.
    void Box(glm::vec3 c, glm::vec3 size, CarPaintSlot slot);
    // A box with chamfered long edges, centred at `c`, running along z.
    void BevelBox(glm::vec3 c, glm::vec3 size, float bevel, CarPaintSlot slot);
    // A closed cylinder along x.
    void CylinderX(glm::vec3 c, float radius, float width, int sides, CarPaintSlot side, CarPaintSlot caps);
    // A flat disc facing `normal`.
    void Disc(glm::vec3 c, glm::vec3 normal, float radius, int sides, CarPaintSlot slot);
    // A flat rectangle on the plane through `c` facing `normal`; `up` gives its height direction.
    void Rect(glm::vec3 c, glm::vec3 normal, glm::vec3 up, glm::vec2 size, CarPaintSlot slot);

    std::size_t TriangleCount() const;
    // Faces grouped by slot, in slot order.
    CarMesh Finish(const std::string& name) const;

  private:
    struct Part {
        std::vector<glm::vec3> positions, normals;
        std::vector<std::uint32_t> indices;
    };
    std::array<Part, static_cast<std::size_t>(CarPaintSlot::Count)> parts_;
};

glm::vec3 RingCentre(const CarMeshBuilder::Ring& r);

template <typename SlotFn>
void CarMeshBuilder::Loft(const std::vector<Ring>& rings, SlotFn slotOf, bool capStart, bool capEnd,
                          CarPaintSlot capSlot) {
    if (rings.size() < 2) return;
    const std::size_t n = rings.front().size();
    for (std::size_t s = 0; s + 1 < rings.size(); ++s) {
        const glm::vec3 axis = 0.5f * (RingCentre(rings[s]) + RingCentre(rings[s + 1]));
        for (std::size_t e = 0; e < n; ++e) {
            const std::size_t f = (e + 1) % n;
            const std::vector<glm::vec3> q{rings[s][e], rings[s][f], rings[s + 1][f], rings[s + 1][e]};
            const glm::vec3 mid = 0.25f * (q[0] + q[1] + q[2] + q[3]);
            const CarPaintSlot slot = slotOf(static_cast<int>(s), static_cast<int>(e));
            if (slot != CarPaintSlot::Count) Poly(q, mid - axis, slot);
        }
    }
    const glm::vec3 along = RingCentre(rings.back()) - RingCentre(rings.front());
    if (capStart) Poly(rings.front(), -along, capSlot);
    if (capEnd) Poly(rings.back(), along, capSlot);
}

}  // namespace content
