#pragma once
// The driving controls' canvas: hidden and deaf to touches while the car is held (boarding,
// repair) or the driver walks.
#include "platform/object/component.h"

namespace engine {
class Animator;
class CanvasGroup;
}  // namespace engine

class UI_GameplayControl : public engine::Component {
  public:
    static UI_GameplayControl* Instance() { return instance_; }

    engine::Animator* animator = nullptr;  // bool parameter "Hide"
    engine::CanvasGroup* canvasGroup = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void SetState(bool hide);

  private:
    static inline UI_GameplayControl* instance_ = nullptr;
};
