#include "navigation/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "navigation/RouteGuide.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/time.h"
#include "taxi/CarPassengerSystem.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerManager.h"
#include "traffic/CrossRoadBlock.h"
#include "traffic/IntersectionController.h"
#include "traffic/RedLightRecord.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"
#include "vehicle/PlayerReserves.h"
#include "vehicle/UI_EmptyFuel.h"

namespace {

constexpr float kSampleStep = 2.0f;     // metres between route samples
constexpr float kSampleLength = 70.0f;  // metres of route looked at
constexpr float kNose = 2.8f;           // metres from the car's centre to past its front bumper
constexpr float kProbeHeight = 0.6f;    // the probe runs at bumper height
constexpr float kSignalWatch = 80.0f;   // signals farther than this are not looked at
constexpr float kStill = 0.4f;          // m/s under which the car is not moving
constexpr float kPi = 3.14159265358979f;

glm::vec2 Flat(glm::vec3 v) {
    return {v.x, v.z};
}

float FlatDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(Flat(a) - Flat(b));
}

float Wrap(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// What the probe sees through: not the car itself, its triggers, crossings' slabs or the fares'
// pick-up volumes.
std::uint32_t ProbeMask() {
    using namespace engine::Layers;
    return engine::Physics::kAllLayers &
           ~((1u << PlayerCar) | (1u << IgnoreRaycast) | (1u << Sensor) | (1u << Crosswalk) | (1u << UI));
}

}  // namespace

int Autopilot::Pulse::Next(float share) {
    share = std::clamp(share, -1.0f, 1.0f);
    const float want = error + share;
    const int out = want >= 0.5f ? 1 : (want <= -0.5f ? -1 : 0);
    error = want - static_cast<float>(out);
    return out;
}

float Autopilot::PursuitCurvature(glm::vec3 pos, glm::vec3 forward, glm::vec3 target) {
    glm::vec2 f = Flat(forward);
    const float len = glm::length(f);
    if (len < 1e-6f) return 0.0f;
    f /= len;
    const glm::vec2 right(f.y, -f.x);
    const glm::vec2 d = Flat(target) - Flat(pos);
    const float x = glm::dot(d, right), y = glm::dot(d, f);
    const float l2 = x * x + y * y;
    if (l2 < 1e-6f) return 0.0f;
    // Behind the car: turn as hard as it can towards it.
    if (y < 0.0f) return x >= 0.0f ? 1.0f : -1.0f;
    return 2.0f * x / l2;
}

void Autopilot::Sample(const std::vector<glm::vec3>& route, int segment, glm::vec3 from, float step,
                       float length, std::vector<glm::vec3>& out) {
    out.clear();
    out.push_back(from);
    if (route.empty() || step <= 0.0f) return;
    std::size_t i = static_cast<std::size_t>(std::max(segment, 0)) + 1;
    glm::vec3 at = from;
    float need = step, walked = 0.0f;
    while (i < route.size() && walked < length) {
        const glm::vec3 next = route[i];
        const float d = FlatDistance(at, next);
        if (d >= need && d > 1e-6f) {
            at += (next - at) * (need / d);
            out.push_back(at);
            walked += step;
            need = step;
        } else {
            need -= d;
            at = next;
            ++i;
        }
    }
    // The route's end, a part step on.
    if (i >= route.size() && need < step && FlatDistance(out.back(), route.back()) > 1e-3f)
        out.push_back(route.back());
}

float Autopilot::BendSpeed(const std::vector<glm::vec3>& samples, float step, float cruise, float lateral,
                           float deceleration) {
    const int n = static_cast<int>(samples.size());
    if (n < 3 || step <= 0.0f || lateral <= 0.0f) return cruise;
    auto heading = [&](int k) {
        const glm::vec2 d =
            Flat(samples[static_cast<std::size_t>(k + 1)]) - Flat(samples[static_cast<std::size_t>(k)]);
        return std::atan2(d.x, d.y);
    };
    float best = cruise;
    constexpr int kHalf = 2;  // the bend is measured over four steps round each point
    for (int k = 0; k < n - 1; ++k) {
        const int a = std::max(0, k - kHalf), b = std::min(n - 2, k + kHalf);
        if (b <= a) continue;
        const float turn = std::abs(Wrap(heading(b) - heading(a)));
        const float curvature = turn / (static_cast<float>(b - a) * step);
        if (curvature < 1e-4f) continue;
        const float bend = std::sqrt(lateral / curvature);
        const float s = static_cast<float>(k) * step;
        best = std::min(best, std::sqrt(bend * bend + 2.0f * deceleration * s));
    }
    return best;
}

float Autopilot::StoppingSpeed(float metres, float deceleration) {
    return metres <= 0.0f ? 0.0f : std::sqrt(2.0f * deceleration * metres);
}

void Autopilot::Awake() {
    PublishInstance();
    // It should never happen; when it does, the log says where and how fast.
    redRun_ = RedLightRecord::OnRun.Subscribe([this](const RedLightRecord::Run& run) {
        engine::Log::Warning("[Autopilot] ran a red light at (", run.place.x, ", ", run.place.z, ") at ",
                             lastSpeed_, " m/s");
    });
}

void Autopilot::OnDestroy() {
    ReleaseInstance();
}

void Autopilot::OnDisable() {
    CarController* c = car ? car : CarController::Instance();
    if (c) Release(*c);
}

void Autopilot::Release(CarController& c) {
    Press(c, false, false, false, 0);
}

void Autopilot::Press(CarController& c, bool acc, bool rev, bool handBrake, int steer) {
    c.Acc(acc);
    c.Rev(rev);
    c.HandBrake(handBrake);
    c.Left(steer < 0);
    c.Right(steer > 0);
}

void Autopilot::Update() {
    CarController* c = car ? car : CarController::Instance();
    if (!c || !c->isInited || !c->_transform) return;
    const float dt = engine::Time::deltaTime();

    const glm::vec3 pos = c->GetPos();
    if (hasLast_) distance_ += FlatDistance(pos, last_);
    last_ = pos;
    hasLast_ = true;
    if (const CarPassengerSystem* meter = CarPassengerSystem::Instance) {
        if (lastDelivered_ >= 0 && meter->deliveredCount > lastDelivered_)
            fares_ += meter->deliveredCount - lastDelivered_;
        lastDelivered_ = meter->deliveredCount;
    }
    WatchSignals();
    HandleFuel(*c);
    if (c->isBlockByFuel || c->isBlockByPassenger() || c->isBlocked()) {
        // Held (a fare at the door, a dry tank, a repair): nothing to press, nothing stuck.
        Release(*c);
        stuckTimer_ = blockedTimer_ = reverseTimer_ = 0.0f;
        return;
    }
    if (dt <= 0.0f) return;
    if (RouteGuide* guide = RouteGuide::Instance()) ChooseFare(*guide);
    Drive(*c, dt);
}

void Autopilot::HandleFuel(CarController& c) {
    if (Fuel* tank = c._fuel) {
        const bool low = tank->currentFuel < lowFuelShare * tank->maxFuel && PlayerReserves::Fuel() <= 0.0f;
        if (low && !fuelLowRaised_ && onFuelLow) onFuelLow(*this);
        fuelLowRaised_ = low;
    }
    if (!c.isBlockByFuel) {
        gasPressed_ = outOfGemsLogged_ = false;
        return;
    }
    // The tank ran dry with no reserve left: the page is up, and the refill button is what a player
    // presses. Pressed once; a refusal (too few gems) leaves the page up and the car waiting.
    if (!emptyFuelPage || gasPressed_) {
        if (!outOfGemsLogged_) {
            outOfGemsLogged_ = true;
            engine::Log::Warning("[Autopilot] the tank is dry and no emergency refill could be bought");
        }
        return;
    }
    gasPressed_ = true;
    emptyFuelPage->OnGasClick();
    if (!c.isBlockByFuel) {
        gasPressed_ = false;
        engine::Log::Info("[Autopilot] bought the emergency refill");
    }
}

namespace {

bool IsWaiting(const Passenger* p) {
    const PassengerManager* manager = PassengerManager::Instance;
    if (!manager || !p) return false;
    const auto& all = manager->activePassengers;
    return std::find(all.begin(), all.end(), p) != all.end() && p->IsIdle() &&
           p->gameObject()->activeInHierarchy();
}

}  // namespace

bool Autopilot::Skipped(const Passenger* p) const {
    return std::find(skipped_.begin(), skipped_.end(), p) != skipped_.end();
}

void Autopilot::Skip(const Passenger* p) {
    if (!p || Skipped(p)) return;
    skipped_.push_back(p);
    engine::Log::Info("[Autopilot] a fare out of reach is left for another");
}

Passenger* Autopilot::Sought(const RouteGuide& guide) const {
    if (guide.goal() == RouteGuide::Goal::Place) return placeFor_;
    return guide.goal() == RouteGuide::Goal::Passenger ? guide.goalPassenger() : nullptr;
}

void Autopilot::ChooseFare(RouteGuide& guide) {
    const CarPassengerSystem* meter = CarPassengerSystem::Instance;
    const bool aboard = meter && meter->GetActivePassenger();
    // Fares gone from the street are forgotten (the pool hands their objects out again).
    std::erase_if(skipped_, [](const Passenger* p) { return !IsWaiting(p); });
    if (placeFor_ && (aboard || !IsWaiting(placeFor_) || Skipped(placeFor_))) {
        guide.ClearPlaceGoal();
        placeFor_ = nullptr;
    }
    if (aboard) return;
    const Passenger* sought = placeFor_ ? placeFor_ : guide.goalPassenger();
    if (!sought || !Skipped(sought)) return;
    const PassengerManager* manager = PassengerManager::Instance;
    const glm::vec3 at = car ? car->GetPos() : glm::vec3(0.0f);
    Passenger* best = nullptr;
    float bestDistance = 0.0f;
    for (Passenger* p : manager ? manager->activePassengers : std::vector<Passenger*>{}) {
        if (!IsWaiting(p) || Skipped(p)) continue;
        const float d = FlatDistance(p->transform()->position(), at);
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    if (!best) return;
    placeFor_ = best;
    guide.SetPlaceGoal(best->transform()->position());
}

void Autopilot::WatchSignals() {
    if (watches_.size() != intersections.size()) {
        watches_.clear();
        for (IntersectionController* x : intersections) {
            Watch w;
            w.controller = x;
            if (x && !x->wayA.empty() && x->wayA.front()) w.aBlocked = x->wayA.front()->isBlocked;
            watches_.push_back(w);
        }
    }
    for (Watch& w : watches_) {
        if (!w.controller || w.controller->wayA.empty() || !w.controller->wayA.front()) continue;
        const bool blocked = w.controller->wayA.front()->isBlocked;
        if (blocked != w.aBlocked) {
            w.aBlocked = blocked;
            w.flipTime = engine::Time::time();
        }
    }
}

float Autopilot::ObstacleSpeed(CarController& c, float speed, bool& held) {
    held = false;
    const glm::vec3 up(0.0f, kProbeHeight, 0.0f);
    const glm::vec3 f = c._transform->forward();
    const glm::vec3 flatF = glm::normalize(glm::vec3(f.x, 0.0f, f.z) + glm::vec3(1e-6f, 0.0f, 0.0f));
    const float length = probeMin + probePerSpeed * std::max(speed, 0.0f);
    glm::vec3 prev = c.GetPos() + flatF * kNose + up;
    float travelled = 0.0f;
    const std::uint32_t mask = ProbeMask();
    // Along the route, so a bend's far side is probed and not the kerb straight ahead.
    for (std::size_t k = 2; k < samples_.size() && travelled < length; k += 2) {
        const glm::vec3 next = samples_[k] + up;
        const glm::vec3 d = next - prev;
        const float segment = glm::length(d);
        if (segment < 0.5f) continue;
        engine::RaycastHit hit;
        const float reach = std::min(segment, length - travelled);
        if (engine::Physics::Raycast(prev, d / segment, hit, reach, mask,
                                     engine::QueryTriggerInteraction::Ignore) &&
            hit.collider && std::abs(hit.normal.y) < 0.7f) {
            const engine::GameObject* g = hit.collider->gameObject();
            bool counts = g && !g->transform()->IsChildOf(c._transform);
            // A crossing's barrier met from behind, or one already round the car, does not stop it.
            if (counts && g->CompareTag(CrossRoadBlock::kTag)) {
                const glm::vec3 bf = g->transform()->forward();
                if (glm::dot(Flat(bf), Flat(d)) > 0.0f || hit.collider->bounds().Contains(c.GetPos()))
                    counts = false;
            }
            if (counts) {
                held = true;
                return StoppingSpeed(travelled + hit.distance - obstacleGap, plannedDeceleration);
            }
        }
        travelled += segment;
        prev = next;
    }
    return cruiseSpeed;
}

float Autopilot::SignalSpeed(float speed, float pace, bool strict) {
    if (samples_.size() < 2) return cruiseSpeed;
    const glm::vec3 carAt = samples_.front();
    float limit = cruiseSpeed;
    const double now = engine::Time::time();
    for (const Watch& w : watches_) {
        IntersectionController* x = w.controller;
        if (!x) continue;
        for (int way = 0; way < 2; ++way) {
            for (CrosswalkSignal* s : way == 0 ? x->wayA : x->wayB) {
                if (!s || !s->gameObject()->activeInHierarchy()) continue;
                const glm::vec3 at = s->transform()->position();
                if (FlatDistance(at, carAt) > kSignalWatch) continue;
                const glm::vec2 sf = glm::normalize(Flat(s->transform()->forward()) + glm::vec2(1e-6f, 0.0f));
                const glm::vec2 sr(sf.y, -sf.x);
                const float half =
                    0.5f * (s->_box ? s->_box->size().x * std::abs(s->transform()->lossyScale().x) : 4.0f) +
                    0.5f;
                // Where the route crosses the signal's line from its front.
                float line = -1.0f;
                for (std::size_t k = 0; k + 1 < samples_.size(); ++k) {
                    const glm::vec2 p = Flat(samples_[k]) - Flat(at), q = Flat(samples_[k + 1]) - Flat(at);
                    const float dp = glm::dot(p, sf), dq = glm::dot(q, sf);
                    if (!(dp >= 0.0f && dq < 0.0f)) continue;
                    const float t = dp / (dp - dq);
                    if (std::abs(glm::dot(p + (q - p) * t, sr)) > half) continue;
                    line = (static_cast<float>(k) + t) * kSampleStep;
                    break;
                }
                if (line < 0.0f) continue;
                const float front = line - kNose;  // the nose's metres to the line
                if (front < 0.0f) continue;        // already in it: entered on green
                // Planned gentler than for the traffic: the line must not be crossed.
                const float stop = StoppingSpeed(front - signalGap, 0.75f * plannedDeceleration);
                if (s->isBlocked || strict) {
                    limit = std::min(limit, stop);
                    continue;
                }
                // Green: go only when the nose is over the line well before the way turns red. A cycle
                // not yet seen to change is taken as about to.
                const float duration = way == 0 ? x->durationA : x->durationB;
                const float left = w.flipTime < 0.0 ? -1.0f : duration - static_cast<float>(now - w.flipTime);
                const float eta = front / std::max(std::min(speed, pace), 2.0f);
                if (left - 1.5f > eta) continue;
                // Too near to stop now, even on the hand brake (it stops in about 0.45 s of travel):
                // carry on over the line.
                if (front - 0.3f < 0.45f * speed) continue;
                limit = std::min(limit, stop);
            }
        }
    }
    return limit;
}

void Autopilot::Drive(CarController& c, float dt) {
    const glm::vec3 pos = c.GetPos();
    const glm::vec3 f = c._transform->forward();
    const glm::vec2 flatF = Flat(f);
    const float speed =
        glm::length(flatF) > 1e-6f ? glm::dot(Flat(c.GetVelocity()), glm::normalize(flatF)) : 0.0f;

    lastSpeed_ = speed;
    RouteGuide* guide = RouteGuide::Instance();
    if (reverseTimer_ > 0.0f) {
        reverseTimer_ -= dt;
        Press(c, false, true, false, reverseSteer_);
        if (reverseTimer_ <= 0.0f) {
            Release(c);
            settleTimer_ = 2.5f;
            if (guide) guide->Replan();
        }
        return;
    }
    // Backed out: wait a moment on the brake, so a car that waited for this one can go first.
    if (settleTimer_ > 0.0f) {
        settleTimer_ -= dt;
        Press(c, false, false, true, 0);
        return;
    }
    if (!guide || guide->points().size() < 2) {
        Press(c, false, false, true, 0);  // no route yet: wait on the brake
        stuckTimer_ = blockedTimer_ = 0.0f;
        return;
    }
    const std::vector<glm::vec3>& route = guide->points();
    Sample(route, guide->progress(), guide->progressPoint(), kSampleStep, kSampleLength, samples_);

    const float lookAhead = lookAheadMin + lookAheadPerSpeed * std::max(speed, 0.0f);
    const std::size_t ahead =
        std::min(samples_.size() - 1, static_cast<std::size_t>(std::lround(lookAhead / kSampleStep)));
    glm::vec3 target = samples_[ahead];

    float want = std::min(
        cruiseSpeed, BendSpeed(samples_, kSampleStep, cruiseSpeed, cornerAcceleration, plannedDeceleration));
    // The goal: stop once within the meter's reach of it, else run to the route's end.
    const CarPassengerSystem* meter = CarPassengerSystem::Instance;
    const Passenger* sought = Sought(*guide);
    const bool toPassenger = sought != nullptr;
    const float reach = meter ? (toPassenger ? meter->PickUpRange : meter->DropRange) : 5.0f;
    const glm::vec3 goal = guide->goalPosition();
    const float remaining = guide->remainingLength();
    const float goalDistance = FlatDistance(pos, goal);
    bool edging = false;
    if (guide->goal() != RouteGuide::Goal::None && goalDistance < reach - 0.5f) {
        want = 0.0f;
        edgeTimer_ = 0.0f;
        // Stood beside a fare who does not get in: try another.
        waitTimer_ = toPassenger && std::abs(speed) < kStill ? waitTimer_ + dt : 0.0f;
        if (waitTimer_ > 6.0f) {
            waitTimer_ = 0.0f;
            Skip(sought);
        }
    } else if (remaining < 1.0f) {
        // The lane's nearest point is still out of reach: edge towards the goal itself, for a while,
        // and only when it is near; a fare beyond is left for another.
        waitTimer_ = 0.0f;
        edgeTimer_ += dt;
        if (toPassenger && (goalDistance > reach + 3.0f || edgeTimer_ > 8.0f)) {
            edgeTimer_ = 0.0f;
            Skip(sought);
        }
        target = goal;
        want = 1.5f;
        edging = true;
        // Off the lane the way is the straight line to the goal: probe and heed signals along it.
        const glm::vec3 to = glm::vec3(goal.x - pos.x, 0.0f, goal.z - pos.z);
        const float len = glm::length(to);
        samples_.assign(1, pos);
        for (float d = kSampleStep; len > 1e-3f && d < len + kSampleStep; d += kSampleStep)
            samples_.push_back(pos + to * (std::min(d, len) / len));
    } else {
        edgeTimer_ = waitTimer_ = 0.0f;
        want = std::min(want, std::max(StoppingSpeed(remaining - 0.5f, plannedDeceleration), 1.5f));
    }
    bool held = false;
    want = std::min(want, ObstacleSpeed(c, speed, held));
    const float signal = SignalSpeed(speed, want, edging);
    const bool atSignal = signal < want;
    want = std::min(want, signal);

    const float curvature = PursuitCurvature(pos, f, target);
    const float turnRate = glm::radians(c.turnSpeed) / std::max(c.maxSpeedForTurn, 1e-3f);

    // Stuck: wanting to go and not going; or held by something on the route that does not clear.
    if (want > 1.0f && std::abs(speed) < kStill)
        stuckTimer_ += dt;
    else
        stuckTimer_ = 0.0f;
    if (held && !atSignal && std::abs(speed) < kStill)
        blockedTimer_ += dt;
    else
        blockedTimer_ = 0.0f;
    if (stuckTimer_ > stuckSeconds || blockedTimer_ > blockedSeconds) {
        stuckTimer_ = blockedTimer_ = 0.0f;
        ++stuck_;
        // Stuck at the end of the way to a fare: he is out of reach.
        if (toPassenger && remaining < 5.0f) Skip(sought);
        // Back out with the wheel the other way, so the nose swings towards where it wants to go.
        reverseSteer_ = curvature >= 0.0f ? -1 : 1;
        // Out of a car's way it takes longer: it waits while this car stands in its sensor.
        reverseTimer_ = held ? 1.6f * reverseSeconds : reverseSeconds;
        engine::Log::Info("[Autopilot] stuck at (", pos.x, ", ", pos.z, "): backing out");
        Press(c, false, true, false, reverseSteer_);
        return;
    }

    if (want < 0.2f) {
        Press(c, false, false, true, 0);
        return;
    }
    const bool brake = speed > want + 0.4f;
    const bool acc = brake || speed < want;
    // Steering with the throttle off creeps at half throttle and turns half as hard again.
    const float full = turnRate * (acc ? 1.0f : 1.5f);
    Press(c, acc, false, brake, pulse_.Next(curvature / full));
}
