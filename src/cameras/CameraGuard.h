#pragma once
// Two flags that freeze the follow and orbit logic while a cinematic or location camera owns the screen.
class CameraGuard {
  public:
    CameraGuard() = delete;
    static inline bool IsCinematicActive = false;
    static inline bool IsLocationCamActive = false;
};
