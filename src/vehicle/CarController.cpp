#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "core/GameCore.h"
#include "core/GlobalData.h"
#include "core/TimeService.h"
#include "core/TutorialPage.h"
#include "core/UI_GameplayControl.h"
#include "economy/DailyChallengeManager.h"
#include "economy/DataBase_Car.h"
#include "economy/PlayerCars.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/render/particle_system.h"
#include "platform/time.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarModel.h"
#include "vehicle/CarModel_Part.h"
#include "vehicle/Fuel.h"
#include "vehicle/PlayerReserves.h"

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Metres per second the motor may rise by itself (kerbs, bumps); ramp jumps are flown, not bounced.
constexpr float kMaxClimbSpeed = 1.5f;

float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

}  // namespace

void CarController::Awake() {
    ClaimInstance();
    if (!_transform) _transform = transform();
}

void CarController::OnDestroy() {
    startGameSubscription_.Unsubscribe();
    ReleaseInstance();
}

void CarController::Start() {
    if (!_fuel) _fuel = GetComponent<Fuel>();
    if (GameCore* core = GameCore::Instance())
        startGameSubscription_ = core->OnStartGame.Subscribe([this] { OnStartGame(); });
    else
        engine::Log::Warning("[CarController] no GameCore in the scene; the car waits for no drive");
}

void CarController::OnStartGame() {
    if (!_transform) return;
    const glm::vec3 p = _transform->position();
    _transform->SetPosition({p.x, 0.0f, p.z});
    if (_motor) {
        _motor->SetParent(nullptr, true);
        // The motor is what meets the world, so it answers to the body's tag as well.
        _motor->gameObject()->SetTag(kPlayerCarBodyTag);
    }

    _carID = PlayerCars::GetCurrentCar();
    _carData = PlayerCars::GetCurrentCarModel();
    if (!_carData) {
        engine::Log::Error("[CarController] no catalogue record for the current car \"", _carID, "\"");
        return;
    }
    IsFlyingCar = _carData->IsFlyingCar;

    engine::GameObject* model = engine::Templates::Instantiate(_carData->carModelPrefab, _transform);
    _carModel = model ? model->GetComponent<CarModel>() : nullptr;
    if (model) {
        model->transform()->SetLocalPosition(glm::vec3(0.0f));
        model->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    if (_carModel) {
        _carModel->Init(_carID, _carData->carEnum);
        if (_carModel->Body) {
            _carModel->Body->gameObject()->SetTag(kPlayerCarBodyTag);
            _carModel->Body->gameObject()->SetLayer(engine::Layers::PlayerCar);
        }
    } else {
        engine::Log::Error("[CarController] template \"", _carData->carModelPrefab, "\" gave no CarModel");
    }
    lastPos = _transform->position();
    Invoke([this] { DeferredSetUp(); }, 0.1f);
}

void CarController::DeferredSetUp() {
    if (_carModel) {
        _frontWheelP = _carModel->GetFrontWheel();
        _frontWheelRot = _carModel->GetFrontWheelRotate();
        // The pivot steers; its tyre spins under it, so the steering ease never fights the spin.
        _frontWheel.clear();
        for (engine::Transform* pivot : _frontWheelP)
            _frontWheel.push_back(pivot && pivot->childCount() > 0 ? pivot->GetChild(0) : pivot);
        _backWheel = _carModel->GetRearWheel();
        _backWheelRot = _carModel->GetRearWheelRotate();
        _body01 = _carModel->Body;
        engine::Transform* mt = _carModel->transform();
        const glm::vec3 p = mt->position();
        mt->SetPosition({p.x, 0.0636f, p.z});
        OnUpdateCarMode.Raise(_carModel);
        const glm::vec3 e = mt->localEulerAngles();
        mt->SetLocalEulerAngles({e.x, _carModel->Rotate180 ? 180.0f : 0.0f, e.z});
    }
    if (_fuel) _fuel->Init(_carID, _carModel ? _carModel->GetSettings() : nullptr);
    isInited = true;
}

void CarController::Update() {
    if (!isInited) return;
    const float dt = engine::Time::deltaTime();
    if (!isBlocked()) ReadInput();
    DevelopmentKeys();
    if (isSimulatedJump) JumpStep(dt);
    if (!isBlocked()) SpeedStep(dt);
}

void CarController::ReadInput() {
    using engine::Input;
    if (Input::GetKeyDown("Up")) isAcc = true;
    if (Input::GetKeyUp("Up")) isAcc = false;
    if (Input::GetKeyDown("Down")) isReverse = true;
    if (Input::GetKeyUp("Down")) isReverse = false;
    if (Input::GetKeyDown("Right")) isRight = true;
    if (Input::GetKeyUp("Right")) isRight = false;
    if (Input::GetKeyDown("Left")) isLeft = true;
    if (Input::GetKeyUp("Left")) isLeft = false;
    if (Input::GetKeyDown("Space")) HandBrake(true);
    if (Input::GetKeyUp("Space")) HandBrake(false);

    accInput = isAcc ? 1.0f : (isReverse ? -1.0f : 0.0f);
    turnInput = isRight ? 1.0f : (isLeft ? -1.0f : steerInput);
    const bool steering = turnInput != 0.0f;
    const bool throttle = isAcc || isReverse;
    if (!steering || throttle) {
        wheelRotate = 1;
    } else {
        // Steering alone creeps forward at half throttle and turns harder.
        accInput = 0.5f;
        turnInput *= 3;
        wheelRotate = 0.2f;
    }
}

void CarController::DevelopmentKeys() {
#ifndef NDEBUG
    if (_motorRb) {
        const glm::vec3 right = _transform->right();
        const float push = 70000.0f * engine::Time::deltaTime();
        if (engine::Input::GetKey("D")) _motorRb->AddForce(push * right, engine::ForceMode::Acceleration);
        if (engine::Input::GetKey("A")) _motorRb->AddForce(-push * right, engine::ForceMode::Acceleration);
    }
#endif
    if (engine::Input::GetKeyDown(nitroToggleKey)) ActivateNitro();
    if (engine::Input::GetKeyUp(nitroToggleKey)) DeactivateNitro();
}

void CarController::JumpStep(float dt) {
    jumpTimer += dt;
    const float t = jumpDuration > 0 ? Clamp01(jumpTimer / jumpDuration) : 1.0f;
    glm::vec3 pos = jumpStartPos + (jumpEndPos - jumpStartPos) * t;
    pos.y += jumpCurve.Evaluate(t) * jumpHeightMultiplier;
    if (_motor) _motor->SetPosition(pos);
    if (_transform) _transform->SetRotation(engine::Slerp(jumpStartRot, jumpEndRot, t));
    if (t >= 1.0f) {
        isSimulatedJump = false;
        if (_motorRb) _motorRb->SetIsKinematic(false);
    }
}

void CarController::SpeedStep(float dt) {
    const float v = _motorRb ? glm::length(_motorRb->velocity()) : 0.0f;
    float rate = normalRatio;
    float store = currentNitro();
    if (accInput > 0 && isNitroActive && !isHandBrake && store > 0) {
        fwdSpeed = accInput * accSpeed() * nitroMultiplier;
        store -= dt;  // the store is in seconds of nitro
        useNitro += dt;
        if (useNitro >= 1) {
            useNitro = 0;
            if (DailyChallengeManager* challenges = DailyChallengeManager::Instance())
                challenges->ReportProgress(ChallengeType::Use_Nitro_Second, 1);
        }
        rate = 5;
        if (store <= 0) {
            SetCurrentNitro(0);
            DeactivateNitro();
            engine::Log::Info("Nitro Depleted");
        } else {
            SetCurrentNitro(store);
        }
    } else {
        fwdSpeed = accInput * (accInput > 0 ? accSpeed() : revSpeed);
        rate = isReverse ? 5.0f : normalRatio;
        if (accInput <= 0 || isReverse || isHandBrake) DeactivateNitro();
    }
    if (accInput > 0 && v > 0.05f) {
        wasMovingForward = true;
        brakeTimer = 0;
    }
    if (isReverse && wasMovingForward) {
        fwdSpeed = 0;
        if (v > 0.1f) {
            const float brake =
                _carModel && _carModel->GetSettings() ? _carModel->GetSettings()->brake : 1.0f;
            const float wornShare = _carData ? _carData->Brake_BrakeTime_Rate : 0.0f;
            rate = brakeRatio - brakeRatio * wornShare * (1 - brake);
        } else {
            brakeTimer += dt;
            rate = 1.5f;
            if (brakeTimer >= 0.2f) wasMovingForward = false;
        }
    }
    if (isHandBrake) {
        fwdSpeed = 0;
        rate = handBrakeRatio;
    }
    currentSpeed += (fwdSpeed - currentSpeed) * Clamp01(rate * dt);
}

void CarController::FixedUpdate() {
    if (!_transform) return;
    // Until the drive detaches it the motor rides under the root, which then needs no following.
    if (_motor && !_motor->IsChildOf(_transform)) _transform->SetPosition(_motor->position());
    if (isBlocked() || !isInited) return;
    const float dt = engine::Time::fixedDeltaTime();
    const float v = _motorRb ? glm::length(_motorRb->velocity()) : 0.0f;

    const float target = (v / maxSpeedForTurn) * turnInput * turnSpeed * dt * accInput;
    currentTurn += (target - currentTurn) * Clamp01(5 * dt);
    _transform->Rotate(kUp, currentTurn, engine::Space::World);

    currentLerpSlip += (0 - currentLerpSlip) * Clamp01(3 * dt);
    _transform->Rotate(kUp, currentLerpSlip * dt, engine::Space::Self);
    // The motor's rotation is frozen against the physics, but its long body box must still face
    // where the car faces, or a car turned sideways would hit things with a box pointing north.
    if (_motor) _motor->SetRotation(_transform->rotation());

    if (_body01)
        _body01->SetLocalRotation(
            engine::Nlerp(_body01->localRotation(), engine::Euler(0.0f, 0.0f, currentTurn * 5.0f), 5 * dt));

    if (_motorRb) {
        _motorRb->AddForce(currentSpeed * _transform->forward(), engine::ForceMode::Acceleration);
        // The drag that sets the top speed is meant for the road, but the engine applies it on every
        // axis, which would let the car float down from a bump at a couple of metres a second. Hand
        // the vertical share back so the car falls under full gravity.
        const float k = _motorRb->drag(), vy = _motorRb->velocity().y;
        const float keep = 1.0f - std::min(k * dt, 0.9f);
        _motorRb->AddForce({0.0f, k * vy / keep, 0.0f}, engine::ForceMode::Acceleration);
        // No springs here: a kerb met at speed would otherwise launch the rounded sills like a ramp.
        // Climbing a kerb needs far less than this.
        if (vy > kMaxClimbSpeed)
            _motorRb->AddForce({0.0f, kMaxClimbSpeed - vy, 0.0f}, engine::ForceMode::VelocityChange);
    }

    const glm::quat steer = engine::Euler(0.0f, turnInput * 30.0f * wheelRotate, 0.0f);
    for (engine::Transform* w : _frontWheelP)
        if (w) w->SetLocalRotation(engine::Nlerp(w->localRotation(), steer, 5 * dt));

    wheelRotReveerseTemp = isReverse ? -1.0f : 1.0f;
    const float spin = wheelRotReveerseTemp * v * _wheelRotateRatio * dt;
    for (std::size_t i = 0; i < _frontWheel.size() && i < _frontWheelRot.size(); ++i)
        if (_frontWheel[i]) _frontWheel[i]->Rotate(spin * _frontWheelRot[i], engine::Space::Self);
    for (std::size_t i = 0; i < _backWheel.size() && i < _backWheelRot.size(); ++i)
        if (_backWheel[i]) _backWheel[i]->Rotate(spin * _backWheelRot[i], engine::Space::Self);

    const glm::vec3 pos = _transform->position();
    const float d = glm::distance(lastPos, pos);
    consumablesDistance += d;
    if (isHandBrake || isReverse) consumablesDistanceBrake += d;
    CarConsumablesSettings* wear = _carModel ? _carModel->GetSettings() : nullptr;
    if (consumablesDistance > 20 && wear && _carData) {
        wear->ChangeConsumable(
            ConsumableType::Wire,
            std::max(0.0f, wear->wire - _carData->Wire_UseRate_PerMeter * consumablesDistance));
        wear->ChangeConsumable(
            ConsumableType::Tire,
            std::max(0.0f, wear->tire - _carData->Tire_UseRate_PerMeter * consumablesDistance));
        wear->ChangeConsumable(
            ConsumableType::Oil,
            std::max(0.0f, wear->oil - _carData->Oil_UseRate_PerMeter * consumablesDistance));
        if (consumablesDistanceBrake > 10) {
            wear->ChangeConsumable(
                ConsumableType::Brake,
                std::max(0.0f, wear->brake - consumablesDistanceBrake * _carData->Brake_UseRate_PerMeter));
            consumablesDistanceBrake = 0;
        }
        consumablesDistance = 0;
    }
    lastPos = pos;
}

void CarController::Nitor_Input(bool value) {
    isAcc = value;
    if (value)
        ActivateNitro();
    else
        DeactivateNitro();
}

void CarController::ActivateNitro() {
    if (isNitroActive || isBlocked()) return;
    if (currentNitro() > 0) {
        // TODO(voice): the driver's Nitro line, with chance 0.3.
        isNitroActive = true;
        // TODO(effects): nitro trails of the tyre effects and the nitro camera on.
        engine::Log::Info("Nitro Activated");
        return;
    }
    const bool opened = openNitroPage && openNitroPage([] {
                            if (TimeService::Instance()) TimeService::Instance()->LerpTimeScale(1);
                        });
    if (!opened) {
        engine::Log::Warning("[CarController] nitro store empty and no nitro page to sell more");
        return;
    }
    // The page only closes on a later tap, so freezing after opening it is the same as before.
    if (TimeService::Instance()) TimeService::Instance()->LerpTimeScale(0);
}

void CarController::DeactivateNitro() {
    if (!isNitroActive) return;
    isNitroActive = false;
    // TODO(effects): nitro trails of the tyre effects and the nitro camera off.
    engine::Log::Info("Nitro Deactivated");
}

void CarController::CleanInput() {
    isAcc = isReverse = isRight = isLeft = isNitroActive = false;
    steerInput = 0;
}

void CarController::SetIsBlockByPassenger(bool value) {
    _isBlockByPassenger = value;
    if (UI_GameplayControl* controls = UI_GameplayControl::Instance()) controls->SetState(value);
}

void CarController::Repair(bool active) {
    isRepairing = active;
    if (UI_GameplayControl* controls = UI_GameplayControl::Instance()) controls->SetState(active);
    isRight = isLeft = isAcc = isReverse = false;
    currentSpeed = 0;
    if (_motorRb) _motorRb->SetVelocity(glm::vec3(0.0f));
}

void CarController::SetPosition(glm::vec3 pos, glm::vec3 euler) {
    const glm::quat rot = engine::Euler(euler);
    if (_transform) _transform->SetPositionAndRotation(pos, rot);
    if (_motor) _motor->SetPositionAndRotation(pos, rot);
    // A placement is not driving: no wear for the jump.
    lastPos = pos;
}

void CarController::TriggerRampJump(glm::vec3) {
    if (isSimulatedJump) return;
    isAcc = isReverse = isRight = isLeft = false;
    accInput = 0;
    isSimulatedJump = true;
    jumpTimer = 0;
    jumpStartPos = _motor ? _motor->position() : GetPos();
    jumpEndPos = jumpStartPos + (_transform ? _transform->forward() : glm::vec3(0, 0, 1)) * 10.0f;
    jumpStartRot = jumpEndRot = _transform ? _transform->rotation() : glm::quat(1, 0, 0, 0);
    if (_motorRb) _motorRb->SetIsKinematic(true);
}

void CarController::Slip(float multiplier) {
    if (!_motorRb || !_transform) return;
    const bool toRight = engine::Random::Value() > 0.5f;
    const glm::vec3 side = toRight ? _transform->right() : -_transform->right();
    const float acc = accSpeed();
    const float share = acc > 0 ? std::max(currentSpeed / acc, 0.3f) : 0.3f;
    _motorRb->AddForce(side * slipImpulse * multiplier * share, engine::ForceMode::Impulse);
    currentLerpSlip = slipRotationDegrees * (toRight ? 1.0f : -1.0f) * multiplier;
}

void CarController::PlayAt(engine::ParticleSystem* effect, glm::vec3 position) {
    if (!effect) return;
    effect->transform()->SetPosition(position);
    effect->Clear();
    effect->Play();
}

void CarController::OnCrash(engine::GameObject* g, glm::vec3 point, bool isCar) {
    const glm::vec3 e{point.x, std::max(point.y, 1.0f), point.z};
    const float now = static_cast<float>(engine::Time::time());
    // The follow camera shakes on OnCrashEvent, by the speed value: half of it for a light crash.
    if (now - lastCrashTime < crashCooldown) {
        PlayAt(miniCrashParticle, e);
        OnCrashEvent.Raise(false);
        return;
    }
    lastCrashTime = now;
    if (!_carModel) return;
    CarConsumablesSettings* wear = _carModel->GetSettings();

    if (wear) {
        const GlobalData* global = GlobalData::Instance();
        const int count =
            global && global->Car_Body_Crash_Health_Count > 0 ? global->Car_Body_Crash_Health_Count : 50;
        const float step = 1.0f / static_cast<float>(count);
        float body = std::max(0.0f, wear->body - step);
        // Float steps leave a crumb after `count` crashes; a body that small is gone.
        if (body < step * 0.01f) body = 0;
        engine::Log::Info("Body: ", body);
        wear->ChangeConsumable(ConsumableType::Body, body);
        wear->Save();
        _carModel->Refresh(true);
    }
    PlayAt(crashParticle, e);
    OnCrashEvent.Raise(true);

    const float acc = accSpeed();
    const float r = acc > 0 ? currentSpeed / acc : 0.0f;
    const float chance = r < 0 ? 0.033f : 0.033f + 0.167f * std::min(r, 1.0f);
    if (engine::Random::Value() < chance) {
        for (CarModel_Part* part : _carModel->carParts) {
            // Parts already lying in the street or missing since an earlier drive cannot fall again.
            if (!part || !part->gameObject()->activeInHierarchy() ||
                part->transform()->parent() != part->parent)
                continue;
            if (glm::distance(part->transform()->position(), point) > crashProximityRadius) continue;
            const glm::vec3 vel = GetVelocity();
            const glm::vec3 u = glm::length(vel) > 0.00001f ? glm::normalize(vel) : glm::vec3(0.0f);
            part->JumpWithVelocity(crashJumpForce * (u + kUp / 3.0f));
            break;
        }
    }

    if (g == lastObject) return;
    lastObject = g;
    if (g && _transform && _motorRb) {
        glm::vec3 w = _transform->position() - g->transform()->position();
        w = glm::length(w) < 0.00001f ? glm::vec3(0.0f) : glm::normalize(w);
        const bool onRight = _transform->InverseTransformPoint(g->transform()->position()).x > 0;
        w = engine::Rotate(engine::AngleAxis(onRight ? 45.0f : -45.0f, kUp), w);
        _motorRb->AddForce({w.x * crashJumpForceForItself, 0.0f, w.z * crashJumpForceForItself},
                           engine::ForceMode::Impulse);
    }
    // TODO(voice): isCar: CarCrash (r < 0.5) or the passer-by's HitHisCar at the point; else HitObjects (r <
    // 0.3).
    (void)isCar;
}

void CarController::SetTurnSpeed() {
    GameCore* core = GameCore::Instance();
    if (!core || !core->isNormal) return;
    turnSpeed = turnSpeedNormal;
    maxSpeedForTurn = maxSpeedForTurnNormal;
}

void CarController::ShowRepairCarTutorial() {
    if (RepairTutorial) RepairTutorial->Active();
}

float CarController::accSpeed() const {
    if (!_carData) return 0;
    const float a = _carData->accSpeed;
    const CarConsumablesSettings* wear = _carModel ? _carModel->GetSettings() : nullptr;
    if (!wear) return a;
    return a - a * _carData->Oil_MaxSpeed_Rate * (1 - wear->oil) -
           a * _carData->Wire_MaxSpeed_Rate * (1 - wear->wire) -
           a * _carData->Tire_MaxSpeed_Rate * (1 - wear->tire);
}

float CarController::currentNitro() {
    return PlayerReserves::Nitro();
}

void CarController::SetCurrentNitro(float seconds) {
    PlayerReserves::SetNitro(seconds);
}

glm::vec3 CarController::GetVelocity() const {
    return _motorRb ? _motorRb->velocity() : glm::vec3(0.0f);
}

glm::vec3 CarController::GetPos() const {
    return _transform ? _transform->position() : glm::vec3(0.0f);
}

engine::Transform* CarController::GetCameraTarget() const {
    return _carModel ? _carModel->transform() : nullptr;
}

std::vector<glm::vec3> CarController::GetDoorWorldPositions() const {
    std::vector<glm::vec3> out;
    if (!_transform) return out;
    for (std::size_t i = 0; i < localDoorPositions.size(); ++i) {
        const glm::vec3 p = _transform->TransformPoint(localDoorPositions[i]);
        engine::Log::Info("Door ", i, ": (", p.x, ", ", p.y, ", ", p.z, ")");
        out.push_back(p);
    }
    return out;
}
