#pragma once
// Where the renderers are, so that a camera tests what it may see rather than the whole city.
// Renderers that stand still sit in a uniform grid of square cells over x and z, and a camera tests a
// cell's box before its members. Renderers that move, that work out their own bounds every frame
// (particles, lines, trails, sprites) or that are bigger than a cell are kept in short lists and
// tested one by one; one that has stood still for a while goes back into the grid.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/math/bounds.h"

namespace engine {

class Renderer;
struct Frustum;

// Names one renderer without touching it: it says so once the renderer is gone, and is never taken
// for a later renderer that got the same slot.
struct RendererHandle {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;  // 0 names nothing
};

class CullIndex {
  public:
    static constexpr float kCellSize = 32.0f;
    // Frames a moved renderer must keep still before it goes back into the grid.
    static constexpr int kStillFrames = 30;
    // The grid never grows past this many cells a side; anything beyond goes to the large list.
    static constexpr int kMaxCellsPerSide = 512;

    // The one index of every renderer; never destroyed, so renderers that outlive static
    // destruction order can still leave it.
    static CullIndex& Get();

    RendererHandle Add(Renderer* renderer);
    void Remove(RendererHandle handle);
    Renderer* Find(RendererHandle handle) const;

    // Once a frame before culling: notices renderers that moved or changed, and puts new and still
    // ones into the grid.
    void Refresh();

    struct Candidate {
        Renderer* renderer;
        RendererHandle handle;
        Bounds bounds;  // world bounds as of now
    };
    // Appends every renderer that may meet the frustum within maxDistance of eye; xzArea (min x,
    // min z, max x, max z) holds all of the frustum. Cells are tested against the frustum before
    // their members; the members themselves are not, that is the caller's part.
    void Collect(const Frustum& frustum, glm::vec3 eye, float maxDistance, glm::vec4 xzArea,
                 std::vector<Candidate>& out) const;

    // Renderers that were visible after the last frame drawn (the render system keeps it).
    std::vector<RendererHandle>& visible() { return visible_; }

    // How many renderers sit in the grid, the loose list (moving or changing) and the large list.
    struct Counts {
        int grid = 0, loose = 0, large = 0;
    };
    Counts counts() const;

  private:
    static constexpr int kNowhere = -3;  // not placed yet
    static constexpr int kLoose = -2;
    static constexpr int kLarge = -1;

    struct Slot {
        Renderer* renderer = nullptr;
        std::uint32_t serial = 0;
        bool steady = false;  // its bounds are kept here between changes
        std::uint64_t boundsVersion = 0;
        Bounds bounds;
        int where = kNowhere;  // a cell's index, or one of the lists
        std::uint32_t at = 0;  // position in that cell or list
        int still = 0;         // frames without change in the loose list
    };
    struct Cell {
        std::vector<std::uint32_t> members;
        Bounds box;  // around every member; not shrunk when one leaves
    };

    std::vector<std::uint32_t>& ListOf(int where);
    void Unlink(std::uint32_t slot);
    void Link(std::uint32_t slot, int where);
    // Into its grid cell, or the large list when it is too big or too far out for the grid.
    void Place(std::uint32_t slot);
    int CellFor(const Bounds& b);
    bool Cover(int ix, int iz);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> loose_;
    std::vector<std::uint32_t> large_;
    std::vector<Cell> cells_;
    int originX_ = 0, originZ_ = 0;  // cell coordinates of cells_[0]
    int width_ = 0, depth_ = 0;      // cells along x and z
    std::vector<RendererHandle> visible_;
};

}  // namespace engine
