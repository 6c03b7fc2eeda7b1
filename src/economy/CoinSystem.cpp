/*
 * Changes the stored coin and gem balances and shows each change on the wallet's boards. A change
 * is stored first, then passed to Added, which sets the label at once while the wallet is hidden,
 * or otherwise starts a count and a pop-up. Update advances the counts held in Lerps and writes
 * their numbers to the labels. The counts are display only: the balance is already final when they
 * begin.
 */
#include "economy/CoinSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/MathHelper.h"
#include "core/PlayerSave.h"
#include "economy/CoinSystem_AddNumber.h"
#include "economy/CurrencyShop.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/singleton.h"
#include "platform/time.h"
#include "platform/ui/text.h"

namespace {

// Balances never wrap around: a sum past the int range stops at its end.
int SaturatingAdd(int a, int b) {
    // Added in 64 bits because int overflow is undefined: 2147483647 + 1 is held as 2147483648 and
    // clamped back to 2147483647.
    const long long s = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(s, INT_MIN, INT_MAX));
}

}  // namespace

int CoinSystem::Coin() {
    return PlayerSave::GetIntInRange("Coin", kDefaultCoin, 0, INT_MAX, PlayerSave::OutOfRange::Clamp);
}
void CoinSystem::SetCoin(int v) {
    PlayerSave::SetInt("Coin", v);
}
int CoinSystem::Gem() {
    return PlayerSave::GetIntInRange("Gem", kDefaultGem, 0, INT_MAX, PlayerSave::OutOfRange::Clamp);
}
void CoinSystem::SetGem(int v) {
    PlayerSave::SetInt("Gem", v);
}

void CoinSystem::Awake() {
    if (!ClaimInstance()) return;
    // Assigned directly rather than through SetState, so the animator is not touched here.
    _currentState = VisibilityState::IsHidden;
    RefreshSizes();
}

void CoinSystem::OnDestroy() {
    ReleaseInstance();
}

void CoinSystem::AddCoin(int value, bool mute) {
    const int old = Coin();
    SetCoin(SaturatingAdd(old, value));
    // The balance is read again so that the board shows what was stored and the pop-up the real
    // change: adding 1000 when only 500 fit below INT_MAX shows 500.
    Added(kCoinBoard, old, Coin(), !mute, &CoinSystem::AN_AC);
}

void CoinSystem::AddGem(int value) {
    const int old = Gem();
    SetGem(SaturatingAdd(old, value));
    Added(kGemBoard, old, Gem(), true, &CoinSystem::AN_AG);
}

void CoinSystem::UseCoin(int value, bool showStoreNotEnough, std::function<void(bool)> onResult) {
    const int old = Coin();
    // Refusal comes before any write, so the balance stays as it was. Spending the exact balance
    // is allowed: 3000 - 3000 is 0, which is not below 0.
    if (static_cast<long long>(old) - value < 0) {
        if (onResult) onResult(false);
        if (showStoreNotEnough) {
            if (CurrencyShop* shop = CurrencyShop::Instance())
                shop->ShowTab(CurrencyShop::Tab::Coin);
            else
                engine::Log::Warning("[CoinSystem] not enough coins and no currency shop to open");
        }
        return;
    }
    SetCoin(SaturatingAdd(old, -value));
    Added(kCoinBoard, old, Coin(), true, &CoinSystem::AN_UC);
    // Runs last, so a callback that reads the balance or spends again starts from the new amount.
    if (onResult) onResult(true);
}

void CoinSystem::UseGem(int value, bool /*showStoreNotEnough*/, std::function<void(bool)> onResult) {
    const int old = Gem();
    if (static_cast<long long>(old) - value < 0) {
        if (onResult) onResult(false);
        return;
    }
    SetGem(SaturatingAdd(old, -value));
    Added(kGemBoard, old, Gem(), true, &CoinSystem::AN_UG);
    if (onResult) onResult(true);
}

void CoinSystem::Added(Board board, int old, int now, bool sound, PopUpSlot slot) {
    // A hidden wallet gets no sound, count or pop-up; its label is just brought up to date.
    if (_currentState != VisibilityState::IsShowen) {
        ShowAtOnce(board, now);
        return;
    }
    if (sound) PlaySfx();
    StartLerp(board, old, now);
    // The difference carries the sign: going from 3000 to 2500 passes -500.
    PopUp(slot, now - old, board == kCoinBoard ? CoinBoardEndTransform : GemBoardEndTransform);
}

void CoinSystem::PopUp(PopUpSlot slot, int amount, engine::RectTransform* pos) {
    // A reference to the wallet field that slot selects, so assigning inUse marks the pop-up as
    // taken. If that field is already set, the same pop-up is activated again with the new amount.
    CoinSystem_AddNumber*& inUse = this->*slot;
    if (!inUse) {
        for (CoinSystem_AddNumber* n : AddNumbers)
            if (n && !n->gameObject()->activeSelf()) {
                inUse = n;
                break;
            }
        if (!inUse) return;  // every pop-up is busy: the change is simply not shown
    }
    // The pop-up may outlive the wallet (scene teardown order).
    engine::Ref<CoinSystem> self(this);
    // Clearing the field lets the next change of this kind pick a free pop-up from the pool.
    inUse->Active(amount, pos, [self, slot] {
        if (CoinSystem* wallet = self.get()) wallet->*slot = nullptr;
    });
}

void CoinSystem::StartLerp(Board board, int start, int end) {
    // Scaled time stands still at scale 0, so a count would never advance; the final number is
    // shown instead.
    if (engine::Time::timeScale() <= 0.0f) {
        ShowAtOnce(board, end);
        return;
    }
    // One count per board, or two would write to the same label. The new one starts from the
    // balance before this change, not from the number the old count had reached.
    std::erase_if(Lerps, [board](const lerpClass& l) { return l.index == board; });
    lerpClass l;
    l.index = board;
    l.lerpStart = start;
    l.lerpTarget = end;
    l.lerpCurrent = start;
    Lerps.push_back(std::move(l));
}

void CoinSystem::ShowAtOnce(Board board, int value) {
    // A count still running on this board would write its older numbers over this one.
    std::erase_if(Lerps, [board](const lerpClass& l) { return l.index == board; });
    ShowOnBoard(board, value);
}

void CoinSystem::ShowOnBoard(Board board, int value) {
    engine::Text* label = board == kCoinBoard ? CoinText : GemText;
    if (label) label->SetText(MathHelper::GetStringWithComma(value));
}

void CoinSystem::Update() {
    const float scale = engine::Time::timeScale();
    // Undoes the time scale so counts last real seconds: at scale 0.5 the ratio is 2, and a scaled
    // step of 0.01 counts as 0.02. Scale 0 uses 1 to avoid dividing by zero.
    timeScaleRatio = scale > 0.0f ? 1.0f / scale : 1.0f;
    // Moved out while callbacks run: a callback may start a new count.
    std::vector<lerpClass> running = std::move(Lerps);
    // A moved-from vector has no guaranteed contents, so it is emptied before callbacks can add to
    // it.
    Lerps.clear();
    for (lerpClass& l : running) {
        l.lerpT += engine::Time::deltaTime() * timeScaleRatio;
        // A duration of zero or less finishes the count on its first update. With a duration of 1,
        // a count from 1000 to 2000 shows 1250 after 0.25 seconds.
        l.lerpF = LerpDuration > 0.0f ? l.lerpT / LerpDuration : 1.0f;
        if (l.lerpF >= 1.0f) {
            if (!l.isDone) {
                l.lerpCurrent = l.lerpTarget;
                if (l.goLerp_result) l.goLerp_result();
                l.isDone = true;
            }
        } else {
            // The count runs between two ints, so its rounding stays in their range.
            l.lerpCurrent = static_cast<int>(
                MathHelper::RoundHalfEven(l.lerpStart + (static_cast<double>(l.lerpTarget) - l.lerpStart) *
                                                            static_cast<double>(l.lerpF)));
        }
        ShowOnBoard(static_cast<Board>(l.index), l.lerpCurrent);
    }
    // Finished counts are dropped. An unfinished one goes back unless a callback has started a
    // newer count on the same board, which then replaces it.
    for (lerpClass& l : running)
        if (!l.isDone &&
            std::none_of(Lerps.begin(), Lerps.end(), [&](const lerpClass& n) { return n.index == l.index; }))
            Lerps.push_back(std::move(l));

#ifndef NDEBUG
    // Development builds only: money for trying the stores.
    if (engine::Input::GetKeyDown("Left Alt")) AddCoin(1000, false);
    if (engine::Input::GetKeyDown("Right Ctrl")) AddGem(1000);
#endif
}

void CoinSystem::SetState(VisibilityState s) {
    // Recorded even without an animator, since Added relies on it to choose between counting and
    // setting the label.
    _currentState = s;
    if (!BaseAnimator) return;
    if (s == VisibilityState::IsShowen) BaseAnimator->SetBool("IsShowen", true);
    if (s == VisibilityState::IsHidden) BaseAnimator->SetBool("IsShowen", false);
}

void CoinSystem::RefreshSizes() {
    // Going through ShowAtOnce also cancels any count still running on either board.
    ShowAtOnce(kCoinBoard, Coin());
    ShowAtOnce(kGemBoard, Gem());
}

void CoinSystem::OnClickCoinBoard() {
    if (CurrencyShop* shop = CurrencyShop::Instance())
        shop->ShowTab(CurrencyShop::Tab::Coin);
    else
        engine::Log::Warning("[CoinSystem] no currency shop to open");
}

void CoinSystem::PlaySfx() {
    if (Sfx) Sfx->Play();
}
