#pragma once
// One coin image of the flying-coins effect: flies from its start to a target rectangle, in real
// time, then reports its arrival and hides.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/object/component.h"

namespace engine {
class AudioSource;
class RectTransform;
}  // namespace engine

class CoinVisualizer_Coin : public engine::Component {
  public:
    engine::RectTransform* MyRectTransform = nullptr;
    engine::AudioSource* MyAudio = nullptr;  // launch sound
    glm::vec3 _startPos{0.0f};               // screen point
    engine::RectTransform* tTransform = nullptr;
    std::string _id;  // burst id
    std::function<void(const std::string&)> Active_OnEnd;
    bool isLerp = false;
    float lerpF = 0.0f;
    float lerpT = 0.0f;
    float lerpD = 1.0f;  // flight time
    float timeScale = 1.0f;

    void Launch(const std::string& id, glm::vec3 start, engine::RectTransform* target, float duration);
    void Update() override;
};
