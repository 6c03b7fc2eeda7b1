#pragma once
// A pop-up that sells packs of litres to the fuel reserve that refills the tank when it runs dry, for
// gems. Opened from the main menu and from the fuel gauge; the gauge passes a close action that lets
// the frozen game run again.
#include <string>

#include <glm/glm.hpp>

#include "stations/ReserveShopPage.h"
#include "vehicle/PlayerReserves.h"

class UI_FuelPageButton;

struct FuelPageTraits {
    struct Pack {
        std::string name;  // not shown
        int price = 0;     // gems
        float amount = 0;  // litres
        glm::vec4 displayColor{1.0f};
    };
    static constexpr float Pack::*kAmount = &Pack::amount;
    static constexpr float (*kGet)() = &PlayerReserves::Fuel;
    static constexpr void (*kSet)(float) = &PlayerReserves::SetFuel;
    using PackButton = UI_FuelPageButton;
    // "ﺮﺘﯿﻟ ": litre, in display form.
    static constexpr ReserveShopNames kNames{"[UI_FuelPage]", "UI_FuelPageButton", "ﺮﺘﯿﻟ "};
};

class UI_FuelPage : public ReserveShopPage<UI_FuelPage, FuelPageTraits> {
  public:
    // The fuel reserve in litres: the page's face of PlayerReserves, which owns the stored key.
    static float Fuel() { return Stored(); }
    static void SetFuel(float value) { SetStored(value); }
};

class UI_FuelPage_AnimationEvent : public ReservePageAnimationEvent<UI_FuelPage> {};
