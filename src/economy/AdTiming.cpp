/*
 * Counts the adverts played per local day in PlayerSave and compares the count with LimitCount;
 * CanPlay first resets a count left from another day.
 */
#include "economy/AdTiming.h"

#include "core/PlayerSave.h"
#include "platform/clock.h"

void AdTiming::Awake() {
    PublishInstance();
}

void AdTiming::OnDestroy() {
    ReleaseInstance();
}

void AdTiming::Refresh() {
    const int today = engine::Clock::LocalDayOfYear();
    // No day of the year is -1, so the first run falls through and starts the count at 0.
    if (PlayerSave::GetInt(kLastDayKey, -1) == today) return;
    PlayerSave::SetInt(kLastDayKey, today);
    PlayerSave::SetInt(kCountKey, 0);
}

bool AdTiming::CanPlay() {
    Refresh();
    return Count() < LimitCount;
}

void AdTiming::AdPlayed() {
    PlayerSave::SetInt(kCountKey, Count() + 1);
}

int AdTiming::Count() const {
    return PlayerSave::GetInt(kCountKey, 0);
}
