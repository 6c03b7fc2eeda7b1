/*
 * Turns its object by the pointer's horizontal travel and lets the last drag speed run out after
 * release. Update feeds the pointer and frame time to Step, which does the turning through Turn;
 * Start must run first to store the rotation that ResetRotation restores.
 */
#include "cameras/CamRotator.h"

#include <algorithm>
#include <cmath>

#include "cameras/MenuPointer.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace Menu {

void CamRotator::Start() {
    start = transform()->localRotation();
}

void CamRotator::Update() {
    const PrimaryPointer p = PrimaryPointer::Read(0);
    Step(p.down, p.held, p.up, p.position.x, static_cast<float>(engine::Screen::width()),
         engine::Time::deltaTime());
}

void CamRotator::Step(bool pressed, bool held, bool released, float pointerX, float screenWidth, float dt) {
    if (pressed) {
        isDragging = true;
        lastMouseX = pointerX;
        velocity = 0.0f;
    }
    if (isDragging && held && !pressed) {
        // Travel is taken as a share of the screen's width: 192 of 1920 pixels at speed 0.2 gives
        // 2 degrees.
        const float angle = rotationSpeed * (pointerX - lastMouseX) / std::max(1.0f, screenWidth) * 100.0f;
        Turn(angle);
        lastMouseX = pointerX;
        // A frame of no time carries no speed; keep the last one rather than divide by zero.
        if (dt > 0.0f) velocity = angle / dt;
    }
    if (released) {
        isDragging = false;
    } else if (isDragging) {
        // A held drag skips the inertia; a release falls through and starts it in the same frame.
        return;
    }
    if (std::abs(velocity) > 0.01f) {
        Turn(velocity * dt);
        // With deceleration 2 and dt 0.02, 100 drops to 96. The clamp keeps a long frame from
        // reversing the spin.
        velocity = velocity + (0.0f - velocity) * std::clamp(deceleration * dt, 0.0f, 1.0f);
    }
}

void CamRotator::Turn(float degrees) {
    transform()->Rotate({0, 1, 0}, degrees, engine::Space::Self);
}

void CamRotator::ResetRotation() {
    transform()->SetLocalRotation(start);
    velocity = 0.0f;
}

}  // namespace Menu
