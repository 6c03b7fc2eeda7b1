/*
 * Gives clips a getter and a setter for each float of a sprite's rect and color, keyed by names
 * such as "rect.x".
 */
#include "platform/render/render_animated_properties.h"

#include <mutex>
#include <string>

#include "platform/anim/animated_property.h"
#include "platform/render/sprite_renderer.h"

namespace engine {

void RegisterRenderAnimatedProperties() {
    static std::once_flag once;
    // Repeated or concurrent calls register nothing twice.
    std::call_once(once, [] {
        const char* axes[] = {"x", "y", "z", "w"};
        for (int i = 0; i < 4; ++i) {
            AnimatedProperties::RegisterComponent<SpriteRenderer>(
                "SpriteRenderer", std::string("rect.") + axes[i],
                [i](const SpriteRenderer& s) { return s.rect[i]; },
                [i](SpriteRenderer& s, float v) { s.rect[i] = v; }, true);
        }
        const char* channels[] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i) {
            AnimatedProperties::RegisterComponent<SpriteRenderer>(
                "SpriteRenderer", std::string("color.") + channels[i],
                [i](const SpriteRenderer& s) { return s.color[i]; },
                [i](SpriteRenderer& s, float v) { s.color[i] = v; });
        }
    });
}

}  // namespace engine
