#pragma once
// The full city map (opened by the map button or M, zoomed by double tap, dragged while zoomed), the
// rotating minimap that keeps the car at its centre, and the active destination's markers on both.
// World positions reach the pictures through one affine mapping set by three reference corners in
// the world and the same three on the full map picture.
#include <glm/glm.hpp>

#include "platform/event.h"
#include "platform/object/component.h"
#include "platform/object/object.h"
#include "platform/object/singleton.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

class MapController : public engine::Component, public engine::Singleton<MapController> {
  public:
    // World corners of the map picture (the top-right one is not used).
    engine::Transform* worldBottomLeft = nullptr;
    engine::Transform* worldBottomRight = nullptr;
    engine::Transform* worldTopLeft = nullptr;
    engine::Transform* worldTopRight = nullptr;
    // The same corners on the full map picture, by anchored position (top-right not used).
    engine::RectTransform* uiBottomLeft = nullptr;
    engine::RectTransform* uiBottomRight = nullptr;
    engine::RectTransform* uiTopLeft = nullptr;
    engine::RectTransform* uiTopRight = nullptr;

    engine::Transform* playerTransform = nullptr;
    engine::RectTransform* playerIcon = nullptr;  // car icon on the full map
    engine::GameObject* mapUI = nullptr;          // the full-map screen
    engine::RectTransform* mapContainer = nullptr;

    float zoomScale = 2.0f;
    float zoomLerpSpeed = 5.0f;  // per second
    bool isZoomed = false;
    bool isZooming = false;
    glm::vec3 targetScale{1.0f};
    glm::vec2 targetPosition{0.0f};
    glm::vec3 originalScale{1.0f};
    glm::vec2 originalPosition{0.0f};
    bool isMapOpen = false;
    float lastClickTime = 0.0f;    // game time of the last tap on the map
    glm::vec2 dragStartPos{0.0f};  // last pointer position while dragging, screen pixels

    engine::RectTransform* miniMapContainer = nullptr;  // circular frame, turned with the car
    engine::RectTransform* miniMapMapImage = nullptr;
    engine::RectTransform* miniMapPlayerIcon = nullptr;
    float miniMapScale = 2.0f;

    engine::RectTransform* fullMapDestinationMarker = nullptr;
    engine::RectTransform* miniMapDestinationMarker = nullptr;
    engine::RectTransform* miniMapDirectionArrow = nullptr;
    float miniMapRadius = 100.0f;  // UI units

    // Raised with the new state whenever the full map opens or closes.
    engine::Event<bool> OnMapToggled;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // (0, 0) at the bottom-left corner, (1, 1) at the top-right; outside the map gives values outside
    // 0..1. An axis whose corners coincide gives 0.
    glm::vec2 WorldToUV(glm::vec3 p) const;
    // Anchored position on the full map.
    glm::vec2 UVToUI(glm::vec2 uv) const;
    glm::vec2 WorldToFullMap(glm::vec3 world) const { return UVToUI(WorldToUV(world)); }
    // Offset from the minimap's centre in the minimap container's space, before its rotation.
    glm::vec2 WorldToMiniMap(glm::vec3 world) const;

    // Puts the destination markers on `destination` and keeps them there each frame; null hides them.
    void SetDestinationMarker(engine::Transform* destination);
    // The map button: opens or closes the full map.
    void OnMapClick();
    bool IsMapOpen() const { return isMapOpen; }
    void ResetZoom();
    // Zooms in around a point in the container's local space.
    void ZoomToPoint(glm::vec2 localClickPoint);

    // Pointer input on the full map, forwarded by the container's handler.
    void OnMapTap(const engine::PointerEventData& e);
    void OnMapBeginDrag(const engine::PointerEventData& e);
    void OnMapDrag(const engine::PointerEventData& e);

    // The car's heading in degrees about world up: 0 along +z, 90 along +x.
    static float YawOf(const engine::Transform& t);

  private:
    void SetMapOpen(bool open);
    void UpdateFullMap();
    void UpdateMiniMap();
    void PlaceDestination();
    void HideDestination();

    // What the destination markers follow; held by its object so a destroyed one is let go.
    engine::Transform* destination_ = nullptr;
    engine::Ref<engine::GameObject> destinationObject_;
};

// Sits on the full map's container and hands its taps and drags to the map controller.
class MapContainerInput : public engine::Component,
                          public engine::IPointerClickHandler,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
  public:
    engine::Ref<MapController> controller;

    bool HasFrameHooks() const override { return false; }
    void OnPointerClick(const engine::PointerEventData& e) override;
    void OnBeginDrag(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnEndDrag(const engine::PointerEventData&) override {}
};
