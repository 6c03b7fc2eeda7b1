#pragma once
// Drives the player's car through fares as a player would, pressing only the player's buttons: it
// follows the route guide's lane route to the nearest waiting passenger, stops beside him, waits while
// he boards, follows the route to his destination and stops there to be paid, then goes on. It slows
// for bends by the curvature ahead, keeps its distance to what stands on the route, waits at red
// signals, backs out when it is stuck, and buys the emergency refill when the tank runs dry.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class CarController;
class IntersectionController;
class Passenger;
class RouteGuide;
class UI_EmptyFuel;

class Autopilot : public engine::Component, public engine::Singleton<Autopilot> {
  public:
    // Tuning (scene values).
    float cruiseSpeed = 13.0f;         // m/s on a clear straight
    float cornerAcceleration = 3.0f;   // sideways m/s^2 allowed in a bend
    float plannedDeceleration = 6.0f;  // m/s^2 assumed when slowing for what is ahead
    float lookAheadMin = 4.5f;         // metres to the pursuit point at a standstill
    float lookAheadPerSpeed = 0.45f;   // more metres per m/s
    float probeMin = 7.0f;             // metres probed along the route at a standstill
    float probePerSpeed = 1.4f;        // more metres per m/s
    float obstacleGap = 3.5f;          // metres kept between the nose and what is in front
    float signalGap = 2.0f;            // metres kept before a red signal's line
    float stuckSeconds = 3.0f;         // wanting to move but not moving this long: stuck
    float blockedSeconds = 7.0f;       // held by an obstacle (not a signal) this long: back out too
    float yieldSeconds = 1.0f;         // standing for a car that waits for this one this long: give way
    float queueSeconds = 25.0f;        // behind a car that waits itself: held this long before backing out
    float reverseSeconds = 1.4f;       // how long it backs out
    float lowFuelShare = 0.15f;        // the tank below this share of its size counts as low
    // The car driven; CarController::Instance() when unset.
    CarController* car = nullptr;
    // The emergency refill page pressed when the tank is dry; none: the car just waits.
    UI_EmptyFuel* emptyFuelPage = nullptr;
    // The boulevard intersections whose signals it heeds and whose cycles it watches.
    std::vector<IntersectionController*> intersections;
    // Called once each time the tank runs low (before it is dry). This is where a later version
    // makes for a gas station (RouteGuide::SetPlaceGoal); until then the reserve and the emergency
    // refill keep the car going.
    std::function<void(Autopilot&)> onFuelLow;
    // A gas station as a driver takes it: the lane point in the street before its driveway, the place
    // beside the pumps, and where it rejoins the street.
    struct Station {
        glm::vec3 entry{0.0f}, service{0.0f}, exit{0.0f};
    };
    // The city's gas stations. With any, a low tank (and nobody aboard) sends the car to the
    // nearest, where it holds the first pump until the tank is full, then drives out and goes on.
    std::vector<Station> gasStations;
    // Times it filled up at a station.
    int refuels() const { return refuels_; }

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // For the run report.
    int fares() const { return fares_; }
    int stuck() const { return stuck_; }
    // Times it backed out of a computer car's way because that car waited for it.
    int yields() const { return yields_; }
    // Times it slowed or stopped for a car about to cross its way.
    int crossYields() const { return crossYields_; }
    float distance() const { return distance_; }

    // --- pieces of the driving, public for tests ---

    // Turns a wanted share (-1..1) of full steering into on/off presses over frames: -1 left, 0 none,
    // +1 right, so the presses average to the share.
    struct Pulse {
        float error = 0.0f;
        int Next(float share);
    };
    // Signed curvature (1/m, positive to the right) of the arc from `pos` heading `forward` through
    // `target`, on the ground plane.
    static float PursuitCurvature(glm::vec3 pos, glm::vec3 forward, glm::vec3 target);
    // Points every `step` metres along `route` from `from` (on segment `segment`) for `length` metres
    // or to the route's end; the first is `from`.
    static void Sample(const std::vector<glm::vec3>& route, int segment, glm::vec3 from, float step,
                       float length, std::vector<glm::vec3>& out);
    // The fastest speed now from which the car can still slow to every bend's speed by the time it
    // reaches it, for samples `step` metres apart starting at the car.
    static float BendSpeed(const std::vector<glm::vec3>& samples, float step, float cruise, float lateral,
                           float deceleration);
    // Near the end of a route that ends out of the goal's reach (`reach` metres), the sideways shift
    // of the aim point towards the kerb on the car's right that brings the goal within reach, at
    // most a little off the lane's middle; none when the goal lies on the other side.
    static glm::vec3 PullOver(const std::vector<glm::vec3>& route, glm::vec3 goal, float remaining,
                              float reach);
    // Where a moving car meets the route ahead: the metres along `samples` (`step` apart from the
    // car) of the first sample where both would be within a car's length of each other at about the
    // same time, with this car going at `speed` and the other held to its straight course at
    // `velocity`; < 0 when they do not meet. Cars going this car's way are left to the probe.
    static float CrossingConflict(const std::vector<glm::vec3>& samples, float step, float speed,
                                  glm::vec3 position, glm::vec3 velocity);
    // How far sideways (positive to the right) the route is moved to pass a wreck standing at `wreck`
    // on it, on the `attempt`-th try (0 first): clear of its middle by a car's width and a gap, to
    // the street's middle first unless the wreck lies that way, then the other way, then wider.
    // `samples` may be moved over by `current` already.
    static float PassingShift(const std::vector<glm::vec3>& samples, glm::vec3 wreck, int attempt,
                              float current = 0.0f);
    // A smooth S from `from` heading `dir` to `to` heading `dir` again, a point every metre: the way
    // off the lane into a gas station's forecourt, and out again.
    static void SCurve(glm::vec3 from, glm::vec3 to, glm::vec2 dir, std::vector<glm::vec3>& out);
    // Off the lane this far before a station's entry driveway, back onto it this far after the exit.
    static constexpr float kDrivewayTurn = 9.0f;
    // What holds the car up on the route ahead: a red crossing's barrier (waited out like a signal),
    // a computer car that stands because this one is in its way, one queued behind something else, a
    // knocked-out one, or anything else.
    enum class Hold { None, Barrier, WaitsForUs, Queued, Wreck, Other };
    static Hold HoldOf(const engine::GameObject& g);
    // The fastest speed from which the car stops within `metres`.
    static float StoppingSpeed(float metres, float deceleration);

  private:
    struct Watch {
        IntersectionController* controller = nullptr;
        bool aBlocked = false;
        double flipTime = -1.0;  // when way A last changed; < 0 until a change is seen
    };
    void Drive(CarController& c, float dt);
    void Release(CarController& c);
    void HandleFuel(CarController& c);
    // A gem fare's offer: an advertisement watched for him, or he is left. True while the offer is up.
    bool HandlePassengerAd();
    // The visit to a gas station, once the car is at its driveway: in, pump, out. False when there
    // is no visit in hand or it is still on the way to the driveway.
    bool DriveStation(CarController& c, float dt, float speed);
    void StartStationVisit(CarController& c);
    void EndStationVisit();
    // Where the way into the station leaves the lane, before its entry driveway.
    glm::vec3 ApproachPoint() const;
    void WatchSignals();
    // When the guide's fare cannot be reached (his kerb lies too far from any lane, or he does not
    // get in), makes for the nearest other waiting fare instead.
    void ChooseFare(RouteGuide& guide);
    void Skip(const Passenger* p);
    bool Skipped(const Passenger* p) const;
    Passenger* Sought(const RouteGuide& guide) const;
    // Speed limits from what lies on the route ahead.
    float ObstacleSpeed(CarController& c, float speed, Hold& hold);
    // `pace`: the speed it means to keep to the line, bends allowing.
    float SignalSpeed(float speed, float pace);
    // Follows a car ahead going its way close to the route's line, in this lane or the next: passing
    // one that near on the lane line between them ends in a scrape.
    float LeaderSpeed() const;
    // Gives way to cars about to cross the route, at crossings without signals above all.
    float CrossTrafficSpeed(glm::vec3 pos, float speed, float pace);
    bool NearSignal(glm::vec3 pos) const;
    // A red signal's line close behind a car at pos facing f: backing on would enter its trigger.
    bool SignalBehind(glm::vec3 pos, glm::vec3 f) const;
    void Press(CarController& c, bool acc, bool rev, bool handBrake, int steer);
    // Towards `want` m/s on the arc of `curvature`: throttle, brake and pulsed steering.
    void Go(CarController& c, float speed, float want, float curvature);

    engine::ScopedSubscription redRun_;
    float lastSpeed_ = 0.0f;
    int fares_ = 0, stuck_ = 0, yields_ = 0, crossYields_ = 0;
    bool crossHeld_ = false;
    float distance_ = 0.0f;
    int lastDelivered_ = -1;
    bool hasLast_ = false;
    glm::vec3 last_{0.0f};
    Pulse pulse_;
    std::vector<glm::vec3> samples_;  // frame scratch
    std::vector<Watch> watches_;
    float stuckTimer_ = 0.0f, blockedTimer_ = 0.0f, reverseTimer_ = 0.0f;
    int reverseSteer_ = 0;
    bool fuelLowRaised_ = false, gasPressed_ = false, outOfGemsLogged_ = false;
    std::vector<const Passenger*> skipped_;
    Passenger* placeFor_ = nullptr;  // the fare the guide's place goal stands for
    float waitTimer_ = 0.0f, settleTimer_ = 0.0f, creepTimer_ = 0.0f;
    bool outOfReachLogged_ = false;
    enum class Visit { None, ToDriveway, In, Pumping, Out };
    Visit visit_ = Visit::None;
    Station station_;
    float visitTimer_ = 0.0f;
    int refuels_ = 0;
    bool pumpHeld_ = false;
    bool adPressed_ = false;
    std::vector<glm::vec3> servicePath_;
    float stationStill_ = 0.0f, visitStill_ = 0.0f;
    glm::vec3 failedStation_{0.0f};
    bool hasFailedStation_ = false;
    glm::vec3 holdAt_{0.0f};
    float forward_ = 0.0f;  // metres driven forwards  // where what holds it up stands
    float shift_ = 0.0f, shiftTimer_ = 0.0f, shiftAt_ = 0.0f;  // going round a wreck
    int shiftTries_ = 0;
};
