/*
 * Flies one pooled coin in a straight line across the screen. Launch stores the flight's data and
 * activates the object; Update moves it by the elapsed share of the flight time and, at the end,
 * hides it and passes its burst id to Active_OnEnd.
 */
#include "economy/CoinVisualizer_Coin.h"

#include "economy/UiPoint.h"
#include "platform/audio/audio_source.h"
#include "platform/object/game_object.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"

void CoinVisualizer_Coin::Launch(const std::string& id, glm::vec3 start, engine::RectTransform* target,
                                 float duration) {
    _id = id;
    _startPos = glm::vec3(start.x, start.y, 0.0f);
    tTransform = target;
    lerpD = duration;
    lerpT = 0.0f;
    lerpF = 0.0f;
    isLerp = true;
    if (MyRectTransform) uipoint::PlaceAtScreenPoint(*MyRectTransform, glm::vec2(_startPos));
    gameObject()->SetActive(true);
    if (MyAudio) MyAudio->Play();
}

void CoinVisualizer_Coin::Update() {
    if (!isLerp) return;
    // Dividing by the scale turns game time into real time: at scale 2, a step of 0.04 counts as
    // 0.02. A scale of 0 is replaced by 1, as it cannot be a divisor.
    timeScale = engine::Time::timeScale() > 0.0f ? engine::Time::timeScale() : 1.0f;
    lerpT += engine::Time::deltaTime() / timeScale;
    lerpF = lerpD > 0.0f ? lerpT / lerpD : 1.0f;
    // The target is read every frame: the board may still be sliding into view.
    const glm::vec2 target = tTransform ? uipoint::PivotOnScreen(*tTransform) : glm::vec2(_startPos);
    if (lerpF < 1.0f) {
        if (MyRectTransform)
            uipoint::PlaceAtScreenPoint(*MyRectTransform, glm::mix(glm::vec2(_startPos), target, lerpF));
        return;
    }
    if (MyRectTransform) uipoint::PlaceAtScreenPoint(*MyRectTransform, target);
    isLerp = false;
    // Copied because the callback could launch this coin again, and Launch overwrites _id.
    const std::string id = _id;
    gameObject()->SetActive(false);
    if (Active_OnEnd) Active_OnEnd(id);
}
