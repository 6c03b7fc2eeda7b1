/*
 * Draws the car and the destination on the full map and the minimap by turning world positions
 * into fractions of the map picture and scaling those, to positions on the big picture or to
 * offsets from the car on the small one. Update runs each frame: the M key, the full map while it
 * is open, the minimap, then the destination markers. Taps and drags arrive through the
 * MapContainerInput that Start wires to the container. Zooming only sets a target, which
 * UpdateFullMap eases towards, and Start must first record the container's resting scale and
 * position, since zoom and reset are computed from them.
 */
#include "navigation/MapController.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/time.h"
#include "platform/ui/rect_transform.h"
#include "taxi/ArrowTargetPointer.h"

namespace {

constexpr glm::vec3 kScreenAxis{0.0f, 0.0f, 1.0f};
constexpr float kDoubleTapSeconds = 0.3f;
// Measured between whole scale vectors: with a uniform scale it is met at about 0.0058 per axis
// (0.01 / sqrt 3).
constexpr float kZoomDoneDistance = 0.01f;
// A press that travels further than this before it lifts was a drag, not a tap.
constexpr float kTapSlopPixels = 10.0f;

// The hooks the taxi code calls; each remembers which controller installed it, so a controller that
// goes away clears only its own.
struct ActiveHook {
    // Only compared as an address, never followed, so it may outlast the controller; calls go
    // through `ref`.
    const MapController* owner = nullptr;
    engine::Ref<MapController> ref;
    bool operator()() const {
        const MapController* m = ref.get();
        return m && m->isActiveAndEnabled();
    }
};
struct MarkerHook {
    const MapController* owner = nullptr;
    engine::Ref<MapController> ref;
    void operator()(engine::Transform* t) const {
        if (MapController* m = ref.get()) m->SetDestinationMarker(t);
    }
};

// Coordinate of d along axis, in lengths of axis; a degenerate axis gives 0.
float AlongAxis(glm::vec3 d, glm::vec3 axis) {
    const float len = glm::length(axis);
    if (len <= 1e-5f) return 0.0f;
    // Divided by the length twice, once for a unit axis and once to count in axis lengths: d =
    // (50, 0, 0) on axis (200, 0, 0) gives 50 / 200 = 0.25.
    return glm::dot(d, axis / len) / len;
}

// Accepts null, so markers the scene leaves unset need no check by the caller.
void Show(engine::RectTransform* rt, bool shown) {
    if (rt) rt->gameObject()->SetActive(shown);
}

// Unlike Show, needs a non-null `rt`; callers test it first.
void SetScreenRotation(engine::RectTransform* rt, float degrees) {
    rt->transform()->SetLocalRotation(engine::AngleAxis(degrees, kScreenAxis));
}

}  // namespace

void MapController::Awake() {
    PublishInstance();
    // Overwrites whatever hook was there, so the last controller to wake holds both.
    ArrowTargetPointer::MapControllerActive = ActiveHook{this, this};
    ArrowTargetPointer::SetDestinationMarker = MarkerHook{this, this};
}

void MapController::OnDestroy() {
    // `target` gives null when the slot is empty or holds another kind of callable, and the owner
    // test spares a hook installed by a later controller.
    if (const auto* h = ArrowTargetPointer::MapControllerActive.target<ActiveHook>(); h && h->owner == this)
        ArrowTargetPointer::MapControllerActive = nullptr;
    if (const auto* h = ArrowTargetPointer::SetDestinationMarker.target<MarkerHook>(); h && h->owner == this)
        ArrowTargetPointer::SetDestinationMarker = nullptr;
    ReleaseInstance();
}

void MapController::Start() {
    if (mapContainer) {
        // The resting state must be read before any easing moves the container, or every later
        // reset would return to a half-zoomed map.
        originalScale = mapContainer->transform()->localScale();
        originalPosition = mapContainer->anchoredPosition;
        engine::GameObject* go = mapContainer->gameObject();
        auto* input = go->GetComponent<MapContainerInput>();
        // A handler already on the container is reused, and one already wired to a controller
        // keeps it.
        if (!input) input = go->AddComponent<MapContainerInput>();
        if (!input->controller) input->controller = this;
    }
    targetScale = originalScale;
    targetPosition = originalPosition;
    // Brings the screen in line with the flag without raising OnMapToggled.
    if (mapUI) mapUI->SetActive(isMapOpen);
}

void MapController::Update() {
    if (engine::Input::GetKeyDown("M")) OnMapClick();
    if (isMapOpen) UpdateFullMap();
    UpdateMiniMap();
    if (destination_) {
        // The object reference is tested before PlaceDestination follows the raw transform
        // pointer, which would dangle once the destination's object is destroyed.
        if (destinationObject_)
            PlaceDestination();
        else
            SetDestinationMarker(nullptr);
    }
}

// Each edge is projected on separately, so the result is exact only when the bottom and left edges
// meet at a right angle.
glm::vec2 MapController::WorldToUV(glm::vec3 p) const {
    if (!worldBottomLeft || !worldBottomRight || !worldTopLeft) return glm::vec2(0.0f);
    const glm::vec3 bl = worldBottomLeft->position();
    const glm::vec3 d = p - bl;
    return {AlongAxis(d, worldBottomRight->position() - bl), AlongAxis(d, worldTopLeft->position() - bl)};
}

glm::vec2 MapController::UVToUI(glm::vec2 uv) const {
    if (!uiBottomLeft || !uiBottomRight || !uiTopLeft) return glm::vec2(0.0f);
    const glm::vec2 l = uiBottomLeft->anchoredPosition;
    // With corners at x = -400 and x = 400 on a level bottom edge, u = 0.25 lands at -400 + 0.25 *
    // 800 = -200.
    return l + uv.x * (uiBottomRight->anchoredPosition - l) + uv.y * (uiTopLeft->anchoredPosition - l);
}

glm::vec2 MapController::WorldToMiniMap(glm::vec3 world) const {
    if (!miniMapMapImage || !playerTransform) return glm::vec2(0.0f);
    const glm::vec2 duv = WorldToUV(world) - WorldToUV(playerTransform->position());
    // A difference of 0.01 in u on a picture 1000 units wide, at scale 2, gives an offset of 20
    // units.
    return miniMapScale * (duv * miniMapMapImage->rect().size);
}

float MapController::YawOf(const engine::Transform& t) {
    const glm::vec3 f = t.forward();
    // Facing straight up or down leaves no horizontal direction for atan2 to measure, so the Euler
    // yaw stands in.
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return t.eulerAngles().y;
    return glm::degrees(std::atan2(f.x, f.z));
}

void MapController::UpdateFullMap() {
    if (playerIcon && playerTransform) {
        playerIcon->anchoredPosition = WorldToFullMap(playerTransform->position());
        // Yaw grows clockwise on the map while a positive turn about the screen axis is
        // counterclockwise, hence the minus: yaw 90 (+x) turns an upward icon to the right.
        SetScreenRotation(playerIcon, -YawOf(*playerTransform));
    }
    if (!isZooming) return;
    if (!mapContainer) {
        isZooming = false;
        return;
    }
    // At speed 5 a 0.02 s frame covers a tenth of the remaining distance; frames of 0.2 s or more
    // go straight to the target, and the clamp keeps them from overshooting.
    const float f = std::clamp(engine::Time::deltaTime() * zoomLerpSpeed, 0.0f, 1.0f);
    engine::Transform* t = mapContainer->transform();
    const glm::vec3 scale = glm::mix(t->localScale(), targetScale, f);
    t->SetLocalScale(scale);
    mapContainer->anchoredPosition = glm::mix(mapContainer->anchoredPosition, targetPosition, f);
    if (glm::distance(scale, targetScale) < kZoomDoneDistance) isZooming = false;
}

void MapController::UpdateMiniMap() {
    if (!playerTransform) return;
    if (miniMapMapImage && miniMapContainer) {
        const glm::vec2 p = WorldToFullMap(playerTransform->position());
        const glm::vec2 s = miniMapContainer->rect().size;
        // Shifts the picture against the car so that the car's spot stays put: p = (100, 50), s =
        // (200, 200) and scale 2 give (100 - 200, 100 - 100) = (-100, 0).
        miniMapMapImage->anchoredPosition = s * 0.5f - p * miniMapScale;
        miniMapMapImage->transform()->SetLocalScale(glm::vec3(miniMapScale));
    }
    // Turned by plus the yaw, the opposite of the full map's icon, so the car's heading points up:
    // at yaw 90 the picture's right side comes to the top.
    if (miniMapContainer) SetScreenRotation(miniMapContainer, YawOf(*playerTransform));
    if (miniMapPlayerIcon) {
        miniMapPlayerIcon->anchoredPosition = glm::vec2(0.0f);
        miniMapPlayerIcon->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void MapController::SetDestinationMarker(engine::Transform* destination) {
    destination_ = destination;
    // Placed at once rather than at the next Update; with null, Update also stops following.
    destinationObject_ = destination ? destination->gameObject() : nullptr;
    if (destination)
        PlaceDestination();
    else
        HideDestination();
}

void MapController::HideDestination() {
    Show(fullMapDestinationMarker, false);
    Show(miniMapDestinationMarker, false);
    Show(miniMapDirectionArrow, false);
}

// Needs a live destination_; both callers check that first.
void MapController::PlaceDestination() {
    const glm::vec3 world = destination_->position();
    if (fullMapDestinationMarker) {
        fullMapDestinationMarker->anchoredPosition = WorldToFullMap(world);
        Show(fullMapDestinationMarker, true);
    }
    if (!miniMapMapImage || !playerTransform) return;
    const glm::vec2 o = WorldToMiniMap(world);
    if (miniMapDestinationMarker) {
        miniMapDestinationMarker->anchoredPosition = o;
        SetScreenRotation(miniMapDestinationMarker, 0.0f);
        Show(miniMapDestinationMarker, true);
    }
    if (miniMapDirectionArrow) {
        const float len = glm::length(o);
        // For o = (300, 400) the length is 500, so at radius 100 the arrow sits at (60, 80). Its
        // angle of 53.13 degrees less 90 gives -36.87, because an unrotated arrow stands for
        // straight up.
        if (len > miniMapRadius) {
            miniMapDirectionArrow->anchoredPosition = o / len * miniMapRadius;
            SetScreenRotation(miniMapDirectionArrow, glm::degrees(std::atan2(o.y, o.x)) - 90.0f);
            Show(miniMapDirectionArrow, true);
        } else {
            Show(miniMapDirectionArrow, false);
        }
    }
}

void MapController::OnMapClick() {
    SetMapOpen(!isMapOpen);
}

void MapController::SetMapOpen(bool open) {
    // Set before the event is raised, so a listener that asks IsMapOpen gets the new state.
    isMapOpen = open;
    if (mapUI) mapUI->SetActive(open);
    if (open) ResetZoom();
    OnMapToggled.Raise(open);
}

void MapController::ResetZoom() {
    targetScale = originalScale;
    targetPosition = originalPosition;
    isZoomed = false;
    isZooming = true;
}

void MapController::ZoomToPoint(glm::vec2 localClickPoint) {
    targetScale = originalScale * zoomScale;
    // Scaling pushes the tapped point away from the pivot, and this shift cancels that: with
    // original scale 1 and zoom 2, a point at 50 would move to 100, so the container moves by -50.
    targetPosition = originalPosition - localClickPoint * (zoomScale - 1.0f);
    isZoomed = true;
    isZooming = true;
}

void MapController::OnMapTap(const engine::PointerEventData& e) {
    if (!isMapOpen) return;
    // Leaves before lastClickTime is set, so a drag never counts as the first half of a double
    // tap.
    if (glm::distance(e.position, e.pressPosition) > kTapSlopPixels) return;
    const float now = static_cast<float>(engine::Time::time());
    if (now - lastClickTime < kDoubleTapSeconds) {
        glm::vec2 local;
        // A double tap toggles: zoomed goes back to rest, otherwise it zooms in, unless the tap
        // cannot be converted to the container's space.
        if (isZoomed)
            ResetZoom();
        else if (mapContainer && mapContainer->ScreenToLocal(e.position, local))
            ZoomToPoint(local);
    }
    lastClickTime = now;
}

void MapController::OnMapBeginDrag(const engine::PointerEventData& e) {
    // Starts from the press, not the current position, so the movement made before the drag was
    // recognised is included in the first step.
    dragStartPos = e.pressPosition;
}

void MapController::OnMapDrag(const engine::PointerEventData& e) {
    const glm::vec2 from = dragStartPos;
    // Moved on even when the map is not zoomed, so each event measures just the step since the
    // last one.
    dragStartPos = e.position;
    if (!isZoomed || !mapContainer) return;
    // The finger's movement in the space the anchored position lives in, so the map follows it
    // whatever the canvas scale.
    glm::vec2 delta = e.position - from;
    engine::Transform* parent = mapContainer->transform()->parent();
    const auto* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    glm::vec2 a, b;
    // Both ends must convert, otherwise the raw pixel step is used; where one unit covers two
    // pixels, a 10 pixel move becomes 5 units.
    if (parentRect && parentRect->ScreenToLocal(from, a) && parentRect->ScreenToLocal(e.position, b))
        delta = b - a;
    mapContainer->anchoredPosition += delta;
}

void MapContainerInput::OnPointerClick(const engine::PointerEventData& e) {
    // Input that arrives after the controller is gone is dropped.
    if (MapController* m = controller.get()) m->OnMapTap(e);
}

void MapContainerInput::OnBeginDrag(const engine::PointerEventData& e) {
    if (MapController* m = controller.get()) m->OnMapBeginDrag(e);
}

void MapContainerInput::OnDrag(const engine::PointerEventData& e) {
    if (MapController* m = controller.get()) m->OnMapDrag(e);
}
