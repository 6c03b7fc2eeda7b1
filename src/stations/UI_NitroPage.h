#pragma once
// A pop-up that sells packs of seconds to the nitro store, for gems. Opened from the main menu and by
// nitro pressed with an empty store; the car passes a close action that lets the frozen game run again.
#include <string>

#include <glm/glm.hpp>

#include "stations/ReserveShopPage.h"
#include "vehicle/PlayerReserves.h"

class UI_NitroPageButton;

struct NitroPageTraits {
    struct Pack {
        std::string name;       // not shown
        int price = 0;          // gems
        float nitroAmount = 0;  // seconds
        glm::vec4 displayColor{1.0f};
    };
    static constexpr float Pack::*kAmount = &Pack::nitroAmount;
    static constexpr float (*kGet)() = &PlayerReserves::Nitro;
    static constexpr void (*kSet)(float) = &PlayerReserves::SetNitro;
    using PackButton = UI_NitroPageButton;
    // "ﻪﯿﻧﺎﺛ ": second, in display form.
    static constexpr ReserveShopNames kNames{"[UI_NitroPage]", "UI_NitroPageButton", "ﻪﯿﻧﺎﺛ "};
};

class UI_NitroPage : public ReserveShopPage<UI_NitroPage, NitroPageTraits> {
  public:
    // The nitro store in seconds: the page's face of PlayerReserves, which owns the stored key.
    static float Nitro() { return Stored(); }
    static void SetNitro(float value) { SetStored(value); }
};

class UI_NitroPage_AnimationEvent : public ReservePageAnimationEvent<UI_NitroPage> {};
