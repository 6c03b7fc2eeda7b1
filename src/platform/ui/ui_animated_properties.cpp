/*
 * Registers getters and setters by type and property name, so that animation can read and write UI
 * fields. A vector is split into one float property per component, such as "color.r" or
 * "sizeDelta.x", and the setters write the public fields directly. The whole list is registered
 * once per process.
 */
#include "platform/ui/ui_animated_properties.h"

#include <mutex>

#include "platform/anim/animated_property.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace engine {
namespace {
// T needs a public `color`; i is captured by value, so each lambda pair keeps its own channel
// after the loop.
template <class T>
void RegisterColor(const char* type) {
    const char* channels[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        AnimatedProperties::RegisterComponent<T>(
            type, std::string("color.") + channels[i], [i](const T& g) { return g.color[i]; },
            [i](T& g, float v) { g.color[i] = v; });
    }
}
}  // namespace

void RegisterUiAnimatedProperties() {
    static std::once_flag once;
    std::call_once(once, [] {
        using AP = AnimatedProperties;
        AP::RegisterComponent<CanvasGroup>(
            "CanvasGroup", "alpha", [](const CanvasGroup& g) { return g.alpha; },
            [](CanvasGroup& g, float v) { g.alpha = v; });
        const char* axes[] = {"x", "y"};
        for (int i = 0; i < 2; ++i) {
            AP::RegisterComponent<RectTransform>(
                "RectTransform", std::string("anchoredPosition.") + axes[i],
                [i](const RectTransform& r) { return r.anchoredPosition[i]; },
                [i](RectTransform& r, float v) { r.anchoredPosition[i] = v; });
            AP::RegisterComponent<RectTransform>(
                "RectTransform", std::string("sizeDelta.") + axes[i],
                [i](const RectTransform& r) { return r.sizeDelta[i]; },
                [i](RectTransform& r, float v) { r.sizeDelta[i] = v; });
        }
        RegisterColor<Graphic>("Graphic");
        RegisterColor<UiImage>("Image");
        // Animating a Text's colour needs no new layout, as its layout key leaves colour out.
        RegisterColor<Text>("Text");
    });
}

}  // namespace engine
