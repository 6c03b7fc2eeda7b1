/*
 * Copies light and fog between the global settings and a Lighting value, leaving skybox alone.
 */
#include "platform/render/render_settings.h"

namespace engine {

void RenderSettings::Apply(const Lighting& l) {
    fog = l.fog;
    fogColor = l.fogColor;
    fogStartDistance = l.fogStartDistance;
    fogEndDistance = l.fogEndDistance;
    ambientLight = l.ambientLight;
    sunDirection = l.sunDirection;
    sunColor = l.sunColor;
}

Lighting RenderSettings::Current() {
    // Filled by position, so the order must follow Lighting's members.
    return {fog, fogColor, fogStartDistance, fogEndDistance, ambientLight, sunDirection, sunColor};
}

}  // namespace engine
