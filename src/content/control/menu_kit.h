#pragma once
// Pieces every garage screen is built from.
#include "content/ui/ui_kit.h"
#include "platform/object/game_object.h"
#include "platform/ui/canvas_group.h"

class UIPanel;

namespace content::control {

// A full-screen, see-through panel of type P on the menu canvas, with the group that fades it.
template <class P>
P* MakePanel(engine::GameObject* canvas, const char* name) {
    engine::GameObject* go = ui::Fill(canvas, name);
    go->AddComponent<engine::CanvasGroup>();
    return go->AddComponent<P>();
}

// The back arrow in the top-left corner, raising the panel's back event. Persian reads from the
// right, so "back" points right.
void BackButton(engine::GameObject* panel, UIPanel* target);

}  // namespace content::control
