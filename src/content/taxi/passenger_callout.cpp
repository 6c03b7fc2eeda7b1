/*
 * Puts one bubble over the figure that last asked for a taxi. A spoken TaxiRequest line reaches
 * Heard, which stores the caller and restarts a countdown; LateUpdate then projects the caller's
 * head through the camera and moves, shows or hides the bubble. The subscription lasts from
 * OnEnable to OnDisable.
 */
#include "content/taxi/passenger_callout.h"

#include "content/ui/ui_kit.h"
#include "core/DialogueEnums.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "street/NpcPawn.h"

namespace content {

void PassengerCallOut::OnEnable() {
    said_ = NpcPawn::OnSaid.Subscribe([this](const NpcPawn& pawn, DialogueEnums::NpcDialogue line) {
        if (line == DialogueEnums::NpcDialogue::TaxiRequest) Heard(pawn);
    });
}

// Hides the bubble here because LateUpdate stops while disabled; clearing the caller keeps an old
// call from returning on re-enable.
void PassengerCallOut::OnDisable() {
    said_.Reset();
    caller_ = nullptr;
    remaining_ = 0.0f;
    if (bubble) bubble->SetActive(false);
}

void PassengerCallOut::Heard(const NpcPawn& pawn) {
    caller_ = pawn.transform();
    remaining_ = showSeconds;
}

void PassengerCallOut::LateUpdate() {
    if (!bubble) return;
    if (remaining_ > 0.0f) remaining_ -= engine::Time::deltaTime();
    const engine::Camera* cam = camera ? camera : engine::Camera::main();
    // A caller that has gone (back to the pool) or is behind the camera shows no bubble.
    if (caller_ && !caller_->gameObject()->activeInHierarchy()) caller_ = nullptr;
    if (remaining_ <= 0.0f) caller_ = nullptr;
    bool visible = false;
    if (caller_ && cam) {
        const glm::vec3 v =
            cam->WorldToViewportPoint(caller_->position() + glm::vec3(0.0f, headHeight, 0.0f));
        // Positive z means in front of the camera. The margin lets the bubble slide out before it
        // is switched off: at x = -0.1 its anchor is 128 units left of a 1280-wide canvas, beyond
        // half its 150 width. Out of view the countdown runs on, so a caller who returns in time
        // shows again.
        visible = v.z > 0.0f && v.x > -0.1f && v.x < 1.1f && v.y > -0.1f && v.y < 1.1f;
        if (visible) {
            auto* rt = bubble->GetComponent<engine::RectTransform>();
            rt->anchorMin = rt->anchorMax = glm::vec2(v.x, v.y);
            rt->anchoredPosition = glm::vec2(0.0f);
        }
    }
    if (bubble->activeSelf() != visible) bubble->SetActive(visible);
}

PassengerCallOut* BuildCallOut(engine::GameObject* canvas) {
    engine::GameObject* holder = ui::Fill(canvas, "Taxi call-outs");
    // The component sits on the holder, so hiding the bubble does not stop LateUpdate.
    auto* callOut = holder->AddComponent<PassengerCallOut>();
    // The bubble's bottom middle sits on the caller's head; its tail points down at him.
    engine::GameObject* bubble =
        ui::Rect(holder, "Call-out bubble", {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 58.0f});
    // A pivot below the rect lifts the bubble 0.25 * 58 = 14.5 units above the head point, leaving
    // room for the tail.
    bubble->GetComponent<engine::RectTransform>()->pivot = {0.5f, -0.25f};
    ui::RoundedImage(bubble, ui::palette::kWhite);
    engine::GameObject* tail = ui::Rect(bubble, "Tail", {0.5f, 0.0f}, {0.0f, -7.0f}, {18.0f, 18.0f});
    tail->transform()->SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    ui::FlatImage(tail, ui::palette::kWhite);
    callOut->label = ui::FillLabel(bubble, ui::Fa("تاکسی!"), 30, ui::palette::kOrangeDark);
    callOut->bubble = bubble;
    bubble->SetActive(false);
    return callOut;
}

}  // namespace content
