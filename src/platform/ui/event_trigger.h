#pragma once
// Pointer events of any UI object as plain events, for game code that needs the raw press, drag and
// release of an area (a look pad) rather than a button's click. No game screen uses it yet.
#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class EventTrigger final : public Component,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
  public:
    Event<const PointerEventData&> pointerDown, pointerUp, pointerClick, pointerEnter, pointerExit, beginDrag,
        drag, endDrag;

    void OnPointerDown(const PointerEventData& e) override { pointerDown.Raise(e); }
    void OnPointerUp(const PointerEventData& e) override { pointerUp.Raise(e); }
    void OnPointerClick(const PointerEventData& e) override { pointerClick.Raise(e); }
    void OnPointerEnter(const PointerEventData& e) override { pointerEnter.Raise(e); }
    void OnPointerExit(const PointerEventData& e) override { pointerExit.Raise(e); }
    void OnBeginDrag(const PointerEventData& e) override { beginDrag.Raise(e); }
    void OnDrag(const PointerEventData& e) override { drag.Raise(e); }
    void OnEndDrag(const PointerEventData& e) override { endDrag.Raise(e); }
};

}  // namespace engine
