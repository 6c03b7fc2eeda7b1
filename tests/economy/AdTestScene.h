#pragma once
// A scene with the daily cap, the ad manager and scripted back-ends whose answers a test gives.
#include <functional>
#include <string>
#include <vector>

#include "economy/AdTiming.h"
#include "economy/InterestialAdManager.h"
#include "economy/InterestialAdSystemBase.h"
#include "platform/object/game_object.h"

namespace adtest {

// Holds each request until the test answers it.
class ScriptedAds : public InterestialAdSystemBase {
  public:
    bool ready = true;
    bool rewardReady = true;
    std::vector<Done> pending;
    std::vector<bool> rewardedAsked;

    bool IsAdAvailable() const override { return ready; }
    bool IsRewardAvailable() const override { return rewardReady; }
    void ShowAd(Done done, bool, bool rewarded) override {
        pending.push_back(std::move(done));
        rewardedAsked.push_back(rewarded);
    }
    // Answers the oldest request still held.
    void Answer(AdShowResult r) {
        Done d = std::move(pending.front());
        pending.erase(pending.begin());
        d(r, systemName);
    }
};

struct AdScene {
    InterestialAdManager* manager = nullptr;
    AdTiming* timing = nullptr;
    std::vector<ScriptedAds*> systems;

    explicit AdScene(int systemCount = 1, int limit = 10) {
        engine::GameObject* go = engine::GameObject::Create("Ads");
        timing = go->AddComponent<AdTiming>();
        timing->LimitCount = limit;
        for (int i = 0; i < systemCount; ++i) {
            auto* s = go->AddComponent<ScriptedAds>();
            s->systemName = "Scripted" + std::to_string(i);
            systems.push_back(s);
        }
        manager = go->AddComponent<InterestialAdManager>();
        manager->adSystems.assign(systems.begin(), systems.end());
    }
};

// Records every answer a caller got.
struct Answers {
    std::vector<AdShowResult> got;
    InterestialAdManager::DoneMethod Callback() {
        return [this](AdShowResult r, const std::string&) { got.push_back(r); };
    }
};

}  // namespace adtest
