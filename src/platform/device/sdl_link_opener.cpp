/*
 * Hands a link to SDL; a nonzero result is logged with SDL's error text and reported as false.
 */
#include <SDL.h>

#include "platform/device/link_opener.h"
#include "platform/log.h"

namespace engine {

bool SdlLinkOpener::Launch(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("[LinkOpener] ", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
