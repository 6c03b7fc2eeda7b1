/*
 * Shows a wallet change as a signed, coloured number for a short while. Active totals the amounts
 * while the object is showing, places and paints the text, then activates the object. Either the
 * animation event or the timer in Update leads to OnEnd, which hides it and runs the stored
 * callback.
 */
#include "economy/CoinSystem_AddNumber.h"

#include "core/MathHelper.h"
#include "economy/UiPoint.h"
#include "platform/anim/animation_clip.h"
#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

void CoinSystem_AddNumber::Active(int num, engine::RectTransform* pos, std::function<void()> end) {
    const bool showing = gameObject()->activeSelf();
    // With +120 showing, a num of -200 gives -80 in red; once hidden, the old total is dropped.
    _number = showing ? _number + num : num;
    if (!showing) shownFor_ = 0.0f;
    _aend = std::move(end);
    if (MyRect && pos) uipoint::PlaceAtScreenPoint(*MyRect, uipoint::PivotOnScreen(*pos));
    if (MyText) {
        const bool gain = _number > 0;
        MyText->SetText((gain ? "+" : "") + MathHelper::GetStringWithComma(_number));
        MyText->color = gain ? glm::vec4(0.0f, 1.0f, 0.0f, 1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    }
    gameObject()->SetActive(true);
}

void CoinSystem_AddNumber::OnEnd() {
    gameObject()->SetActive(false);
    // Taken out first: the callback may start this pop-up again.
    std::function<void()> end = std::move(_aend);
    // A moved-from std::function has no guaranteed content, so it is emptied by hand.
    _aend = nullptr;
    if (end) end();
}

bool CoinSystem_AddNumber::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName != "OnEnd") return false;
    OnEnd();
    return true;
}

void CoinSystem_AddNumber::Update() {
    if (displayTime <= 0.0f) return;
    // Real time: a pop-up shown while the game is paused must still go away.
    shownFor_ += engine::Time::unscaledDeltaTime();
    if (shownFor_ >= displayTime) OnEnd();
}
