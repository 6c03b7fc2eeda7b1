// The map on the drive: the minimap and the full map wired to the controller, the route line on the
// picture, the round minimap that takes touches only inside its circle, and the buttons a finger uses.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "content/control/control_scene.h"
#include "content/game_content.h"
#include "content/map/map_screens.h"
#include "core/GameCore.h"
#include "economy/PlayerCars.h"
#include "navigation/MapController.h"
#include "navigation/MinimapTarget.h"
#include "navigation/MinimapTargetTracker.h"
#include "navigation/RouteGuide.h"
#include "platform/input/input_system.h"
#include "platform/object/scene.h"
#include "platform/object/scene_manager.h"
#include "platform/render/render_settings.h"
#include "platform/screen.h"
#include "platform/store/settings_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_polyline.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "support/tap.h"
#include "vehicle/CarController.h"

using namespace engine;

namespace {

// Each test gets a new fixture, and with it a fresh in-memory store, a null render device and its
// own input. The store pointer, the systems list and the render settings live outside the fixture,
// so what construction and SetUp put there is taken back by TearDown and the destructor.
class MapScreensTest : public testsupport::EngineTest {
  protected:
    std::unique_ptr<SettingsStore> store = SettingsStore::OpenMemory();
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateNull();
    InputSystem input;

    MapScreensTest() {
        // The store is made current first, so the reload runs with this test's store in place and
        // not with whatever was current before.
        SettingsStore::SetCurrent(store.get());
        PlayerCars::ReloadFromStore();
    }
    ~MapScreensTest() override {
        RenderSettings::Reset();
        // Members are destroyed only after this body, so the pointer is cleared while the store
        // still lives. The reload after it runs with no current store.
        SettingsStore::SetCurrent(nullptr);
        PlayerCars::ReloadFromStore();
    }
    void SetUp() override {
        engine.AddSystem(&device->system());
        engine.AddSystem(&input);
        Screen::SetSize({1280, 720});
        content::RegisterGameContent();
    }
    void TearDown() override {
        // The engine belongs to the base fixture and outlasts `input` and `device`, so both must
        // be unregistered here, before the members they point to are gone.
        engine.RemoveSystem(&input);
        input.Shutdown();
        engine.RemoveSystem(&device->system());
    }
    // An ASSERT in a helper returns from the helper only. A missed tap marks the test as failed,
    // but the steps after the call still run.
    static void Tap(const std::string& path) { ASSERT_TRUE(testsupport::Tap(path)); }
    // Into the drive, as the player gets there.
    void StartDrive() {
        SceneManager::LoadScene(content::kControlScene);
        Frames(40);
        Tap("MenuCanvas/Splash/StartButton");
        Frames(30);
        Tap("MenuCanvas/Main/PlayButton");
        Frames(30);
        ASSERT_TRUE(GameCore::Instance()->IsGameStarted());
        // The first drive's help card comes first; its close button shows after a few seconds.
        for (int i = 0; i < 600 && !GameObject::Find("TutorialCanvas/PassengerTutorial/Card/CloseButton");
             ++i)
            Frames(1);
        Tap("TutorialCanvas/PassengerTutorial/Card/CloseButton");
        Frames(30);
    }
    static RectTransform* Rt(std::string_view path) {
        // Gives null both for a path that finds nothing and for an object without a RectTransform.
        GameObject* go = GameObject::Find(path);
        return go ? go->GetComponent<RectTransform>() : nullptr;
    }
};

}  // namespace

TEST_F(MapScreensTest, TheMapStepWiresTheControllerAndTheMinimapFollowsTheCar) {
    StartDrive();
    MapController* map = MapController::Instance();
    ASSERT_NE(map, nullptr);
    // The fields have different pointer types, so each is cast to a plain pointer to share one
    // list. EXPECT keeps the loop going past a null one.
    for (const void* field :
         {static_cast<const void*>(map->worldBottomLeft), static_cast<const void*>(map->worldBottomRight),
          static_cast<const void*>(map->worldTopLeft), static_cast<const void*>(map->uiBottomLeft),
          static_cast<const void*>(map->uiBottomRight), static_cast<const void*>(map->uiTopLeft),
          static_cast<const void*>(map->playerTransform), static_cast<const void*>(map->playerIcon),
          static_cast<const void*>(map->mapUI), static_cast<const void*>(map->mapContainer),
          static_cast<const void*>(map->miniMapContainer), static_cast<const void*>(map->miniMapMapImage),
          static_cast<const void*>(map->miniMapPlayerIcon),
          static_cast<const void*>(map->fullMapDestinationMarker),
          static_cast<const void*>(map->miniMapDestinationMarker),
          static_cast<const void*>(map->miniMapDirectionArrow)})
        EXPECT_NE(field, nullptr);
    ASSERT_NE(CarController::Instance(), nullptr);
    EXPECT_EQ(map->playerTransform, CarController::Instance()->transform());
    EXPECT_FALSE(map->mapUI->activeInHierarchy());

    // The car is on the picture, and the minimap puts its spot at the minimap's centre.
    const glm::vec2 uv = map->WorldToUV(map->playerTransform->position());
    // The margin asks for more than being on the picture: the car must stand at least a twentieth
    // of its width and height from each edge.
    EXPECT_TRUE(uv.x > 0.05f && uv.x < 0.95f && uv.y > 0.05f && uv.y < 0.95f) << uv.x << ", " << uv.y;
    // The picture slides under a fixed icon. Its offset plus the car's scaled place on it must
    // land on half the container's size. Say the car is at (300, 150), the scale is 2 and the
    // container is 200 square: the picture must then sit at (-500, -200), which gives (100, 100).
    const glm::vec2 spot = map->miniMapMapImage->anchoredPosition +
                           map->WorldToFullMap(map->playerTransform->position()) * map->miniMapScale;
    EXPECT_NEAR(glm::distance(spot, map->miniMapContainer->rect().size * 0.5f), 0.0f, 0.01f);
    // The same rule checked in screen pixels, through the icon itself, so a misplaced icon fails
    // even when the picture is placed correctly.
    const glm::vec2 iconOnScreen = map->miniMapPlayerIcon->ScreenCenter();
    EXPECT_NEAR(glm::distance(iconOnScreen, Rt(content::map::kMiniMapPath)->ScreenCenter()), 0.0f, 0.5f);

    // The extra targets: the garage and a pool for the nearest waiting fares.
    ASSERT_NE(MinimapTargetTracker::Instance(), nullptr);
    EXPECT_GE(MinimapTargetTracker::Instance()->targets.size(), 5u);
}

TEST_F(MapScreensTest, TheRouteLineFollowsTheGuideOnBothPictures) {
    StartDrive();
    MapController* map = MapController::Instance();
    RouteGuide* guide = RouteGuide::Instance();
    ASSERT_NE(guide, nullptr);
    // A goal across the city from the car.
    const glm::vec3 bl = map->worldBottomLeft->position();
    const glm::vec2 carUv = map->WorldToUV(map->playerTransform->position());
    // The goal goes to the other half of the map, so the route has some length. A car at 0.3
    // across gets a goal at 0.8 along both edges, one at 0.7 gets 0.2, and the two are at least
    // 0.3 of the width apart.
    const float far = carUv.x < 0.5f ? 0.8f : 0.2f;
    guide->SetPlaceGoal(bl + far * (map->worldBottomRight->position() - bl) +
                        far * (map->worldTopLeft->position() - bl));
    // The goal and its route are not expected at once: the loop waits for both the goal's kind and
    // a route of two points, the fewest that make a line.
    for (int i = 0; i < 600 && (guide->goal() != RouteGuide::Goal::Place || guide->points().size() < 2); ++i)
        Frames(1);
    ASSERT_EQ(guide->goal(), RouteGuide::Goal::Place);
    ASSERT_GE(guide->points().size(), 2u);
    Frames(2);
    const std::vector<glm::vec3>& route = guide->points();
    // Run once for each picture. The trace adds the path to failure messages, since both runs
    // report the same lines.
    const auto check = [&](const char* path) {
        SCOPED_TRACE(path);
        GameObject* go = GameObject::Find(path);
        ASSERT_NE(go, nullptr);
        const UiPolyline* line = go->GetComponent<UiPolyline>();
        ASSERT_NE(line, nullptr);
        ASSERT_GE(line->points().size(), 2u);
        // From the car's place on the route to its end, in picture space.
        EXPECT_NEAR(glm::distance(line->points().front(), map->WorldToFullMap(guide->progressPoint())), 0.0f,
                    1.5f);
        // The end of the route is fixed, so it must match almost exactly. The start moves with the
        // car and is allowed 1.5 units.
        EXPECT_NEAR(glm::distance(line->points().back(), map->WorldToFullMap(route.back())), 0.0f, 0.01f);
        // Points already passed must be gone from the line: with 20 route points and a progress of
        // 5, it may hold 15 at most.
        EXPECT_LE(line->points().size(), route.size() - static_cast<std::size_t>(guide->progress()));
    };
    check("GameplayCanvas/MiniMap/Container/Mask/PictureSpace/Picture/Route");
    // The full map's line is drawn while the map is open.
    Tap(content::map::kMapButtonPath);
    Frames(2);
    check("MapCanvas/MapScreen/Viewport/Picture/Route");
}

TEST_F(MapScreensTest, AFingerOpensTheMapByTheButtonOrTheMinimapAndClosesIt) {
    StartDrive();
    MapController* map = MapController::Instance();
    EventSystem* es = EventSystem::current();
    RectTransform* mini = Rt(content::map::kMiniMapPath);
    ASSERT_NE(mini, nullptr);
    // The minimap takes touches inside its circle only: its square's corner is the drive's.
    const glm::vec2 c = mini->ScreenCenter();
    const float r = 0.5f * mini->ScreenRect().size.x;
    // The point lies 0.855 of the radius out on both axes: inside the square, but about 1.21 radii
    // from the centre and so outside the circle. Hitting nothing is fine too, and the path is only
    // read on failure, when `corner` is not null.
    GameObject* corner = es->RaycastTopmost(c + glm::vec2(0.9f * r, 0.9f * r) * 0.95f);
    EXPECT_TRUE(!corner || !corner->transform()->IsChildOf(mini->transform())) << corner->Path();
    GameObject* inside = es->RaycastTopmost(c + glm::vec2(0.6f * r, 0.0f));
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(inside->transform()->IsChildOf(mini->transform())) << inside->Path();

    Tap(content::map::kMapButtonPath);
    Frames(2);
    EXPECT_TRUE(map->IsMapOpen());
    EXPECT_TRUE(map->mapUI->activeInHierarchy());
    EXPECT_TRUE(testsupport::DrawnOnTop(GameObject::Find(content::map::kMapCloseButtonPath)));
    Tap(content::map::kMapCloseButtonPath);
    Frames(2);
    EXPECT_FALSE(map->IsMapOpen());
    EXPECT_FALSE(map->mapUI->activeInHierarchy());

    // The second way in: a tap on the minimap itself must open the same map as the button did.
    Tap(content::map::kMiniMapPath);
    Frames(2);
    EXPECT_TRUE(map->IsMapOpen());
    // The drive goes on under the open map.
    EXPECT_GT(Time::timeScale(), 0.0f);
    Tap(content::map::kMapCloseButtonPath);
    Frames(2);
    EXPECT_FALSE(map->IsMapOpen());
}
