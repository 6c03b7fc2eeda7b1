/*
 * Follows the pointer from press to release and opens a link when the gesture was a tap on a
 * billboard. Update gathers the frame's input, Step judges the gesture, and Tap does the ray cast,
 * the tag check and the link lookup. Step takes its time, pointer and camera as arguments, so it
 * can be driven without the input system.
 */
#include "cameras/CamDirectorClickOpenURL.h"

#include <cctype>

#include "cameras/CamDirector.h"
#include "cameras/CamUnit.h"
#include "cameras/MenuPointer.h"
#include "platform/device/link_opener.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"

std::string CamDirectorClickOpenURL::BillboardKey(std::string_view name) {
    constexpr std::string_view kInstance = " (Instance)";
    // The suffix is cut once and before the trimming, so it must stand at the very end: "Shop
    // (Instance)" gives "Shop", but with a space after the bracket the suffix stays.
    if (name.size() >= kInstance.size() && name.substr(name.size() - kInstance.size()) == kInstance)
        name.remove_suffix(kInstance.size());
    // The cast is needed because std::isspace is undefined for negative char values.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!name.empty() && space(name.front())) name.remove_prefix(1);
    while (!name.empty() && space(name.back())) name.remove_suffix(1);
    return std::string(name);
}

void CamDirectorClickOpenURL::Update() {
    const CamUnit* unit = CamDirector::Current();
    const engine::Camera* camera = unit ? unit->Cam() : nullptr;
    if (!camera) return;
    const Menu::PrimaryPointer p = Menu::PrimaryPointer::Read(mouseButton);
    const engine::EventSystem* events = engine::EventSystem::current();
    // Only a press asks the UI: the hit test is not free, and it matters only where a tap starts.
    const bool overUi = p.down && events && events->IsPointerOverGameObject(p.pointerId);
    Step(p.down, p.up, p.position, engine::Time::unscaledTime(), overUi, camera);
}

bool CamDirectorClickOpenURL::Step(bool pressed, bool released, glm::vec2 position, double now,
                                   bool overPointerUi, const engine::Camera* camera) {
    // Handled before the release, so a press and release within one frame still make a tap, with
    // no duration and no movement.
    if (pressed && !overPointerUi) {
        _mouseDown = true;
        _mouseDownPos = position;
        _mouseDownTime = now;
    }
    if (!released || !_mouseDown) return false;
    // Any release ends the gesture, even one that is then refused as too slow or too far.
    _mouseDown = false;
    // Both limits are inclusive. With the defaults, 0.3 s and 5 units of movement pass, while 0.3
    // s and 9 units do not.
    const bool quick = now - _mouseDownTime <= static_cast<double>(maxClickDuration);
    const bool still = glm::length(position - _mouseDownPos) <= maxClickMovement;
    if (!quick || !still || !camera) return false;
    Tap(position, *camera);
    // True means the gesture was a tap, even if Tap found no billboard or no link.
    return true;
}

void CamDirectorClickOpenURL::Tap(glm::vec2 position, const engine::Camera& camera) {
    engine::RaycastHit hit;
    const engine::Ray ray = camera.ScreenPointToRay(position);
    if (!engine::Physics::Raycast(ray, hit, maxDistance, interactLayers)) return;
    if (!hit.collider) return;
    engine::GameObject* go = hit.collider->gameObject();
    if (!requiredTag.empty() && !go->CompareTag(requiredTag)) return;
    // The renderer is looked up on the object that carries the collider, so both must sit on the
    // same one.
    const engine::Renderer* renderer = go->GetComponent<engine::Renderer>();
    const std::shared_ptr<engine::Material> material = renderer ? renderer->sharedMaterial() : nullptr;
    if (!material) return;
    const std::string name = BillboardKey(material->name);
    const std::string url = getUrl ? getUrl(name) : std::string();
    if (url.empty()) {
        engine::Log::Warning("No billboard URL found for material: " + name);
        return;
    }
    engine::Log::Info("Opening billboard URL: " + url);
    engine::LinkOpener::Current().Open(url);
}
