// The menu camera's viewpoints round the garage stage, one per menu state, with turntables under the
// car views, and the drive's billboard taps. Every viewpoint keeps the car in the left and upper part
// of the picture: the menu's buttons sit on the right and along the bottom.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cameras/CamDirector.h"
#include "cameras/CamDirectorClickOpenURL.h"
#include "cameras/CamRotator.h"
#include "cameras/CamUnit.h"
#include "cameras/MenuCam.h"
#include "content/city/city_billboards.h"
#include "content/control/control_parts.h"
#include "core/Base.h"
#include "core/MenuState.h"
#include "online/BillboardUrls.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/object.h"
#include "platform/object/transform.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/screen.h"
#include "platform/ui/event_system.h"

namespace content::control {

namespace {

using engine::GameObject;
using engine::Transform;
using Menu::MenuState;

// A viewpoint under parent at eye, looking at target (both in the stage's frame).
Transform* Viewpoint(const std::string& name, Transform* parent, Transform* stage, glm::vec3 eye,
                     glm::vec3 target) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(stage->TransformPoint(eye));
    go->transform()->LookAt(stage->TransformPoint(target));
    return go->transform();
}

// A turntable at the car's spot carrying one viewpoint, tuned from assets/Tuning/MenuCamera.json.
Menu::CamRotator* Turntable(const std::string& name, Transform* stage) {
    GameObject* go = GameObject::Create(name, stage);
    go->transform()->SetLocalPosition({0, 0, 0});
    auto* rotator = go->AddComponent<Menu::CamRotator>();
    static const std::optional<nlohmann::json> tuning = engine::Resources::LoadJson("Tuning/MenuCamera.json");
    if (!tuning || !tuning->is_object()) {
        engine::Log::Warning("[Control] No menu camera tuning; the turntables keep their defaults.");
        return rotator;
    }
    const auto number = [&](const char* key, float& into) {
        const auto it = tuning->find(key);
        if (it != tuning->end() && it->is_number() && it->get<float>() > 0.0f)
            into = it->get<float>();
        else
            engine::Log::Warning("[Control] Menu camera tuning: \"", key, "\" is not a positive number.");
    };
    number("turntableSpeed", rotator->rotationSpeed);
    number("turntableDeceleration", rotator->deceleration);
    return rotator;
}

}  // namespace

Menu::Cam* BuildMenuCam(const Garage& garage) {
    GameObject* camGo = GameObject::Find("Main Camera");
    Transform* stage = garage.stage;
    if (!camGo || !stage) {
        engine::Log::Warning("[Control] No garage camera or stage; the menu camera stays put.");
        return nullptr;
    }
    // Where the stores helper's driver figures stand: on the plinth's left edge, facing the yard.
    GameObject* stand = GameObject::Create(kDriverStandName, stage);
    stand->transform()->SetLocalPosition({-2.4f, 0.14f, -1.9f});
    stand->transform()->SetLocalEulerAngles({0, 180, 0});

    auto* cam = camGo->AddComponent<Menu::Cam>();
    cam->cam = camGo->GetComponent<engine::Camera>();
    GameObject* views = GameObject::Create("MenuViews", stage);
    Transform* fixed = views->transform();
    auto add = [&](MenuState s, Transform* at, float fov, Menu::CamRotator* rotator = nullptr) {
        Menu::Cam::CameraView v;
        v.state = s;
        v.viewTransform = at;
        v.fov = fov;
        v.Rotator = rotator;
        v.keepFollowingTarget = rotator != nullptr;
        cam->views.push_back(v);
    };
    // The car stands at the stage's middle; the street (and the boulevard beyond) lies towards +z.
    add(MenuState::Splash, Viewpoint("SplashView", fixed, stage, {1.0f, 4.4f, -10.8f}, {2.4f, -0.4f, 4.0f}),
        48);
    add(MenuState::Main, Viewpoint("MainView", fixed, stage, {0.6f, 3.2f, -10.5f}, {1.8f, 1.6f, 0.0f}), 40);
    Menu::CamRotator* select = Turntable("CarSelectTurntable", stage);
    add(MenuState::CarSelect,
        Viewpoint("CarSelectView", select->transform(), stage, {-1.2f, 2.3f, -7.2f}, {1.3f, 0.9f, 0.0f}), 40,
        select);
    // Paint: a side view, the whole flank in the picture.
    Menu::CamRotator* customize = Turntable("CustomizeTurntable", stage);
    add(MenuState::CarSelect_Customize,
        Viewpoint("CustomizeView", customize->transform(), stage, {-6.4f, 2.0f, -5.1f}, {1.6f, 0.4f, -0.6f}),
        40, customize);
    Menu::CamRotator* body = Turntable("BodyColorTurntable", stage);
    add(MenuState::CarSelect_Customize_BodyColor,
        Viewpoint("BodyColorView", body->transform(), stage, {-6.4f, 2.0f, -5.1f}, {1.6f, 0.4f, -0.6f}), 40,
        body);
    // Tint: closer, at window height.
    Menu::CamRotator* window = Turntable("WindowColorTurntable", stage);
    add(MenuState::CarSelect_Customize_WindowColor,
        Viewpoint("WindowColorView", window->transform(), stage, {-4.8f, 1.7f, -4.0f}, {1.2f, 0.9f, -0.4f}),
        40, window);
    Menu::CamRotator* store = Turntable("StoreCarTurntable", stage);
    add(MenuState::Store_Car,
        Viewpoint("StoreCarView", store->transform(), stage, {1.2f, 2.5f, -7.8f}, {2.1f, 1.5f, 0.0f}), 40,
        store);
    add(MenuState::Store_Driver,
        Viewpoint("StoreDriverView", fixed, stage, {-2.0f, 1.75f, -6.6f}, {-0.9f, 1.15f, -1.9f}), 40);
    add(MenuState::Store_SpecialItem,
        Viewpoint("StoreSpecialItemView", fixed, stage, {2.8f, 4.6f, -7.0f}, {2.2f, 0.6f, 0.2f}), 40);
    add(MenuState::Store_Musics,
        Viewpoint("StoreMusicsView", fixed, stage, {-2.6f, 1.4f, -8.6f}, {1.8f, 1.8f, 2.0f}), 42);

    // The menu tells the camera every state; an explicit index picks a view by its place in the list.
    if (GameObject* menu = GameObject::Find("MenuCanvas"))
        if (auto* base = menu->GetComponent<Menu::Base>()) {
            engine::Ref<Menu::Cam> ref(cam);
            base->_camSys = [ref](int state) {
                if (Menu::Cam* c = ref.get()) c->SetView(static_cast<MenuState>(state));
            };
            base->_camSysView = [ref](int index) {
                if (Menu::Cam* c = ref.get()) c->SetView(index);
            };
        }

    // Billboard taps in the drive; their links come from the tuning asset until they come from afar.
    BillboardUrls::LoadAsset();
    auto* taps = GameObject::Create("BillboardTaps")->AddComponent<CamDirectorClickOpenURL>();
    taps->interactLayers = 1u << BillboardLayer();
    taps->getUrl = [](const std::string& name) { return BillboardUrls::GetUrl(name); };
    return cam;
}

nlohmann::json MenuCamReport() {
    nlohmann::json j = nlohmann::json::object();
    j["menu_camera"] = nullptr;
    if (GameObject* go = GameObject::Find("Main Camera"))
        if (const auto* cam = go->GetComponent<Menu::Cam>(); cam && cam->camTransform) {
            const glm::vec3 p = cam->camTransform->position();
            j["menu_camera"] = {
                {"view",
                 cam->currentTarget ? nlohmann::json(cam->currentTarget->gameObject()->name()) : nullptr},
                {"gliding", cam->isLerping},
                {"position", {p.x, p.y, p.z}},
                {"fov", cam->cam ? cam->cam->fieldOfView : 0.0f}};
        }
    j["billboards"] = nullptr;
    const CamUnit* unit = CamDirector::Current();
    const engine::Camera* camera = unit ? unit->Cam() : nullptr;
    GameObject* group = GameObject::Find(std::string("City/") + kCityBillboardsName);
    if (!camera || !group) return j;
    nlohmann::json boards = nlohmann::json::array();
    for (engine::MeshRenderer* r : group->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (r->gameObject()->layer() != BillboardLayer() || !r->sharedMaterial()) continue;
        const glm::vec3 s = camera->WorldToScreenPoint(r->transform()->position());
        const bool inView = s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x <= engine::Screen::width() &&
                            s.y <= engine::Screen::height();
        // A finger there would press whatever of the interface lies over the poster.
        const engine::EventSystem* events = engine::EventSystem::current();
        const bool underUi = events && events->RaycastTopmost({s.x, s.y});
        boards.push_back({{"material", r->sharedMaterial()->name},
                          {"screen", {s.x, s.y}},
                          {"in_view", inView},
                          {"under_ui", underUi}});
    }
    j["billboards"] = boards;
    return j;
}

}  // namespace content::control
