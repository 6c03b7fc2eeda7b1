#include "navigation/RouteGuide.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/object/transform.h"
#include "platform/time.h"
#include "taxi/CarPassengerSystem.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerManager.h"
#include "vehicle/CarController.h"

namespace {

// The nearest point to p on segment a-b, on the ground plane (the route and the car differ in height
// by the car's ride and the road's camber).
glm::vec3 NearestOnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b, float& t, float& distance) {
    const glm::vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
    const float len2 = glm::dot(ab, ab);
    t = len2 > 1e-8f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 q = a + (b - a) * t;
    distance = glm::length(glm::vec2(p.x - q.x, p.z - q.z));
    return q;
}

float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void RouteGuide::Awake() {
    PublishInstance();
    // Routes are replaced every few seconds of a drive; their buffers are made once.
    points_.reserve(kPointsReserved);
    cumulative_.reserve(kPointsReserved);
}

void RouteGuide::OnDestroy() {
    if (pending_)
        if (engine::NavSystem* nav = engine::NavSystem::Current(false)) nav->Cancel(pending_);
    ReleaseInstance();
}

engine::Transform* RouteGuide::Car() const {
    if (carTransform) return carTransform;
    const CarController* c = CarController::Instance();
    return c ? c->_transform : nullptr;
}

void RouteGuide::SetPlaceGoal(glm::vec3 place) {
    hasPlace_ = true;
    place_ = place;
}

void RouteGuide::ClearPlaceGoal() {
    hasPlace_ = false;
}

bool RouteGuide::ChooseGoal(glm::vec3 carPos, const Passenger* current, float margin, Goal& goal,
                            glm::vec3& position, Passenger*& passenger) {
    passenger = nullptr;
    if (const CarPassengerSystem* meter = CarPassengerSystem::Instance) {
        if (const Passenger* active = meter->GetActivePassenger(); active && active->destination) {
            goal = Goal::Destination;
            position = active->destination->position();
            return true;
        }
    }
    const PassengerManager* manager = PassengerManager::Instance;
    if (!manager) return false;
    Passenger* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max(), currentDistance = -1.0f;
    for (Passenger* p : manager->activePassengers) {
        if (!p || !p->IsIdle() || !p->gameObject()->activeInHierarchy()) continue;
        const float d = Flat(p->transform()->position(), carPos);
        if (p == current) currentDistance = d;
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    if (!best) return false;
    if (currentDistance >= 0.0f && bestDistance > currentDistance - margin)
        best = const_cast<Passenger*>(current);
    goal = Goal::Passenger;
    passenger = best;
    position = best->transform()->position();
    return true;
}

void RouteGuide::Update() {
    engine::Transform* c = Car();
    if (!c) {
        Clear();
        return;
    }
    const glm::vec3 carPos = c->position();
    Goal goal = Goal::Place;
    glm::vec3 goalPos = place_;
    Passenger* passenger = nullptr;
    if (!hasPlace_ && !ChooseGoal(carPos, goalPassenger_, switchMargin, goal, goalPos, passenger)) {
        Clear();
        return;
    }
    // A waiting passenger stands still, so the same one is the same goal; a destination is a place.
    const bool sameGoal = goal == goal_ && (goal == Goal::Passenger ? passenger == goalPassenger_
                                                                    : Flat(goalPos, goalPosition_) < 1.0f);
    goal_ = goal;
    goalPosition_ = goalPos;
    goalPassenger_ = passenger;
    if (!sameGoal) {
        if (!points_.empty()) {
            points_.clear();
            cumulative_.clear();
            ++version_;
        }
        wantSearch_ = true;
    }

    // A search with no route never answers: once overdue it is given up and tried again.
    if (pending_ && engine::Time::time() >= retryAt_) {
        if (engine::NavSystem* nav = engine::NavSystem::Current(false)) nav->Cancel(pending_);
        pending_ = 0;
        wantSearch_ = true;
    }
    if (!points_.empty()) {
        Track(carPos, c->forward());
        float t = 0.0f, d = 0.0f;
        const std::size_t i = static_cast<std::size_t>(progress_);
        NearestOnSegment(carPos, points_[i], points_[std::min(i + 1, points_.size() - 1)], t, d);
        if (d > offRouteDistance) wantSearch_ = true;
    }
    if (wantSearch_ && !pending_) {
        const glm::vec3 f = c->forward();
        const glm::vec2 flat(f.x, f.z);
        const float len = glm::length(flat);
        // The search starts on a lane running the car's way, not the one beside it running against it.
        const glm::vec3 heading = len > 1e-3f ? glm::vec3(flat.x, 0.0f, flat.y) / len : glm::vec3(0.0f);
        Request(carPos + heading * leadDistance, heading);
    }
}

void RouteGuide::Replan() {
    wantSearch_ = true;
}

void RouteGuide::Request(glm::vec3 from, glm::vec3 heading) {
    engine::NavSystem* nav = engine::NavSystem::Current(true);
    if (!nav) return;
    wantSearch_ = false;
    pendingGoal_ = goal_;
    pendingGoalPosition_ = goalPosition_;
    ++searches_;
    // A search that finds nothing never answers: the retry clock covers that case too.
    retryAt_ = static_cast<float>(engine::Time::time()) + retrySeconds;
    pending_ = nav->Request(
        from, goalPosition_,
        [this](const engine::NavPath& path) {
            pending_ = 0;
            if (pendingGoal_ != goal_ || Flat(pendingGoalPosition_, goalPosition_) > 1.0f) {
                wantSearch_ = true;  // the goal moved on while this was being searched
                return;
            }
            retryAt_ = -1.0f;
            points_.assign(path.points.begin(), path.points.end());
            cumulative_.assign(points_.size(), 0.0f);
            for (std::size_t i = 1; i < points_.size(); ++i)
                cumulative_[i] = cumulative_[i - 1] + glm::distance(points_[i - 1], points_[i]);
            progress_ = 0;
            progressAlong_ = 0.0f;
            progressPoint_ = points_.empty() ? glm::vec3(0.0f) : points_.front();
            ++version_;
            if (engine::Transform* c = Car(); c && !points_.empty()) Track(c->position(), c->forward());
        },
        this, heading);
}

// Moves the car's place on the route on. The nearest segment alone would not do: a route that goes
// round a block comes back along the opposite lane, a few metres from where the car is now, so a
// segment running against the car's heading, or far ahead along the route, scores worse.
void RouteGuide::Track(glm::vec3 carPos, glm::vec3 heading) {
    if (points_.size() < 2) {
        progress_ = 0;
        progressPoint_ = points_.empty() ? glm::vec3(0.0f) : points_.front();
        return;
    }
    constexpr float kWindow = 60.0f;         // metres of route looked at beyond the last place
    constexpr float kAgainstHeading = 8.0f;  // metres added for a segment running the other way
    constexpr float kPerMetreAhead = 0.1f;   // added per metre of route skipped
    const glm::vec2 h(heading.x, heading.z);
    const int last = static_cast<int>(points_.size()) - 2;
    int best = progress_;
    float bestScore = std::numeric_limits<float>::max(), bestT = 0.0f;
    for (int i = std::max(0, progress_ - 2); i <= last; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (cumulative_[k] > progressAlong_ + kWindow) break;
        float t = 0.0f, d = 0.0f;
        NearestOnSegment(carPos, points_[k], points_[k + 1], t, d);
        const glm::vec2 dir(points_[k + 1].x - points_[k].x, points_[k + 1].z - points_[k].z);
        const float along = cumulative_[k] + (cumulative_[k + 1] - cumulative_[k]) * t;
        float score = d + std::max(0.0f, along - progressAlong_) * kPerMetreAhead;
        if (glm::dot(dir, h) < 0.0f) score += kAgainstHeading;
        if (score < bestScore - 1e-4f) {
            bestScore = score;
            best = i;
            bestT = t;
        }
    }
    progress_ = best;
    const std::size_t k = static_cast<std::size_t>(best);
    progressPoint_ = points_[k] + (points_[k + 1] - points_[k]) * bestT;
    progressAlong_ = cumulative_[k] + (cumulative_[k + 1] - cumulative_[k]) * bestT;
}

float RouteGuide::remainingLength() const {
    if (cumulative_.empty()) return 0.0f;
    return std::max(0.0f, cumulative_.back() - progressAlong_);
}

void RouteGuide::Clear() {
    if (pending_)
        if (engine::NavSystem* nav = engine::NavSystem::Current(false)) nav->Cancel(pending_);
    pending_ = 0;
    goal_ = Goal::None;
    goalPassenger_ = nullptr;
    retryAt_ = -1.0f;
    wantSearch_ = false;
    if (!points_.empty()) {
        points_.clear();
        cumulative_.clear();
        ++version_;
    }
}
