#pragma once
// Process-wide facts and requests the game makes of the app around it.
#include <atomic>
#include <string>

namespace engine {

class Application {
  public:
    // Asks the app to end after the current frame (the quit button, a script, a signal).
    static void Quit() { quitRequested_ = true; }
    static bool IsQuitRequested() { return quitRequested_; }
    static void ClearQuitRequest() { quitRequested_ = false; }

    static const char* version();

    // Frames per second the app paces to when it runs in real time.
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }

  private:
    static inline std::atomic<bool> quitRequested_{false};
    static inline std::atomic<int> targetFrameRate_{60};
};

}  // namespace engine
