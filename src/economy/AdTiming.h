#pragma once
// The daily cap on advertisements: a counter that belongs to one local calendar day and starts again
// on the first check of a new day.
#include <string_view>

#include "platform/object/component.h"
#include "platform/object/singleton.h"

class AdTiming : public engine::Component, public engine::Singleton<AdTiming> {
  public:
    static constexpr std::string_view kLastDayKey = "Ad_AdLastDay";
    static constexpr std::string_view kCountKey = "Ad_AdCount";

    int LimitCount = 10;  // most ads per day

    void Awake() override;
    void OnDestroy() override;
    bool HasFrameHooks() const override { return false; }

    // Starts a new count when the stored day is not today.
    void Refresh();
    bool CanPlay();
    void AdPlayed();
    int Count() const;
};
