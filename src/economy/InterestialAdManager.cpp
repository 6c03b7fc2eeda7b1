/*
 * Routes ad requests to the first usable entry of adSystems and passes the outcome back. Show
 * refuses or starts an ad, the chosen system answers through a one-time callback, and Completed
 * clears the running state and informs the listeners. running_ guards against a second ad, while a
 * copy in the settings store serves IsAdOnRunning.
 */
#include "economy/InterestialAdManager.h"

#include <memory>

#include "economy/AdTiming.h"
#include "economy/InterestialAdSystemBase.h"
#include "platform/log.h"
#include "platform/store/settings_store.h"
#include "platform/time.h"

namespace {
float Now() {
    // Real time: the passenger offer shows its ad while game time is frozen.
    return static_cast<float>(engine::Time::unscaledTime());
}
}  // namespace

void InterestialAdManager::Awake() {
    if (!instance_) instance_ = this;
}

// adSystems must be filled before this runs, because the stored mask is applied to the entries
// present now.
void InterestialAdManager::Start() {
    // With TimeToShow 300, lastTime is -300, so at time 0 the elapsed pause is already 300.
    lastTime = -static_cast<float>(TimeToShow);  // the first ad needs no pause
    engine::SettingsStore& store = engine::SettingsStore::Current();
    // No ad survives a restart; a flag left by a run that ended mid-ad would lie.
    if (store.GetInt(kRunningKey, 0) != 0) store.SetInt(kRunningKey, 0);
    SetDisabledSystems(store.GetInt(kDisabledSystemsKey, 0));
}

void InterestialAdManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

bool InterestialAdManager::IsAdAvailable() const {
    if (TimingAd && Now() - lastTime < static_cast<float>(TimeToShow)) return false;
    for (const InterestialAdSystemBase* s : adSystems)
        if (s && s->IsEnabled() && s->IsAdAvailable()) return true;
    return false;
}

// Ignores the TimingAd pause, unlike IsAdAvailable.
bool InterestialAdManager::IsRewardAdAvailble() const {
    for (const InterestialAdSystemBase* s : adSystems)
        if (s && s->IsEnabled() && s->IsRewardAvailable()) return true;
    return false;
}

bool InterestialAdManager::IsAdOnRunning() const {
    return engine::SettingsStore::Current().GetInt(kRunningKey, 0) == 1;
}

void InterestialAdManager::ShowAd(DoneMethod done, const std::string& place, bool isForce) {
    Show(std::move(done), place, isForce, true);
}

void InterestialAdManager::ShowInterstitial(DoneMethod done, const std::string& place, bool isForce) {
    Show(std::move(done), place, isForce, false);
}

// Refusals are answered at once with an empty system name, and go to the caller alone, not to
// OnAdCompleted.
void InterestialAdManager::Show(DoneMethod done, const std::string& place, bool isForce, bool rewarded) {
    auto answer = [&done](AdShowResult r) {
        if (done) done(r, "");
    };
    AdTiming* timing = AdTiming::Instance();
    if (!timing) {
        engine::Log::Warning("[InterestialAdManager] no AdTiming");
        answer(AdShowResult::Failed);
        return;
    }
    if (!timing->CanPlay()) {
        answer(AdShowResult::ReachLimit);
        return;
    }
    // One ad at a time: a second request would take the first caller's answer away.
    if (running_) {
        engine::Log::Info("[InterestialAdManager] an ad is already running");
        answer(AdShowResult::Failed);
        return;
    }
    // Set only after the running check, so a refused second request can't overwrite the details of
    // the ad on screen.
    currentAdPlace = place;
    currentAdIsForce = isForce;
    currentAdRewarded = rewarded;
    if (!IsAdAvailable()) {
        engine::Log::Info("Ad not available");
        answer(AdShowResult::Failed);
        return;
    }
    InterestialAdSystemBase* chosen = nullptr;
    for (InterestialAdSystemBase* s : adSystems)
        if (s && s->IsEnabled() && s->IsAdAvailable()) {
            chosen = s;
            break;
        }
    if (!isForce) lastTime = Now();
    // Must be a copy, and taken here, since done is moved into the callback below.
    doneMethod = done;
    // Set before the system is called, because it may answer inside ShowAd, as HouseAdSystem does
    // with Failed; set afterwards, the flag would stay on for good.
    running_ = true;
    engine::SettingsStore::Current().SetInt(kRunningKey, 1);

    // The adapter's callback is honoured once; a second call is a fault of the adapter, logged.
    auto called = std::make_shared<bool>(false);
    // The callback may outlive this manager, so it holds a Ref and its own copies of done and the
    // name. If the manager is gone, the caller still gets its answer. The shared flag keeps copies
    // of the callback to one report between them.
    chosen->ShowAd(
        [ref = engine::Ref<InterestialAdManager>(this), done = std::move(done), called,
         name = chosen->systemName](AdShowResult result, const std::string& systemName) {
            if (*called) {
                engine::Log::Warning("[InterestialAdManager] ", name, " reported twice; ignored");
                return;
            }
            *called = true;
            if (InterestialAdManager* m = ref.get())
                m->Completed(result, systemName, done);
            else if (done)
                done(result, systemName);
        },
        isForce, rewarded);
}

// Clears the running state before calling done, so the caller can ask for another ad from within
// its callback. Only Showed and Installed are reported to AdTiming; a cancelled or failed ad is
// not.
void InterestialAdManager::Completed(AdShowResult result, const std::string& systemName,
                                     const DoneMethod& done) {
    running_ = false;
    engine::SettingsStore::Current().SetInt(kRunningKey, 0);
    doneMethod = nullptr;
    if (done) done(result, systemName);
    OnAdCompleted.Raise(result, systemName);
    if (result == AdShowResult::Showed || result == AdShowResult::Installed)
        if (AdTiming* timing = AdTiming::Instance()) timing->AdPlayed();
}

void InterestialAdManager::SetDisabledSystems(int mask) {
    // A set bit disables the system at that position: mask 5 turns off 0 and 2 and leaves 1 on.
    // Positions from 31 up stay enabled, and testing that first avoids a shift beyond the width of
    // int.
    for (std::size_t i = 0; i < adSystems.size(); ++i)
        if (adSystems[i]) adSystems[i]->systemEnabled = i >= 31 || ((mask >> i) & 1) == 0;
}

// Saves the mask as well as applying it, so that Start restores it in the next run.
void InterestialAdManager::_SetDisabledSystems(int mask) {
    engine::SettingsStore::Current().SetInt(kDisabledSystemsKey, mask);
    SetDisabledSystems(mask);
}
