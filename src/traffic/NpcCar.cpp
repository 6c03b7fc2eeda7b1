#include "traffic/NpcCar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "economy/DailyChallengeManager.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/time.h"
#include "traffic/CarSensor.h"
#include "traffic/CarVisibility.h"
#include "traffic/PathWay_CatmullRom.h"
#include "traffic/TrafficSystem.h"
#include "vehicle/CarController.h"

namespace {

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

bool NearlyEqual(float a, float b) {
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::min());
    return std::fabs(a - b) < tolerance;
}

// Nearest place on a path: 11 samples per segment, the first of equal samples wins.
float FindNearestProgress(const PathWay_CatmullRom& path, glm::vec3 position) {
    const int n = path.PointCount();
    float best = 0.0f, bestD = std::numeric_limits<float>::infinity();
    for (int i = 0; i < n; ++i) {
        for (int s = 0; s <= 10; ++s) {
            const float t = static_cast<float>(i) + 0.1f * static_cast<float>(s);
            const glm::vec3 p = path.GetWorldPosition(t) - position;
            const float d = glm::dot(p, p);
            if (d < bestD) bestD = d, best = t;
        }
    }
    return best;
}

}  // namespace

float NpcCar::OffsetOf(LanePosition lane, float width) {
    switch (lane) {
        case LanePosition::Right:
            return width / 3.0f;
        case LanePosition::Left:
            return -width / 3.0f;
        default:
            return 0.0f;
    }
}

float NpcCar::CruiseSpeed() const {
    if (!rb || rb->drag() <= 0.0f) return Speed;
    return engine::Time::fixedDeltaTime() * Speed / (rb->mass() * rb->drag());
}

void NpcCar::recalculatedLateralOffset() {
    if (!pathWay) return;
    lateralOffset = OffsetOf(lanePosition, pathWay->GetWidthAt(progress));
}

void NpcCar::Start() {
    for (WheelC& w : Wheels)
        if (w.T) w.currentAngle = w.T->localEulerAngles();
}

void NpcCar::Active() {
    engine::GameObject* go = gameObject();
    // A fresh number each life replaces the last one: the name keeps its length and its storage.
    if (!baseNamed_) {
        baseName_ = go->name();
        baseNamed_ = true;
    }
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, engine::Random::Range(1000, 9999)).ptr;
    nameScratch_.assign(baseName_);
    nameScratch_.append(digits, end);
    go->SetName(nameScratch_);
    isSaid = false;
    laneTryFrame_ = -kLaneTryEvery;
    blockedSince_ = -1.0;
    far_ = false;
    // Far cars moving every few steps take turns, not all in the same step.
    farPhase_ = engine::Random::Range(0, kFarStride);
    npcIndex = -1;
    trashTalkCounter = 0;
    lastPos = transform()->position();
    if (pathWay && pathWay->PointCount() >= 2) {
        progress = FindNearestProgress(*pathWay, transform()->position());
        recalculatedLateralOffset();
        initialized = true;
    }
    Speed = engine::Random::Range(minSpeed, maxSpeed);
    isDead = false;
    if (pathWay && initialized) {
        const glm::vec3 t = Flat(pathWay->GetTangent(progress));
        if (glm::dot(t, t) > 1e-10f) transform()->SetRotation(engine::LookRotation(glm::normalize(t)));
    }
    // A new life starts at rest and simulated; the next step decides whether it is far enough to glide.
    kinematicSpeed_ = 0.0f;
    if (rb) {
        SetKinematicMode(false);
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
    }
    if (Sensor) {
        Sensor->_isActive = true;
        // Probe at once, then every 31st frame from now: cars switched on in different frames probe
        // in different frames.
        Sensor->ResetCounter(CarSensor::kProbeEvery - 1);
    }
    go->SetActive(true);
}

bool NpcCar::TryAdjustLateralOffset(glm::vec3 centerPos, glm::vec3 forwardDir) {
    if (!pathWay || !Sensor) return false;
    const float w = pathWay->GetWidthAt(progress);
    const glm::vec3 right = engine::RightOf(forwardDir);
    const glm::vec3 flat = Flat(forwardDir);
    const glm::vec3 along = glm::dot(flat, flat) > 1e-10f ? glm::normalize(flat) : glm::vec3(0.0f);
    for (LanePosition lane : {LanePosition::Left, LanePosition::Center, LanePosition::Right}) {
        const float offset = OffsetOf(lane, w);
        if (NearlyEqual(offset, lateralOffset)) continue;
        // The lane must be clear beside the car and half a probe's length down the road: the centre is
        // often the aim point just ahead, and a probe towards it alone goes out sideways, past whatever
        // stands further along that lane (any further, the ray grazes a car ahead in the car's own lane).
        const glm::vec3 target = centerPos + right * offset;
        const glm::vec3 far = target + along * (0.5f * Sensor->probeDistance);
        if (!Sensor->IsBlock(target - transform()->position()) &&
            !Sensor->IsBlock(far - transform()->position())) {
            lanePosition = lane;
            lateralOffset = offset;
            return true;
        }
    }
    return false;
}

void NpcCar::SetKinematicMode(bool on) {
    if (on) kinematicSpeed_ = glm::length(Flat(rb->velocity()));
    rb->SetIsKinematic(on);
    if (!on) rb->SetVelocity(transform()->forward() * kinematicSpeed_);
    kinematic_ = on;
    // The trigger ahead only ever catches the player's car, which is never out where cars glide; an
    // idle trigger still costs the physics a pair search every step.
    if (Sensor)
        if (engine::Collider* trigger = Sensor->GetComponent<engine::Collider>()) trigger->SetEnabled(!on);
}

void NpcCar::UpdateMode() {
    if (!rb || isDead) return;
    const TrafficSystem* traffic = TrafficSystem::Instance();
    if (!traffic || !traffic->HasReference()) {
        far_ = false;
        if (kinematic_) SetKinematicMode(false);
        return;
    }
    const glm::vec3 d = transform()->position() - traffic->CachedPlayerPosition();
    const float d2 = glm::dot(d, d);
    far_ = d2 > kFarFactor * kFarFactor * kinematicDistance * kinematicDistance;
    // A few metres of hysteresis, so a car on the line does not flip every step.
    const float onAt = kinematicDistance, offAt = kinematicDistance - 5.0f;
    if (!kinematic_ && d2 > onAt * onAt)
        SetKinematicMode(true);
    else if (kinematic_ && d2 < offAt * offAt)
        SetKinematicMode(false);
}

void NpcCar::FixedUpdate() {
    if (isDead || !initialized || !pathWay || pathWay->PointCount() < 2 || !rb) return;
    UpdateMode();
    // Far beyond the gliding distance a car moves every few steps by as many steps' way: nobody
    // sees it that far, and moving it is most of what it costs.
    const int stride = kinematic_ && far_ ? kFarStride : 1;
    if (stride > 1 && ++farPhase_ % stride != 0) return;
    const float step = engine::Time::fixedDeltaTime() * static_cast<float>(stride);

    // Driving off the end of an open piece onto a successor.
    const int n = pathWay->PointCount();
    const glm::vec3 pos = transform()->position();

    const glm::vec3 A = pathWay->GetWorldPosition(progress);
    const glm::vec3 T = pathWay->GetTangent(progress);
    lateralOffset = OffsetOf(lanePosition, pathWay->GetWidthAt(progress));
    glm::vec3 D = Flat(A + engine::RightOf(T) * lateralOffset - pos);
    const float dist = glm::length(D);
    D = dist > 0.00001f ? D / dist : glm::vec3(0.0f);

    if (!pathWay->loop && progress >= static_cast<float>(n - 1) && dist <= reachOffset &&
        !pathWay->next.empty()) {
        MoveOnToNextPiece();
        return;
    }

    const glm::vec3 velocity = kinematic_ ? transform()->forward() * kinematicSpeed_ : rb->velocity();
    const glm::vec3 G = isBlocked ? velocity * blockBrakeFactor : D * Speed;
    const bool blocked = Sensor && Sensor->IsBlock();
    const double now = engine::Time::time();
    if (!blocked)
        blockedSince_ = -1.0;
    else if (blockedSince_ < 0.0)
        blockedSince_ = now;
    if (blocked) {
        if (Sensor->IsPlayerBlocking()) TrashTalk();
        // The blocker the probe found stands in the old lane: forget it, or the car would brake behind
        // it for good while its heading (and so the probe) never leaves that lane. The next probe looks
        // again along the new heading; the player in the trigger still holds the car.
        // Another lane is looked for a few times a second, not every step: its rays are most of what
        // a queue of cars costs. A crossing's barrier spans every incoming lane, so none is free there.
        const std::int64_t frame = engine::Time::frameCount();
        const bool look =
            adaptiveLaneChange && !Sensor->IsCrossroad && frame - laneTryFrame_ >= kLaneTryEvery;
        if (look) laneTryFrame_ = frame;
        if (look && TryAdjustLateralOffset(A, T)) {
            Sensor->_hitsList.clear();
            Sensor->IsCrossroad = false;
        }
        const float k = engine::Clamp01(step * brakeSpeed);
        if (kinematic_) {
            kinematicSpeed_ *= 1.0f - k;
            rb->MovePosition(pos + transform()->forward() * kinematicSpeed_ * step);
        } else {
            rb->SetVelocity(rb->velocity() * (1.0f - k));
        }
        return;
    }
    if (lastTrashTalkTime != -1.0f) {
        trashTalkCounter = 0;
        lastTrashTalkTime = -1.0f;
    }
    float speed = 0.0f;
    const float turn = engine::Clamp01(step * 6.0f);
    if (kinematic_) {
        // The same settling a simulated body does under the drive force and its drag.
        const float cruise = CruiseSpeed();
        const float ease = rb->drag() > 0.0f ? engine::Clamp01(rb->drag() * step) : 1.0f;
        kinematicSpeed_ += (cruise - kinematicSpeed_) * ease;
        const glm::vec3 dir = glm::dot(D, D) > 1e-10f ? D : transform()->forward();
        rb->MovePosition(pos + dir * kinematicSpeed_ * step);
        if (glm::dot(D, D) > 1e-10f && kinematicSpeed_ > 0.2f)
            rb->MoveRotation(engine::Nlerp(transform()->rotation(), engine::LookRotation(D), turn));
        speed = kinematicSpeed_;
    } else {
        rb->AddForce(G * step, engine::ForceMode::Force);
        speed = glm::length(rb->velocity());
        if (glm::dot(G, G) >= 1e-10f && speed > 0.2f)
            transform()->SetRotation(
                engine::Nlerp(transform()->rotation(), engine::LookRotation(glm::normalize(G)), turn));
    }
    AdvanceProgress(dist, speed, step);
}

float NpcCar::BlockedFor() const {
    return blockedSince_ < 0.0 ? 0.0f : static_cast<float>(engine::Time::time() - blockedSince_);
}

void NpcCar::AdvanceProgress(float dist, float speed, float step) {
    if (dist > reachOffset) return;
    const glm::vec3 pos = transform()->position();
    float advance = step * (speed + 0.1f);
    const glm::vec3 moved = pos - lastPos;
    // A car held still with nothing in front pulls its aim point along until it is out of reach.
    if (glm::dot(moved, moved) < 0.02f * 0.02f && !(Sensor && Sensor->IsBlock())) advance = 0.1f;
    lastPos = pos;
    progress += advance;
    const float n = static_cast<float>(pathWay->PointCount());
    progress = pathWay->loop ? std::fmod(progress, n) : std::min(progress, n - 1.0f);
}

PathWay_CatmullRom* NpcCar::ChooseNextPiece() const {
    if (!pathWay) return nullptr;
    const PathWay_CatmullRom& from = *pathWay;
    const auto weightOf = [&](std::size_t i) {
        if (!from.next[i]) return 0.0f;
        const bool straight =
            i >= from.nextTurns.size() || from.nextTurns[i] == PathWay_CatmullRom::Turn::Straight;
        return straight ? straightWeight : turnWeight;
    };
    float total = 0.0f;
    for (std::size_t i = 0; i < from.next.size(); ++i) total += weightOf(i);
    if (total <= 0.0f) return nullptr;
    const float r = engine::Random::Range(0.0f, total);
    float run = 0.0f;
    PathWay_CatmullRom* last = nullptr;
    for (std::size_t i = 0; i < from.next.size(); ++i) {
        const float w = weightOf(i);
        if (w <= 0.0f) continue;
        run += w;
        last = from.next[i];
        if (r <= run) return last;
    }
    return last;
}

void NpcCar::MoveOnToNextPiece() {
    PathWay_CatmullRom* from = pathWay;
    PathWay_CatmullRom* to = ChooseNextPiece();
    if (!to || to->PointCount() < 2) return;
    pathWay = to;
    progress = 0.0f;
    lastPos = transform()->position();
    if (TrafficSystem* traffic = TrafficSystem::Instance()) traffic->MoveCarPath(from, to);
}

void NpcCar::TrashTalk() {
    const float now = static_cast<float>(engine::Time::time());
    if (lastTrashTalkTime == -1.0f) lastTrashTalkTime = now;
    const CarController* player = CarController::Instance();
    if (static_cast<float>(trashTalkCounter) >= TrashTalk_Max || !player) return;
    const glm::vec3 d = player->GetPos() - transform()->position();
    if (glm::dot(d, d) >= 25.0f) return;
    const float wait = trashTalkCounter == 0 ? TrashTalk_FirstTime : TrashTalk_OtherTime;
    if (now - lastTrashTalkTime <= wait) return;
    ++trashTalkCounter;
    lastTrashTalkTime = now;
    if (PlayRandomNpc)
        npcIndex = PlayRandomNpc(transform()->position(), npcIndex);
    else
        engine::Log::Info("[NpcCar] ", gameObject()->name(), " complains about being blocked");
}

void NpcCar::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    if (!other || !other->CompareTag(CarController::kPlayerCarBodyTag)) return;
    if (Sensor) Sensor->Switch(false);
    engine::Log::Info("Crash");
    CarController* player = other->GetComponentInParent<CarController>();
    if (!player) player = CarController::Instance();
    const glm::vec3 C = collision.contacts.empty() ? transform()->position() : collision.contacts[0].point;
    if (rb) {
        if (kinematic_) SetKinematicMode(false);
        const glm::vec3 R = (player ? player->GetVelocity() : glm::vec3(0.0f)) - rb->velocity();
        const glm::vec3 J = glm::length(R) > 0.00001f ? R * forceMultiplier : glm::vec3(0.0f);
        rb->AddForce(J, engine::ForceMode::Impulse);
        rb->AddTorque(torqueMultiplier * glm::cross(C - rb->worldCenterOfMass(), J),
                      engine::ForceMode::Impulse);
    }
    if (player) player->OnCrash(gameObject(), C, true);
    // One hit meets the car with several of its colliders at once, and a wreck is not knocked out
    // again: the car counts once, when it is knocked out.
    if (DailyChallengeManager* challenges = DailyChallengeManager::Instance(); challenges && !isDead)
        challenges->ReportProgress(ChallengeType::Crash_Car, 1);
    isDead = true;
}

void NpcCar::Update() {
    if (!carVisibility || !carVisibility->IsVisible()) return;
    if (Sensor && Sensor->IsBlock()) return;
    if (updateFrameCounter++ < 3) return;
    updateFrameCounter = 0;
    wheelSpeed = rb ? (kinematic_ ? kinematicSpeed_ : glm::length(rb->velocity())) : 0.0f;
    dt = engine::Time::deltaTime();
    if (wheelSpeed < 0.1f) return;
    for (WheelC& w : Wheels) {
        if (!w.T) continue;
        w.currentAngle += w.Rot * wheelSpeed * dt;
        w.currentAngle = glm::mod(w.currentAngle, glm::vec3(360.0f));
        w.T->SetLocalEulerAngles(w.currentAngle);
    }
}
