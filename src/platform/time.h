#pragma once
// Game time as the frame loop sees it. The loop owns the writes; everybody else reads.
#include <cstdint>

namespace engine {

class Engine;

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

class Time {
  public:
    // Scaled seconds of the current frame; inside a fixed step it is the fixed step.
    static float deltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
    static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    static float fixedDeltaTime() { return s_.fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt);
    static float timeScale() { return s_.timeScale; }
    static void SetTimeScale(float scale);
    // Game time at the start of this frame (or of the current fixed step, inside one).
    static double time() { return s_.inFixedStep ? s_.fixedTime : s_.time; }
    static double fixedTime() { return s_.fixedTime; }
    static double unscaledTime() { return s_.unscaledTime; }
    // Largest scaled frame time the loop accepts, so that a long hitch does not become a huge step.
    static float maximumDeltaTime() { return s_.maximumDeltaTime; }
    static void SetMaximumDeltaTime(float dt);
    static std::int64_t frameCount() { return s_.frameCount; }
    static std::int64_t fixedStepCount() { return s_.fixedStepCount; }
    static bool inFixedTimeStep() { return s_.inFixedStep; }

  private:
    friend class Engine;
    using State = TimeState;
    static inline State s_{};
};

}  // namespace engine
