#pragma once
// Decides which gameplay camera renders: at most one unit is current with its camera enabled. Taking
// the screen pushes the previous unit on a history; giving it back pops that unit, or falls back to
// the default unit. Registration and activation only take effect while a drive runs.
#include <string>
#include <vector>

#include "platform/event.h"

class CamUnit;

class CamDirector {
  public:
    CamDirector() = delete;

    // Raised whenever the current unit changes (activation, revert, or the current unit going away).
    static inline engine::Event<> OnChange;

    static void Register(CamUnit* unit);
    static void Unregister(CamUnit* unit);
    static void ActivateCamera(CamUnit* target);
    static void ActivateCamera(int index);
    static void ActivateCamera(const std::string& name);
    static void GoDefaultUnit();
    static void RevertFrom(CamUnit* unit);
    // Drops every reference to a unit that is being destroyed, drive or not.
    static void Forget(CamUnit* unit);
    // Back to the empty director (tests, scene reloads).
    static void Reset();

    static CamUnit* Current() { return current_; }
    static CamUnit* defaultUnit() { return defaultUnit_; }
    static const std::vector<CamUnit*>& camUnits() { return camUnits_; }
    static const std::vector<CamUnit*>& cameraHistory() { return cameraHistory_; }  // newest last

    // The GameCore instance exists and its drive has started.
    static bool IsDriveRunning();

  private:
    static void SetCurrent(CamUnit* unit);

    static inline std::vector<CamUnit*> camUnits_;
    static inline std::vector<CamUnit*> cameraHistory_;
    static inline CamUnit* current_ = nullptr;
    static inline CamUnit* defaultUnit_ = nullptr;
};
