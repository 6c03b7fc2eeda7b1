/*
 * Collects flat-shaded polygons in one Part per paint slot and merges them into a single mesh.
 * Box, BevelBox and CylinderX describe rings of corners for Loft, while Disc and Rect work out a
 * polygon and pass it to Poly, which fixes the winding and appends to parts_. Finish joins the
 * parts and writes the slot number into uv.x, so the slot survives the merge. It leaves parts_
 * untouched.
 */
#include "content/cars/car_mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace content {

// The plain average of the corners, so closely spaced corners pull it their way. An empty ring
// gives the origin instead of dividing by zero.
glm::vec3 RingCentre(const CarMeshBuilder::Ring& r) {
    glm::vec3 c(0.0f);
    for (const glm::vec3& p : r) c += p;
    return r.empty() ? c : c / static_cast<float>(r.size());
}

// Only the sign of outward's dot product with the face normal matters, so it may be rough and need
// not be unit length. The fan starts at the first corner, so corners should form a convex outline.
void CarMeshBuilder::Poly(const std::vector<glm::vec3>& pts, glm::vec3 outward, CarPaintSlot slot) {
    if (pts.size() < 3) return;
    // Newell's normal copes with slightly bent quads; a polygon with no area adds nothing.
    glm::vec3 n(0.0f);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const glm::vec3& a = pts[i];
        const glm::vec3& b = pts[(i + 1) % pts.size()];
        n += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    }
    // The length is twice the polygon's area, so this also catches corners that coincide or lie on
    // one line, before the division below.
    const float len = glm::length(n);
    if (len < 1e-7f) return;
    n /= len;
    // Newell's normal is cross(b - a, c - a) for corners in the given order, which is the front
    // normal of the fan below; reverse the fan when that front would look inwards.
    const bool keep = glm::dot(n, outward) >= 0.0f;
    const glm::vec3 front = keep ? n : -n;
    Part& p = parts_[static_cast<std::size_t>(slot)];
    // Corners are never shared between polygons; each gets its own copy with the face normal,
    // which keeps edges hard.
    const auto base = static_cast<std::uint32_t>(p.positions.size());
    for (const glm::vec3& v : pts) {
        p.positions.push_back(v);
        p.normals.push_back(front);
    }
    const auto count = static_cast<std::uint32_t>(pts.size());
    // Four corners give triangles (0, 1, 2) and (0, 2, 3), or (0, 2, 1) and (0, 3, 2) when
    // reversed.
    for (std::uint32_t i = 1; i + 1 < count; ++i) {
        if (keep) {
            p.indices.insert(p.indices.end(), {base, base + i, base + i + 1});
        } else {
            p.indices.insert(p.indices.end(), {base, base + i + 1, base + i});
        }
    }
}

void CarMeshBuilder::Box(glm::vec3 c, glm::vec3 size, CarPaintSlot slot) {
    const glm::vec3 h = 0.5f * size;
    auto ring = [&](float z) {
        return Ring{{c.x - h.x, c.y - h.y, z},
                    {c.x + h.x, c.y - h.y, z},
                    {c.x + h.x, c.y + h.y, z},
                    {c.x - h.x, c.y + h.y, z}};
    };
    Loft({ring(c.z - h.z), ring(c.z + h.z)}, slot);
}

// Cuts only the four edges that run along z; the edges around the two end faces stay sharp.
void CarMeshBuilder::BevelBox(glm::vec3 c, glm::vec3 size, float bevel, CarPaintSlot slot) {
    const glm::vec3 h = 0.5f * size;
    // Stopping at 0.9 of the half size keeps opposite cuts from meeting: a height of 0.2 with a
    // bevel of 0.15 gives b = 0.09.
    const float b = std::min({bevel, h.x * 0.9f, h.y * 0.9f});
    auto ring = [&](float z) {
        return Ring{{c.x - h.x + b, c.y - h.y, z}, {c.x + h.x - b, c.y - h.y, z},
                    {c.x + h.x, c.y - h.y + b, z}, {c.x + h.x, c.y + h.y - b, z},
                    {c.x + h.x - b, c.y + h.y, z}, {c.x - h.x + b, c.y + h.y, z},
                    {c.x - h.x, c.y + h.y - b, z}, {c.x - h.x, c.y - h.y + b, z}};
    };
    Loft({ring(c.z - h.z), ring(c.z + h.z)}, slot);
}

void CarMeshBuilder::CylinderX(glm::vec3 c, float radius, float width, int sides, CarPaintSlot side,
                               CarPaintSlot caps) {
    Ring a, b;
    for (int i = 0; i < sides; ++i) {
        // The half step puts a flat, not a corner, at the bottom when sides is a multiple of four.
        // The radius reaches the corners, so with 12 sides the lowest point is about 0.966 *
        // radius below the centre.
        const float t = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        const glm::vec3 o(0.0f, radius * std::sin(t), radius * std::cos(t));
        a.push_back(c + o + glm::vec3(-0.5f * width, 0, 0));
        b.push_back(c + o + glm::vec3(0.5f * width, 0, 0));
    }
    Loft(
        {a, b}, [side](int, int) { return side; }, true, true, caps);
}

void CarMeshBuilder::Disc(glm::vec3 c, glm::vec3 normal, float radius, int sides, CarPaintSlot slot) {
    normal = glm::normalize(normal);
    // The helper must not be nearly parallel to the normal, or the cross product shrinks towards
    // zero and cannot be normalized. A disc facing straight up therefore uses the x axis.
    const glm::vec3 helper = std::abs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(normal, helper));
    const glm::vec3 v = glm::cross(normal, u);
    std::vector<glm::vec3> pts;
    for (int i = 0; i < sides; ++i) {
        const float t = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        pts.push_back(c + radius * (std::cos(t) * u + std::sin(t) * v));
    }
    Poly(pts, normal, slot);
}

void CarMeshBuilder::Rect(glm::vec3 c, glm::vec3 normal, glm::vec3 up, glm::vec2 size, CarPaintSlot slot) {
    normal = glm::normalize(normal);
    // Removes the part of up that lies along the normal, so up may be tilted but must not be
    // parallel to it. size.y is measured along this direction and size.x across it.
    const glm::vec3 v = glm::normalize(up - glm::dot(up, normal) * normal) * (0.5f * size.y);
    const glm::vec3 u = glm::normalize(glm::cross(normal, v)) * (0.5f * size.x);
    // With u = cross(normal, v) these corners wind against the normal, so Poly takes its reversed
    // branch here.
    Poly({c - u - v, c + u - v, c + u + v, c - u + v}, normal, slot);
}

std::size_t CarMeshBuilder::TriangleCount() const {
    std::size_t n = 0;
    for (const Part& p : parts_) n += p.indices.size() / 3;
    return n;
}

CarMesh CarMeshBuilder::Finish(const std::string& name) const {
    CarMesh out;
    out.mesh = std::make_shared<engine::Mesh>();
    out.mesh->name = name;
    out.materials.push_back(CarPaint::Material());
    engine::Mesh& m = *out.mesh;
    // One sub-mesh for all slots, so the whole mesh is one draw; faces stay grouped by slot.
    std::vector<std::uint32_t> idx;
    for (std::size_t s = 0; s < parts_.size(); ++s) {
        const Part& p = parts_[s];
        if (p.indices.empty()) continue;
        // Indices in each part count from zero, so they shift by the vertices already merged:
        // after a slot with 8 vertices, index 3 becomes 11.
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), p.positions.begin(), p.positions.end());
        m.normals.insert(m.normals.end(), p.normals.begin(), p.normals.end());
        m.uv.insert(m.uv.end(), p.positions.size(), glm::vec2(static_cast<float>(s), 0.0f));
        for (std::uint32_t i : p.indices) idx.push_back(base + i);
        // Slots without triangles are skipped, so a position in out.slots is not itself a slot
        // number.
        out.slots.push_back(static_cast<CarPaintSlot>(s));
    }
    m.colors.assign(m.vertices.size(), glm::vec4(1.0f));
    m.SetTriangles(std::move(idx), 0, false);
    m.RecalculateBounds();
    return out;
}

}  // namespace content
