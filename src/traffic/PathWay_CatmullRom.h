#pragma once
// A lane path: control points in driving order, in the object's local space, through which a uniform
// Catmull-Rom spline runs. The parameter t counts control points: t = i + u lies on the segment that
// starts at point i. A closed path covers [0, n), an open one [0, n - 1].
//
// The city's lanes are open pieces joined end to start: `next` lists the pieces a car may take when
// it reaches this one's last point (straight on, the turns, the roundabout), so traffic can reach
// every street from every other.
#include <vector>

#include <glm/glm.hpp>

#include "platform/object/component.h"

class PathWay_CatmullRom : public engine::ClonableComponent<PathWay_CatmullRom> {
  public:
    // How a piece leaves the one before it; the traffic picks straight on more often than a turn.
    enum class Turn { Straight = 0, Left = 1, Right = 2 };

    std::vector<glm::vec3> points;
    std::vector<float> segmentWidthOffsets;
    bool loop = true;
    float gizmoStep = 0.05f;
    float width = 5.0f;
    float crowdness = 0.5f;
    int maxCars = 10;
    float test = 0.5f;
    float sampleStep = 0.5f;

    // Successor pieces, and how each of them turns (same length as `next`; missing entries are Straight).
    std::vector<PathWay_CatmullRom*> next;
    std::vector<Turn> nextTurns;
    Turn turn = Turn::Straight;  // how this piece itself turns off its predecessors
    // A taxi may stop on it to set down or pick up: not a junction's turn or the roundabout.
    bool stopAllowed = true;

    // Copied from `points` when the path is created; evaluation reads only these.
    const std::vector<glm::vec3>& points_a() const { return points_a_; }
    const std::vector<glm::vec3>& samples() const { return samples_; }

    void Awake() override;

    int PointCount() const { return static_cast<int>(points_a_.size()); }
    // Local space; fewer than two control points give the zero vector.
    glm::vec3 GetPosition(float t) const;
    glm::vec3 GetNextPoint(float t) const;
    float GetWidthAt(float t) const;
    float ClampListPos(float pos) const;

    // World-space helpers the followers share.
    glm::vec3 GetWorldPosition(float t) const;
    // Direction of travel at t: the world points at t and t + 0.01, normalised (zero when they coincide).
    glm::vec3 GetTangent(float t) const;
    // Highest parameter a follower may reach (n on a closed path wraps to 0, so n is never reached).
    float EndProgress() const;

    // Copies `points` into the evaluation array again and refills the samples (content that builds
    // paths in code after Awake, and the editor-side width list rule).
    void Rebuild();
    // Keeps `segmentWidthOffsets` as long as `points`: grows with zeros, shortens from the end.
    void SyncWidthOffsets();

    // Every path alive, in the order they were created (the traffic's discovery order).
    static const std::vector<PathWay_CatmullRom*>& All() { return all_; }

    PathWay_CatmullRom() = default;
    PathWay_CatmullRom(const PathWay_CatmullRom& other);
    PathWay_CatmullRom& operator=(const PathWay_CatmullRom&) = delete;
    ~PathWay_CatmullRom() override;

  private:
    void Register();

    std::vector<glm::vec3> points_a_;
    std::vector<glm::vec3> samples_;
    bool registered_ = false;
    static inline std::vector<PathWay_CatmullRom*> all_;
};
