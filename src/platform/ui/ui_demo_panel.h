#pragma once
// A small panel for the demo scene and for screenshot checks: a cream panel with the Persian title
// "Tehran Taxi" (stored shaped, in display order), a Latin line and a button.
#include "platform/object/game_object.h"

namespace engine {

class Button;
class Text;

struct UiDemoPanel {
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    Text* title = nullptr;
    Text* latin = nullptr;
    Button* button = nullptr;
};

// "تاکسی تهران" as presentation forms in display order.
inline constexpr const char* kDemoPersianTitle =
    "\uFEE5\uFE8D\uFEAE\uFEEC\uFE97 \uFBFD\uFEB4\uFB90\uFE8E\uFE97";
// "شروع" (start), likewise.
inline constexpr const char* kDemoPersianStart = "\uFEC9\uFEED\uFEAE\uFEB7";

// Builds the panel under `canvas`, or under a new canvas "UiDemoCanvas" (reference 1280 x 720) when
// none is given. Objects: DemoPanel, DemoPanel/Title, DemoPanel/Latin, DemoPanel/StartButton(/Label).
UiDemoPanel BuildUiDemoPanel(GameObject* canvas = nullptr);

}  // namespace engine
