#pragma once
// The on-screen stick: press inside its rect and drag; Horizontal() and Vertical() give the knob's
// deflection in −1..1 (a deflection within the dead zone reads 0, one past the rim is clamped to it).
// Instances have names, so game code finds the stick it means without a scene reference.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Joystick final : public Component,
                       public IPointerDownHandler,
                       public IDragHandler,
                       public IPointerUpHandler {
  public:
    enum class AxisOptions { Both, Horizontal, Vertical };

    // Empty: the object's name.
    std::string joystickName;
    // The knob, a child of the stick's rect; moved to show the deflection.
    Ref<RectTransform> handle;
    float handleRange = 1.0f;  // how far the knob travels, in stick radii
    float deadZone = 0.0f;     // 0..1 of the radius
    AxisOptions axisOptions = AxisOptions::Both;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    glm::vec2 Direction() const { return input_; }
    bool isHeld() const { return held_; }
    const std::string& instanceName() const;

    // Back to the centre, and the finger that held it no longer moves it until pressed again.
    void Cancel();

    // The enabled stick with this name, or none.
    static Joystick* Find(std::string_view name);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Follow(glm::vec2 screen);
    void Reset();
    glm::vec2 input_{0.0f};
    bool held_ = false;
};

}  // namespace engine
