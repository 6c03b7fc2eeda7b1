#pragma once
// A computer car: drives itself along its lane path in one of three lanes, brakes for whatever its
// sensor reports, swerves into a free lane when blocked, grumbles when the player holds it up, and is
// knocked away and put out of action when the player's car hits it. At the end of an open lane piece
// it drives on to one of the piece's successors.
//
// Far from the viewer a car drives kinematically on the same path maths (no contacts, no forces to
// resolve), and turns into a simulated body again when it comes near.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object/component.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine
class CarSensor;
class CarVisibility;
class PathWay_CatmullRom;

enum class LanePosition { Left = 0, Center = 1, Right = 2 };

class NpcCar : public engine::Component {
  public:
    struct WheelC {
        engine::Transform* T = nullptr;
        glm::vec3 Rot{0.0f};  // degrees of local rotation per metre, per axis
        glm::vec3 currentAngle{0.0f};
    };

    // Who voices a car's remark when the player blocks it: (car position, voice so far) -> voice used,
    // -1 on failure. Unset, a remark is written to the log.
    static inline std::function<int(glm::vec3 position, int npcIndex)> PlayRandomNpc;

    PathWay_CatmullRom* pathWay = nullptr;
    LanePosition lanePosition = LanePosition::Center;
    bool adaptiveLaneChange = true;
    float forceMultiplier = 1.5f;
    float torqueMultiplier = 0.3f;
    float minSpeed = 5, maxSpeed = 5;
    float Speed = 0;
    float brakeSpeed = 5;
    float reachOffset = 1;
    engine::Rigidbody* rb = nullptr;
    float progress = 0;
    bool initialized = false;
    float lateralOffset = 0;
    bool isBlocked = false;
    float blockBrakeFactor = 0.9f;
    CarSensor* Sensor = nullptr;
    CarVisibility* carVisibility = nullptr;
    bool isDead = false;
    glm::quat deadRotation{1, 0, 0, 0};
    std::vector<WheelC> Wheels;
    bool isSaid = false;
    int npcIndex = -1;
    int trashTalkCounter = 0;
    float lastTrashTalkTime = 0;
    float TrashTalk_FirstTime = 2;
    float TrashTalk_OtherTime = 4;
    float TrashTalk_Max = 3;
    glm::vec3 lastPos{0.0f};
    float wheelSpeed = 0, dt = 0;
    int updateFrameCounter = 0;

    // Beyond this distance from the traffic's spawn centre the car moves kinematically.
    float kinematicDistance = 60.0f;
    // Successors of an open piece: straight on is this many times as likely as any one turn.
    float straightWeight = 4.0f;
    float turnWeight = 1.0f;

    void Active();
    void recalculatedLateralOffset();
    bool TryAdjustLateralOffset(glm::vec3 centerPos, glm::vec3 forwardDir);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // One of the current piece's successors, straight on weighted above turns; null when none can be taken.
    PathWay_CatmullRom* ChooseNextPiece() const;

    bool isKinematicMode() const { return kinematic_; }
    // Seconds of game time this car has been held by its sensor without a break (0 when free).
    float BlockedFor() const;
    // The speed a free car settles at: the drive force (step length x Speed newtons) against the body's
    // drag, or Speed itself for a body without drag.
    float CruiseSpeed() const;

  private:
    static float OffsetOf(LanePosition lane, float width);
    void TrashTalk();
    void UpdateMode();
    void SetKinematicMode(bool on);
    void AdvanceProgress(float dist, float speed, float step);
    void MoveOnToNextPiece();

    // Frames between two looks for a free lane while blocked.
    static constexpr std::int64_t kLaneTryEvery = 12;
    std::int64_t laneTryFrame_ = -kLaneTryEvery;
    // Beyond this many times the gliding distance a car moves only every kFarStride-th step.
    static constexpr float kFarFactor = 2.0f;
    static constexpr int kFarStride = 4;
    bool far_ = false;
    double blockedSince_ = -1.0;
    int farPhase_ = 0;
    bool kinematic_ = false;
    float kinematicSpeed_ = 0;
    std::string baseName_;  // the name before any life's number
    std::string nameScratch_;
    bool baseNamed_ = false;
};
