/*
 * Draws one card and animates it. Bind ties it to a passenger and starts it transparent, the strip
 * then sets its look and slot, RefreshData fills in the figures, and Update fades it in and moves
 * it to the slot in small steps. ResetItem undoes the binding before the card goes away. The
 * widget pointers are tested before use, so a template may leave some of them out.
 */
#include "taxi/PassengerUIItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "street/NpcPawn.h"
#include "taxi/Passenger.h"
#include "taxi/PassengerProfile.h"

namespace {
// The buffer bounds the text, and 12.34 with 'm' gives "12.3m".
std::string OneDecimal(float value, char unit) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%c", static_cast<double>(value), unit);
    return buf;
}
void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

std::string PassengerUIItem::FormatSeconds(float seconds) {
    return OneDecimal(seconds, 's');
}

std::string PassengerUIItem::FormatMetres(float metres) {
    return OneDecimal(metres, 'm');
}

// Two blends of a third each, then a flat colour. v = 0.165 gives a factor of 0.495, about halfway
// from low to medium; v = 0.5 gives 0.51, about halfway from medium to high. The clamp holds
// values below 0 at low.
glm::vec4 PassengerUIItem::BarTint(float v, glm::vec4 low, glm::vec4 medium, glm::vec4 high) {
    if (v <= 0.33f) return glm::mix(low, medium, std::clamp(3.0f * v, 0.0f, 1.0f));
    if (v <= 0.66f) return glm::mix(medium, high, std::clamp(3.0f * (v - 0.33f), 0.0f, 1.0f));
    return high;
}

void PassengerUIItem::Bind(Passenger* passenger) {
    boundPassenger = passenger;
    if (nameText && passenger && passenger->profile) {
        const PassengerProfile& prof = *passenger->profile;
        nameText->SetText(prof.title.empty() ? prof.name : prof.title);
    }
    // A figure without a face keeps the template's picture rather than a blank square.
    if (avatarImage && passenger && passenger->GetPassengerPawnIcon().texture)
        avatarImage->sprite = passenger->GetPassengerPawnIcon();
    if (canvasGroup) canvasGroup->alpha = 0.0f;  // a new card fades in
    Show();
}

void PassengerUIItem::Show() {
    // A visible card returns here, so calling Show every frame does not restart the fade.
    if (gameObject()->activeSelf()) return;
    if (canvasGroup) canvasGroup->alpha = 0.0f;
    gameObject()->SetActive(true);
}

void PassengerUIItem::SetActiveLook(bool active) {
    isActive = active;
    if (bgImage) bgImage->color = active ? bgActiveColor : bgNormalColor;
    const bool timed = boundPassenger && boundPassenger->profile && boundPassenger->profile->isTiming;
    // The bar needs a timed fare as well as the active look; the distance background follows the
    // active look alone.
    if (timerSlider) SetShown(timerSlider->gameObject(), active && timed);
    SetShown(distanceBg, active);
}

void PassengerUIItem::RefreshData(glm::vec3 carPosition) {
    if (!boundPassenger) return;
    const Passenger& p = *boundPassenger;
    // Share of the estimate left: 10 s used of 40 gives 0.75 and "30.0s". Past the estimate both
    // go negative: 50 of 40 gives -0.25 and "-10.0s". An estimate of zero divides to infinity or
    // NaN, caught on the next line.
    float v = 1.0f - p.timeInCar / p.estimatedTimeToReach;
    if (!std::isfinite(v)) v = 0.0f;  // no estimate yet: show the bar empty rather than garbage
    if (timerSlider) timerSlider->SetValueWithoutNotify(v);
    if (timeText) timeText->SetText(FormatSeconds(p.estimatedTimeToReach - p.timeInCar));
    if (sliderImage) sliderImage->color = BarTint(v, colorLow, colorMedium, colorHigh);
    if (distanceText && p.destination)
        distanceText->SetText(FormatMetres(glm::distance(carPosition, p.destination->position())));
}

void PassengerUIItem::ResetItem() {
    // Unbound first, so SetActiveLook below does not read the passenger's profile.
    boundPassenger = nullptr;
    SetActiveLook(false);
    targetPlaceholder = nullptr;
    gameObject()->SetActive(false);
}

void PassengerUIItem::Update() {
    const float dt = engine::Time::deltaTime();
    if (canvasGroup && canvasGroup->alpha < 1.0f)
        canvasGroup->alpha = std::min(1.0f, canvasGroup->alpha + dt / kFadeSeconds);
    if (!targetPlaceholder) return;
    auto* rt = GetComponent<engine::RectTransform>();
    if (!rt) return;
    // Closes a share of the remaining gap per frame: 0.2 at dt = 0.02. From dt = 0.1 upwards the
    // clamp makes it 1, landing on the slot instead of overshooting.
    const float k = std::clamp(kGlideRate * dt, 0.0f, 1.0f);
    rt->anchoredPosition += (targetPlaceholder->anchoredPosition - rt->anchoredPosition) * k;
    engine::Transform* t = transform();
    const glm::vec3 scale = t->localScale();
    t->SetLocalScale(scale + (targetPlaceholder->transform()->localScale() - scale) * k);
}
