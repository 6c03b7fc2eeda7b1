/*
 * Stores one-way polyline edges and finds routes between two world positions along them. All edge
 * points sit in one shared array, with each edge holding its range and running distances. Nearest
 * snaps a position to an edge through a grid over x and z, which is rebuilt on the next query
 * after edges are added or cleared. FindPath snaps both ends, runs an A* search over whole edges,
 * and hands the parent links to WriteRoute, which turns them into points. The search arrays are
 * members reused between queries, so one graph can run only one FindPath at a time.
 */
#include "platform/nav/nav_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Points no further apart than this are merged, both when edges are added and when a route is
// written.
constexpr float kSame = 1e-5f;
// Heap marker for the finished route. It differs from -1, which stands for no edge or no parent.
constexpr NavGraph::EdgeId kGoal = -2;

}  // namespace

void NavGraph::Clear() {
    edges_.clear();
    points_.clear();
    indexStale_ = true;
}

void NavGraph::SetStopAllowed(EdgeId e, bool allowed) {
    // The grid needs no rebuild, because the flag is read while segments are being tried.
    if (e >= 0 && static_cast<std::size_t>(e) < edges_.size())
        edges_[static_cast<std::size_t>(e)].stop = allowed;
}

bool NavGraph::StopAllowed(EdgeId e) const {
    return e >= 0 && static_cast<std::size_t>(e) < edges_.size() && edges_[static_cast<std::size_t>(e)].stop;
}

NavGraph::EdgeId NavGraph::AddEdge(std::span<const glm::vec3> points) {
    Edge e;
    e.first = static_cast<std::uint32_t>(points_.size());
    for (const glm::vec3& p : points) {
        // The count test keeps the first point from being measured against the last point of the
        // previous edge.
        if (e.count > 0) {
            const float d = glm::distance(points_.back(), p);
            // Dropping repeats leaves no zero-length segment, which TrySegment relies on when it
            // divides by the squared length.
            if (d <= kSame) continue;
            e.length += d;
        }
        points_.push_back(p);
        // Distance from the edge's start to this point: points at 0, 3 and 7 on a line store 0, 3,
        // 7, and length ends as 7.
        e.cumulative.push_back(e.length);
        e.count++;
    }
    if (e.count < 2) {
        // Fewer than two distinct points make no segment, so the points already appended are taken
        // back and the graph is unchanged.
        points_.resize(e.first);
        return -1;
    }
    edges_.push_back(std::move(e));
    indexStale_ = true;
    return static_cast<EdgeId>(edges_.size() - 1);
}

void NavGraph::Link(EdgeId from, EdgeId to) {
    if (from < 0 || to < 0 || from >= EdgeCount() || to >= EdgeCount()) return;
    auto& next = edges_[static_cast<std::size_t>(from)].next;
    // Links run one way and are kept once. The two edges need not touch; FindPath adds the gap to
    // the cost.
    if (std::find(next.begin(), next.end(), to) == next.end()) next.push_back(to);
}

std::span<const glm::vec3> NavGraph::EdgePoints(EdgeId e) const {
    // The id is not checked, so it must be valid. The returned view points into the shared array
    // and lasts only until edges are added or cleared.
    const Edge& ed = edges_[static_cast<std::size_t>(e)];
    return {points_.data() + ed.first, ed.count};
}

std::span<const NavGraph::EdgeId> NavGraph::Successors(EdgeId e) const {
    return edges_[static_cast<std::size_t>(e)].next;
}

// Sorts segments into grid cells stored back to back: the items of cell c run from cellStart_[c]
// up to cellStart_[c + 1]. Although const, it writes the index, so the first query after a change
// must not overlap another on the same graph.
void NavGraph::BuildIndex() const {
    indexStale_ = false;
    cellStart_.clear();
    cellItems_.clear();
    gridX_ = gridZ_ = 0;
    if (points_.empty()) return;
    glm::vec2 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    std::size_t segments = 0;
    for (const glm::vec3& p : points_) {
        // The grid is flat: the y of these 2D vectors holds world z, and height is left out.
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    }
    for (const Edge& e : edges_) segments += e.count - 1;
    // About one segment per cell, at most 256 cells a side.
    const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-3f));
    // With 100 segments over 50 by 20 units this gives 10 per side, so cells are 5 units wide and
    // the grid is 11 by 5.
    const float perSide = std::clamp(std::sqrt(static_cast<float>(segments)), 1.0f, 256.0f);
    cell_ = std::max(std::max(extent.x, extent.y) / perSide, 1e-3f);
    gridMin_ = lo;
    gridX_ = std::min(static_cast<int>(extent.x / cell_) + 1, 257);
    gridZ_ = std::min(static_cast<int>(extent.y / cell_) + 1, 257);

    const auto cellOf = [&](float v, float origin, int n) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / cell_)), 0, n - 1);
    };
    // Two passes: count per cell, then fill.
    cellStart_.assign(static_cast<std::size_t>(gridX_ * gridZ_) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::uint32_t> fill;
        if (pass == 1) {
            // Counts were stored one slot ahead, so a running sum turns them into starts: counts
            // 2, 0, 3 become 0, 2, 2, 5.
            for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
            cellItems_.resize(cellStart_.back());
            // A write position per cell, kept apart so that cellStart_ stays intact while items
            // are placed.
            fill.assign(cellStart_.begin(), cellStart_.end() - 1);
        }
        for (std::size_t ei = 0; ei < edges_.size(); ++ei) {
            const Edge& e = edges_[ei];
            for (std::uint32_t i = 0; i + 1 < e.count; ++i) {
                const glm::vec3 a = points_[e.first + i], b = points_[e.first + i + 1];
                // A segment goes into each cell its bounding rectangle touches, so a query may
                // meet it more than once, which does not change the result.
                const int x0 = cellOf(std::min(a.x, b.x), gridMin_.x, gridX_);
                const int x1 = cellOf(std::max(a.x, b.x), gridMin_.x, gridX_);
                const int z0 = cellOf(std::min(a.z, b.z), gridMin_.y, gridZ_);
                const int z1 = cellOf(std::max(a.z, b.z), gridMin_.y, gridZ_);
                for (int z = z0; z <= z1; ++z)
                    for (int x = x0; x <= x1; ++x) {
                        const auto c = static_cast<std::size_t>(z * gridX_ + x);
                        if (pass == 0)
                            cellStart_[c + 1]++;
                        else
                            cellItems_[fill[c]++] = {static_cast<EdgeId>(ei), static_cast<int>(i)};
                    }
            }
        }
    }
}

void NavGraph::TrySegment(EdgeId ei, int seg, glm::vec3 p, float& best, Snap& out, bool stopsOnly,
                          glm::vec3 heading) const {
    const Edge& e = edges_[static_cast<std::size_t>(ei)];
    if (stopsOnly && !e.stop) return;
    const auto i = static_cast<std::uint32_t>(seg);
    const glm::vec3 s = points_[e.first + i], t = points_[e.first + i + 1];
    const glm::vec3 d = t - s;
    // Refuses segments that run against the heading, judged on x and z only. A zero heading, or
    // one at right angles, passes.
    if (heading.x * d.x + heading.z * d.z < 0.0f) return;
    // Projects p onto the segment and holds it between the ends. For s = (0,0,0), t = (4,0,0) and
    // p = (1,0,2), u is 4 / 16 = 0.25 and the squared distance is 4.
    const float u = std::clamp(glm::dot(p - s, d) / glm::dot(d, d), 0.0f, 1.0f);
    const glm::vec3 q = s + d * u;
    const glm::vec3 off = p - q;
    const float dist2 = glm::dot(off, off);
    // Ties go to the lower edge and segment, so the answer does not depend on the visiting order.
    if (dist2 < best || (dist2 == best && (ei < out.edge || (ei == out.edge && seg < out.segment)))) {
        best = dist2;
        out.edge = ei;
        out.segment = seg;
        out.point = q;
        // Turns the fraction into distance along the edge: a segment running from 10 to 14 with u
        // = 0.25 gives 11.
        out.along = e.cumulative[i] + (e.cumulative[i + 1] - e.cumulative[i]) * u;
    }
}

// Searches square rings of cells outwards from the one holding p and stops once no unvisited cell
// can hold anything closer. Segments refused by the stop or heading filter leave best untouched,
// so the search simply widens.
bool NavGraph::Nearest(glm::vec3 p, Snap& out, bool stopsOnly, glm::vec3 heading) const {
    if (indexStale_) BuildIndex();
    out = Snap{};
    if (gridX_ == 0) return false;
    float best = std::numeric_limits<float>::infinity();
    const auto cellOf = [&](float v, float origin, int n) {
        const float c = std::floor((v - origin) / cell_);
        // Clamped while still a float, because a position far from the grid could exceed the range
        // of int. Such a position starts from the nearest border cell.
        return static_cast<int>(std::clamp(c, 0.0f, static_cast<float>(n - 1)));
    };
    const int cx = cellOf(p.x, gridMin_.x, gridX_), cz = cellOf(p.z, gridMin_.y, gridZ_);
    // Enough rings to cover the whole grid from any starting cell.
    const int rings = std::max(gridX_, gridZ_);
    for (int r = 0; r <= rings; ++r) {
        const int x0 = cx - r, x1 = cx + r, z0 = cz - r, z1 = cz + r;
        for (int z = std::max(z0, 0); z <= std::min(z1, gridZ_ - 1); ++z) {
            const bool edgeRow = z == z0 || z == z1;
            for (int x = std::max(x0, 0); x <= std::min(x1, gridX_ - 1); ++x) {
                if (!edgeRow && x != x0 && x != x1) continue;  // only the ring's own cells
                const auto c = static_cast<std::size_t>(z * gridX_ + x);
                for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
                    TrySegment(cellItems_[k].edge, cellItems_[k].segment, p, best, out, stopsOnly, heading);
            }
        }
        // Anything not yet seen lies outside the square of cells searched so far; a side that
        // reaches the grid's border has nothing beyond it.
        float reach = std::numeric_limits<float>::infinity();
        // With cells 5 wide starting at 0 and p.x = 7, ring 0 spans 5 to 10, so the left side
        // allows 2 and the right 3. A hit at 1.5 ends the search; one at 4 needs another ring.
        if (x0 > 0) reach = std::min(reach, p.x - (gridMin_.x + static_cast<float>(x0) * cell_));
        if (x1 < gridX_ - 1) reach = std::min(reach, gridMin_.x + static_cast<float>(x1 + 1) * cell_ - p.x);
        if (z0 > 0) reach = std::min(reach, p.z - (gridMin_.y + static_cast<float>(z0) * cell_));
        if (z1 < gridZ_ - 1) reach = std::min(reach, gridMin_.y + static_cast<float>(z1 + 1) * cell_ - p.z);
        if (best <= reach * reach) break;
    }
    if (out.edge < 0) return false;
    out.distance = std::sqrt(best);
    return true;
}

bool NavGraph::FindPath(glm::vec3 a, glm::vec3 b, NavPath& out, glm::vec3 heading) {
    Snap from, to;
    const bool headed = heading.x != 0.0f || heading.z != 0.0f;
    // Prefers an edge that agrees with the heading, but takes the nearest one regardless if none
    // does.
    if (!((headed && Nearest(a, from, false, heading)) || Nearest(a, from))) return false;
    // Likewise, the destination goes to an edge that allows stopping if there is one, otherwise to
    // the nearest.
    if (!(Nearest(b, to, true) || Nearest(b, to))) return false;

    // Straight along the edge A is on: no search.
    if (from.edge == to.edge && to.along >= from.along) {
        WriteRoute(from, to, -1, a, b, out);
        return true;
    }

    const std::size_t n = edges_.size();
    // Rebuilding the graph with the same number of edges can keep these arrays, because entries
    // stamped by earlier queries are ignored.
    if (cost_.size() != n) {
        cost_.assign(n, 0.0f);
        parent_.assign(n, -1);
        stamp_.assign(n, 0);
        closed_.assign(n, 0);
    }
    // An entry counts only if its stamp equals query_, which saves clearing the arrays for each
    // search. Zero is skipped because it marks entries never used.
    if (++query_ == 0) {  // the stamps wrapped: start them again
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        query_ = 1;
    }
    open_.clear();
    // The standard heap puts the largest element on top, so the reversed comparison brings out the
    // smallest f.
    const auto later = [](const Open& x, const Open& y) { return x.f > y.f; };
    const auto estimate = [&](EdgeId e) { return glm::distance(Start(e), to.point); };
    // Offers edge e at cost c, the distance travelled from A's snapped point to the start of e. It
    // is dropped if e is finished or already reached as cheaply. A better cost pushes a second
    // heap entry instead of changing the first.
    const auto reach = [&](EdgeId e, float c, EdgeId parent) {
        const auto i = static_cast<std::size_t>(e);
        if (stamp_[i] == query_ && (closed_[i] || cost_[i] <= c)) return;
        stamp_[i] = query_;
        closed_[i] = 0;
        cost_[i] = c;
        parent_[i] = parent;
        open_.push_back({c + estimate(e), e});
        std::push_heap(open_.begin(), open_.end(), later);
    };

    // The search starts at the end of A's edge; links pay for any gap between a piece's end and the
    // next one's start, which also keeps the straight-line estimate from overshooting.
    const Edge& start = edges_[static_cast<std::size_t>(from.edge)];
    const float toEnd = start.length - from.along;
    // The starting edge itself is not marked as reached, so a loop may enter it again when B lies
    // behind A on it. Parent -1 ends the chain for its successors.
    for (EdgeId s : start.next) reach(s, toEnd + glm::distance(End(from.edge), Start(s)), -1);

    float goalCost = std::numeric_limits<float>::infinity();
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        const Open top = open_.back();
        open_.pop_back();
        if (top.edge == kGoal) {
            if (top.f > goalCost) continue;
            WriteRoute(from, to, to.edge, a, b, out);
            return true;
        }
        const auto i = static_cast<std::size_t>(top.edge);
        // An older, costlier entry for an edge that has already been finished.
        if (closed_[i]) continue;
        closed_[i] = 1;
        if (top.edge == to.edge) {
            // The goal is queued with its full route cost, so it comes out only when no open edge
            // promises less. Reached at 30 with B 5 along, it waits at 35 while an edge estimated
            // at 33 goes first.
            const float c = cost_[i] + to.along;
            if (c < goalCost) {
                goalCost = c;
                open_.push_back({c, kGoal});
                std::push_heap(open_.begin(), open_.end(), later);
            }
        }
        const Edge& e = edges_[i];
        const float through = cost_[i] + e.length;
        for (EdgeId s : e.next) reach(s, through + glm::distance(End(top.edge), Start(s)), top.edge);
    }
    // B's edge cannot be reached from A's; out has not been written.
    return false;
}

void NavGraph::WriteRoute(const Snap& from, const Snap& to, EdgeId lastEdge, glm::vec3 a, glm::vec3 b,
                          NavPath& out) {
    out.points.clear();
    // Joined edges often share an end point, which would otherwise appear twice.
    const auto add = [&](glm::vec3 p) {
        if (out.points.empty() || glm::distance(out.points.back(), p) > kSame) out.points.push_back(p);
    };
    // Both limits are strict, as the snapped points are added separately. On an edge with
    // distances 0, 3, 7, the range from 1 to 5 adds only the point at 3.
    const auto addRange = [&](EdgeId e, float after, float before) {
        const Edge& ed = edges_[static_cast<std::size_t>(e)];
        for (std::uint32_t i = 0; i < ed.count; ++i)
            if (ed.cumulative[i] > after && ed.cumulative[i] < before) add(points_[ed.first + i]);
    };
    constexpr float kAll = std::numeric_limits<float>::infinity();

    add(from.point);
    if (lastEdge < 0) {
        addRange(from.edge, from.along, to.along);
    } else {
        addRange(from.edge, from.along, kAll);
        chain_.clear();
        // Parents lead from the last edge back to the first one after A's edge, so the chain is
        // collected and then walked in reverse.
        for (EdgeId e = parent_[static_cast<std::size_t>(lastEdge)]; e >= 0;
             e = parent_[static_cast<std::size_t>(e)])
            chain_.push_back(e);
        for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) addRange(*it, -kAll, kAll);
        addRange(lastEdge, -kAll, to.along);
    }
    add(to.point);

    float along = 0.0f;
    for (std::size_t i = 1; i < out.points.size(); ++i)
        along += glm::distance(out.points[i - 1], out.points[i]);
    // The length also counts the straight legs from a to the first point and from the last point
    // to b, although a and b are not added to the points.
    out.length = glm::distance(a, out.points.front()) + along + glm::distance(out.points.back(), b);
}

}  // namespace engine
