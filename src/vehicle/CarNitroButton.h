#pragma once
// The nitro button's read-out of the nitro store: minutes and seconds above a minute, whole seconds
// above ten, tenths below, each with its unit letter in yellow.
#include <string>

#include "platform/object/component.h"

namespace engine {
class Text;
}

class CarNitroButton : public engine::Component {
  public:
    engine::Text* valueText = nullptr;
    int counter = 0;  // frames since the last refresh
    std::string text;
    int minutes = 0;
    int seconds = 0;

    void OnEnable() override;
    void Update() override;

    void Refresh();

    // The read-out for n seconds of nitro.
    static std::string Format(float n);
};
