/*
 * Looks up SDL key codes by name and turns a code back into SDL's spelling; 0 and an empty string
 * mean no match.
 */
#include "platform/input/key_names.h"

#include <SDL2/SDL_keyboard.h>

namespace engine {

std::int32_t KeyCodeFromName(std::string_view name) {
    if (name.empty() || name.size() > 64) return 0;
    const std::string text(name);  // SDL wants a terminated string
    return static_cast<std::int32_t>(SDL_GetKeyFromName(text.c_str()));
}

std::string CanonicalKeyName(std::string_view name) {
    const std::int32_t code = KeyCodeFromName(name);
    if (code == 0) return {};
    return SDL_GetKeyName(static_cast<SDL_Keycode>(code));
}

}  // namespace engine
