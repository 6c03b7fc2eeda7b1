#pragma once
// One fare in the street: waits at his spawn point waving, calls out when the taxi passes close, walks
// to the door when the taxi meter lets him board, rides out of sight (timing his trip if his profile
// asks), and steps out at a door when he is delivered or gives up. His body is a figure borrowed from
// the figure pool.
#include <cstdint>
#include <functional>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/ui/ui_sprite.h"
#include "taxi/PassengerState.h"

namespace engine {
class AudioSource;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine
class CarController;
class NpcPawn;
class PassengerProfile;

class Passenger : public engine::ClonableComponent<Passenger> {
  public:
    static constexpr glm::vec3 kParkingPoint{-900.0f, -900.0f, -900.0f};
    static constexpr float kWalkSpeed = 2.0f;        // metres per second to the door
    static constexpr float kReachedDoor = 0.1f;      // metres
    static constexpr float kBoardingWait = 0.5f;     // seconds inside the door before he is in
    static constexpr float kSayPickupChance = 0.3f;  // the driver speaks instead of the passenger

    // The route length from -> to in metres, answered once through `done`, later. Installed by the
    // content (the route search sits above the taxi code); unset, the trip keeps its estimate.
    // Answers for a requester that is gone are to be dropped by the installer.
    static inline std::function<void(glm::vec3 from, glm::vec3 to, std::function<void(float)> done,
                                     const engine::Object* requester)>
        RouteLength;
    // Deliveries for the daily challenges: "Deliver_Passenger", "Deliver_Passenger_WithTime",
    // "Deliver_Passenger_WithShipment", "Deliver_Passenger_VIP", each by 1.
    static inline engine::Event<std::string_view, int> OnReportProgress;

    PassengerProfile* profile = nullptr;
    engine::Transform* destination = nullptr;
    glm::vec3 spawnPosition{0.0f};
    engine::GameObject* areaObj = nullptr;
    engine::GameObject* coliderObj = nullptr;
    engine::SpriteRenderer* icon = nullptr;
    NpcPawn* Pawn = nullptr;
    PassengerState state = PassengerState::Idle;
    float timeInCar = 0;
    bool timingActive = false;
    bool canTimingActive = false;
    float estimatedTimeToReach = 100;
    engine::GameObject* _iconObj = nullptr;
    float requestForTaxiAudioDistance = 5;
    float requestForTaxiDelay = 5;
    std::uint32_t carLayer = 0xFFFFFFFFu;
    engine::Transform* BagPos = nullptr;
    bool IsBagOk = false;
    bool IsAdOk = false;
    float lastTimeRequestForTaxi = 0;
    engine::AudioSource* _as = nullptr;

    void RemapReferences(const engine::CloneMap& map) override;
    void FixedUpdate() override;

    void Activate(glm::vec3 spawnPos, engine::Transform* dest, PassengerProfile* prof,
                  engine::Transform* bagPos);
    bool IsIdle() const { return state == PassengerState::Idle; }
    bool IsInCar() const { return state == PassengerState::InCar; }
    bool IsExiting() const { return state == PassengerState::Exiting; }
    bool IsOkToEnter() const;
    void StartEnterCar(glm::vec3 door);
    void StartExitCar(glm::vec3 door);
    void ExitWithoutPay(glm::vec3 door);
    void StartTripTimer();
    int CalculateFare() const;
    bool IsGem() const;
    float GetTimeInCar() const { return timeInCar; }
    const engine::UiSprite& GetPassengerPawnIcon() const;
    void Deactivate();
    // Walking to the door or waiting in it: aboard for the meter, not yet in the car.
    bool IsBoarding() const { return boarding_; }

  private:
    engine::Routine MoveToPosition(glm::vec3 target, std::function<void()> onComplete);
    engine::Routine BoardingWait();
    void SetInCar();
    void SetExiting();
    void LeaveAt(glm::vec3 door);
    static CarController* Car();

    bool boarding_ = false;
};
