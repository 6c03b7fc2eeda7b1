#pragma once
// A repair garage: its trigger surrounds the approach and the bay. The door opens as the player's car
// comes near; a worn car that stops in the bay is priced, paid for, shut in for the repair time,
// restored to new (wear and every knocked-off part) and put at the exit facing out.
#include <set>
#include <string>

#include "platform/object/component.h"
#include "platform/routine.h"

namespace engine {
class Animator;
class AudioSource;
class Collider;
class ParticleSystem;
class Transform;
}  // namespace engine
class CarController;
class CarModel;
class CarConsumablesSettings;

class RepairGarage : public engine::Component {
  public:
    engine::Animator* doorAnimator = nullptr;
    std::string playerCarTag = "PlayerCarBody";
    std::string openParam = "Open";
    engine::Collider* innerTrigger = nullptr;  // the bay; only its bounds are used
    float repairDuration = 3;
    engine::Transform* carExitPoint = nullptr;
    engine::ParticleSystem* particle = nullptr;
    engine::AudioSource* whoofSource = nullptr;
    bool isRepairing = false;
    int calculatePrice = 0;
    bool isOld = false;
    float wornBelow = 0.999f;  // a condition below this counts as worn

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    bool HasFrameHooks() const override { return false; }

    // Coins for restoring the record: one price for each worn one of wire, tyres, oil, brakes and body.
    int PriceFor(const CarConsumablesSettings& record) const;
    bool CarInside() const { return !inside_.empty(); }

  private:
    bool Counts(const engine::Collider& other) const;
    void SetDoor(bool open);
    engine::Routine RepairProcess(CarController* car, CarModel* model);
    // The car brings several colliders: it arrives with the first and has left with the last.
    std::set<const engine::Collider*> inside_;
};
