#pragma once
// A pop-up that sells packs of litres to the fuel reserve that refills the tank when it runs dry, for gems.
#include <functional>

#include "platform/object/component.h"

namespace engine {
class GameObject;
}

class UI_FuelPage : public engine::Component {
  public:
    static UI_FuelPage* Instance() { return instance_; }

    // The reserve, stored as "FuelValue".
    static float Fuel();
    static void SetFuel(float value);

    engine::GameObject* PanelObj = nullptr;
    bool isShow = false;

    void Awake() override;
    void OnDestroy() override;

    // onClose runs once, when the page has closed.
    void Show(std::function<void()> onClose);
    void Show();
    void Hide();
    void OnHideAnimationComplete();

  private:
    static inline UI_FuelPage* instance_ = nullptr;
    std::function<void()> _onClose;
};
