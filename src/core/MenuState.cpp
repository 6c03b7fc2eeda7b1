/*
 * Turns a menu state into its name with one case per enumerator. The switch has no default, so a
 * compiler that checks enum switches can warn about a new state that lacks a name; a number
 * outside the enum drops to the empty string. The results are string literals, so callers must not
 * free them.
 */
#include "core/MenuState.h"

namespace Menu {

const char* MenuStateName(MenuState state) {
    switch (state) {
        case MenuState::Splash:
            return "Splash";
        case MenuState::Main:
            return "Main";
        case MenuState::CarSelect:
            return "CarSelect";
        case MenuState::CarSelect_Customize:
            return "CarSelect_Customize";
        case MenuState::CarSelect_Customize_BodyColor:
            return "CarSelect_Customize_BodyColor";
        case MenuState::CarSelect_Customize_WindowColor:
            return "CarSelect_Customize_WindowColor";
        case MenuState::Store_Car:
            return "Store_Car";
        case MenuState::Store_Driver:
            return "Store_Driver";
        case MenuState::Store_SpecialItem:
            return "Store_SpecialItem";
        case MenuState::Store_Musics:
            return "Store_Musics";
    }
    return "";
}

}  // namespace Menu
