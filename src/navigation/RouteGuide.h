#pragma once
// The lane route from the player's car to where the taxi should go next: the active passenger's
// destination, or, with nobody aboard, the nearest passenger waiting at the kerb. The map and the
// minimap draw it and the autopilot drives it. It is searched again when the goal changes, when the
// car strays from it, and a while after a search found nothing.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/nav_system.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class Transform;
}
class Passenger;

class RouteGuide : public engine::Component, public engine::Singleton<RouteGuide> {
  public:
    // Place: a spot given by hand (a gas station the autopilot makes for, a test's goal), which takes
    // precedence over the taxi's goals until cleared.
    enum class Goal { None, Passenger, Destination, Place };

    // The car farther than this from the line has left it.
    float offRouteDistance = 10.0f;
    // A search that found nothing is tried again after this long.
    float retrySeconds = 2.0f;
    // The route starts this far ahead of the car, so it starts on the lane the car is driving in.
    float leadDistance = 3.0f;
    // A nearer waiting passenger takes over only when this much nearer (metres), so the goal does not
    // flip between two at almost the same distance.
    float switchMargin = 15.0f;
    // The car root the route starts from; CarController::Instance()'s when unset.
    engine::Transform* carTransform = nullptr;

    // Room kept for a route's points: the longest across the city has about 1,200.
    static constexpr std::size_t kPointsReserved = 4096;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The route, from near the car to the goal; empty while there is none.
    const std::vector<glm::vec3>& points() const { return points_; }
    // Changes whenever the points are replaced or cleared.
    std::uint64_t version() const { return version_; }
    // The segment (points[progress] to points[progress + 1]) the car is nearest, and the car's
    // projection on it: the drawn line starts there.
    int progress() const { return progress_; }
    glm::vec3 progressPoint() const { return progressPoint_; }
    // Metres along the route from the car's projection to its last point.
    float remainingLength() const;
    Goal goal() const { return goal_; }
    glm::vec3 goalPosition() const { return goalPosition_; }
    // The waiting passenger sought, while the goal is one.
    Passenger* goalPassenger() const { return goalPassenger_; }
    void SetPlaceGoal(glm::vec3 place);
    void ClearPlaceGoal();
    // Searches again at once (the autopilot asks after it has backed out of a jam).
    void Replan();
    // Searches so far, for the report and tests.
    int searches() const { return searches_; }

    // The taxi's next goal as the guide sees it now: the active passenger's destination, else the
    // nearest waiting passenger (keeping `current` unless another is `margin` nearer). False: none.
    static bool ChooseGoal(glm::vec3 carPos, const Passenger* current, float margin, Goal& goal,
                           glm::vec3& position, Passenger*& passenger);

  private:
    engine::Transform* Car() const;
    void Request(glm::vec3 from, glm::vec3 heading);
    void Clear();
    void Track(glm::vec3 carPos, glm::vec3 heading);

    std::vector<glm::vec3> points_;
    std::vector<float> cumulative_;  // metres from points_[0] to each point
    std::uint64_t version_ = 0;
    int progress_ = 0;
    glm::vec3 progressPoint_{0.0f};
    float progressAlong_ = 0.0f;
    Goal goal_ = Goal::None;
    glm::vec3 goalPosition_{0.0f};
    Passenger* goalPassenger_ = nullptr;
    engine::NavRequestId pending_ = 0;
    // What the pending search was for; its answer is dropped when the goal moved on meanwhile.
    Goal pendingGoal_ = Goal::None;
    glm::vec3 pendingGoalPosition_{0.0f};
    float retryAt_ = -1.0f;
    bool wantSearch_ = false;
    int searches_ = 0;
    bool hasPlace_ = false;
    glm::vec3 place_{0.0f};
};
