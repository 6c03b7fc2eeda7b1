/*
 * Opens the challenge panel when a collider tagged as the player's car body enters; other
 * colliders, or an unset Panel, do nothing.
 */
#include "economy/DailyChallengeTrigger.h"

#include "economy/DailyChallengePanel.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"

void DailyChallengeTrigger::OnTriggerEnter(engine::Collider& other) {
    if (Panel && other.gameObject()->CompareTag(kPlayerCarBodyTag)) Panel->Active();
}
