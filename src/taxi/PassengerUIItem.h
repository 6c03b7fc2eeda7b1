#pragma once
// One passenger's card in the strip: his face and name, and for the active passenger the remaining
// time bar and the distance and time read-outs. The card glides to the slot the strip gives it.
#include <string>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Slider;
class Text;
class UiImage;
}  // namespace engine
class Passenger;

class PassengerUIItem : public engine::Component {
  public:
    static constexpr float kGlideRate = 10.0f;    // share of the way to the slot per second
    static constexpr float kFadeSeconds = 0.25f;  // a shown card fades in over this

    engine::UiImage* avatarImage = nullptr;
    engine::UiImage* bgImage = nullptr;
    glm::vec4 bgNormalColor{0, 0, 1, 1};
    glm::vec4 bgActiveColor{0, 1, 0, 1};
    engine::Text* nameText = nullptr;
    engine::Slider* timerSlider = nullptr;
    engine::UiImage* sliderImage = nullptr;
    engine::Text* distanceText = nullptr;
    engine::Text* timeText = nullptr;
    engine::GameObject* distanceBg = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;  // optional: fades the card in when shown
    Passenger* boundPassenger = nullptr;
    bool isActive = false;
    engine::RectTransform* targetPlaceholder = nullptr;
    glm::vec4 colorLow{0, 1, 0, 1};
    glm::vec4 colorMedium{1, 0.92156863f, 0.015686275f, 1};
    glm::vec4 colorHigh{1, 0, 0, 1};

    void Update() override;

    void Bind(Passenger* passenger);
    void Show();
    void SetActiveLook(bool active);
    // The active card's bar, tint and read-outs, with the car at `carPosition`.
    void RefreshData(glm::vec3 carPosition);
    // Unbound, inactive look, no slot, hidden: ready to be destroyed.
    void ResetItem();

    // Bar tint for a value v of the remaining-time bar (1 full, 0 empty).
    static glm::vec4 BarTint(float v, glm::vec4 low, glm::vec4 medium, glm::vec4 high);
    static std::string FormatSeconds(float seconds);  // one decimal, then "s"
    static std::string FormatMetres(float metres);    // one decimal, then "m"
};
