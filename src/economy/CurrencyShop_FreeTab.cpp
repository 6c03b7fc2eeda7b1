/*
 * Runs the free-rewards page: coins for watching a video and, once per channel, for visiting a
 * link. Refresh chooses the video state from the cool-down kept in NecessaryInfo and from the ad
 * manager, and sets the ticks; Update runs that state's timer and calls Refresh when it is due.
 * After a video, OnAdResult starts the cool-down and pays through the message. For a channel,
 * OpenChannel opens the link, OnApplicationFocus measures the time until the player is back, and
 * Grant pays.
 */
#include "economy/CurrencyShop_FreeTab.h"

#include <chrono>
#include <cmath>

#include "core/MathHelper.h"
#include "core/MessageBox.h"
#include "core/NecessaryInfo.h"
#include "core/PlayerSave.h"
#include "economy/CoinSystem.h"
#include "economy/InterestialAdManager.h"
#include "platform/device/link_opener.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/text.h"

namespace {
// Stored shaped, in display order. "*" stands for the reward.
constexpr const char* kCoinWord = "ﻪﮑﺳ ";
constexpr const char* kRewardLine = "ﺎﻤﺷ ﻪﺑ ﯽﺗﺎﻐﯿﻠﺒﺗ ىﻮﯾﺪﯾﻭ ﻩﺰﯾﺎﺟ ﻪﻜﺳ *";
constexpr const char* kLimit1 = "ﺪﯾﺩﺮﻛ ﻩﺪﻫﺎﺸﻣ ﺍﺭ ﺩﻮﺧ ﻪﻧﺍﺯﻭﺭ ﻎﯿﻠﺒﺗ ١٠ ﺎﻤﺷ";
constexpr const char* kLimit2 = ".ﺪﯿﻨﻛ ﺵﻼﺗ ﻩﺭﺎﺑﻭﺩ ﺍﺩﺮﻓ ﺎﻔﻄﻟ";
constexpr const char* kCancelled1 = "ﯽﺗﺎﻐﯿﻠﺒﺗ ىﻮﯾﺪﯾﻭ ﺪﯾﺎﺑ ﻩﺰﯾﺎﺟ ﺖﻓﺎﯾﺭﺩ ىﺍﺮﺑ";
constexpr const char* kCancelled2 = ".ﺪﯿﻨﻛ ﻩﺪﻫﺎﺸﻣ ﺎﻬﺘﻧﺍ ﺎﺗ ﺍﺭ";

constexpr float kRecheckSeconds = 10.0f;

void Show(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void Message(const std::string& line1, const std::string& line2, std::function<void()> onEnd = nullptr) {
    if (MessageBox* box = MessageBox::Instance()) {
        box->ShowMessage(line1, line2, std::move(onEnd));
        return;
    }
    engine::Log::Warning("[CurrencyShop_FreeTab] no message box for: ", line1);
    // Without a message box onEnd runs at once, so a payment that waits for the message to close
    // is still made.
    if (onEnd) onEnd();
}

std::string_view EarnedKey(int type) {
    switch (type) {
        case CurrencyShop_FreeTab::kTelegram:
            return CurrencyShop_FreeTab::kTelegramEarnedKey;
        case CurrencyShop_FreeTab::kInstagram:
            return CurrencyShop_FreeTab::kInstagramEarnedKey;
        default:
            return CurrencyShop_FreeTab::kShareEarnedKey;
    }
}

double SteadySeconds() {
    using namespace std::chrono;
    // A steady clock does not jump when the device's time is changed, so a visit cannot be
    // lengthened that way.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double GameNow() {
    return engine::Time::time();
}
}  // namespace

void CurrencyShop_FreeTab::Awake() {
    // A clock set before Awake is kept.
    if (!wallClock) wallClock = SteadySeconds;
}

void CurrencyShop_FreeTab::Start() {
    const NecessaryInfo* info = NecessaryInfo::Instance();
    const auto label = [](engine::Text* t, int amount) {
        if (t) t->SetText(kCoinWord + MathHelper::GetStringWithComma(amount));
    };
    // Grant falls back to the same 100 when NecessaryInfo is absent; change both together, or the
    // label and the payment will differ.
    label(TelegramCoinTex, info ? info->FreeCoin_Telegram : 100);
    label(InstagramCoinText, info ? info->FreeCoin_Instagram : 100);
    label(ShareCoinText, info ? info->FreeCoin_Share : 100);
    Refresh();
}

bool CurrencyShop_FreeTab::Earned(int type) {
    return PlayerSave::GetBool(EarnedKey(type), false);
}

void CurrencyShop_FreeTab::Refresh() {
    const NecessaryInfo* info = NecessaryInfo::Instance();
    // With a last time of 50 and a delay of 120 the next video is due at 170, so at 100 the timer
    // starts from 70.
    const double readyAt = info ? static_cast<double>(info->AdReward_LastTime) + info->AdReward_Delay : 0.0;
    const double now = GameNow();
    // A last time of 0 is "no video yet this run": the cool-down starts empty at every launch instead
    // of holding the first video back for a whole delay.
    const bool cooling = info && info->AdReward_LastTime > 0.0f && now < readyAt;
    if (!cooling) {
        const InterestialAdManager* ads = InterestialAdManager::Instance();
        if (ads && ads->IsAdAvailable()) {
            CurrentState = AdState::Availble;
        } else {
            CurrentState = AdState::NotAvailble;
            // currentTimer has two uses: here it counts up to the next check, while in the Timer
            // state it counts down to the next video.
            currentTimer = 0.0f;
        }
        Show(Ad_Timer, false);
    } else {
        CurrentState = AdState::Timer;
        Show(Ad_Timer, true);
        currentTimer = static_cast<float>(readyAt - now);
    }
    Show(AdAvailble, CurrentState == AdState::Availble);
    Show(Ad_NotAvailble, CurrentState == AdState::NotAvailble);
    Show(TelegramTick, Earned(kTelegram));
    Show(InstagramTick, Earned(kInstagram));
    Show(ShareTick, Earned(kShare));
}

void CurrencyShop_FreeTab::Update() {
    const float dt = engine::Time::deltaTime();
    if (CurrentState == AdState::Timer) {
        currentTimer -= dt;
        // The last step can pass zero, so the value is clamped; it is then rounded to whole
        // seconds, and 69.6 is shown as 70.
        if (Ad_TimerText)
            Ad_TimerText->SetText(
                MathHelper::GetTimeString(static_cast<int>(std::nearbyint(std::max(currentTimer, 0.0f)))));
        // Refresh compares with the due time again: if some of the delay is left, the countdown
        // resumes with that remainder.
        if (currentTimer <= 0.0f) Refresh();
    } else if (CurrentState == AdState::NotAvailble) {
        currentTimer += dt;
        if (currentTimer > kRecheckSeconds) {
            currentTimer = 0.0f;
            Refresh();
        }
    }
}

void CurrencyShop_FreeTab::OnClickShowAd() {
    InterestialAdManager* ads = InterestialAdManager::Instance();
    // CurrentState is only as fresh as the last Refresh, so the manager is asked again; if the ad
    // is gone, the page is updated instead.
    if (CurrentState != AdState::Availble || !ads || !ads->IsAdAvailable()) {
        Refresh();
        return;
    }
    // The page may be destroyed before the ad reports back; the reference then gives null and the
    // callback does nothing.
    engine::Ref<CurrencyShop_FreeTab> self(this);
    ads->ShowAd(
        [self](AdShowResult r, const std::string&) {
            if (CurrencyShop_FreeTab* page = self.get()) page->OnAdResult(r);
        },
        kAdPlace, false);
}

void CurrencyShop_FreeTab::OnAdResult(AdShowResult result) {
    NecessaryInfo* info = NecessaryInfo::Instance();
    switch (result) {
        case AdShowResult::Showed:
        case AdShowResult::Installed: {
            const int reward = info ? info->AdReward_Reward : 100;
            // Set before the Refresh at the end, which needs it to enter the Timer state.
            if (info) info->AdReward_LastTime = static_cast<float>(GameNow());
            std::string line = kRewardLine;
            // kRewardLine must keep its "*": without one, find returns npos and replace throws
            // std::out_of_range.
            line.replace(line.find('*'), 1, std::to_string(reward));
            // Paid when the player closes the message, so the coins fly in front of him.
            Message(line, "", [reward] {
                if (CoinSystem* wallet = CoinSystem::Instance()) wallet->AddCoin(reward, false);
            });
            break;
        }
        case AdShowResult::ReachLimit:
            Message(kLimit1, kLimit2);
            break;
        case AdShowResult::CancelledByUser:
            Message(kCancelled1, kCancelled2);
            break;
        case AdShowResult::Failed:
            break;
    }
    Refresh();
}

void CurrencyShop_FreeTab::OnTelegramClick() {
    OpenChannel(kTelegram, TelegramURL);
}

void CurrencyShop_FreeTab::OnInstagramClick() {
    OpenChannel(kInstagram, InstagramURL);
}

void CurrencyShop_FreeTab::OpenChannel(int type, const std::string& url) {
    // One visit is watched at a time, so a click on the other channel replaces the visit in
    // progress and restarts its time.
    currentType = type;
    startTime = wallClock ? wallClock() : SteadySeconds();
    isOut = false;
    // A link that was refused opens nothing, so there is no visit to watch for.
    checkingFocus = engine::LinkOpener::Current().Open(url);
}

void CurrencyShop_FreeTab::OnApplicationFocus(bool focus) {
    if (!checkingFocus) return;
    if (!focus) {
        isOut = true;
        return;
    }
    // Gaining focus without having lost it since the click is not a return from the link, so the
    // watch goes on.
    if (!isOut) return;
    // The first return ends the watch, long enough or not; another try needs a new click.
    checkingFocus = false;
    const double now = wallClock ? wallClock() : SteadySeconds();
    // Counted from the click, and strictly: if SecondToConfirm were 5, coming back after exactly 5
    // seconds would grant nothing.
    if (now - startTime > static_cast<double>(SecondToConfirm)) Grant(currentType);
    Refresh();
}

void CurrencyShop_FreeTab::Grant(int type) {
    if (type != kTelegram && type != kInstagram) return;  // nothing grants the sharing reward
    if (Earned(type)) return;
    // Marked before paying, so a later visit stops at the Earned test above.
    PlayerSave::SetBool(EarnedKey(type), true);
    const NecessaryInfo* info = NecessaryInfo::Instance();
    const int amount =
        type == kTelegram ? (info ? info->FreeCoin_Telegram : 100) : (info ? info->FreeCoin_Instagram : 100);
    if (CoinSystem* wallet = CoinSystem::Instance()) wallet->AddCoin(amount, false);
}
