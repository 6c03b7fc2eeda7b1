#pragma once
// The wallet: the coin and gem balances (kept only in the store, "Coin" default 3000 and "Gem"
// default 6), the two boards that count up or down to a new balance in real time, and the
// signed change pop-ups beside them. The only place that changes the balances.
#include <functional>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class Animator;
class AudioSource;
class RectTransform;
class Text;
}  // namespace engine
class CoinSystem_AddNumber;

enum class VisibilityState { IsShowen = 0, IsHidden = 1 };

class CoinSystem : public engine::Component, public engine::Singleton<CoinSystem> {
  public:
    // One counting animation of a board.
    struct lerpClass {
        int index = 0;  // 0 coin board, 1 gem board
        int lerpStart = 0;
        int lerpTarget = 0;
        int lerpCurrent = 0;
        float lerpT = 0.0f;  // real seconds since the start
        float lerpF = 0.0f;
        std::function<void()> goLerp_result;
        bool isDone = false;
    };

    static constexpr int kDefaultCoin = 3000;
    static constexpr int kDefaultGem = 6;

    engine::RectTransform* CoinPos = nullptr;  // where flying coins land
    engine::AudioSource* Sfx = nullptr;
    engine::Text* CoinText = nullptr;
    engine::Text* GemText = nullptr;
    engine::RectTransform* CoinBoardEndTransform = nullptr;
    engine::RectTransform* GemBoardEndTransform = nullptr;
    std::vector<CoinSystem_AddNumber*> AddNumbers;  // pop-up pool
    CoinSystem_AddNumber* AN_AC = nullptr;          // in use for adding coins
    CoinSystem_AddNumber* AN_UC = nullptr;          // using coins
    CoinSystem_AddNumber* AN_AG = nullptr;          // adding gems
    CoinSystem_AddNumber* AN_UG = nullptr;          // using gems
    engine::Animator* BaseAnimator = nullptr;       // bool parameter "IsShowen"
    std::vector<lerpClass> Lerps;
    float LerpDuration = 1.0f;  // real seconds
    float timeScaleRatio = 1.0f;

    // Straight to the store on every access; no copy is kept.
    static int Coin();
    static void SetCoin(int v);
    static int Gem();
    static void SetGem(int v);

    void AddCoin(int value, bool mute);
    void AddGem(int value);
    // onResult(false) when the balance is too small (with showStoreNotEnough the currency shop opens
    // on its coin page); onResult(true) after the balance is stored.
    void UseCoin(int value, bool showStoreNotEnough, std::function<void(bool)> onResult = nullptr);
    // The same for gems; nothing opens when they are short.
    void UseGem(int value, bool showStoreNotEnough, std::function<void(bool)> onResult = nullptr);

    void SetState(VisibilityState s);
    VisibilityState CurrentState() const { return _currentState; }
    bool IsVisible() const { return _currentState == VisibilityState::IsShowen; }

    engine::RectTransform* GetWorldCoinPos() const { return CoinPos; }
    void RefreshSizes();  // both boards show the stored balances
    void OnClickCoinBoard();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    enum Board { kCoinBoard = 0, kGemBoard = 1 };
    using PopUpSlot = CoinSystem_AddNumber* CoinSystem::*;  // AN_AC, AN_UC, AN_AG or AN_UG
    void Added(Board board, int old, int now, bool sound, PopUpSlot slot);
    void StartLerp(Board board, int start, int end);
    void ShowAtOnce(Board board, int value);
    void ShowOnBoard(Board board, int value);
    void PopUp(PopUpSlot slot, int amount, engine::RectTransform* pos);
    void PlaySfx();

    VisibilityState _currentState = VisibilityState::IsHidden;
};
