/*
 * Each frame decides whether the marker shows, picks the nearest station and places the marker and
 * its distance text. Update compares the tank's fill with the threshold, asks Nearest for a
 * station, projects it through the current camera and lets ScreenPosition choose between the spot
 * itself and a screen edge. The resulting pixel is then converted into the units of the marker's
 * parent.
 */
#include "stations/GasStationIndicator.h"

#include <algorithm>
#include <limits>
#include <string>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "core/MathHelper.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "vehicle/CarController.h"
#include "vehicle/Fuel.h"

void GasStationIndicator::Start() {
    // A tank assigned beforehand is kept; the car's own is only the fallback.
    if (!carFuel)
        if (CarController* car = CarController::Instance()) carFuel = car->_fuel;
    SetShown(false);
}

bool GasStationIndicator::IsShown() const {
    return indicatorUI && indicatorUI->gameObject()->activeSelf();
}

void GasStationIndicator::SetShown(bool shown) {
    if (indicatorUI && indicatorUI->gameObject()->activeSelf() != shown)
        indicatorUI->gameObject()->SetActive(shown);
    if (distanceText && distanceText->gameObject()->activeSelf() != shown)
        distanceText->gameObject()->SetActive(shown);
}

engine::Transform* GasStationIndicator::Nearest(glm::vec3 from) const {
    // The search starts from the station already pointed at, so that one competes even if it is
    // not in the list, and a tie keeps it.
    engine::Transform* best = gasStation;
    float bestD = best ? glm::distance(from, best->position()) : std::numeric_limits<float>::infinity();
    for (engine::Transform* t : gasStations) {
        if (!t) continue;
        const float d = glm::distance(from, t->position());
        if (d < bestD) {
            bestD = d;
            best = t;
        }
    }
    return best;
}

glm::vec2 GasStationIndicator::ScreenPosition(glm::vec3 v, glm::vec3 d, glm::vec2 screen, float b) {
    const float W = screen.x, H = screen.y;
    // The upper limit never falls below b, since std::clamp needs ordered limits: with b 30 and a
    // width of 40, W - b is 10 and the limit becomes 30.
    const auto cx = [&](float x) { return std::clamp(x, b, std::max(b, W - b)); };
    const auto cy = [&](float y) { return std::clamp(y, b, std::max(b, H - b)); };
    // In view and in front of the camera: the marker sits on the target, held b pixels inside the
    // screen. On a width of 1000 with b 30, v.x 0.99 gives 990, which is clamped to 970.
    if (v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z >= 0) return {cx(v.x * W), cy(v.y * H)};
    // Out of view, the larger sideways or vertical part of d picks the edge. It is taken from the
    // direction because viewport coordinates are mirrored for a point behind the camera.
    if (std::abs(d.x) > std::abs(d.y)) return {d.x > 0 ? W - b : b, cy(v.y * H)};
    return {cx(v.x * W), d.y > 0 ? H - b : b};
}

void GasStationIndicator::Update() {
    CarController* car = CarController::Instance();
    if (!carFuel || !indicatorUI || !distanceText || !car || (!gasStation && gasStations.empty())) return;
    CamUnit* unit = CamDirector::Current();
    engine::Camera* cam = unit ? unit->Cam() : nullptr;
    // A tank without capacity counts as full, which also avoids dividing by zero. With the default
    // threshold, 9 of 50 is 0.18 and shows the marker; 10 of 50 hides it.
    const float fill = carFuel->maxFuel > 0 ? carFuel->currentFuel / carFuel->maxFuel : 1.0f;
    if (!cam || fill >= lowFuelThreshold) {
        SetShown(false);
        return;
    }
    const glm::vec3 carPos = car->GetPos();
    engine::Transform* station = Nearest(carPos);
    if (!station) {
        SetShown(false);
        return;
    }
    gasStation = station;
    SetShown(true);
    const glm::vec3 target = station->position() + worldOffset;
    const glm::vec3 v = cam->WorldToViewportPoint(target);
    engine::Transform* ct = cam->transform();
    // Direction in the camera's axes, so x is sideways and y is up as the player sees them.
    const glm::vec3 d = ct->InverseTransformDirection(target - ct->position());
    const glm::vec2 screen(static_cast<float>(engine::Screen::width()),
                           static_cast<float>(engine::Screen::height()));
    const glm::vec2 at = ScreenPosition(v, d, screen, screenEdgeBuffer);
    // The marker is anchored at its parent's centre: from screen pixels to the parent's own units.
    if (auto* parent =
            indicatorUI->transform()->parent()
                ? indicatorUI->transform()->parent()->gameObject()->GetComponent<engine::RectTransform>()
                : nullptr) {
        // If the conversion fails, the marker keeps its previous position.
        glm::vec2 local{0.0f};
        if (parent->ScreenToLocal(at, local)) indicatorUI->anchoredPosition = local;
    }
    // Measured from the car to the station itself; worldOffset only shifts the point the marker
    // aims at.
    const auto metres = MathHelper::RoundHalfEven(glm::distance(carPos, station->position()));
    distanceText->SetText(std::to_string(metres) + "m");
}
