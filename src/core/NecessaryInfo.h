#pragma once
// Tuning values set on one scene object; the free-rewards tab reads them.
#include <string>

#include "platform/object/component.h"
#include "platform/object/singleton.h"

class NecessaryInfo : public engine::Component, public engine::Singleton<NecessaryInfo> {
  public:
    int FreeCoin_Telegram = 100;
    int FreeCoin_Instagram = 100;
    int FreeCoin_Share = 100;
    int AdReward_Reward = 100;
    float AdReward_Delay = 0.0f;     // seconds between rewarded videos
    float AdReward_LastTime = 0.0f;  // game time of the last rewarded video, written by the rewards tab
    float ShipmentChangeNormal = 0.5f;
    bool ManualCanPlayAds = true;
    std::string FarsiCashUnit;

    void Awake() override;
    void OnDestroy() override;

    float ShipmentChance() const { return ShipmentChangeNormal; }
    bool CanPlayAds() const { return ManualCanPlayAds; }
    const std::string& GetCashUnit() const { return FarsiCashUnit; }

  private:
};
