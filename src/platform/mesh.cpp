/*
 * Edits and checks the triangle lists of a mesh and derives its normals and bounds from the
 * vertices. Vertices must be filled before SetTriangles, which checks each index against them.
 * Because the vectors are public and can be edited directly, RecalculateNormals skips triangles
 * with bad indices, and Validate reports the first inconsistency it meets.
 */
#include "platform/mesh.h"

#include <atomic>
#include <cmath>

#include "platform/log.h"

namespace engine {

std::uint64_t Mesh::NextVersion() {
    // One counter serves all meshes, and it is atomic so that meshes changed on different threads
    // still get different numbers. The first value handed out is 1.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

void Mesh::SetSubMeshCount(int count) {
    MarkModified();
    submeshes.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> indices, int submesh, bool calculateBounds) {
    if (submesh < 0) {
        Log::Error("[Mesh] ", name, ": sub-mesh index ", submesh, " is negative.");
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("[Mesh] ", name, ": ", indices.size(), " indices are not whole triangles.");
        return false;
    }
    // All checks run before the first change, which is what lets a refused call leave the mesh as
    // it was.
    for (std::uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Error("[Mesh] ", name, ": index ", i, " is past the ", vertices.size(), " vertices.");
            return false;
        }
    }
    // Skipped slots stay empty: setting sub-mesh 2 on a mesh without any creates 0 and 1 with no
    // triangles.
    if (static_cast<std::size_t>(submesh) >= submeshes.size())
        submeshes.resize(static_cast<std::size_t>(submesh) + 1);
    submeshes[static_cast<std::size_t>(submesh)] = std::move(indices);
    MarkModified();
    // Bounds depend on the vertices alone, so a caller filling several sub-meshes can pass false
    // and recalculate once.
    if (calculateBounds) RecalculateBounds();
    return true;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
    // Static, so the returned reference stays valid after the call. A reference to a real sub-mesh
    // lasts only until the list of sub-meshes is resized or cleared.
    static const std::vector<std::uint32_t> kNone;
    if (submesh < 0 || static_cast<std::size_t>(submesh) >= submeshes.size()) return kNone;
    return submeshes[static_cast<std::size_t>(submesh)];
}

std::size_t Mesh::TriangleCount() const {
    std::size_t n = 0;
    for (const auto& s : submeshes) n += s.size() / 3;
    return n;
}

void Mesh::RecalculateNormals() {
    MarkModified();
    // Sums run across all sub-meshes, so shading is smooth over their borders too; a hard edge
    // needs duplicated vertices.
    std::vector<glm::vec3> sum(vertices.size(), glm::vec3(0.0f));
    const std::size_t count = vertices.size();
    for (const auto& s : submeshes) {
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            std::uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
            if (a >= count || b >= count || c >= count) continue;
            // Unnormalised cross: its length is twice the area, which is the weight we want.
            glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            float len2 = glm::dot(n, n);
            // The negated test also drops NaN, and the finite test drops overflow; either would
            // spoil the normals of all three corners.
            if (!(len2 > 0.0f) || !std::isfinite(len2)) continue;  // degenerate
            sum[a] += n;
            sum[b] += n;
            sum[c] += n;
        }
    }
    normals.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        float len = glm::length(sum[i]);
        // Unused vertices (or faces that cancel out) still need a usable normal.
        normals[i] = (len > 1e-20f && std::isfinite(len)) ? sum[i] / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Starts from a real vertex, so the box does not take in the origin by accident. Vertices that
    // no triangle uses count as well.
    glm::vec3 mn = vertices[0], mx = vertices[0];
    for (const auto& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds.SetMinMax(mn, mx);
}

void Mesh::Clear() {
    MarkModified();
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    submeshes.clear();
    bounds = Bounds();
}

bool Mesh::Validate(std::string* why) const {
    // Returns false so that each check can report and leave in one statement; why may be null.
    auto fail = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    const std::size_t n = vertices.size();
    // An attribute list may be absent altogether, but if present it needs one entry per vertex.
    if (!normals.empty() && normals.size() != n)
        return fail(std::to_string(normals.size()) + " normals for " + std::to_string(n) + " vertices");
    if (!uv.empty() && uv.size() != n)
        return fail(std::to_string(uv.size()) + " uvs for " + std::to_string(n) + " vertices");
    if (!colors.empty() && colors.size() != n)
        return fail(std::to_string(colors.size()) + " colors for " + std::to_string(n) + " vertices");
    for (std::size_t s = 0; s < submeshes.size(); ++s) {
        const auto& idx = submeshes[s];
        if (idx.size() % 3 != 0)
            return fail("sub-mesh " + std::to_string(s) + " has " + std::to_string(idx.size()) +
                        " indices, not a multiple of 3");
        for (std::uint32_t i : idx)
            if (i >= n)
                return fail("sub-mesh " + std::to_string(s) + " index " + std::to_string(i) +
                            " is past the " + std::to_string(n) + " vertices");
    }
    // Clears any message left from an earlier failed check.
    if (why) why->clear();
    return true;
}

}  // namespace engine
