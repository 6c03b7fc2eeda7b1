#pragma once
// The currency shop's free page: a rewarded video with a cool-down, and one-time coins for visiting
// the game's Telegram and Instagram channels (the player must stay away SecondToConfirm seconds).
#include <functional>
#include <string>
#include <string_view>

#include "economy/AdShowResult.h"
#include "platform/object/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class CurrencyShop_FreeTab : public engine::Component {
  public:
    enum class AdState { Availble = 0, NotAvailble = 1, Timer = 2 };

    static constexpr std::string_view kTelegramEarnedKey = "TelegramEarned";
    static constexpr std::string_view kInstagramEarnedKey = "InstagramEarned";
    static constexpr std::string_view kShareEarnedKey = "ShareEarned";
    static constexpr const char* kAdPlace = "free_coin";
    static constexpr int kTelegram = 2, kInstagram = 1, kShare = 0;

    engine::GameObject* Ad_NotAvailble = nullptr;
    engine::GameObject* Ad_Timer = nullptr;
    engine::GameObject* AdAvailble = nullptr;
    engine::Text* Ad_TimerText = nullptr;
    engine::Text* TelegramCoinTex = nullptr;
    engine::Text* InstagramCoinText = nullptr;
    engine::Text* ShareCoinText = nullptr;
    engine::GameObject* TelegramTick = nullptr;
    engine::GameObject* InstagramTick = nullptr;
    engine::GameObject* ShareTick = nullptr;
    std::string TelegramURL;
    std::string InstagramURL;
    int SecondToConfirm = 3;

    AdState CurrentState = AdState::Availble;
    float currentTimer = 0.0f;
    bool checkingFocus = false;
    bool isOut = false;
    double startTime = 0.0;
    int currentType = 0;
    // Wall-clock seconds: a channel visit is timed while the game itself is in the background.
    std::function<double()> wallClock;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;

    void Refresh();
    void OnClickShowAd();
    void OnTelegramClick();
    void OnInstagramClick();

    static bool Earned(int type);

  private:
    void OnAdResult(AdShowResult result);
    void OpenChannel(int type, const std::string& url);
    void Grant(int type);
};
