#pragma once
// Overhead wires between the poles that the placers below this object made: sagging spans from each
// pole's attachment points to the next pole's. allCablePoints lists every wire in turn; each wire is
// drawn as a line of its own (wire 0 by this object's line renderer, the others by child objects), so
// no straight piece runs from the end of one wire back to the start of the next.
//
// Wires that never move can be baked instead (bakeMesh): GenerateCables then builds one mesh of thin
// three-sided tubes, as wide as the lines would be, drawn by a mesh renderer on this object. A line
// turns its strip to every camera each frame; the baked mesh is built once and only drawn after.
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh.h"
#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"

class CableMaker : public engine::ClonableComponent<CableMaker> {
  public:
    void RemapReferences(const engine::CloneMap& map) override;
    std::shared_ptr<engine::Material> cableMaterial;
    int vertexCount = 8;  // points per span; also bounds the wire indices used
    bool simulateHanging = false;
    float hangHeight = 0.2f;
    float lineWidth = 0.02f;
    engine::Ref<engine::LineRenderer> lineRenderer;  // found or added on this object
    std::vector<glm::vec3> allCablePoints;
    std::vector<std::size_t> wireStarts;  // where each wire begins in allCablePoints
    bool bakeMesh = false;
    // Width of a line before lineWidth multiplies it (a new line renderer's own width).
    static constexpr float kLineBaseWidth = 0.1f;

    void OnValidate() { GenerateCables(); }
    void Reset() {
        ClearAllLines();
        GenerateCables();
    }
    void GenerateCables();
    void AddCablePoints(glm::vec3 start, glm::vec3 end);
    void ClearOldLines();  // the lines' points and the point list
    void ClearAllLines();  // that, and the line's settings

    // The line that draws wire i (0: lineRenderer); null when the maker has no object.
    engine::LineRenderer* WireLine(std::size_t i);
    // The baked wires (null unless bakeMesh) and how many times they were built.
    const std::shared_ptr<engine::Mesh>& bakedMesh() const { return baked_; }
    int bakeCount() const { return bakeCount_; }
    // Thin tubes along each wire of points, each [starts[w], starts[w + 1]) with the last to the end.
    static std::shared_ptr<engine::Mesh> BakeWires(const std::vector<glm::vec3>& points,
                                                   const std::vector<std::size_t>& starts, float width);

  private:
    engine::LineRenderer* MainLine();
    engine::LineRenderer* OwnLine() const;
    bool OwnsWire(const engine::GameObject* obj) const;
    std::vector<engine::Ref<engine::GameObject>> wireObjects_;  // wires 1, 2, ...
    std::shared_ptr<engine::Mesh> baked_;
    int bakeCount_ = 0;
};
