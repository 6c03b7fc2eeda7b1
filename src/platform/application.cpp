/*
 * Hands out TAXI_VERSION, a macro that application.h itself does not define.
 */
#include "platform/application.h"

namespace engine {

const char* Application::version() {
    return TAXI_VERSION;
}

}  // namespace engine
