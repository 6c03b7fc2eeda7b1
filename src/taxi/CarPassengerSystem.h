#pragma once
// The taxi meter of the player's car. Every frame, from the car's speed and position alone, it lets
// waiting passengers board a stopped car, chooses whom to drive first, sets the active passenger down
// at his destination and pays his fare, and points the arrow and the drop-off marker at where to go.
#include <vector>

#include <glm/glm.hpp>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class GameObject;
}
class ArrowTargetPointer;
class CarController;
class Destination;
class Passenger;
class UI_PassengerAd;

class CarPassengerSystem : public engine::Component {
  public:
    static inline CarPassengerSystem* Instance = nullptr;
    static constexpr float kStoppedBelow = 0.5f;  // speed value under which the car counts as stopped

    CarController* car = nullptr;
    float PickUpRange = 5;
    float DropRange = 5;
    int maxCapacity = 4;
    bool isExtra = false;
    UI_PassengerAd* passengerAdUI = nullptr;
    // (true, passenger) when one starts waiting at the car; (false, null) when the waiting list is
    // found empty during a stop, and when the car moves off after the car-full line.
    engine::Event<bool, Passenger*> OnPassengerWaitingChange;
    const engine::GameObject* dropVisualPrefab = nullptr;
    ArrowTargetPointer* arrow = nullptr;
    std::vector<Passenger*> waitingPassengers;
    std::vector<Passenger*> currentPassengers;
    Passenger* activePassenger = nullptr;
    engine::GameObject* currentDropVisual = nullptr;
    Destination* currentDestination = nullptr;
    bool plusPassengerAlert = false;

    // Fares paid since the scene was made, for the run report.
    int deliveredCount = 0;
    int earnedCoins = 0;
    int earnedGems = 0;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void RefreshCapacity();
    int GetMaxCapacity() const { return maxCapacity + (isExtra ? 1 : 0); }
    Passenger* GetWaitingPassenger() const {
        return waitingPassengers.empty() ? nullptr : waitingPassengers.front();
    }
    const std::vector<Passenger*>& GetPassengers() const { return currentPassengers; }
    Passenger* GetActivePassenger() const { return activePassenger; }
    void TryPickupPassenger();
    void TryDropPassenger();
    glm::vec3 GetNearestDoorPosition(glm::vec3 position) const;
    glm::vec3 GetRandomDoorPosition() const;
    void ShowDropVisual(glm::vec3 position, const engine::UiSprite& avatar);
    void deactiveDrop();
    Passenger* GetNextActivePassenger();
    void OnPassengerEnterComplete();
    void OnPassengerExitComplete();

  private:
    bool Contains(const std::vector<Passenger*>& list, const Passenger* p) const;
    void ShowActiveDrop();
    void PutOut(Passenger* p, float offsetScale);
    void ReleaseCar();

    std::vector<Passenger*> snapshot_, near_;  // frame scratch
};
