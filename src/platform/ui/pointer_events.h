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

// One interface per event, each with the one method the EventSystem calls.
#define TAXI_POINTER_HANDLER(Interface, Method)             \
    class Interface {                                       \
      public:                                               \
        virtual ~Interface() = default;                     \
        virtual void Method(const PointerEventData& e) = 0; \
    };

TAXI_POINTER_HANDLER(IPointerDownHandler, OnPointerDown)
TAXI_POINTER_HANDLER(IPointerUpHandler, OnPointerUp)
TAXI_POINTER_HANDLER(IPointerClickHandler, OnPointerClick)
TAXI_POINTER_HANDLER(IPointerEnterHandler, OnPointerEnter)
TAXI_POINTER_HANDLER(IPointerExitHandler, OnPointerExit)
TAXI_POINTER_HANDLER(IBeginDragHandler, OnBeginDrag)
TAXI_POINTER_HANDLER(IDragHandler, OnDrag)
TAXI_POINTER_HANDLER(IEndDragHandler, OnEndDrag)

#undef TAXI_POINTER_HANDLER

}  // namespace engine
