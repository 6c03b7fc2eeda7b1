/*
 * Shows one offer at a time as a full-screen ad and reports its end through the caller's callback.
 * ShowAd stores that callback in done_, which also marks the ad as showing; Update runs the
 * countdown, and Finish ends the ad from the countdown, a click or OnDestroy.
 */
#include "economy/HouseAdSystem.h"

#include <cmath>

#include "core/MathHelper.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

void HouseAdSystem::Awake() {
    if (systemName.empty()) systemName = "HouseAd";
}

void HouseAdSystem::Start() {
    // Wired here, not in Awake: the scene sets the fields after adding the component.
    if (Window && !IsShowing()) Window->SetActive(false);
    if (CloseButton) closeClick_ = CloseButton->onClick.Subscribe([this] { OnCloseClick(); });
    if (SkipButton) skipClick_ = SkipButton->onClick.Subscribe([this] { OnSkipClick(); });
}

void HouseAdSystem::OnDestroy() {
    // The scene is going away mid-ad: the player did not give up, the ad just could not finish, so
    // the caller hears Failed (nothing paid, no scolding message).
    if (IsShowing()) Finish(AdShowResult::Failed);
}

bool HouseAdSystem::IsAdAvailable() const {
    return Window && !Offers.empty() && !IsShowing();
}

// A rewarded ad also needs the close button, its only way out before the countdown ends.
bool HouseAdSystem::IsRewardAvailable() const {
    return IsAdAvailable() && CloseButton;
}

// Each request with a callback gets an answer: Failed at once when nothing can be shown, otherwise
// the result from Finish.
void HouseAdSystem::ShowAd(Done done, bool /*isForce*/, bool rewarded) {
    if (!done) {
        engine::Log::Warning("[HouseAdSystem] ShowAd without a callback");
        return;
    }
    if (!(rewarded ? IsRewardAvailable() : IsAdAvailable())) {
        engine::Log::Info("[HouseAdSystem] nothing to show");
        done(AdShowResult::Failed, systemName);
        return;
    }
    done_ = std::move(done);
    rewarded_ = rewarded;
    remaining_ = rewarded ? RewardedSeconds : InterstitialSkipAfter;
    // offer_ starts at -1, so three offers run 0, 1, 2 and then 0 again.
    offer_ = (offer_ + 1) % static_cast<int>(Offers.size());  // a different promotion each time
    const HouseAdOffer& o = Offers[static_cast<std::size_t>(offer_)];
    if (TitleText) TitleText->SetText(o.title);
    if (PriceText) PriceText->SetText(o.price);
    if (Tinted)
        if (auto* img = Tinted->GetComponent<engine::UiImage>()) img->color = o.tint;
    if (RewardedLook) RewardedLook->SetActive(rewarded);
    if (CloseButton) CloseButton->gameObject()->SetActive(rewarded);
    if (SkipButton) SkipButton->gameObject()->SetActive(false);
    Window->SetActive(true);
    ShowCountdown();
}

void HouseAdSystem::Update() {
    // An interstitial whose countdown is over stays on screen here, waiting for OnSkipClick.
    if (!IsShowing() || remaining_ <= 0.0f) return;
    remaining_ -= engine::Time::unscaledDeltaTime();
    if (remaining_ <= 0.0f) {
        remaining_ = 0.0f;
        if (rewarded_) {
            Finish(AdShowResult::Showed);
            return;
        }
        if (SkipButton) SkipButton->gameObject()->SetActive(true);
    }
    ShowCountdown();
}

void HouseAdSystem::ShowCountdown() {
    // Whole seconds rounded up, so "0" never shows while the ad still runs.
    const int seconds = static_cast<int>(std::ceil(remaining_ - 1e-3f));
    if (CountdownObj) CountdownObj->SetActive(seconds > 0);
    if (!CountdownText) return;
    CountdownText->gameObject()->SetActive(seconds > 0);
    if (seconds > 0) CountdownText->SetText(MathHelper::GetTimeString(seconds));
}

void HouseAdSystem::OnCloseClick() {
    if (!IsShowing() || !rewarded_) return;
    Finish(AdShowResult::CancelledByUser);
}

void HouseAdSystem::OnSkipClick() {
    if (!IsShowing() || rewarded_ || remaining_ > 0.0f) return;
    Finish(AdShowResult::Showed);
}

// Empties done_ before calling the callback, so IsShowing is already false and the callback may
// request the next ad. IsAlive matters when OnDestroy calls this, as the window may have gone
// first.
void HouseAdSystem::Finish(AdShowResult result) {
    Done done = std::move(done_);
    done_ = nullptr;
    remaining_ = 0.0f;
    if (Window && Window->IsAlive()) Window->SetActive(false);
    done(result, systemName);
}
