#pragma once
// Our own advertising back-end: a full-screen card promoting something the player can buy in the
// game. A rewarded ad runs a countdown and pays when it reaches the end; its close button gives up
// the reward. An interstitial can be skipped once its shorter countdown is over. It counts real time,
// so it runs while the game is paused or frozen behind the passenger offer.
#include <string>
#include <vector>

#include "economy/InterestialAdSystemBase.h"
#include "platform/event.h"
#include "platform/math/math.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// One promotion: the item's Persian name and its price, both shaped for display, and a tint.
struct HouseAdOffer {
    std::string title;
    std::string price;
    glm::vec4 tint{1, 1, 1, 1};
};

class HouseAdSystem : public InterestialAdSystemBase {
  public:
    engine::GameObject* Window = nullptr;  // the ad's own top canvas, hidden between ads
    engine::Text* TitleText = nullptr;
    engine::Text* PriceText = nullptr;
    engine::Text* CountdownText = nullptr;
    engine::GameObject* CountdownObj = nullptr;  // the badge round the countdown, hidden with it
    engine::GameObject* Tinted = nullptr;        // its image takes the offer's tint
    engine::GameObject* RewardedLook = nullptr;  // the "watch to the end" strip
    engine::Button* CloseButton = nullptr;       // rewarded: gives the reward up
    engine::Button* SkipButton = nullptr;        // interstitial: shown once skipping is allowed
    std::vector<HouseAdOffer> Offers;
    float RewardedSeconds = 15.0f;
    float InterstitialSkipAfter = 5.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool IsAdAvailable() const override;
    bool IsRewardAvailable() const override;
    void ShowAd(Done done, bool isForce, bool rewarded) override;

    bool IsShowing() const { return static_cast<bool>(done_); }
    bool IsRewarded() const { return rewarded_; }
    float Remaining() const { return remaining_; }
    int CurrentOffer() const { return offer_; }

    void OnCloseClick();
    void OnSkipClick();

  private:
    void Finish(AdShowResult result);
    void ShowCountdown();

    Done done_;
    bool rewarded_ = false;
    float remaining_ = 0.0f;
    int offer_ = -1;
    engine::EventHandle closeClick_, skipClick_;
};
