#pragma once
// The credits: a column of names that rolls up without end while the window is shown. A finger on
// it holds the roll and moves it by hand; letting go lets it roll on from there.
#include "platform/object/component.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class CreditsWindow : public engine::Component,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
  public:
    engine::RectTransform* contentTransform = nullptr;
    float startY = 0.0f;
    float endY = 1000.0f;
    float speed = 60.0f;  // UI units per second of real time
    bool isDragging = false;

    void Start() override;
    void Update() override;

    void Activate();
    void Deactivate();
    void DragStarted();
    void DragEnded();

    void OnBeginDrag(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnEndDrag(const engine::PointerEventData& e) override;

  private:
    void SetY(float y);
    float Y() const;
};
