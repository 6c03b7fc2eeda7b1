#pragma once
// Vertex, texture-coordinate and index lists that the mesh generators fill before making an
// engine::Mesh, with the few shapes they share.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"

class MeshBuilder {
  public:
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> triangles;

    std::uint32_t Add(glm::vec3 v, glm::vec2 uv);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A flat horizontal quad between corners given anticlockwise seen from above, front up.
    void UpQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
                glm::vec2 ud);
    // A wall hanging `height` below the edge a-b, facing the edge's right side (outward for an outline
    // that runs anticlockwise seen from above). Texture: the four corners of the unit square.
    void Skirt(glm::vec3 a, glm::vec3 b, float height);
    // A rounded corner on the ground: a fan about centre over the quarter circle from startDegrees,
    // anticlockwise, in `segments` steps; uv gives each point's texture coordinate. With a
    // skirtHeight a skirt hangs under the arc.
    void CornerFan(glm::vec2 centre, float radius, float startDegrees, int segments,
                   const std::function<glm::vec2(glm::vec2)>& uv, std::optional<float> skirtHeight = {});

    // One sub-mesh, normals and bounds recomputed.
    std::shared_ptr<engine::Mesh> Build(std::string name) const;
};

// Where each corner's quarter circle starts, in degrees from +x: bottom-left, bottom-right, top-right,
// top-left.
inline constexpr float kCornerStartDegrees[4] = {180.0f, 270.0f, 0.0f, 90.0f};

// Closed outline of a rectangle centred on the origin (x across, y along) with optionally rounded
// corners, anticlockwise from the bottom-left corner. radii: bottom-left, bottom-right, top-right,
// top-left; a corner of radius 0 is a single point. Arcs have `segments` steps. Consecutive points
// that coincide (arcs that meet on a side) are merged, so no edge has zero length.
std::vector<glm::vec2> RoundedRectOutline(float halfWidth, float halfLength, const float radii[4],
                                          int segments);
