#include "cameras/CamSys.h"

#include <algorithm>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "cameras/CameraGuard.h"
#include "core/GameCore.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/time.h"
#include "vehicle/CarController.h"

namespace {

glm::vec3 SafeNormalize(glm::vec3 v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : glm::vec3(0.0f);
}

}  // namespace

void CamSys::Start() {
    BindCar();
    Invoke([this] { refresh(); }, 0.6f);
    if (CamDirector::IsDriveRunning()) {
        if (menuCamera) menuCamera->SetEnabled(false);
    } else if (GameCore* core = GameCore::Instance()) {
        // Built with the menu: the 0.6 s refresh comes before any drive, so take the screen when it starts.
        driveStart_ = core->OnStartGame.Subscribe([this] { OnDriveStart(); });
    }
}

void CamSys::BindCar() {
    CarController* car = CarController::Instance();
    if (crashCar_ == car) return;
    crashCar_ = car;
    crashSub_.Reset();
    if (!car) return;
    // A hard crash shakes by the car's speed value, a light one by half of it.
    crashSub_ = car->OnCrashEvent.Subscribe([this, ref = engine::Ref<CarController>(car)](bool hard) {
        if (const CarController* c = ref.get()) TriggerShake(hard ? c->currentSpeed : c->currentSpeed * 0.5f);
    });
}

void CamSys::refresh() {
    CamDirector::ActivateCamera(unit);
}

void CamSys::OnDriveStart() {
    driveStart_.Reset();
    overhangsSeenOf_ = static_cast<std::size_t>(-1);  // the city is whole now: look for its overhangs again
    // The camera on screen until now is the garage's, even when nobody could name it while the city was
    // still being built; left on, it would draw the whole city under this one.
    if (!menuCamera) menuCamera = engine::Camera::main();
    if (menuCamera && menuCamera != _camera) menuCamera->SetEnabled(false);
    CamDirector::ActivateCamera(unit);
}

void CamSys::FixedUpdate() {
    BindCar();
    if (!CamDirector::IsDriveRunning() || CameraGuard::IsCinematicActive ||
        CameraGuard::IsLocationCamActive || !_cam || !_car) {
        ShowAllOverhangs();
        return;
    }

    const glm::vec3 carPos = _car->position();
    // The history starts at the origin; seeding it with the car keeps the first steps from trailing
    // towards the world's origin.
    if (!historySeeded_) {
        lp = lp2 = lp3 = lp4 = lp5 = lp6 = carPos;
        historySeeded_ = true;
    }
    lp6 = lp5;
    lp5 = lp4;
    lp4 = lp3;
    lp3 = lp2;
    lp2 = lp;
    lp = carPos;

    const CarController* car = CarController::Instance();
    const float top = car ? car->MaxSpeedWithNitro() : 0.0f;
    const float share = car && top > 0 ? engine::Clamp01(car->currentSpeed / top) : 0.0f;
    _offsetSpeed = _minSize + (_maxSize - _minSize) * share;
    if (_camera) _camera->fieldOfView = _offsetSpeed;

    glm::vec3 d = lp6 - carPos;
    if (glm::length(d) < 0.05f) d = -_car->forward() * _distance;

    _cam->LookAt(carPos + _offsetLook);

    const glm::vec3 desired = carPos + SafeNormalize(d) * _distance + _offset;

    const glm::vec3 toDesired = desired - carPos;
    const float length = glm::length(toDesired);
    glm::vec3 target = desired;
    if (length > 0.00001f) {
        const glm::vec3 rayDirection = toDesired / length;
        engine::RaycastHit hit;
        if (CastPastCar(carPos, rayDirection, length, hit)) {
            // Stop just short of the hit, but no nearer the car than MinZ. Blending from MinZ towards
            // the desired spot by the unblocked share would leave the camera MinZ x (1 - share) past
            // the hit, inside the wall it meant to avoid.
            const float reach = std::min(length, std::max(MinZ, hit.distance - 0.1f));
            target = carPos + rayDirection * reach;
        }
    }

    if (carCollider) {
        const engine::Bounds box = carCollider->bounds();
        if (box.Contains(target)) target.y = box.max().y + 3.0f;
    }

    const float dt = engine::Time::fixedDeltaTime();
    glm::vec3 p = engine::LerpUnclamped(_cam->position(), target, engine::Clamp01(dt * _followSpeed));

    if (_shakeTimer > 0) {
        _shakeTimer = std::max(0.0f, _shakeTimer - dt);
        const float strength = _shakeDuration > 0 ? _shakeTimer / _shakeDuration : 0.0f;
        p += engine::Random::InsideUnitSphere() * _shakeMagnitude * strength;
    }

    _cam->SetPosition(p);
    UpdateSeeThrough(p, carPos);
}

void CamSys::OnDisable() {
    ShowAllOverhangs();
}

void CamSys::OnDestroy() {
    ShowAllOverhangs();
}

void CamSys::UpdateSeeThrough(glm::vec3 camPos, glm::vec3 carPos) {
    // Only the camera on screen hides anything: another camera must see the city whole.
    if (!seeThroughLayers || !unit || CamDirector::Current() != unit) {
        ShowAllOverhangs();
        return;
    }
    // Sight lines to the look point and to the body's middle and roof. Overhangs are found by what
    // they draw, not by colliders: a collider on an awning would meet every ray cast down onto the
    // pavement.
    glm::vec3 targets[3] = {carPos + _offsetLook, carPos + _offsetLook, carPos + _offsetLook};
    if (carCollider) {
        const engine::Bounds box = carCollider->bounds();
        targets[1] = box.center;
        targets[2] = {box.center.x, box.max().y, box.center.z};
    }
    const auto inTheWay = [&](const engine::Bounds& b) {
        if (b.SqrDistance(camPos) <= seeThroughRadius * seeThroughRadius) return true;
        for (const glm::vec3 target : targets) {
            const glm::vec3 d = target - camPos;
            const float length = glm::length(d);
            float at = 0;
            if (length > 0.001f && b.IntersectRay(engine::Ray(camPos, d / length), &at) && at <= length)
                return true;
        }
        return false;
    };
    // The overhangs are picked out of all renderers only when that list changes, not every step.
    const std::vector<engine::Renderer*>& all = engine::Renderer::All();
    if (all.size() != overhangsSeenOf_ || seeThroughLayers != overhangsMask_) {
        overhangs_.clear();
        for (engine::Renderer* r : all) {
            const engine::GameObject* go = r->gameObject();
            if (go && engine::LayerMask(seeThroughLayers).Contains(go->layer())) overhangs_.emplace_back(r);
        }
        overhangsSeenOf_ = all.size();
        overhangsMask_ = seeThroughLayers;
    }
    std::vector<engine::Renderer*>& found = inTheWay_;  // kept between steps: no allocation per step
    found.clear();
    for (const engine::Ref<engine::Renderer>& ref : overhangs_) {
        engine::Renderer* r = ref.get();
        if (!r || !r->gameObject()->activeInHierarchy()) continue;
        if (inTheWay(r->bounds())) found.push_back(r);
    }

    const float dt = engine::Time::fixedDeltaTime();
    for (HiddenOverhang& h : hidden_) h.clearFor += dt;
    for (engine::Renderer* r : found) {
        auto it = std::find_if(hidden_.begin(), hidden_.end(),
                               [r](const HiddenOverhang& h) { return h.renderer.get() == r; });
        if (it != hidden_.end()) {
            it->clearFor = 0;
        } else if (r->enabled()) {
            r->SetEnabled(false);
            hidden_.push_back({engine::Ref<engine::Renderer>(r), 0});
        }
    }
    std::erase_if(hidden_, [this](const HiddenOverhang& h) {
        engine::Renderer* r = h.renderer.get();
        if (!r) return true;
        if (h.clearFor < seeThroughHold) return false;
        r->SetEnabled(true);
        return true;
    });
}

void CamSys::ShowAllOverhangs() {
    for (HiddenOverhang& h : hidden_)
        if (engine::Renderer* r = h.renderer.get()) r->SetEnabled(true);
    hidden_.clear();
}

std::vector<engine::Renderer*> CamSys::hiddenOverhangs() const {
    std::vector<engine::Renderer*> out;
    for (const HiddenOverhang& h : hidden_)
        if (engine::Renderer* r = h.renderer.get()) out.push_back(r);
    return out;
}

bool CamSys::CastPastCar(glm::vec3 origin, glm::vec3 direction, float length, engine::RaycastHit& hit) const {
    // The car's own colliders never block its camera, whatever layer they were left on: the ray
    // leaves the root at road level and would otherwise meet the body from below. A ray that starts
    // inside a shape does not hit it, so each recast starts just inside the part it met.
    float travelled = 0;
    for (int i = 0; i < 4; ++i) {
        if (!engine::Physics::Raycast(origin + direction * travelled, direction, hit, length - travelled,
                                      obstacleLayers & ~seeThroughLayers,
                                      engine::QueryTriggerInteraction::Ignore))
            return false;
        const engine::Transform* part = hit.transform();
        if (!part || !_car || !part->IsChildOf(_car)) {
            hit.distance += travelled;
            return true;
        }
        travelled += hit.distance + 0.001f;
        if (travelled >= length) return false;
    }
    return false;
}

void CamSys::TriggerShake(float speed) {
    const CarController* car = CarController::Instance();
    const float top = car ? car->MaxSpeedWithNitro() : 0.0f;
    const float share = top > 0 ? std::clamp(speed / top, 0.0f, 1.0f) : 0.0f;
    _shakeTimer = _shakeDuration * share;
}
