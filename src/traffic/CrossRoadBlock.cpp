/*
 * Switches one barrier by enabling its collider and setting its animator's bool in the same call,
 * with both components looked up at most once.
 */
#include "traffic/CrossRoadBlock.h"

#include "platform/log.h"
#include "platform/object/game_object.h"

void CrossRoadBlock::Awake() {
    if (woken_) return;
    woken_ = true;
    if (!blockCollider) blockCollider = GetComponent<engine::Collider>();
    if (!blockAnimator) blockAnimator = GetComponent<engine::Animator>();
    if (!blockCollider) engine::Log::Error("CrossRoadBlock requires a Collider component!");
    if (!blockAnimator) engine::Log::Error("CrossRoadBlock requires an Animator component!");
}

void CrossRoadBlock::SetActive(bool active) {
    // A crossroad may switch its barriers before they have woken.
    Awake();
    active_ = active;
    // A part Awake could not find is skipped, so the other one still switches.
    if (blockCollider) blockCollider->SetEnabled(active);
    if (blockAnimator) blockAnimator->SetBool(ACTIVE_ANIM_PARAM, active);
}
