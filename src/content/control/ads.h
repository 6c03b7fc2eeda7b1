#pragma once
// The advertisements in the "Control" scene: the daily cap, the manager, our own house-ad back-end on
// its own top canvas, and the free page of the currency shop. Tuning from assets/Tuning/Ads.json.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/AdShowResult.h"
#include "platform/event.h"
#include "platform/object/component.h"

namespace engine {
class GameObject;
}

namespace content::control {

struct AdTuning {
    static constexpr const char* kAssetPath = "Tuning/Ads.json";
    int LimitCount = 10;
    bool TimingAd = false;
    int TimeToShow = 300;
    int AdReward_Reward = 100;
    float AdReward_Delay = 120.0f;
    int FreeCoin_Telegram = 100;
    int FreeCoin_Instagram = 100;
    int FreeCoin_Share = 100;
    int SecondToConfirm = 3;
    std::string TelegramURL;
    std::string InstagramURL;
    std::string marketScheme;
    float rewardedSeconds = 15.0f;
    float interstitialSkipAfter = 5.0f;
    std::string headline;           // plain Persian, shaped when the card is built
    std::vector<std::string> cars;  // catalogue names the house ad promotes

    static std::optional<AdTuning> FromJson(const nlohmann::json& json);
    static AdTuning Get();
};

// Counts the outcomes for the run report.
class AdCounter : public engine::Component {
  public:
    static inline AdCounter* Instance = nullptr;
    int shown = 0;     // ads watched to the end (or whose app was installed)
    int rewarded = 0;  // of those, the ones that paid a reward

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override;
    bool HasFrameHooks() const override { return false; }

  private:
    engine::EventHandle completed_;
};

// Development builds only: the I key shows an interstitial, to look at the card without a fare.
class HouseAdPreview : public engine::Component {
  public:
    void Update() override;
#ifdef NDEBUG
    bool HasFrameHooks() const override {
        return false;
    }
#endif
};

// The free page's contents inside the shop's page object.
void BuildFreePage(engine::GameObject* page);
// The ad objects; run after the services (NecessaryInfo) exist.
void BuildAds();

}  // namespace content::control
