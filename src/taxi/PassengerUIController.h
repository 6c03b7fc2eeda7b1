#pragma once
// The strip of passengers aboard in the top-left corner: one card per passenger up to the number of
// slots, the active passenger always first in slot 0 and the only one with his time and distance.
// It reads the taxi meter every frame and has no operations of its own.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object/component.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine
class CarPassengerSystem;
class Passenger;
class PassengerUIItem;

class PassengerUIController : public engine::Component {
  public:
    static inline PassengerUIController* Instance = nullptr;

    CarPassengerSystem* meter = nullptr;  // CarPassengerSystem::Instance when not set
    engine::Transform* topLeftPanel = nullptr;
    std::string passengerItemPrefab;  // template name; its root carries a PassengerUIItem
    std::vector<engine::RectTransform*> placeholderSlots;
    std::unordered_map<Passenger*, PassengerUIItem*> passengerUIMap;
    std::vector<Passenger*> previousPassengerList;
    Passenger* currentActive = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    PassengerUIItem* ItemOf(const Passenger* passenger) const;

  private:
    void DropItem(Passenger* passenger);
    PassengerUIItem* MakeItem(Passenger* passenger);

    std::vector<Passenger*> order_;
};
