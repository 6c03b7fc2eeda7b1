/*
 * Files renderers by position so that a camera can gather candidates without asking each one.
 * Add() only reserves a slot; the next Refresh() files it in a grid cell, the loose list or the
 * large list, and until then Collect() does not return it. A change of bounds moves a renderer to
 * the loose list, and enough quiet refreshes send it through Place() again. Link() and Unlink()
 * keep each slot's where and at in step with the list that holds it.
 */
#include "platform/render/cull_index.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace engine {
namespace {
bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The cell coordinate of x, or nothing for a place no grid could hold.
bool CellCoord(float x, int& out) {
    // Floor, not a cast, so that -1 lands in cell -1 and not in cell 0 with +1. The negated test
    // also refuses NaN, and the limit keeps the conversion to int within range.
    const float c = std::floor(x / CullIndex::kCellSize);
    if (!(std::abs(c) < 1.0e6f)) return false;
    out = static_cast<int>(c);
    return true;
}
}  // namespace

CullIndex& CullIndex::Get() {
    static CullIndex* index = new CullIndex;
    return *index;
}

RendererHandle CullIndex::Add(Renderer* renderer) {
    std::uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[i];
    // The serial survives the reset of the slot, so handles to the previous owner no longer match.
    // Zero is skipped on wrap-around because it names nothing.
    std::uint32_t serial = s.serial + 1;
    if (serial == 0) serial = 1;
    s = Slot{};
    s.renderer = renderer;
    s.serial = serial;
    return {i, serial};
}

void CullIndex::Remove(RendererHandle handle) {
    // A second Remove() with the same handle stops here, so a slot cannot enter the free list
    // twice.
    if (!Find(handle)) return;
    Unlink(handle.slot);
    Slot& s = slots_[handle.slot];
    s.renderer = nullptr;
    s.serial++;
    free_.push_back(handle.slot);
}

Renderer* CullIndex::Find(RendererHandle handle) const {
    if (handle.serial == 0 || handle.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[handle.slot];
    return s.serial == handle.serial ? s.renderer : nullptr;
}

// Expects a placed slot: kNowhere would become a huge cell index. A reference to a cell's list
// lasts only until Cover() replaces cells_.
std::vector<std::uint32_t>& CullIndex::ListOf(int where) {
    if (where == kLoose) return loose_;
    if (where == kLarge) return large_;
    return cells_[static_cast<std::size_t>(where)].members;
}

// Fills the gap with the last entry, so removal takes constant time but does not keep order.
// Removing slot 4 from {4, 7, 9} leaves {9, 7}, and slot 9's at becomes 0.
void CullIndex::Unlink(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.where == kNowhere) return;
    std::vector<std::uint32_t>& list = ListOf(s.where);
    const std::uint32_t last = list.back();
    list[s.at] = last;
    slots_[last].at = s.at;
    list.pop_back();
    s.where = kNowhere;
}

// The slot must be in no list yet, and for a cell its bounds must already be set, as the cell's
// box grows from them.
void CullIndex::Link(std::uint32_t slot, int where) {
    Slot& s = slots_[slot];
    std::vector<std::uint32_t>& list = ListOf(where);
    s.where = where;
    s.at = static_cast<std::uint32_t>(list.size());
    s.still = 0;
    list.push_back(slot);
    if (where >= 0) {
        Cell& c = cells_[static_cast<std::size_t>(where)];
        // The first member replaces the box, which discards whatever extent earlier members left
        // behind.
        if (c.members.size() == 1)
            c.box = s.bounds;
        else
            c.box.Encapsulate(s.bounds);
    }
}

bool CullIndex::Cover(int ix, int iz) {
    if (width_ > 0 && ix >= originX_ && ix < originX_ + width_ && iz >= originZ_ && iz < originZ_ + depth_)
        return true;
    // Grow with room to spare, so that a city loaded row by row does not re-bucket on every row.
    constexpr int kMargin = 4;
    int x0 = ix, z0 = iz, x1 = ix + 1, z1 = iz + 1;
    if (width_ > 0) {
        x0 = std::min(x0, originX_);
        z0 = std::min(z0, originZ_);
        x1 = std::max(x1, originX_ + width_);
        z1 = std::max(z1, originZ_ + depth_);
    }
    // Refused before anything has changed, so the grid stays as it was and the caller uses the
    // large list.
    if (x1 - x0 > kMaxCellsPerSide || z1 - z0 > kMaxCellsPerSide) return false;
    // Only sides that had to grow get the margin, and never past the size limit. A first cell at x
    // = 10 gives a grid from 6 up to but not including 15.
    if (ix < originX_ || width_ == 0) x0 = std::max(x1 - kMaxCellsPerSide, x0 - kMargin);
    if (ix >= originX_ + width_ || width_ == 0) x1 = std::min(x0 + kMaxCellsPerSide, x1 + kMargin);
    if (iz < originZ_ || width_ == 0) z0 = std::max(z1 - kMaxCellsPerSide, z0 - kMargin);
    if (iz >= originZ_ + depth_ || width_ == 0) z1 = std::min(z0 + kMaxCellsPerSide, z1 + kMargin);

    std::vector<Cell> grown(static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(z1 - z0));
    for (int z = 0; z < depth_; ++z) {
        for (int x = 0; x < width_; ++x) {
            Cell& old = cells_[static_cast<std::size_t>(z * width_ + x)];
            const int at = (z + originZ_ - z0) * (x1 - x0) + (x + originX_ - x0);
            // Cell indices depend on the grid's origin and width, so each member must learn its
            // new one. Its at stays right because the member list moves over whole.
            for (std::uint32_t m : old.members) slots_[m].where = at;
            grown[static_cast<std::size_t>(at)] = std::move(old);
        }
    }
    cells_ = std::move(grown);
    originX_ = x0;
    originZ_ = z0;
    width_ = x1 - x0;
    depth_ = z1 - z0;
    return true;
}

// Only x and z sizes matter; a tall tower still fits a cell. A box exactly kCellSize wide fits
// too.
int CullIndex::CellFor(const Bounds& b) {
    if (!Finite(b.center) || !Finite(b.extents)) return kLarge;
    if (b.extents.x * 2.0f > kCellSize || b.extents.z * 2.0f > kCellSize) return kLarge;
    int ix, iz;
    if (!CellCoord(b.center.x, ix) || !CellCoord(b.center.z, iz) || !Cover(ix, iz)) return kLarge;
    // Must come after Cover(), which may shift the origin and change the width.
    return (iz - originZ_) * width_ + (ix - originX_);
}

void CullIndex::Place(std::uint32_t slot) {
    // Finding the cell may rebuild cells_, so it has to finish before Link() takes a reference
    // into it.
    const int where = CellFor(slots_[slot].bounds);
    Link(slot, where);
}

void CullIndex::Refresh() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        Renderer* r = s.renderer;
        if (!r) continue;
        if (s.where == kNowhere) {
            // Asked once, at first placement. A renderer that does not cache its bounds stays in
            // the loose list until it is removed.
            s.steady = r->CachesBounds();
            if (!s.steady) {
                Link(i, kLoose);
                continue;
            }
            s.boundsVersion = r->boundsVersion();
            s.bounds = r->bounds();
            Place(i);
            continue;
        }
        if (!s.steady) continue;
        const std::uint64_t v = r->boundsVersion();
        if (v != s.boundsVersion) {
            s.boundsVersion = v;
            s.bounds = r->bounds();
            if (s.where != kLoose) {
                Unlink(i);
                Link(i, kLoose);
            }
            // Link() resets the count on entry to the loose list; this covers a renderer that was
            // already there and moved again.
            s.still = 0;
        } else if (s.where == kLoose && ++s.still >= kStillFrames) {
            // Reached on the thirtieth unchanged refresh in a row. An oversized renderer goes back
            // to the large list this way.
            Unlink(i);
            Place(i);
        }
    }
}

void CullIndex::Collect(const Frustum& frustum, glm::vec3 eye, float maxDistance, glm::vec4 xzArea,
                        std::vector<Candidate>& out) const {
    auto add = [&](std::uint32_t i) {
        const Slot& s = slots_[i];
        out.push_back({s.renderer, {i, s.serial}, s.steady ? s.bounds : s.renderer->bounds()});
    };
    // Loose and large renderers are appended without a distance or frustum test.
    for (std::uint32_t i : loose_) add(i);
    for (std::uint32_t i : large_) add(i);
    if (width_ == 0) return;

    // The cells under the frustum and within reach of the eye.
    const float lo[2] = {std::max(xzArea.x, eye.x - maxDistance), std::max(xzArea.y, eye.z - maxDistance)};
    const float hi[2] = {std::min(xzArea.z, eye.x + maxDistance), std::min(xzArea.w, eye.z + maxDistance)};
    const int origin[2] = {originX_, originZ_};
    const int size[2] = {width_, depth_};
    int first[2], last[2];
    for (int a = 0; a < 2; ++a) {
        if (!(lo[a] <= hi[a])) return;  // also when either is NaN
        // Stays in float until clamped, so an infinite maxDistance never reaches the int
        // conversion. With origin -2 and 6 cells, -70 to 40 gives -1 to 3, clamped to columns 0 to
        // 3.
        const float f = std::floor(lo[a] / kCellSize) - static_cast<float>(origin[a]);
        const float l = std::floor(hi[a] / kCellSize) - static_cast<float>(origin[a]);
        if (l < 0.0f || f >= static_cast<float>(size[a])) return;
        first[a] = static_cast<int>(std::max(f, 0.0f));
        last[a] = static_cast<int>(std::min(l, static_cast<float>(size[a] - 1)));
    }
    const float reach = maxDistance * maxDistance;
    for (int z = first[1]; z <= last[1]; ++z) {
        for (int x = first[0]; x <= last[0]; ++x) {
            const Cell& c = cells_[static_cast<std::size_t>(z * width_ + x)];
            // Emptiness is checked first because an emptied cell keeps its old box; the six-plane
            // test comes last as the dearest.
            if (c.members.empty() || c.box.SqrDistance(eye) > reach || !frustum.Intersects(c.box)) continue;
            for (std::uint32_t i : c.members) add(i);
        }
    }
}

CullIndex::Counts CullIndex::counts() const {
    Counts n;
    for (const Cell& c : cells_) n.grid += static_cast<int>(c.members.size());
    n.loose = static_cast<int>(loose_.size());
    n.large = static_cast<int>(large_.size());
    return n;
}

}  // namespace engine
