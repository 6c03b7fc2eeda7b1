#pragma once
// Routes pointer presses to the UI. Each press (left mouse button or a touch) goes to the topmost
// raycast target under it in drawing order: the canvas with the highest sortingOrder (later enabled
// wins a tie), then the later sibling, then the child over its parent. Elements under a CanvasGroup
// that does not block raycasts are passed through.
//
// The usual rules for one pointer: enter/exit follow what is under it (for a touch, everything is
// exited when it lifts); down goes to the nearest object at or above the hit with a press handler;
// up goes to that same object even when the pointer has left it since; click only when the release
// is over the same object again; drags go to the nearest drag handler from the press until release.
//
// The InputSystem hands events over one by one at the Input phase, in the order they were fed.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/object/component.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gamepad_focus.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class EventSystem final : public Component {
  public:
    static EventSystem* current() { return current_; }
    ~EventSystem() override { UnregisterOverlay(focus_.get()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ProcessEvent(const InputEvent& e);

    // Whether the mouse pointer is over a raycast target now.
    bool IsPointerOverGameObject() const { return IsPointerOverGameObject(kMousePointerId); }
    // The same for the touch with this finger id (one that lifted this frame still counts).
    bool IsPointerOverGameObject(std::int64_t pointerId) const;

    // The topmost raycast target at a screen point, or none.
    GameObject* RaycastTopmost(glm::vec2 screen) const;
    // Every raycast target at the point, topmost first.
    void RaycastAll(glm::vec2 screen, std::vector<GameObject*>& out) const;

    // Forgets presses and drags held by this object or anything below it, without telling them.
    void ReleasePointersOn(const GameObject* target);
    // Ends every pointer: pressed objects get their up (no click), hovered ones their exit.
    void CancelAllPointers();

    // Moves the pad's menu focus; the InputSystem calls it once a frame, after applying input.
    void UpdateGamepadFocus();
    const GamepadFocus& gamepadFocus() const { return *focus_; }

    // The state of a pointer that is down or hovering; null if unknown.
    const PointerEventData* pointer(std::int64_t pointerId) const;

  private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;  // the hit and its ancestors
        bool pressed = false;
    };
    Pointer& GetPointer(std::int64_t id);
    void Press(std::int64_t id, glm::vec2 pos);
    void Move(std::int64_t id, glm::vec2 pos);
    void Release(std::int64_t id, glm::vec2 pos, bool lifted);
    void UpdateHover(Pointer& p, GameObject* hit);
    void Raycast(glm::vec2 screen, std::vector<GameObject*>& out, bool firstOnly) const;
    void ExitAll(Pointer p);

    static inline EventSystem* current_ = nullptr;
    std::unique_ptr<GamepadFocus> focus_ = std::make_unique<GamepadFocus>();
    std::vector<Pointer> pointers_;
    mutable std::vector<UiElement> scratch_;
    mutable std::vector<GameObject*> hits_;
    std::vector<Ref<GameObject>> chain_;
};

}  // namespace engine
