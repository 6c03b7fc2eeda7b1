#pragma once
// The marked place in the city: the player's car driving in opens the challenge panel.
#include "platform/object/component.h"

class DailyChallengePanel;

class DailyChallengeTrigger : public engine::Component {
  public:
    static constexpr const char* kPlayerCarBodyTag = "PlayerCarBody";
    DailyChallengePanel* Panel = nullptr;
    void OnTriggerEnter(engine::Collider& other) override;
    bool HasFrameHooks() const override { return false; }
};
