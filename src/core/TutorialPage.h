#pragma once
// A one-time help page: shown the first time it is asked for on this install, with its close button
// held back for a few seconds so the player reads it.
#include <string>

#include "platform/object/component.h"

namespace engine {
class GameObject;
}

class TutorialPage : public engine::Component {
  public:
    static constexpr float kCloseDelay = 3.0f;
    static constexpr const char* kKeyPrefix = "Tutorial-";

    engine::GameObject* _obj = nullptr;
    engine::GameObject* _closeObj = nullptr;
    std::string NameSave;

    void Start() override;

    void Active();
    void Deactive();
    void ShowClose();

    std::string SaveKey() const { return kKeyPrefix + NameSave; }
};
