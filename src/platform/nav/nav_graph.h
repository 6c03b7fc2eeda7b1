#pragma once
// A directed graph of polyline edges and the route search over it. Each edge runs from its first
// point to its last; a car at an edge's end may go on to any of its successors. The search snaps
// both ends onto the nearest edge (a car is usually part-way along one) and runs A* with the
// straight-line distance as its estimate. Its buffers stay between queries, so a warm search does
// not allocate.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct NavPath {
    // From the point A snapped to, along the edges, to the point B snapped to.
    std::vector<glm::vec3> points;
    // distance(A, first point) + the length along the points + distance(last point, B), metres.
    float length = 0.0f;
};

class NavGraph {
  public:
    using EdgeId = int;

    struct Snap {
        EdgeId edge = -1;
        int segment = 0;     // the edge's segment from point `segment` to `segment + 1`
        float along = 0.0f;  // metres from the edge's start to `point`
        glm::vec3 point{0.0f};
        float distance = 0.0f;  // from the query point to `point`
    };

    void Clear();
    // Fewer than two points make no edge (-1). Points that repeat the one before are dropped.
    EdgeId AddEdge(std::span<const glm::vec3> points);
    // `to` may follow `from`; repeated and unknown links are ignored.
    void Link(EdgeId from, EdgeId to);
    // Whether a route may end on the edge (a car can stop there; not in a junction). Edges allow it
    // until told otherwise; unknown edges are ignored.
    void SetStopAllowed(EdgeId e, bool allowed);
    bool StopAllowed(EdgeId e) const;

    int EdgeCount() const { return static_cast<int>(edges_.size()); }
    std::span<const glm::vec3> EdgePoints(EdgeId e) const;
    float EdgeLength(EdgeId e) const { return edges_[static_cast<std::size_t>(e)].length; }
    std::span<const EdgeId> Successors(EdgeId e) const;

    // The nearest point on any edge; false on an empty graph. A grid over the segments, made again
    // on the first query after the edges change, keeps this from visiting every segment.
    // With `stopsOnly`, only edges a route may end on are considered; with a non-zero `heading`,
    // only segments running that way (within a right angle), so a car is not put on the lane
    // beside it that runs against it.
    bool Nearest(glm::vec3 p, Snap& out, bool stopsOnly = false, glm::vec3 heading = glm::vec3(0.0f)) const;

    // The driving route from a to b, written into `out` (its storage is reused). False when the
    // graph is empty or b cannot be reached from where a snaps. b snaps onto the nearest edge a
    // route may end on (any edge when there is none). A non-zero `heading` is the way a car at a
    // faces: a snaps onto a segment running that way when there is one.
    bool FindPath(glm::vec3 a, glm::vec3 b, NavPath& out, glm::vec3 heading = glm::vec3(0.0f));

  private:
    struct Edge {
        std::uint32_t first = 0, count = 0;  // into points_
        std::vector<float> cumulative;       // metres from the start to each point
        float length = 0.0f;
        std::vector<EdgeId> next;
        bool stop = true;
    };
    struct Open {
        float f;
        EdgeId edge;
    };

    glm::vec3 Start(EdgeId e) const { return points_[edges_[static_cast<std::size_t>(e)].first]; }
    glm::vec3 End(EdgeId e) const {
        const Edge& ed = edges_[static_cast<std::size_t>(e)];
        return points_[ed.first + ed.count - 1];
    }
    struct SegmentRef {
        EdgeId edge;
        int segment;
    };
    void BuildIndex() const;
    // Offers segment `seg` of `e` to the running nearest search; best is the squared distance so far.
    void TrySegment(EdgeId e, int seg, glm::vec3 p, float& best, Snap& out, bool stopsOnly,
                    glm::vec3 heading) const;
    void WriteRoute(const Snap& from, const Snap& to, EdgeId lastEdge, glm::vec3 a, glm::vec3 b,
                    NavPath& out);

    std::vector<Edge> edges_;
    std::vector<glm::vec3> points_;

    // Segments by grid cell over x and z (cells in rows of gridX_), as start offsets and items.
    mutable bool indexStale_ = true;
    mutable glm::vec2 gridMin_{0.0f};
    mutable float cell_ = 1.0f;
    mutable int gridX_ = 0, gridZ_ = 0;
    mutable std::vector<std::uint32_t> cellStart_;
    mutable std::vector<SegmentRef> cellItems_;

    // Search state, kept between queries: an edge's cost is valid only when its stamp is the query's.
    std::vector<float> cost_;  // metres from A to the edge's start
    std::vector<EdgeId> parent_;
    std::vector<std::uint32_t> stamp_;
    std::vector<std::uint8_t> closed_;
    std::vector<Open> open_;
    std::vector<EdgeId> chain_;
    std::uint32_t query_ = 0;
};

}  // namespace engine
