#include "platform/render/render_settings.h"

namespace engine {

void RenderSettings::Reset() {
    fog = false;
    fogColor = {0.78f, 0.74f, 0.66f, 1.0f};
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    ambientLight = {0.35f, 0.33f, 0.30f};
    sunDirection = {0.6f, -0.55f, 0.2f};
    sunColor = {1.0f, 0.92f, 0.78f};
}

}  // namespace engine
