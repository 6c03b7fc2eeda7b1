#pragma once
// Picks the first enabled back-end with an ad ready, keeps a pause between unforced ads and the daily
// cap, and reports every outcome to the caller and then to OnAdCompleted.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/AdShowResult.h"
#include "platform/event.h"
#include "platform/object/component.h"

class InterestialAdSystemBase;

class InterestialAdManager : public engine::Component {
  public:
    using DoneMethod = std::function<void(AdShowResult, const std::string&)>;

    static constexpr std::string_view kDisabledSystemsKey = "adsdisbled";
    static constexpr std::string_view kRunningKey = "IAOR";

    // The first manager created stays the instance while it lives.
    static InterestialAdManager* Instance() { return instance_; }

    std::vector<InterestialAdSystemBase*> adSystems;  // in priority order
    engine::Event<AdShowResult, std::string> OnAdCompleted;
    DoneMethod doneMethod;
    bool TimingAd = false;
    int TimeToShow = 300;   // seconds between unforced ads
    float lastTime = 0.0f;  // real seconds since start-up when the last unforced ad began
    bool currentAdIsForce = false;
    bool currentAdRewarded = false;  // the running request pays when watched to the end
    std::string currentAdPlace;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool HasFrameHooks() const override { return false; }

    bool IsAdAvailable() const;
    bool IsRewardAdAvailble() const;
    bool IsAdOnRunning() const;

    // A rewarded video (the free page and the passenger offer both pay for one).
    void ShowAd(DoneMethod done, const std::string& place, bool isForce);
    // A skippable ad that pays nothing.
    void ShowInterstitial(DoneMethod done, const std::string& place, bool isForce);

    void SetDisabledSystems(int mask);
    void _SetDisabledSystems(int mask);

  private:
    void Show(DoneMethod done, const std::string& place, bool isForce, bool rewarded);
    void Completed(AdShowResult result, const std::string& systemName, const DoneMethod& done);

    static inline InterestialAdManager* instance_ = nullptr;
    bool running_ = false;
};
