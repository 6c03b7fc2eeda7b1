#pragma once
// The player's car. A separate physics body, the motor, carries the mass and the collisions; the car
// root follows it every physics step and is turned by the controller itself. The controller keeps one
// number, the speed value, which chases a target set by the input and is applied as an acceleration
// along the car's forward axis; the motor's drag turns it into a real velocity.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animation_clip.h"
#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace engine
class CarModel;
class DataBase_Car;
class Fuel;
class TutorialPage;

class CarController : public engine::Component, public engine::Singleton<CarController> {
  public:
    static constexpr const char* kPlayerCarBodyTag = "PlayerCarBody";

    engine::Event<CarModel*> OnUpdateCarMode;  // the car model is ready (deferred set-up)
    // True for a hard crash, false for a light one; raised after the crash's effects are placed and
    // before the car is pushed away, so currentSpeed is still the speed it hit with.
    engine::Event<bool> OnCrashEvent;

    // Scene values.
    Fuel* _fuel = nullptr;
    engine::Transform* _transform = nullptr;  // the car root; this object's transform when unset
    engine::Transform* _motor = nullptr;
    engine::Rigidbody* _motorRb = nullptr;
    float normalRatio = 2;
    float revSpeed = 0;
    float brakeRatio = 3;
    float handBrakeRatio = 10;
    float turnSpeed = 0;
    float maxSpeedForTurn = 1;
    float turnSpeedNormal = 0;
    float maxSpeedForTurnNormal = 1;
    float _wheelRotateRatio = 1;
    float nitroMultiplier = 1.5f;
    std::string nitroToggleKey = "N";  // key name as the input system spells it
    float minNitroToActivate = 5;      // kept for the record; not read
    float crashProximityRadius = 3;
    float crashJumpForce = 7;
    float crashJumpForceForItself = 1.5f;
    engine::AnimationCurveBinding jumpCurve;  // height over 0..1 of the jump; only its keys are read
    float jumpDuration = 1.2f;
    float jumpHeightMultiplier = 2;
    engine::ParticleSystem* crashParticle = nullptr;
    engine::ParticleSystem* miniCrashParticle = nullptr;
    float crashCooldown = 1.5f;
    std::array<glm::vec3, 4> localDoorPositions{};
    TutorialPage* RepairTutorial = nullptr;
    float slipImpulse = 50;
    float slipRotationDegrees = 40;
    // Opens the nitro page with a close action when nitro is pressed with an empty store; false when
    // there is no page. The scene wires it: the shop pages sit above the car's code.
    std::function<bool(std::function<void()> onClose)> openNitroPage;

    // State, public because several systems read it directly.
    std::string _carID;
    CarModel* _carModel = nullptr;
    const DataBase_Car* _carData = nullptr;
    engine::Transform* _body01 = nullptr;
    bool IsFlyingCar = false;
    float lastCrashTime = -10;
    bool isNitroActive = false;
    float fwdSpeed = 0;
    float currentSpeed = 0;
    float accInput = 0;
    float turnInput = 0;
    float currentTurn = 0;
    float wheelRotate = 0;
    bool isAcc = false, isReverse = false, isHandBrake = false, isRight = false, isLeft = false;
    float steerInput = 0;
    float brakeTimer = 0;
    bool wasMovingForward = false;
    bool isInited = false;
    bool isRepairing = false;
    bool isBlockByFuel = false;
    bool isSimulatedJump = false;
    float jumpTimer = 0;
    engine::GameObject* lastObject = nullptr;
    float useNitro = 0;
    float consumablesDistance = 0;
    float consumablesDistanceBrake = 0;
    float currentLerpSlip = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // On-screen buttons and keys.
    void Acc(bool value) { isAcc = value; }
    void Rev(bool value) { isReverse = value; }
    void Right(bool value) { isRight = value; }
    void Left(bool value) { isLeft = value; }
    void HandBrake(bool value) { isHandBrake = value; }
    // An analogue wheel or stick, -1 (full left) to 1 (full right); the arrow buttons win over it.
    void Steer(float value) { steerInput = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }
    void Nitor_Input(bool value);
    void ActivateNitro();
    void DeactivateNitro();
    void CleanInput();

    bool isBlockByPassenger() const { return _isBlockByPassenger; }
    void SetIsBlockByPassenger(bool value);  // also hides or shows the gameplay controls
    bool isBlocked() const { return _isBlockByPassenger || isBlockByFuel || isRepairing || isSimulatedJump; }

    void Repair(bool active);
    void SetPosition(glm::vec3 pos, glm::vec3 euler);
    void TriggerRampJump(glm::vec3 rampNormal);
    void Slip(float multiplier);
    void OnCrash(engine::GameObject* g, glm::vec3 point, bool isCar);
    void SetTurnSpeed();
    void ShowRepairCarTutorial();

    float GetSpeed() const { return currentSpeed; }
    glm::vec3 GetVelocity() const;
    engine::Rigidbody* GetMotor() const { return _motorRb; }
    glm::vec3 GetPos() const;
    engine::Transform* GetCameraTarget() const;
    std::vector<glm::vec3> GetDoorWorldPositions() const;
    bool IsInputMoving() const { return isAcc || isReverse; }
    bool IsHandBrake() const { return isHandBrake; }
    bool IsNitro() const { return isNitroActive; }
    // The acceleration target after wear; recomputed on every call so wear shows at once.
    float accSpeed() const;
    float MaxSpeed() const { return accSpeed(); }
    float MaxSpeedWithNitro() const { return accSpeed() * nitroMultiplier; }
    static float currentNitro();  // the nitro store of PlayerReserves, in seconds
    static void SetCurrentNitro(float seconds);

  private:
    void OnStartGame();
    void DeferredSetUp();
    void ReadInput();
    void DevelopmentKeys();
    void JumpStep(float dt);
    void SpeedStep(float dt);
    void PlayAt(engine::ParticleSystem* effect, glm::vec3 position);

    engine::EventHandle startGameSubscription_;
    bool _isBlockByPassenger = false;
    float wheelRotReveerseTemp = 1;
    glm::vec3 lastPos{0.0f};
    glm::vec3 jumpStartPos{0.0f}, jumpEndPos{0.0f};
    glm::quat jumpStartRot{1, 0, 0, 0}, jumpEndRot{1, 0, 0, 0};
    std::vector<engine::Transform*> _frontWheelP, _frontWheel, _backWheel;
    std::vector<glm::vec3> _frontWheelRot, _backWheelRot;
};
