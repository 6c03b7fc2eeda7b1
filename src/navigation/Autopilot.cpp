#include "navigation/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/MessageBox.h"
#include "navigation/RouteGuide.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "stations/UI_GasStationPage.h"
#include "taxi/CarPassengerSystem.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerManager.h"
#include "taxi/UI_PassengerAd.h"
#include "traffic/CarSensor.h"
#include "traffic/CrossRoadBlock.h"
#include "traffic/IntersectionController.h"
#include "traffic/NpcCar.h"
#include "traffic/RedLightRecord.h"
#include "traffic/TrafficSystem.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"
#include "vehicle/PlayerReserves.h"
#include "vehicle/UI_EmptyFuel.h"

namespace {

constexpr float kSampleStep = 2.0f;     // metres between route samples
constexpr float kSampleLength = 70.0f;  // metres of route looked at
constexpr float kNose = 2.8f;           // metres from the car's centre to past its front bumper
constexpr float kProbeHeight = 0.6f;    // the probe runs at bumper height
constexpr float kProbeSide = 0.8f;      // ... and along the car's sides, this far from its middle
constexpr float kSignalWatch = 80.0f;   // signals farther than this are not looked at
constexpr float kStill = 0.4f;          // m/s under which the car is not moving
constexpr float kPi = 3.14159265358979f;
// The way into a gas station: at a walk, the pumps' place counted as reached this near; a way in
// or out that takes longer than this is given up.
constexpr float kForecourtSpeed = 2.5f;
constexpr float kServiceReach = 1.5f;
constexpr float kVisitSeconds = 60.0f;
constexpr float kStationStuckSeconds = 6.0f;
constexpr float kReverseSpeed = 4.0f;  // m/s it backs out at, at most
// A car ahead going its way this near the route's line is followed, not passed.
constexpr float kLeaderSide = 2.7f;
constexpr float kCarLength = 4.6f;      // metres between two cars' middles, nose to tail
constexpr float kPassGap = 2.6f;        // metres between the middles of a wreck and a car passing it
constexpr float kShiftMaxLeft = 3.6f;   // metres sideways a wreck is passed by, at most, to the left
constexpr float kShiftMaxRight = 1.2f;  // ... and to the right, where the kerb is
constexpr float kShiftEase = 8.0f;      // metres over which the shift comes in
constexpr float kShiftSeconds = 6.0f;   // how long the shifted way is kept
constexpr float kShiftSpeed = 4.0f;     // m/s while going round
constexpr int kShiftTries = 4;
constexpr float kPushSpeed = 2.0f;    // m/s it pushes a wreck aside at
constexpr float kShiftClear = 30.0f;  // metres on after which a wreck counts as passed
constexpr float kCreepExtra = 2.5f;   // metres beyond the reach a drop-off may be crept to, over the kerb
constexpr float kCreepSeconds = 6.0f;
constexpr float kCreepSpeed = 1.0f;
constexpr float kSignalClear = 15.0f;  // no creeping this near a signal
// Backing stops with a red signal's line this far behind the car's middle, within this much of its
// axis: a red signal counts any entry into its trigger, backwards too.
constexpr float kSignalBehind = 6.5f;
constexpr float kSignalBeside = 4.0f;
// Metres before the route's end where it edges to the kerb, and where it is fully over: 15 m to
// settle on the new line before it stops.
constexpr float kPullOverStart = 30.0f;
constexpr float kPullOverFull = 15.0f;
// Metres off the lane's middle at most, and never closer to the goal's side than kKerbClear: a fare
// stands a metre in from the kerb, and the car is under 2 m wide. A boulevard's kerb lane is wide, so
// its fares stand 7 m off the line between its lanes.
constexpr float kPullOverMax = 4.0f;
constexpr float kKerbClear = 2.4f;
constexpr float kPullOverSlack = 1.5f;  // it pulls over until the goal is this far within reach
// Cars about to cross the route: looked for this far round the car, along this much of the route,
// this far ahead in time; they meet when closer than kMeet, and a meeting this far apart in time
// (either way) still counts.
constexpr float kCrossLook = 45.0f;
constexpr float kCrossRoute = 36.0f;
constexpr float kCrossHorizon = 5.0f;
constexpr float kMeet = 3.2f;
constexpr float kMeetSlack = 1.2f;

// How far over to the kerb at `remaining` metres from the route's end (0..1).
float PullShare(float remaining) {
    return std::clamp((kPullOverStart - remaining) / (kPullOverStart - kPullOverFull), 0.0f, 1.0f);
}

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

// A point's place beside a polyline: metres along it to the nearest point, metres to its right
// there, and the line's direction there.
struct OnLine {
    float along = 0.0f, side = 0.0f;
    glm::vec2 dir{0.0f};
};

OnLine PlaceOn(const std::vector<glm::vec3>& line, glm::vec3 p) {
    OnLine out;
    float walked = 0.0f, best = std::numeric_limits<float>::max();
    for (std::size_t k = 1; k < line.size(); ++k) {
        const glm::vec2 a = Flat(line[k - 1]), d = Flat(line[k]) - a;
        const float len = glm::length(d);
        if (len < 1e-4f) continue;
        const glm::vec2 u = d / len, w = Flat(p) - a;
        const float t = std::clamp(glm::dot(w, u), 0.0f, len);
        const float miss = glm::length(w - u * t);
        if (miss < best) {
            best = miss;
            out = {walked + t, glm::dot(w, glm::vec2(u.y, -u.x)), u};
        }
        walked += len;
    }
    return out;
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

glm::vec3 Autopilot::PullOver(const std::vector<glm::vec3>& route, glm::vec3 goal, float remaining,
                              float reach) {
    if (route.size() < 2 || remaining > kPullOverStart) return glm::vec3(0.0f);
    const glm::vec2 end = Flat(route.back()), d = end - Flat(route[route.size() - 2]);
    const float len = glm::length(d);
    if (len < 1e-4f) return glm::vec3(0.0f);
    const glm::vec2 right = glm::vec2(d.y, -d.x) / len;
    const float side = glm::dot(Flat(goal) - end, right);
    const float gap = glm::length(Flat(goal) - end);
    // Only towards the kerb on its own side, and only as far as the goal needs.
    if (side <= 0.0f || gap < reach - kPullOverSlack) return glm::vec3(0.0f);
    const float pull = std::min({gap - (reach - kPullOverSlack), side - kKerbClear, kPullOverMax});
    if (pull <= 0.0f) return glm::vec3(0.0f);
    return glm::vec3(right.x, 0.0f, right.y) * pull;
}

float Autopilot::CrossingConflict(const std::vector<glm::vec3>& samples, float step, float speed,
                                  glm::vec3 position, glm::vec3 velocity) {
    const glm::vec2 v = Flat(velocity);
    const float vLen = glm::length(v);
    if (samples.size() < 2 || step <= 0.0f || vLen < 1.0f) return -1.0f;
    const glm::vec2 p = Flat(position);
    const float pace = std::max(speed, 3.0f);
    for (std::size_t k = 1; k < samples.size(); ++k) {
        const float along = static_cast<float>(k) * step;
        if (along > kCrossRoute) break;
        // Where both run along the same line, either way, the other is followed or passes in its
        // own lanes: the probe sees to it.
        const glm::vec2 ours = Flat(samples[k]) - Flat(samples[k - 1]);
        if (glm::length(ours) > 1e-4f && std::abs(glm::dot(glm::normalize(ours), v / vLen)) > 0.8f) continue;
        // When the other car passes nearest to this sample, and how near.
        const glm::vec2 d = Flat(samples[k]) - p;
        const float tc = glm::dot(d, v) / (vLen * vLen);
        const float miss = glm::length(d - v * tc);
        if (miss >= kMeet) continue;
        const float half = std::sqrt(kMeet * kMeet - miss * miss) / vLen;
        const float theirFrom = tc - half - kMeetSlack, theirTo = tc + half + kMeetSlack;
        if (theirTo < 0.0f || theirFrom > kCrossHorizon) continue;
        const float ourAt = along / pace, ourHalf = kMeet / pace;
        if (ourAt + ourHalf >= theirFrom && ourAt - ourHalf <= theirTo) return along;
    }
    return -1.0f;
}

float Autopilot::LeaderSpeed() const {
    const TrafficSystem* traffic = TrafficSystem::Instance();
    if (!traffic || samples_.size() < 2) return cruiseSpeed;
    float limit = cruiseSpeed;
    for (const NpcCar* npc : traffic->carPool) {
        if (!npc || npc->isDead || !npc->rb || npc->isKinematicMode() ||
            !npc->gameObject()->activeInHierarchy())
            continue;
        const glm::vec3 at = npc->transform()->position();
        if (FlatDistance(at, samples_.front()) > kSampleLength) continue;
        // Its place along and across the route ahead.
        const OnLine on = PlaceOn(samples_, at);
        const float along = on.along, side = on.side;
        const glm::vec2 dir = on.dir;
        const glm::vec2 v = Flat(npc->rb->velocity());
        const float vAlong = glm::dot(v, dir);
        // One standing is left to the probe, which tells whether it waits for this car.
        if (glm::length(v) < 1.0f || vAlong < 0.8f * glm::length(v)) continue;
        if (std::abs(side) > kLeaderSide || along <= 0.5f) continue;
        const float gap = along - kCarLength - obstacleGap;
        const float follow = std::max(vAlong, 0.0f);
        limit = std::min(limit, gap <= 0.0f ? 0.5f * follow
                                            : std::sqrt(follow * follow + 2.0f * plannedDeceleration * gap));
    }
    return limit;
}

float Autopilot::CrossTrafficSpeed(glm::vec3 pos, float speed, float pace) {
    const TrafficSystem* traffic = TrafficSystem::Instance();
    if (!traffic || samples_.size() < 2) return cruiseSpeed;
    float nearest = -1.0f;
    for (const NpcCar* npc : traffic->carPool) {
        if (!npc || npc->isDead || !npc->rb || npc->isKinematicMode() ||
            !npc->gameObject()->activeInHierarchy())
            continue;
        const glm::vec3 at = npc->transform()->position();
        if (FlatDistance(at, pos) > kCrossLook) continue;
        const float meet =
            CrossingConflict(samples_, kSampleStep, std::min(speed, pace), at, npc->rb->velocity());
        if (meet >= 0.0f && (nearest < 0.0f || meet < nearest)) nearest = meet;
    }
    const bool held = nearest >= 0.0f;
    if (held && !crossHeld_) ++crossYields_;
    crossHeld_ = held;
    if (!held) return cruiseSpeed;
    // Stop short of where they would meet; a car already too near to stop carries on through.
    const float front = nearest - kNose - obstacleGap * 0.5f;
    if (front < 0.45f * speed) return cruiseSpeed;
    return StoppingSpeed(front, plannedDeceleration);
}

float Autopilot::PassingShift(const std::vector<glm::vec3>& samples, glm::vec3 wreck, int attempt,
                              float current) {
    // The wreck's place across the route, where the route passes it; across the route itself, not
    // the way moved over already.
    const float offset = PlaceOn(samples, wreck).side + current;
    // First by the side with more room: the street's middle unless the wreck lies there; then the
    // other side; then each a little wider. Never far to the right: the kerb lies that way.
    const bool leftFirst = offset > -0.3f;
    const bool left = (attempt % 2 == 0) == leftFirst;
    const float pass = kPassGap * (attempt < 2 ? 1.0f : 1.25f);
    const float shift = left ? offset - pass : offset + pass;
    return std::clamp(shift, -kShiftMaxLeft, kShiftMaxRight);
}

float Autopilot::StoppingSpeed(float metres, float deceleration) {
    return metres <= 0.0f ? 0.0f : std::sqrt(2.0f * deceleration * metres);
}

void Autopilot::Awake() {
    // It should never happen; when it does, the log says where and how fast.
    redRun_ = RedLightRecord::OnRun.Subscribe([this](const RedLightRecord::Run& run) {
        engine::Log::Warning("[Autopilot] ran a red light at (", run.place.x, ", ", run.place.z, ") at ",
                             lastSpeed_, " m/s");
    });
}

void Autopilot::OnDestroy() {
    ReleaseInstance();
}

// Published only while switched on: the component is always in the drive, and the run report has an
// autopilot section only when it drove.
void Autopilot::OnEnable() {
    PublishInstance();
}

void Autopilot::OnDisable() {
    ReleaseInstance();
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
    // Driven through a station's trigger on the way out, or past one: the pump page is closed, as a
    // player closes it.
    if (UI_GasStationPage* page = UI_GasStationPage::Instance();
        page && page->isActive && visit_ != Visit::Pumping && visit_ != Visit::In && !page->IsPumping())
        page->Deactive();
    if (HandlePassengerAd()) {
        Release(*c);
        return;
    }
    if (c->isBlockByFuel || c->isBlockByPassenger() || c->isBlocked()) {
        // Held (a fare at the door, a dry tank, a repair): nothing to press, nothing stuck.
        Release(*c);
        stuckTimer_ = blockedTimer_ = reverseTimer_ = 0.0f;
        return;
    }
    if (dt <= 0.0f) return;
    if (RouteGuide* guide = RouteGuide::Instance(); guide && visit_ == Visit::None) ChooseFare(*guide);
    Drive(*c, dt);
}

bool Autopilot::HandlePassengerAd() {
    const CarPassengerSystem* meter = CarPassengerSystem::Instance;
    UI_PassengerAd* ad = meter ? meter->passengerAdUI : nullptr;
    if (!ad || !ad->obj || !ad->obj->activeInHierarchy()) {
        adPressed_ = false;
        return false;
    }
    MessageBox* box = MessageBox::Instance();
    const bool message = box && box->gameObject()->activeInHierarchy();
    if (!adPressed_ && !message && ad->adButton && ad->adButton->interactable) {
        // Watched to the end, the advertisement lets him in (the game waits meanwhile).
        adPressed_ = true;
        ad->ShowAd();
        return true;
    }
    if (adPressed_ && !message) return true;  // the advertisement is running
    // None to be had, or it failed: the message read, the offer turned down, the fare left.
    if (message) box->OnOkClick();
    Skip(ad->p);
    ad->Deactive();
    adPressed_ = false;
    engine::Log::Info("[Autopilot] no advertisement for the gem fare: he is left");
    return true;
}

void Autopilot::StartStationVisit(CarController& c) {
    RouteGuide* guide = RouteGuide::Instance();
    if (!guide) return;
    const glm::vec3 at = c.GetPos();
    const Station* best = nullptr;
    for (const Station& s : gasStations) {
        // The station it could not get into last time is tried again only when it is the only one.
        if (hasFailedStation_ && gasStations.size() > 1 && FlatDistance(s.entry, failedStation_) < 1.0f)
            continue;
        if (!best || FlatDistance(s.entry, at) < FlatDistance(best->entry, at)) best = &s;
    }
    if (!best) return;
    station_ = *best;
    visit_ = Visit::ToDriveway;
    visitTimer_ = 0.0f;
    placeFor_ = nullptr;
    guide->SetPlaceGoal(ApproachPoint());
    engine::Log::Info("[Autopilot] the tank is low: making for the gas station at (", station_.entry.x, ", ",
                      station_.entry.z, ")");
}

void Autopilot::EndStationVisit() {
    visit_ = Visit::None;
    if (RouteGuide* guide = RouteGuide::Instance()) {
        guide->ClearPlaceGoal();
        guide->Replan();
    }
}

void Autopilot::SCurve(glm::vec3 from, glm::vec3 to, glm::vec2 dir, std::vector<glm::vec3>& out) {
    out.clear();
    const float reach = std::abs(glm::dot(Flat(to) - Flat(from), dir));
    const glm::vec2 p0 = Flat(from), p3 = Flat(to), p1 = p0 + dir * (0.45f * reach),
                    p2 = p3 - dir * (0.45f * reach);
    const int n = std::max(2, static_cast<int>(glm::length(p3 - p0)));
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n), u = 1.0f - t;
        const glm::vec2 q = u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
        out.push_back({q.x, from.y + (to.y - from.y) * t, q.y});
    }
}

bool Autopilot::DriveStation(CarController& c, float dt, float speed) {
    if (visit_ == Visit::None) return false;
    // Only the ways in and out are timed: the drive to the driveway is ordinary driving, and a fill
    // takes as long as the tank needs.
    if (visit_ == Visit::In || visit_ == Visit::Out) visitTimer_ += dt;
    UI_GasStationPage* page = UI_GasStationPage::Instance();
    if (visitTimer_ > kVisitSeconds) {
        engine::Log::Warning("[Autopilot] gave up the visit to the gas station at (", station_.entry.x, ", ",
                             station_.entry.z, ")");
        if (page && page->isActive) {
            page->StopPump();
            page->Deactive();
        }
        failedStation_ = station_.entry;
        hasFailedStation_ = true;
        EndStationVisit();
        return false;
    }
    const glm::vec3 pos = c.GetPos();
    // The lane runs along the street in front of the lot; the driveways lie either side of the pumps.
    glm::vec2 along = Flat(station_.exit) - Flat(station_.entry);
    along = glm::length(along) > 1e-3f ? glm::normalize(along) : glm::vec2(-1.0f, 0.0f);
    if (visit_ == Visit::ToDriveway) {
        // The route stops the car short of its goal by a little under the reach: turn in from there.
        const RouteGuide* guide = RouteGuide::Instance();
        const bool routeEnded = guide && guide->points().size() >= 2 && guide->remainingLength() < 1.0f;
        const float off = FlatDistance(pos, ApproachPoint());
        if (off > 5.0f && !(routeEnded && off < 12.0f)) return false;
        visit_ = Visit::In;
        stationStill_ = visitStill_ = visitTimer_ = 0.0f;
        SCurve(ApproachPoint(), station_.service, along, servicePath_);
        engine::Log::Info("[Autopilot] turning in at the gas station at (", station_.entry.x, ", ",
                          station_.entry.z, ")");
    }
    Fuel* tank = c._fuel;
    if (visit_ == Visit::Pumping) {
        // The first pump held down, as a finger holds it, until the tank is full or the coins run out.
        const bool full = !tank || tank->currentFuel >= tank->maxFuel - 0.01f;
        bool done = full || !page || !page->isActive;
        if (!done && !page->IsPumping()) {
            if (!pumpHeld_) {
                pumpHeld_ = true;
                page->StartPump(page->priceLow);
            } else {
                done = true;  // the pump stopped by itself: the coins ran out
            }
        }
        if (done) {
            if (page && page->isActive) {
                page->StopPump();
                page->Deactive();
            }
            pumpHeld_ = false;
            ++refuels_;
            engine::Log::Info("[Autopilot] filled up at the gas station: ", tank ? tank->currentFuel : 0.0f,
                              " litres in the tank");
            visit_ = Visit::Out;
            stationStill_ = visitStill_ = visitTimer_ = 0.0f;
            const glm::vec3 out = station_.exit + glm::vec3(along.x, 0.0f, along.y) * kDrivewayTurn;
            SCurve(pos, out, along, servicePath_);
        }
        Press(c, false, false, true, 0);
        return true;
    }
    const float left = FlatDistance(pos, servicePath_.back());
    if (visit_ == Visit::In && ((page && page->isActive) || left < kServiceReach)) {
        if (std::abs(speed) < kStill) visit_ = Visit::Pumping;
        Press(c, false, false, true, 0);
        return true;
    }
    if (visit_ == Visit::Out && left < 2.5f) {
        hasFailedStation_ = false;
        EndStationVisit();
        return false;
    }
    // Along the path at a walk, probing it as a route.
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < servicePath_.size(); ++k)
        if (FlatDistance(servicePath_[k], pos) < FlatDistance(servicePath_[nearest], pos)) nearest = k;
    Sample(servicePath_, static_cast<int>(std::min(nearest, servicePath_.size() - 2)), servicePath_[nearest],
           kSampleStep, 30.0f, samples_);
    samples_[0] = pos;
    const std::size_t ahead = std::min(servicePath_.size() - 1, nearest + 4);
    Hold hold = Hold::None;
    const float want = std::min({kForecourtSpeed, ObstacleSpeed(c, speed, hold),
                                 std::max(StoppingSpeed(left - 0.5f, plannedDeceleration), 0.8f)});
    // Held on the forecourt (a post, the kerb, a walker who stays): the visit is given up and the
    // other station tried, or the reserve and the emergency refill do.
    stationStill_ = want > 0.5f && std::abs(speed) < kStill ? stationStill_ + dt : 0.0f;
    if (stationStill_ > kStationStuckSeconds ||
        (want < 0.2f && (visitStill_ += dt) > 2.0f * kStationStuckSeconds)) {
        engine::Log::Warning("[Autopilot] stuck on the way ", visit_ == Visit::In ? "in to" : "out of",
                             " the gas station at (", station_.entry.x, ", ", station_.entry.z, ")");
        failedStation_ = station_.entry;
        hasFailedStation_ = visit_ == Visit::In;
        EndStationVisit();
        ++stuck_;
        reverseSteer_ = 0;
        reverseTimer_ = reverseSeconds;
        return true;
    }
    if (want >= 0.2f) visitStill_ = 0.0f;
    Go(c, speed, want, PursuitCurvature(pos, c._transform->forward(), servicePath_[ahead]));
    return true;
}

glm::vec3 Autopilot::ApproachPoint() const {
    glm::vec2 along = Flat(station_.exit) - Flat(station_.entry);
    along = glm::length(along) > 1e-3f ? glm::normalize(along) : glm::vec2(-1.0f, 0.0f);
    return station_.entry - glm::vec3(along.x, 0.0f, along.y) * kDrivewayTurn;
}

void Autopilot::HandleFuel(CarController& c) {
    if (Fuel* tank = c._fuel) {
        const bool low = tank->currentFuel < lowFuelShare * tank->maxFuel && PlayerReserves::Fuel() <= 0.0f;
        if (low && !fuelLowRaised_ && onFuelLow) onFuelLow(*this);
        fuelLowRaised_ = low;
        const CarPassengerSystem* meter = CarPassengerSystem::Instance;
        const bool aboard = meter && meter->GetActivePassenger();
        if (visit_ == Visit::None && !gasStations.empty() && !aboard &&
            tank->currentFuel < lowFuelShare * tank->maxFuel)
            StartStationVisit(c);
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

namespace {

// A computer car stands still while the player's car is in its trigger or its probe finds it.
bool WaitsForPlayer(const CarSensor& sensor) {
    if (!sensor._isActive) return false;
    if (!sensor._hits.empty()) return true;
    for (const engine::Ref<engine::Collider>& r : sensor._hitsList) {
        const engine::Collider* c = r.get();
        if (c && c->gameObject() && c->gameObject()->CompareTag(CarController::kPlayerCarBodyTag))
            return true;
    }
    return false;
}

}  // namespace

Autopilot::Hold Autopilot::HoldOf(const engine::GameObject& g) {
    if (g.CompareTag(CrossRoadBlock::kTag)) return Hold::Barrier;
    if (const NpcCar* npc = g.GetComponentInParent<NpcCar>(); npc && npc->Sensor) {
        if (npc->isDead) return Hold::Wreck;
        if (WaitsForPlayer(*npc->Sensor)) return Hold::WaitsForUs;
        if (npc->Sensor->IsBlock()) return Hold::Queued;
    }
    return Hold::Other;
}

float Autopilot::ObstacleSpeed(CarController& c, float speed, Hold& hold) {
    hold = Hold::None;
    const glm::vec3 up(0.0f, kProbeHeight, 0.0f);
    const glm::vec3 f = c._transform->forward();
    const glm::vec3 flatF = glm::normalize(glm::vec3(f.x, 0.0f, f.z) + glm::vec3(1e-6f, 0.0f, 0.0f));
    const float length = probeMin + probePerSpeed * std::max(speed, 0.0f);
    glm::vec3 prev = c.GetPos() + flatF * kNose + up;
    float travelled = 0.0f;
    const std::uint32_t mask = ProbeMask();
    // Along the route, so a bend's far side is probed and not the kerb straight ahead; down the
    // middle and along both sides, so a car crossing or a corner met off-centre is seen too.
    for (std::size_t k = 2; k < samples_.size() && travelled < length; k += 2) {
        const glm::vec3 next = samples_[k] + up;
        const glm::vec3 d = next - prev;
        const float segment = glm::length(d);
        if (segment < 0.5f) continue;
        const glm::vec3 dir = d / segment;
        const glm::vec3 right = glm::normalize(glm::vec3(dir.z, 0.0f, -dir.x) + glm::vec3(1e-6f, 0.0f, 0.0f));
        const float reach = std::min(segment, length - travelled);
        float nearest = -1.0f;
        for (float side : {0.0f, -kProbeSide, kProbeSide}) {
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(prev + right * side, dir, hit, reach, mask,
                                          engine::QueryTriggerInteraction::Ignore) ||
                !hit.collider || std::abs(hit.normal.y) >= 0.7f)
                continue;
            const engine::GameObject* g = hit.collider->gameObject();
            if (!g || g->transform()->IsChildOf(c._transform)) continue;
            // A crossing's barrier met from behind, or one already round the car, does not stop it.
            if (g->CompareTag(CrossRoadBlock::kTag)) {
                const glm::vec3 bf = g->transform()->forward();
                if (glm::dot(Flat(bf), Flat(d)) > 0.0f || hit.collider->bounds().Contains(c.GetPos()))
                    continue;
            }
            if (nearest >= 0.0f && hit.distance >= nearest) continue;
            nearest = hit.distance;
            hold = HoldOf(*g);
            const NpcCar* npc = g->GetComponentInParent<NpcCar>();
            holdAt_ = npc ? npc->transform()->position() : hit.point;
        }
        if (nearest >= 0.0f) return StoppingSpeed(travelled + nearest - obstacleGap, plannedDeceleration);
        travelled += segment;
        prev = next;
    }
    return cruiseSpeed;
}

bool Autopilot::NearSignal(glm::vec3 pos) const {
    for (const Watch& w : watches_) {
        if (!w.controller) continue;
        for (const auto* way : {&w.controller->wayA, &w.controller->wayB})
            for (const CrosswalkSignal* s : *way)
                if (s && FlatDistance(s->transform()->position(), pos) < kSignalClear) return true;
    }
    return false;
}

bool Autopilot::SignalBehind(glm::vec3 pos, glm::vec3 f) const {
    const glm::vec2 fwd = Flat(f);
    if (glm::length(fwd) < 1e-4f) return false;
    const glm::vec2 ahead = glm::normalize(fwd), right(ahead.y, -ahead.x);
    for (const Watch& w : watches_) {
        if (!w.controller) continue;
        for (const auto* way : {&w.controller->wayA, &w.controller->wayB})
            for (const CrosswalkSignal* s : *way) {
                if (!s || !s->isBlocked) continue;
                const glm::vec2 d = Flat(s->transform()->position()) - Flat(pos);
                const float back = -glm::dot(d, ahead);
                if (back > 0.0f && back < kSignalBehind && std::abs(glm::dot(d, right)) < kSignalBeside)
                    return true;
            }
    }
    return false;
}

float Autopilot::SignalSpeed(float speed, float pace) {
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
                if (s->isBlocked) {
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
    if (speed > 0.0f) forward_ += speed * dt;
    RouteGuide* guide = RouteGuide::Instance();
    if (reverseTimer_ <= 0.0f && settleTimer_ <= 0.0f && DriveStation(c, dt, speed)) return;
    if (reverseTimer_ > 0.0f) {
        reverseTimer_ -= dt;
        // Backing out slowly: fast, it swings across the lanes behind and their signals' lines.
        Press(c, false, speed > -kReverseSpeed, false, reverseSteer_);
        if (SignalBehind(pos, f)) reverseTimer_ = 0.0f;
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

    // Going round a wreck: the way ahead moves over by the shift, eased in over a few metres, and
    // is probed and followed there.
    if (shiftTimer_ > 0.0f) {
        shiftTimer_ -= dt;
        for (std::size_t k = 1; k < samples_.size(); ++k) {
            const glm::vec3 d = samples_[k] - samples_[k - 1];
            const float len = glm::length(glm::vec2(d.x, d.z));
            if (len < 1e-4f) continue;
            const glm::vec3 right(d.z / len, 0.0f, -d.x / len);
            const float ease = std::min(1.0f, static_cast<float>(k) * kSampleStep / kShiftEase);
            samples_[k] += right * (shift_ * ease);
        }
        samples_[0] = pos;
    }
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
    if (guide->goal() != RouteGuide::Goal::None)
        target += PullOver(route, goal, remaining, reach) * PullShare(remaining);
    if (guide->goal() != RouteGuide::Goal::None && goalDistance < reach - 0.5f) {
        want = 0.0f;
        // Stood beside a fare who does not get in: try another.
        waitTimer_ = toPassenger && std::abs(speed) < kStill ? waitTimer_ + dt : 0.0f;
        if (waitTimer_ > 6.0f) {
            waitTimer_ = 0.0f;
            Skip(sought);
        }
    } else if (remaining < 1.0f) {
        // The lane ends out of the goal's reach. The car never leaves the lane for it (kerbs, posts
        // and other approaches' signals lie that way): a fare there is left for another; for anything
        // else it waits on the lane.
        waitTimer_ = 0.0f;
        want = 0.0f;
        const glm::vec2 toGoal = Flat(goal) - Flat(pos);
        const bool goalAhead = glm::length(toGoal) > 1e-3f && glm::length(flatF) > 1e-6f &&
                               glm::dot(glm::normalize(toGoal), glm::normalize(flatF)) > 0.5f;
        if (toPassenger) {
            Skip(sought);
        } else if (goalDistance < reach + kCreepExtra && creepTimer_ < kCreepSeconds && goalAhead &&
                   !NearSignal(pos)) {
            // A drop-off just out of reach, ahead: a short creep towards it, never near a signal.
            creepTimer_ += dt;
            target = goal;
            want = kCreepSpeed;
        } else if (!outOfReachLogged_ && goalDistance >= reach) {
            outOfReachLogged_ = true;
            engine::Log::Warning("[Autopilot] the lane ends ", goalDistance,
                                 " m from the goal, out of reach");
        }
    } else {
        waitTimer_ = creepTimer_ = 0.0f;
        outOfReachLogged_ = false;
        want = std::min(want, std::max(StoppingSpeed(remaining - 0.5f, plannedDeceleration), 1.5f));
    }
    Hold hold = Hold::None;
    const float obstacle = ObstacleSpeed(c, speed, hold);
    // A wreck it could not get round is pushed aside at a walk: it is knocked out already, and
    // waiting behind it would be for ever.
    if (hold == Hold::Wreck && shiftTries_ >= kShiftTries)
        want = std::min(want, kPushSpeed);
    else
        want = std::min(want, obstacle);
    const bool held = hold != Hold::None;
    if (shiftTimer_ > 0.0f) want = std::min(want, kShiftSpeed);
    want = std::min(want, LeaderSpeed());
    want = std::min(want, CrossTrafficSpeed(pos, speed, want));
    const float signal = SignalSpeed(speed, want);
    const bool atSignal = signal < want;
    want = std::min(want, signal);

    const float curvature = PursuitCurvature(pos, f, target);

    // Stuck: wanting to go and not going; or held by something on the route that does not clear.
    if (want > 1.0f && std::abs(speed) < kStill)
        stuckTimer_ += dt;
    else
        stuckTimer_ = 0.0f;
    // A red crossing's barrier is waited out like a signal; a queue behind a car that waits itself
    // is given longer.
    const bool still = std::abs(speed) < kStill;
    if (held && hold != Hold::Barrier && !atSignal && still)
        blockedTimer_ += dt;
    else
        blockedTimer_ = 0.0f;
    // A car that stands because this one is in its way: give way to it at once, before both wait.
    if (hold == Hold::WaitsForUs && blockedTimer_ > yieldSeconds) {
        stuckTimer_ = blockedTimer_ = 0.0f;
        ++yields_;
        reverseSteer_ = PursuitCurvature(pos, f, target) >= 0.0f ? -1 : 1;
        reverseTimer_ = 1.6f * reverseSeconds;
        engine::Log::Info("[Autopilot] gave way at (", pos.x, ", ", pos.z, ") to a car waiting for it");
        Press(c, false, true, false, reverseSteer_);
        return;
    }
    // A knocked-out car stays where it stopped: pass it on the left, else on the right, then wider
    // on each side. It backs off first, farther each time: from the bumper it could not turn out
    // round it. The tries count until the car has got well on.
    if (forward_ - shiftAt_ > kShiftClear) shiftTries_ = 0;
    if (hold == Hold::Wreck && blockedTimer_ > 1.0f && shiftTries_ < kShiftTries) {
        shift_ = PassingShift(samples_, holdAt_, shiftTries_, shiftTimer_ > 0.0f ? shift_ : 0.0f);
        reverseTimer_ = reverseSeconds * (shiftTries_ < 2 ? 1.0f : 2.0f);
        ++shiftTries_;
        shiftAt_ = forward_;
        shiftTimer_ = kShiftSeconds;
        stuckTimer_ = blockedTimer_ = 0.0f;
        reverseSteer_ = 0;
        engine::Log::Info("[Autopilot] going round a wrecked car at (", pos.x, ", ", pos.z, ")");
        Press(c, false, true, false, 0);
        return;
    }
    const float blockedLimit = hold == Hold::Queued ? queueSeconds : blockedSeconds;
    if (stuckTimer_ > stuckSeconds || blockedTimer_ > blockedLimit) {
        stuckTimer_ = blockedTimer_ = 0.0f;
        ++stuck_;
        // Stuck at the end of the way to a fare: he is out of reach.
        if (toPassenger && remaining < 5.0f) Skip(sought);
        // Back out with the wheel the other way, so the nose swings towards where it wants to go.
        reverseSteer_ = curvature >= 0.0f ? -1 : 1;
        // Out of a car's way it takes longer: it waits while this car stands in its sensor.
        reverseTimer_ = held ? 1.6f * reverseSeconds : reverseSeconds;
        engine::Log::Info("[Autopilot] stuck at (", pos.x, ", ", pos.z, ") on the way to (", goal.x, ", ",
                          goal.z, "), ", remaining, " m on, upright ", c._transform->up().y, ": backing out");
        Press(c, false, true, false, reverseSteer_);
        return;
    }

    Go(c, speed, want, curvature);
}

void Autopilot::Go(CarController& c, float speed, float want, float curvature) {
    if (want < 0.2f) {
        Press(c, false, false, true, 0);
        return;
    }
    const float turnRate = glm::radians(c.turnSpeed) / std::max(c.maxSpeedForTurn, 1e-3f);
    const bool brake = speed > want + 0.4f;
    const bool acc = brake || speed < want;
    // Steering with the throttle off creeps at half throttle and turns half as hard again.
    const float full = turnRate * (acc ? 1.0f : 1.5f);
    Press(c, acc, false, brake, pulse_.Next(curvature / full));
}
