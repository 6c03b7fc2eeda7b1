/*
 * Switches the driving controls between shown and hidden through an animator flag and the canvas
 * group's raycasts, skipping whichever of the two is not set.
 */
#include "core/UI_GameplayControl.h"

#include "platform/anim/animator.h"
#include "platform/object/singleton.h"
#include "platform/ui/canvas_group.h"

void UI_GameplayControl::Awake() {
    PublishInstance();
}

void UI_GameplayControl::OnDestroy() {
    ReleaseInstance();
}

void UI_GameplayControl::SetState(bool hide) {
    if (canvasGroup) canvasGroup->blocksRaycasts = !hide;
    if (animator) animator->SetBool("Hide", hide);
}
