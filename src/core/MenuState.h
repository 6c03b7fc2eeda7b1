#pragma once
// The garage menu's states. The numbers matter: menu cameras and store tabs use them as view indices.
namespace Menu {

enum class MenuState : int {
    Splash = 0,
    Main = 1,
    CarSelect = 2,
    CarSelect_Customize = 20,
    CarSelect_Customize_BodyColor = 21,
    CarSelect_Customize_WindowColor = 22,
    Store_Car = 31,
    Store_Driver = 32,
    Store_SpecialItem = 33,
    Store_Musics = 34,
};

// The member's name; "" for a number outside the enum.
const char* MenuStateName(MenuState state);

}  // namespace Menu
