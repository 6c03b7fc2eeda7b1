#pragma once
// The driving controls' canvas: hidden and deaf to touches while the car is held (boarding,
// repair) or the driver walks.
#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class Animator;
class CanvasGroup;
}  // namespace engine

class UI_GameplayControl : public engine::Component, public engine::Singleton<UI_GameplayControl> {
  public:
    engine::Animator* animator = nullptr;  // bool parameter "Hide"
    engine::CanvasGroup* canvasGroup = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void SetState(bool hide);

  private:
};
