#pragma once
// A page tab of the currency shop: the selected tab is tinted, tilted a little and enlarged, and
// eases there.
#include <glm/glm.hpp>

#include "economy/CurrencyShop.h"
#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class Button;
class RectTransform;
class UiImage;
}  // namespace engine

class CurrencyShop_TabButton : public engine::Component {
  public:
    engine::RectTransform* MyRect = nullptr;
    CurrencyShop::Tab MyTab = CurrencyShop::Tab::Coin;
    engine::UiImage* MyImage = nullptr;
    glm::vec4 NormalColor{1.0f};
    glm::vec4 SelectedColor{1.0f};
    float SpeedRotate = 5.0f;
    float TargetAngle = 0.0f;  // degrees about z
    float TargetScale = 1.0f;

    void Refresh(CurrencyShop::Tab current);
    void OnClick();

    void Awake() override;
    void Update() override;

  private:
    engine::ScopedSubscription click_;
};
