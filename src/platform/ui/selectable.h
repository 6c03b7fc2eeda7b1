#pragma once
// Shared part of buttons and sliders: the interactable switch (also off when a CanvasGroup above says
// so) and the colour-tint transition on the target graphic: normal, highlighted (hovered), pressed
// and disabled colours, eased over fadeDuration of real time so pauses do not freeze them.
#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"

namespace engine {

struct ColorBlock {
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Null: the Graphic on this object.
    Ref<Graphic> targetGraphic;

    // interactable, and every CanvasGroup above allows interaction.
    bool IsInteractable() const;
    bool isPointerInside() const { return inside_; }
    bool isPointerDown() const { return down_; }
    State currentState() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  protected:
    Graphic* target() const;
    void ApplyTint(bool instant);

  private:
    bool inside_ = false;
    bool down_ = false;
    glm::vec4 shown_{1.0f};
};

}  // namespace engine
