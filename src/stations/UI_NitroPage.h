#pragma once
// A pop-up that sells packs of seconds to the nitro store, for gems.
#include <functional>

#include "platform/object/component.h"

namespace engine {
class GameObject;
}

class UI_NitroPage : public engine::Component {
  public:
    static UI_NitroPage* Instance() { return instance_; }

    // The reserve, stored as "NitroValue".
    static float Nitro();
    static void SetNitro(float value);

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
    static inline UI_NitroPage* instance_ = nullptr;
    std::function<void()> _onClose;
};
