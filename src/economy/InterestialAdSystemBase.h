#pragma once
// One advertising back-end behind a small adapter. The manager asks it whether it has an ad ready and
// hands it a callback that it must call exactly once per ShowAd.
#include <functional>
#include <string>

#include "economy/AdShowResult.h"
#include "platform/object/component.h"

class InterestialAdSystemBase : public engine::Component {
  public:
    using Done = std::function<void(AdShowResult, const std::string&)>;

    std::string systemName;     // reported with each outcome
    bool ManualEnabled = true;  // switched on in the scene
    bool systemEnabled = true;  // cleared by the disabled-systems mask
    bool isAvailable = false;   // for the adapter's own use

    bool IsEnabled() const { return ManualEnabled && systemEnabled; }
    virtual bool IsAdAvailable() const = 0;
    virtual bool IsRewardAvailable() const = 0;
    // `rewarded` says which kind the caller wants: a rewarded video pays only when watched to the end.
    virtual void ShowAd(Done done, bool isForce, bool rewarded) = 0;
};
