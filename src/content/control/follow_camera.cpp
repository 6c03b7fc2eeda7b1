#include "content/control/follow_camera.h"

#include "cameras/CamDrawLimit.h"
#include "cameras/CamSys.h"
#include "cameras/CamUnit.h"
#include "content/city/CityModels.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace content::control {

namespace {

using engine::GameObject;

// Everything blocks the view except the player's car itself and the city's thin overhangs, which the
// camera looks past (triggers are skipped by the ray).
std::uint32_t ObstacleLayers(const engine::Transform* car, const engine::BoxCollider* carBody) {
    std::uint32_t mask = engine::Physics::kAllLayers;
    mask &= ~(1u << engine::Layers::PlayerCar);
    mask &= ~(1u << OverhangLayer());
    mask &= ~(1u << engine::Layers::IgnoreRaycast);
    const auto drop = [&mask](const engine::Collider* c) {
        const int layer = c->gameObject()->layer();
        // A car part left on Default must not hide every building; the ray starts inside the car anyway.
        if (layer != engine::Layers::Default && layer >= 0 && layer < engine::LayerMask::kLayerCount)
            mask &= ~(1u << layer);
    };
    if (car)
        for (const engine::Collider* c : car->gameObject()->GetComponentsInChildren<engine::Collider>(true))
            drop(c);
    if (carBody) drop(carBody);
    return mask;
}

}  // namespace

CamSys* BuildFollowCamera(engine::Transform* car, engine::BoxCollider* carBody) {
    if (!car) engine::Log::Warning("[FollowCamera] No car to follow.");

    GameObject* go = GameObject::Create(kFollowCameraName);
    go->SetTag("MainCamera");
    // The camera comes before the unit, which caches it when created.
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetEnabled(false);
    cam->fieldOfView = 55.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 300.0f;  // the draw limit puts it at the fog's end
    cam->backgroundColor = {0.62f, 0.78f, 0.92f, 1.0f};
    cam->depth = 1.0f;  // over the garage camera, should that one still be on

    auto* unit = go->AddComponent<CamUnit>();
    unit->ItsDefualt = true;

    auto* sys = go->AddComponent<CamSys>();
    sys->_cam = go->transform();
    sys->_car = car;
    sys->_camera = cam;
    sys->unit = unit;
    sys->carCollider = carBody;
    // About 6.5 m back and 2.7 m up, looking just over the roof: the road ahead stays in the upper
    // half of a phone's landscape screen.
    sys->_distance = 6.5f;
    sys->_offset = {0.0f, 2.7f, 0.0f};
    sys->_offsetLook = {0.0f, 1.2f, 0.0f};
    // A fifth of the gap per 0.02 s step: at top speed the camera hangs about 2.5 m further back
    // than at rest, so the car stays large on a phone and bumps are still smoothed.
    sys->_followSpeed = 10.0f;
    sys->_minSize = 55.0f;
    sys->_maxSize = 68.0f;
    sys->MinZ = 1.5f;
    sys->obstacleLayers = ObstacleLayers(car, carBody);
    // An awning over the pavement would otherwise fill half the screen while the car runs along the
    // shops: the camera stays where it is and leaves out the overhangs in its way.
    sys->seeThroughLayers = 1u << OverhangLayer();
    if (GameObject* menu = GameObject::Find("Main Camera"))
        sys->menuCamera = menu->GetComponent<engine::Camera>();

    go->AddComponent<CamDrawLimit>();

    if (car) {
        const glm::vec3 look = car->position() + sys->_offsetLook;
        go->transform()->SetPosition(car->position() - car->forward() * sys->_distance + sys->_offset);
        go->transform()->LookAt(look);
    }
    return sys;
}

}  // namespace content::control
