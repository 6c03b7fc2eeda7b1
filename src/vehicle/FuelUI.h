#pragma once
// The fuel gauge of the drive: a needle that follows the tank, a low-fuel light, a full-tank mark,
// the reserve in litres (counting to a new value), and a glow when the reserve refills the tank.
// Tapping it opens the fuel page with the game frozen.
#include <functional>

#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class GameObject;
class Text;
class Transform;
class UiImage;
}  // namespace engine
class Fuel;
class TutorialPage;

class FuelUI : public engine::Component {
  public:
    // Scene values.
    engine::GameObject* fullAlertObj = nullptr;  // shown while the tank is exactly full
    Fuel* fuelScript = nullptr;
    engine::Transform* fuelPointer = nullptr;  // the needle, turned about the screen axis
    engine::GameObject* lowFuelLight = nullptr;
    float fullRotationAngle = 180;
    float emptyRotationAngle = 0;
    engine::Text* ExtraFuelText = nullptr;
    engine::GameObject* extraFuelGlowObj = nullptr;
    engine::UiImage* extraFuelMaskImage = nullptr;
    float extraFuelMin = 0;
    float extraFuelMax = 1;
    TutorialPage* GasTutorial = nullptr;
    // Opens the fuel page with a close action; false when there is no page. The scene wires it: the
    // pages sit above the car's code.
    std::function<bool(std::function<void()> onClose)> openFuelPage;

    // Raised each time the tank drops to the low mark after being above it.
    engine::Event<> OnLowFuel;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnFuelClick();
    void refeshExtraFuel();
    void deactiveExtraFuel();

    bool IsCounting() const { return ef_isLerp; }

  private:
    void Bind(Fuel* fuel);
    void OnTankRefill();
    float Fill() const;

    engine::ScopedSubscription refillSub_;
    bool bound_ = false;
    bool ef_isLerp = false;
    float ef_start = 0;
    float ef_end = 0;
    float ef_t = 0;
    float ef_d = 0.5f;  // seconds of real time per count
    float ef_f = 0;
    float lastEX = 0;
};
