#pragma once
// The loader of the "Loading" scene: applies the stored quality profile and then brings in "Control"
// asynchronously, drawing progress as it goes.
#include <memory>
#include <vector>

#include "core/QualityProfile.h"
#include "platform/object/component.h"
#include "platform/routine.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

class BaseLoading : public engine::Component {
  public:
    static constexpr int kLowMemoryMb = 3000;
    static constexpr const char* kPlayCounterKey = "PlayCounter";
    static constexpr const char* kSceneToLoad = "Control";
    // How much of a frame the city may take to build: quick steps share a frame, and the bar still
    // draws at 60 frames a second.
    static constexpr double kBuildBudgetSeconds = 0.012;

    std::vector<std::shared_ptr<const QualityProfile>> profiles;  // indexed by tier
    engine::Slider* loadingSlider = nullptr;
    engine::Text* MemoryText = nullptr;
    engine::GameObject* Alert = nullptr;  // low-memory warning

    void Start() override;

  private:
    engine::Routine Loading();
    void SetProgress(float value);
};
