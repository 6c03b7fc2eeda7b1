#pragma once
// A pop-up that sells packs of seconds to the nitro store, for gems. Opened from the main menu and by
// nitro pressed with an empty store; the car passes a close action that lets the frozen game run again.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/animator.h"
#include "platform/object/component.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
class CarConsumablesSettings;
class UI_NitroPageButton;

class UI_NitroPage : public engine::Component {
  public:
    static constexpr const char* HIDE_TRIGGER = "Hide";
    static constexpr int kMaxConfetti = 100;

    struct NitroPack {
        std::string name;       // not shown
        int price = 0;          // gems
        float nitroAmount = 0;  // seconds
        glm::vec4 displayColor{1.0f};
    };

    static UI_NitroPage* Instance() { return instance_; }

    // The nitro store in seconds, stored as "NitroValue".
    static float Nitro();
    static void SetNitro(float value);

    // Scene values.
    engine::GameObject* PanelObj = nullptr;
    std::vector<NitroPack> nitroPacks;
    std::string packButtonPrefab;  // template name; its root carries UI_NitroPageButton
    engine::Transform* packButtonContainer = nullptr;
    float packSpacing =
        0;  // canvas units between button centres, laid out right to left; 0 keeps the template's place
    engine::Animator* animatorPanel = nullptr;  // trigger "Hide"; its clip ends with OnEnd
    engine::Text* valueText = nullptr;
    CarConsumablesSettings* carSettings = nullptr;  // not used
    engine::UiSprite ConfettiIcon;

    bool isShopPopulated = false;
    bool isShow = false;

    void Awake() override;
    void OnDestroy() override;

    // onClose runs once, when the page has closed.
    void Show(std::function<void()> onClose);
    void Show();
    void Hide();
    void OnHideAnimationComplete();
    void PopulateShop();
    void OnPackClicked(const NitroPack& pack, engine::Button* button);

  private:
    static inline UI_NitroPage* instance_ = nullptr;
    std::function<void()> _onClose;
};

// Ends the page's hide animation: the clip's "OnEnd" event reaches this component on the animated object.
class UI_NitroPage_AnimationEvent : public engine::Component, public engine::AnimationEventReceiver {
  public:
    void OnEnd();
    bool OnAnimationEvent(const engine::AnimationEvent& event) override;
};
