/*
 * Makes a styled button under the given panel object and routes its click to a separately passed
 * UIPanel.
 */
#include "content/control/menu_kit.h"

#include "content/ui/bind.h"
#include "core/UIPanel.h"

namespace content::control {

void BackButton(engine::GameObject* panel, UIPanel* target) {
    ui::ButtonStyle s;
    s.face = ui::palette::kCream;
    s.textColor = ui::palette::kInk;
    s.fontSize = 44;
    // Y grows upward from the top-left anchor, so -24 insets the button downward.
    engine::Button* b =
        ui::MakeButton(panel, "BackButton", "\xE2\x80\xBA", {0.0f, 1.0f}, {24, -24}, {96, 84}, s);
    ui::OnClick(b, target, [](UIPanel& p) { p.OnBackClick(); });
}

}  // namespace content::control
