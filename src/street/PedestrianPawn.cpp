#include "street/PedestrianPawn.h"

#include <cmath>

#include "core/DialogueEnums.h"
#include "platform/audio/audio_source.h"
#include "platform/math/math.h"
#include "platform/object/clone_map.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/time.h"
#include "street/NpcPawn.h"
#include "street/NpcPawnPool.h"
#include "street/PedestrianArea.h"
#include "vehicle/CarController.h"

namespace {
// The horizontal part of v divided by v's full length, or nothing for a zero vector.
bool Heading(glm::vec3 v, glm::vec3& out) {
    const float len = glm::length(v);
    if (!(len > 1e-6f)) return false;
    out = v / len;
    out.y = 0.0f;
    return true;
}

glm::vec3 TurnAboutUp(glm::vec3 d, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    // Clockwise seen from above for positive angles, as a turn about y is.
    return {d.x * c + d.z * s, d.y, -d.x * s + d.z * c};
}
}  // namespace

void PedestrianPawn::RemapReferences(const engine::CloneMap& map) {
    map(_as);
}

float PedestrianPawn::SpeedRatio() const {
    return avatar ? avatar->GetSpeedRatio() : 1.0f;
}

void PedestrianPawn::SetWalk(bool on) {
    if (avatar) avatar->SetWalk(on);
}

void PedestrianPawn::SetRun(bool on) {
    if (avatar) avatar->SetRun(on);
}

void PedestrianPawn::Face(glm::vec3 direction) {
    if (glm::dot(direction, direction) > 1e-12f) transform()->SetRotation(engine::LookRotation(direction));
}

void PedestrianPawn::Active() {
    lastCursed = -1.0f;
    avatar = NpcPawnPool::Instance ? NpcPawnPool::Instance->Get(false) : nullptr;
    if (!avatar) return;
    avatar->Active(transform());
    avatar->Refresh();
}

void PedestrianPawn::Deactive() {
    if (avatar) {
        // The figure is lent on to others: it must not go back still walking or running.
        avatar->SetRun(false);
        avatar->SetWalk(false);
        avatar->Deactive();
        // The walker outlives the scene and took the figure into its own while it wore it: hand it back
        // under the figure pool, so that it stays in the pool's scene and goes with it.
        if (NpcPawnPool* figures = NpcPawnPool::Instance; figures && figures->IsAlive())
            avatar->transform()->SetParent(figures->transform(), true);
    }
    avatar = nullptr;
    // A walker lent again starts calm: the car it fled may be long gone.
    isAvoiding = false;
    car = nullptr;
    gameObject()->SetActive(false);
}

void PedestrianPawn::Initialize(PedestrianArea* owner) {
    area = owner;
    if (area) targetPosition = area->RandomPoint();
}

void PedestrianPawn::FixedUpdate() {
    if (!area) return;
    const float dt = engine::Time::deltaTime();
    if (!isAvoiding) {
        Stroll(dt);
        LookForCars(dt);
        return;
    }
    if (car && glm::distance(transform()->position(), car->position()) < runAwayDistance + 5.0f) {
        RunAwayFromCar(car, dt);
        return;
    }
    SetRun(false);
    isAvoiding = false;
}

void PedestrianPawn::Stroll(float dt) {
    engine::Transform* t = transform();
    glm::vec3 position = t->position();
    if (glm::distance(position, targetPosition) < 1.0f) targetPosition = area->RandomPoint();
    SetWalk(true);
    glm::vec3 direction;
    if (!Heading(targetPosition - position, direction)) return;
    position += direction * speed * dt * SpeedRatio();
    t->SetPosition(position);
    Face(direction);
}

void PedestrianPawn::LookForCars(float dt) {
    const int n =
        engine::Physics::OverlapSphere(transform()->position(), runAwayDistance, overlap_, carLayer);
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = overlap_[static_cast<std::size_t>(i)];
        if (!c || !c->gameObject()->CompareTag(CarController::kPlayerCarBodyTag)) continue;
        const CarController* player = c->gameObject()->GetComponentInParent<CarController>();
        if (!player) player = CarController::Instance();
        const float carSpeed = player ? player->currentSpeed : 0.0f;
        if (carSpeed > 1.0f) {
            car = c->transform();
            isAvoiding = true;
            RunAwayFromCar(car, dt);
            SetRun(true);
            const float now = static_cast<float>(engine::Time::time());
            if (now - lastCursed > waitForCursedDialogue) {
                lastCursed = now;
                if (avatar) avatar->Play(DialogueEnums::NpcDialogue::AimCarHit, _as);
            }
            return;
        }
        SelectSafeTarget();
    }
}

void PedestrianPawn::RunAwayFromCar(engine::Transform* from, float dt) {
    engine::Transform* t = transform();
    const glm::vec3 position = t->position();
    glm::vec3 away;
    // Standing on the car's pivot there is no "away": take the way the walker faces.
    if (!from || !Heading(position - from->position(), away)) away = t->forward() * glm::vec3(1, 0, 1);
    static constexpr float kTurns[kFlightDirections] = {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f};
    const float step = runAwaySpeed * 2.0f * dt;
    for (float turn : kTurns) {
        const glm::vec3 direction = TurnAboutUp(away, turn);
        const glm::vec3 candidate = position + direction * step;
        if (area && area->IsInsidePolygon(candidate)) {
            t->SetPosition(candidate);
            Face(direction);
            return;
        }
    }
    SelectSafeTarget();
}

void PedestrianPawn::SelectSafeTarget() {
    if (!area) return;
    const glm::vec3 eye = transform()->position() + glm::vec3(0.0f, 0.5f, 0.0f);
    for (int i = 0; i < 100; ++i) {
        const glm::vec3 point = area->RandomPoint();
        glm::vec3 flat = point - transform()->position();
        flat.y = 0.0f;
        const float distance = glm::length(flat);
        if (distance <= 1e-6f || !engine::Physics::Raycast(eye, flat / distance, distance, avoidLayer,
                                                           engine::QueryTriggerInteraction::Ignore)) {
            targetPosition = point;
            return;
        }
    }
    targetPosition = area->transform()->position();
}
