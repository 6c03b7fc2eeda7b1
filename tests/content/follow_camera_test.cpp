// The follow camera rig as the Control scene gets it: off in the garage, on screen once the drive runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cameras/CamDirector.h"
#include "cameras/CamSys.h"
#include "cameras/CamUnit.h"
#include "content/city/CityLayout.h"
#include "content/city/CityModels.h"
#include "content/control/follow_camera.h"
#include "core/GameCore.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/store/settings_store.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;

// Builds the follow camera rig around a car, starts the game and checks where the camera ends up.
// Both tests make the car and its body first, since BuildFollowCamera takes them, then call
// StartGame and run frames before reading positions. The first follows the handover from the menu
// camera; the second puts the car beside a shop row. There DrawnBetween tests the triangles of
// drawn meshes with SegmentHitsTriangle, because awnings are left out of the rig's obstacle
// layers. CamDirector, the render settings and the current settings store are global, so the
// fixture restores them afterwards.
class FollowCameraRigTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    FollowCameraRigTest() {
        engine::SettingsStore::SetCurrent(store.get());
        CamDirector::Reset();
    }
    ~FollowCameraRigTest() override {
        CamDirector::Reset();
        engine::RenderSettings::Reset();
        // The store member is destroyed only after this body, so the global pointer is cleared
        // while the store still exists.
        engine::SettingsStore::SetCurrent(nullptr);
    }
};

TEST_F(FollowCameraRigTest, WaitsInTheGarageThenTakesTheScreenFromTheMenuCameraAndTrailsTheCar) {
    // The rig is never handed this camera, yet its menuCamera must name it straight after the
    // build, so the camera has to exist first.
    auto* menu = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    auto* core = GameObject::Create("GameCore")->AddComponent<GameCore>();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({40, 0, -12});
    GameObject* bodyGo = GameObject::Create("Body", car->transform());
    bodyGo->SetLayer(engine::Layers::PlayerCar);
    auto* body = bodyGo->AddComponent<engine::BoxCollider>();
    body->SetSize({1.8f, 1.4f, 4.2f});
    // The follow camera's far clip plane is expected to equal this once the drive runs.
    engine::RenderSettings::fogEndDistance = 260;

    CamSys* sys = content::control::BuildFollowCamera(car->transform(), body);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->gameObject()->name(), "FollowCamera");
    ASSERT_NE(sys->_camera, nullptr);
    EXPECT_FALSE(sys->_camera->enabled());
    EXPECT_TRUE(sys->unit->ItsDefualt);
    EXPECT_EQ(sys->menuCamera, menu);
    // Shifting by a layer's number brings its bit to the lowest place. The car's bit must be clear
    // and Default's set, so an empty mask fails too.
    EXPECT_FALSE((sys->obstacleLayers >> engine::Layers::PlayerCar) & 1u)
        << "the car never blocks its own view";
    EXPECT_TRUE((sys->obstacleLayers >> engine::Layers::Default) & 1u);
    EXPECT_LT(sys->_minSize, sys->_maxSize);

    // A second's worth of frames without StartGame: time alone must not bring the rig on screen.
    Frames(60);
    EXPECT_FALSE(sys->_camera->enabled());
    EXPECT_TRUE(menu->enabled());
    EXPECT_EQ(engine::Camera::main(), menu);

    core->StartGame();
    Frames(8);
    ASSERT_TRUE(core->IsGameStarted());
    EXPECT_EQ(CamDirector::Current(), sys->unit);
    EXPECT_TRUE(sys->_camera->enabled());
    EXPECT_FALSE(menu->enabled());
    EXPECT_EQ(engine::Camera::allCameras().size(), 1u) << "only the follow camera draws";
    EXPECT_EQ(sys->_camera->farClipPlane, 260.0f);

    // 120 steps of 0.02 s give the camera 2.4 s to settle before its position is held to 5 cm.
    Frames(120, 0.02f);
    const glm::vec3 rel = sys->_cam->position() - car->transform()->position();
    EXPECT_NEAR(-rel.z, sys->_distance, 0.05f) << "behind the car (it faces +z)";
    EXPECT_NEAR(rel.y, sys->_offset.y, 0.05f);
    // A dot product above 0.9 keeps the view within about 26 degrees of the car's heading.
    EXPECT_GT(glm::dot(sys->_cam->forward(), glm::vec3(0, 0, 1)), 0.9f) << "looking ahead over the car";
}

}  // namespace

namespace {

// Where the segment from a to b crosses the triangle, as a share of the way (Moller-Trumbore); < 0 for none.
float SegmentHitsTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2) {
    // Solves a + t*d = p0 + u*e1 + v*e2. For the triangle (0,0,0), (1,0,0), (0,1,0) and a segment
    // from (0.25,0.25,-1) to (0.25,0.25,1), det is -2, u and v are 0.25 and t is 0.5, halfway
    // along.
    const glm::vec3 d = b - a, e1 = p1 - p0, e2 = p2 - p0, h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    // Close to zero when the segment runs parallel to the triangle or either has no extent;
    // returning here avoids the division. Testing the absolute value lets both faces of a triangle
    // count.
    if (std::abs(det) < 1e-9f) return -1.0f;
    const glm::vec3 s = a - p0;
    const float u = glm::dot(s, h) / det;
    if (u < 0.0f || u > 1.0f) return -1.0f;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) / det;
    if (v < 0.0f || u + v > 1.0f) return -1.0f;
    const float t = glm::dot(e2, q) / det;
    // d keeps its full length, so t outside 0 to 1 means the plane is crossed before a or past b.
    return t >= 0.0f && t <= 1.0f ? t : -1.0f;
}

// The names of drawn meshes (other than the car's) with a triangle across the segment from a to b.
std::vector<std::string> DrawnBetween(glm::vec3 a, glm::vec3 b, const engine::Transform* car) {
    std::vector<std::string> out;
    for (engine::Renderer* r : engine::Renderer::All()) {
        auto* m = dynamic_cast<engine::MeshRenderer*>(r);
        // Inactive objects are passed over, which keeps templates on a switched-off shelf out of
        // the result.
        if (!m || !m->enabled() || !m->gameObject()->activeInHierarchy() || !m->mesh()) continue;
        if (m->transform()->IsChildOf(car)) continue;
        const engine::Mesh& mesh = *m->mesh();
        const glm::mat4 w = m->transform()->localToWorldMatrix();
        bool hit = false;
        // Each three indices make a triangle, and i + 2 < size() ignores an incomplete last group.
        // Once hit is set the inner loop stops running, so a mesh is named once at most.
        for (const auto& tris : mesh.submeshes)
            for (std::size_t i = 0; !hit && i + 2 < tris.size(); i += 3) {
                const auto at = [&](std::size_t k) {
                    // Vertices are in the mesh's own space while a and b are world points, so they
                    // are moved by the object's matrix first.
                    return glm::vec3(w * glm::vec4(mesh.vertices[tris[k]], 1));
                };
                hit = SegmentHitsTriangle(a, b, at(i), at(i + 1), at(i + 2)) >= 0.0f;
            }
        if (hit) out.push_back(m->gameObject()->name());
    }
    return out;
}

// A real shop row from the city's templates, the car running along its pavement close to the shop
// fronts, under the awnings: the camera trails it at its full distance and nothing drawn stands
// between them.
TEST_F(FollowCameraRigTest, AlongTheShopsTheAwningsNeitherPullTheCameraInNorCoverTheCar) {
    const content::CityLayout plan = content::CityLayout::Load();
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->SetActive(false);
    const auto material = engine::Material::Create("Lit", "City");
    const content::CityModels models = content::MakeCityModels(shelf->transform(), plan, 1970, 1, material);
    // The widest template: its façade faces +z at z = 0, awnings reach 1.35 m out at 2.3 to 3 m up.
    GameObject* shop = nullptr;
    // Starting from 0 with a strict comparison, the first of equally wide templates wins, and
    // those without a CityBuilding are skipped.
    float width = 0;
    for (const auto& tpl : models.buildings)
        if (auto* info = tpl->GetComponent<content::CityBuilding>(); info && info->width > width) {
            width = info->width;
            shop = tpl.get();
        }
    ASSERT_NE(shop, nullptr);
    // Half of 12 m is 6, so with the car at x = -3 at least 9 m of shop front lies behind it for
    // the camera to trail along.
    ASSERT_GE(width, 12.0f);
    GameObject* row = engine::Instantiate(shop);
    row->transform()->SetPosition({0, 0, 0});

    auto* core = GameObject::Create("GameCore")->AddComponent<GameCore>();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({-3.0f, 0.0f, 1.2f});  // its side 0.35 m from the shop windows
    // A yaw of 270 degrees turns +z to -x, so "behind the car" is towards +x in the checks below.
    car->transform()->SetEulerAngles({0, 270, 0});       // heading west along the row
    GameObject* bodyGo = GameObject::Create("Body", car->transform());
    bodyGo->SetLayer(engine::Layers::PlayerCar);
    auto* body = bodyGo->AddComponent<engine::BoxCollider>();
    // Turned west, the 1.7 m width lies along z: 1.2 - 0.85 = 0.35, well inside the awnings' 1.35
    // m reach.
    body->SetSize({1.7f, 1.4f, 4.2f});
    // Raised by half its height, the box stands on the ground and its top is at 1.4 m, under the
    // lowest awnings.
    body->SetCenter({0, 0.7f, 0});

    CamSys* sys = content::control::BuildFollowCamera(car->transform(), body);
    // This keeps an awning from counting as an obstacle that pulls the camera in.
    EXPECT_FALSE((sys->obstacleLayers >> content::OverhangLayer()) & 1u);
    core->StartGame();
    Frames(8);
    ASSERT_EQ(CamDirector::Current(), sys->unit);
    Frames(60, 0.02f);

    const glm::vec3 cam = sys->_cam->position(), at = car->transform()->position();
    EXPECT_NEAR(cam.x - at.x, sys->_distance, 0.05f) << "trailing at its full distance, not pulled in";
    EXPECT_NEAR(cam.y, sys->_offset.y, 0.05f) << "at its own height";
    EXPECT_LT(cam.x, width / 2) << "the camera stands in front of the same row";
    // Two sight lines are checked, to the point the camera looks at and to the top of the car's
    // body, since an awning could cover one and miss the other.
    for (const glm::vec3 target : {at + sys->_offsetLook, glm::vec3(at.x, body->bounds().max().y, at.z)}) {
        const std::vector<std::string> inTheWay = DrawnBetween(cam, target, car->transform());
        EXPECT_TRUE(inTheWay.empty()) << inTheWay.size() << " drawn between camera and car, first "
                                      << (inTheWay.empty() ? "" : inTheWay.front());
    }
}

}  // namespace
