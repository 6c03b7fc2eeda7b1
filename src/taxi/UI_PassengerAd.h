#pragma once
// The offer shown when a passenger who pays in gems waits at the car: he gets in once the player has
// watched a rewarded advertisement. Game time is frozen while the panel is up.
#include <functional>
#include <string>

#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class Passenger;

class UI_PassengerAd : public engine::Component {
  public:
    static constexpr const char* kAdPlace = "PassengerAd";
    // The rewarded advertisements, installed by the ad code (which sits above the taxi code). Results:
    // 0 Failed, 1 CancelledByUser, 2 Showed, 3 Installed, 4 ReachLimit. Unset: none available.
    struct RewardAds {
        std::function<bool()> IsRewardAdAvailble;
        std::function<void(const std::string& place, bool forced, std::function<void(int)> onResult)> ShowAd;
    };
    static inline RewardAds Ads;

    engine::GameObject* obj = nullptr;
    engine::GameObject* adAvailbleObj = nullptr;
    engine::GameObject* adNotAvailbleObj = nullptr;
    engine::Button* adButton = nullptr;
    Passenger* p = nullptr;

    void Start() override;
    bool HasFrameHooks() const override { return false; }

    void Active(Passenger* passenger);
    void ShowAd();
    void Deactive();
    void OnAdResult(int result);

  private:
    engine::EventHandle buttonClick_;
    engine::Button* wiredButton_ = nullptr;
};
