#pragma once
// The pump page that opens when the car drives into a gas station: three pumps at their prices, held
// down to pump a litre a second, and two rolling counters for the litres and the cost since the page
// opened. Game time runs on while it is open.
#include <string>

#include "platform/anim/animator.h"
#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"
#include "platform/routine.h"

namespace engine {
class AudioSource;
class Button;
class GameObject;
}  // namespace engine
class DigitCounter;
class Fuel;

class UI_GasStationPage : public engine::Component, public engine::Singleton<UI_GasStationPage> {
  public:
    static constexpr const char* kHideTrigger = "Hide";

    // Raised on close with the litres pumped since the page opened (rounded): the daily challenges
    // count them.
    static inline engine::Event<int> OnLitresPumped;

    engine::GameObject* Obj = nullptr;
    engine::Animator* Animator = nullptr;
    engine::GameObject* CloseObj = nullptr;
    engine::Button* pumpButtonLow = nullptr;
    engine::Button* pumpButtonHigh = nullptr;
    engine::Button* pumpButtonFree = nullptr;
    DigitCounter* litreCounter = nullptr;
    DigitCounter* costCounter = nullptr;
    float priceLow = 2.5f;
    float priceHigh = 3.5f;
    float pumpRate = 1.0f;
    Fuel* fuel = nullptr;  // found in the scene when unset
    float totalLitres = 0;
    float totalCost = 0;
    engine::AudioSource* _nozzleSfx = nullptr;
    engine::AudioSource* _pumpSfx = nullptr;
    bool isActive = false;

    void Awake() override;
    void OnDestroy() override;

    void Active();
    void Deactive();
    void StartPump(float pricePerLitre);
    void StopPump();
    void ResetSession();
    void UpdateCounters(bool immediate);
    void OnEndAnimation();
    void PlayNozzle();
    bool IsPumping() const { return static_cast<bool>(pumpRoutine); }

  private:
    void Wire(engine::Button* button, float price);
    engine::Routine Pump(float price);
    engine::RoutineId pumpRoutine;
    bool pumpFinished_ = false;
};
