#pragma once
// What a UI component is told about a pointer, and the small interfaces through which it is told.
// The EventSystem finds these on the object that was hit, or on the nearest object above it that has
// one, so a button's label does not swallow the button's press.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/object/object.h"

namespace engine {

class GameObject;

// The mouse is pointer -1; touches use their finger id.
inline constexpr std::int64_t kMousePointerId = -1;

struct PointerEventData {
    std::int64_t pointerId = kMousePointerId;
    glm::vec2 position{0.0f};  // screen pixels
    glm::vec2 delta{0.0f};     // since the last event of this pointer
    glm::vec2 pressPosition{0.0f};
    Ref<GameObject> pointerEnter;  // topmost object under the pointer (the hit, not the handler)
    Ref<GameObject> pointerPress;  // object that took the press, until release
    Ref<GameObject> pointerDrag;   // object receiving drags, until release
    bool eligibleForClick = false;
    bool dragging = false;
    // The hit under the pointer right now.
    Ref<GameObject> currentRaycast;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
