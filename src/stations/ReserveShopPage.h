#pragma once
// The shop page both reserves share: a pop-up that sells packs for gems and adds them to a stored
// reserve. Derived is the page itself (it owns the static instance, so a fuel page and a nitro page
// coexist); Traits names the pack type, its amount field, the pack button type, the reserve's getter
// and setter and the page's ReserveShopNames.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/animator.h"
#include "platform/object/component.h"
#include "platform/object/singleton.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine
class CarConsumablesSettings;

// The words that tell one reserve's shop from another's: the log tag, the pack button's class name
// for the log, and the unit drawn before a pack's amount. The reserve itself is kept by
// PlayerReserves; Traits::kGet and Traits::kSet reach it.
struct ReserveShopNames {
    const char* logTag;
    const char* packButtonName;
    const char* unitPrefix;
};

template <class Derived, class Traits>
class ReserveShopPage : public engine::Component, public engine::Singleton<Derived> {
  public:
    using NitroPack = typename Traits::Pack;

    static constexpr const char* HIDE_TRIGGER = "Hide";
    static constexpr int kMaxConfetti = 100;

    using engine::Singleton<Derived>::Instance;

    // Scene values.
    engine::GameObject* PanelObj = nullptr;
    std::vector<NitroPack> nitroPacks;
    std::string packButtonPrefab;  // template name; its root carries the page's pack button
    engine::Transform* packButtonContainer = nullptr;
    float packSpacing =
        0;  // canvas units between button centres, laid out right to left; 0 keeps the template's place
    engine::Animator* animatorPanel = nullptr;  // trigger "Hide"; its clip ends with OnEnd
    engine::Text* valueText = nullptr;
    CarConsumablesSettings* carSettings = nullptr;  // not used
    engine::UiSprite ConfettiIcon;
    // The burst after a purchase; the menus own the confetti, so the scene hands the page its spawner.
    std::function<void(glm::vec2 screen, int count, const engine::UiSprite& icon)> spawnConfetti;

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

  protected:
    // The reserve, through its owner.
    static float Stored() { return Traits::kGet(); }
    static void SetStored(float value) { Traits::kSet(value); }

  private:
    Derived* Self() { return static_cast<Derived*>(this); }

    std::function<void()> _onClose;
};

// Ends a page's hide animation: the clip's "OnEnd" event reaches this component on the animated object.
template <class Page>
class ReservePageAnimationEvent : public engine::Component, public engine::AnimationEventReceiver {
  public:
    void OnEnd() {
        if (Page* page = Page::Instance()) page->OnHideAnimationComplete();
    }
    bool OnAnimationEvent(const engine::AnimationEvent& event) override {
        if (event.functionName != "OnEnd") return false;
        OnEnd();
        return true;
    }
};
