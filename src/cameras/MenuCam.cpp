/*
 * Moves the menu camera by keeping a start pose, an end pose and a timer. Both SetView forms pick
 * an entry of views and hand it to ApplyView, which records the two poses and starts the glide;
 * LateUpdate then passes the frame time to Advance, which places the camera. Once the glide ends,
 * Advance either holds the last pose or keeps copying the target's, as the view asked.
 */
#include "cameras/MenuCam.h"

#include <algorithm>

#include "cameras/CamRotator.h"
#include "core/MenuState.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/time.h"

namespace Menu {

// Safe to repeat: a camera set beforehand is kept, and camTransform is refreshed on success. False
// means there is nothing to move.
bool Cam::Bind() {
    if (!cam) cam = engine::Camera::main();
    if (cam) camTransform = cam->transform();
    return cam != nullptr;
}

void Cam::Start() {
    if (!Bind()) {
        engine::Log::Warning("[Menu_Cam] No camera to move.");
        return;
    }
    // A view applied before the start (the menu's first state) already holds its own start pose.
    if (isLerping) return;
    startPos = endPos = camTransform->position();
    startRot = endRot = camTransform->rotation();
    startFOV = endFOV = cam->fieldOfView;
}

void Cam::SetView(MenuState state) {
    for (const CameraView& v : views)
        if (v.state == state) {
            ApplyView(v);
            return;
        }
    const char* name = MenuStateName(state);
    engine::Log::Warning("Menu_Cam: No view mapped for state ",
                         *name ? std::string(name) : std::to_string(static_cast<int>(state)));
}

void Cam::SetView(int index) {
    if (index < 0 || index >= static_cast<int>(views.size())) {
        engine::Log::Warning("Menu_Cam: Invalid view index.");
        return;
    }
    ApplyView(views[static_cast<std::size_t>(index)]);
}

void Cam::ApplyView(const CameraView& view) {
    if (!Bind()) {
        engine::Log::Warning("[Menu_Cam] No camera to move.");
        return;
    }
    if (!view.viewTransform) {
        engine::Log::Warning("[Menu_Cam] View for state ", MenuStateName(view.state), " has no viewpoint.");
        return;
    }
    // From wherever the camera is now, mid-glide or not.
    startPos = camTransform->position();
    startRot = camTransform->rotation();
    startFOV = cam->fieldOfView;
    // The rotator is reset before the end pose is read, so the glide aims at the viewpoint as the
    // reset leaves it.
    if (view.Rotator) view.Rotator->ResetRotation();
    endPos = view.viewTransform->position();
    endRot = view.viewTransform->rotation();
    endFOV = view.fov;
    lerpTimer = 0.0f;
    transitionDuration = view.transitionDuration;
    isLerping = true;
    currentTarget = view.viewTransform;
    keepFollowingTarget = view.keepFollowingTarget;
}

void Cam::LateUpdate() {
    Advance(engine::Time::deltaTime());
}

void Cam::Advance(float dt) {
    if (!camTransform) return;
    if (isLerping) {
        lerpTimer += dt;
        // A duration of zero or less jumps straight to the end pose instead of dividing by zero.
        const float t =
            transitionDuration > 0.0f ? std::clamp(lerpTimer / transitionDuration, 0.0f, 1.0f) : 1.0f;
        // Smoothstep: a quarter of the time covers about 0.16 of the way, half covers half.
        const float s = t * t * (3.0f - 2.0f * t);
        camTransform->SetPositionAndRotation(startPos + (endPos - startPos) * s,
                                             engine::Slerp(startRot, endRot, s));
        if (cam) cam->fieldOfView = startFOV + (endFOV - startFOV) * s;
        if (s >= 1.0f) isLerping = false;
        return;
    }
    if (keepFollowingTarget && currentTarget)
        camTransform->SetPositionAndRotation(currentTarget->position(), currentTarget->rotation());
}

}  // namespace Menu
