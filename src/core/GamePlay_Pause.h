#pragma once
// The pause page of a drive. It freezes time only when nobody else already has, and then only
// unfreezes what it froze.
#include "platform/object/component.h"

namespace engine {
class GameObject;
}

class GamePlay_Pause : public engine::Component {
  public:
    engine::GameObject* pageObj = nullptr;
    bool meFreezeTime = false;

    void Start() override;
    // Escape, the phone's back button or a pad's Start pauses a running drive, and continues it from the
    // page.
    void Update() override;

    void OnPauseClick();
    void OnContinueClick();
    void OnMenuClick();
    void OnChangeMusicClick();
    void Deactive();
};
