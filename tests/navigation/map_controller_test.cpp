// The full map and the minimap: the corner mapping, destination markers and their rim arrow, the
// minimap's turn with the car, and taps and drags that reach the map through the event system.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "navigation/MapController.h"
#include "platform/math/math.h"
#include "platform/object/transform.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/ui_image.h"
#include "taxi/ArrowTargetPointer.h"

using namespace engine;

namespace {

// A rect anchored and pivoted at its parent's centre.
RectTransform* Centred(GameObject* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
    auto* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    // `pos` counts from the parent's centre, so {300, -200} on the 800 x 600 canvas is the point
    // (700, 100).
    rt->Place({0.5f, 0.5f}, pos, size);
    return rt;
}

glm::vec2 PivotOnScreen(const RectTransform& rt) {
    // The pivot is the local origin, so the homogeneous point (0, 0, 1) picks out the matrix's
    // translation. This gives rects under differently turned parents one common space.
    return glm::vec2(rt.LocalToScreen() * glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace

// World map 1000 m square from (100, 0, 200); the full map picture 400 units square from (20, 30) in
// a container filling the 800 x 600 screen; a 200-unit minimap centred at (700, 100) whose picture is
// the same 400 units. So one world metre is 0.4 full-map units and 0.8 minimap units.
class MapControllerTest : public testsupport::UiTest {
  protected:
    static inline const glm::vec3 kBL{100.0f, 0.0f, 200.0f};
    // 400 picture units over 1000 m, times the picture's scale of 2 on the minimap.
    static constexpr float kMiniPerMetre = 0.8f;

    MapController* map = nullptr;
    Transform* car = nullptr;
    Transform* bl = nullptr;
    Transform* br = nullptr;
    Transform* tl = nullptr;
    RectTransform* container = nullptr;
    RectTransform* mini = nullptr;
    GameObject* canvasObject = nullptr;
    std::vector<bool> toggles;
    // Declared after `toggles`, so it is destroyed before the vector its callback writes to.
    ScopedSubscription sub;

    Transform* Point(const char* name, glm::vec3 p) {
        Transform* t = GameObject::Create(name)->transform();
        t->SetPosition(p);
        return t;
    }

    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = canvasObject = MakeCanvas();
        GameObject* mapUI = MakeRect(canvas, "MapUI", {0, 0}, {800, 600});
        container = Centred(mapUI, "Container", {0, 0}, {800, 600});
        container->gameObject()->AddComponent<UiImage>();
        // The map corners, the car icon and the destination marker are all made here with the same
        // parent and anchoring, so an icon's anchoredPosition compares directly with a corner's.
        auto corner = [&](const char* name, glm::vec2 pos) {
            return MakeRect(container->gameObject(), name, pos, {1, 1})->GetComponent<RectTransform>();
        };
        mini = Centred(canvas, "MiniMap", {300, -200}, {200, 200});

        map = GameObject::Create("Map")->AddComponent<MapController>();
        bl = Point("BL", kBL);
        br = Point("BR", kBL + glm::vec3(1000, 0, 0));
        tl = Point("TL", kBL + glm::vec3(0, 0, 1000));
        map->worldBottomLeft = bl;
        map->worldBottomRight = br;
        map->worldTopLeft = tl;
        map->uiBottomLeft = corner("uiBL", {20, 30});
        map->uiBottomRight = corner("uiBR", {420, 30});
        map->uiTopLeft = corner("uiTL", {20, 430});
        // The middle of the world map: UV (0.5, 0.5), which is (220, 230) on the full map.
        car = Point("Car", kBL + glm::vec3(500, 0, 500));
        map->playerTransform = car;
        map->playerIcon = corner("CarIcon", {0, 0});
        map->fullMapDestinationMarker = corner("Destination", {0, 0});
        map->mapUI = mapUI;
        map->mapContainer = container;
        map->miniMapContainer = mini;
        map->miniMapMapImage =
            MakeRect(mini->gameObject(), "Picture", {0, 0}, {400, 400})->GetComponent<RectTransform>();
        // Starts 5 units off centre on purpose: the check that the car sits at the minimap's
        // centre passes only if the controller moves it there.
        map->miniMapPlayerIcon = Centred(mini->gameObject(), "MiniCar", {5, 5}, {10, 10});
        map->miniMapDestinationMarker = Centred(mini->gameObject(), "MiniDestination", {0, 0}, {10, 10});
        map->miniMapDirectionArrow = Centred(mini->gameObject(), "Arrow", {0, 0}, {10, 10});
        sub = map->OnMapToggled.Subscribe([this](bool open) { toggles.push_back(open); });
        Frames(30);  // past the first 0.3 s, so no tap counts as the second of a pair by accident
    }

    // Presses and releases M with a frame after each, so the controller sees both changes. The key
    // toggles, so call this with the map closed, as SetUp leaves it.
    void Open() {
        Key(true, "M");
        Frames(1);
        Key(false, "M");
        Frames(1);
    }
    // Heading along a horizontal direction.
    void Head(glm::vec3 dir) { car->SetForward(dir); }
};

TEST_F(MapControllerTest, CornersMapToUVAndTheFullMap) {
    struct Case {
        glm::vec3 world;
        glm::vec2 uv;
        glm::vec2 ui;
    };
    // The full-map place is the bottom-left corner plus UV times the 400-unit sides. For the last
    // case, 20 - 0.5 * 400 = -180 and 30 + 2 * 400 = 830, so the result is not clamped to the
    // picture.
    const Case cases[] = {
        {kBL, {0, 0}, {20, 30}},
        {kBL + glm::vec3(1000, 0, 0), {1, 0}, {420, 30}},
        {kBL + glm::vec3(0, 7, 1000), {0, 1}, {20, 430}},  // height plays no part on a level map
        {kBL + glm::vec3(1000, 0, 1000), {1, 1}, {420, 430}},
        {kBL + glm::vec3(-500, 0, 2000), {-0.5f, 2}, {-180, 830}},  // outside: outside 0..1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world.x);
        const glm::vec2 uv = map->WorldToUV(c.world);
        EXPECT_NEAR(uv.x, c.uv.x, 1e-5f);
        EXPECT_NEAR(uv.y, c.uv.y, 1e-5f);
        const glm::vec2 ui = map->WorldToFullMap(c.world);
        EXPECT_NEAR(ui.x, c.ui.x, 1e-3f);
        EXPECT_NEAR(ui.y, c.ui.y, 1e-3f);
    }
    // The car on the bottom-left reference is drawn at that corner's anchored position.
    car->SetPosition(kBL);
    // Besides opening the map, this runs the frames in which the icon takes up the car's new
    // position.
    Open();
    EXPECT_NEAR(map->playerIcon->anchoredPosition.x, 20.0f, 1e-4f);
    EXPECT_NEAR(map->playerIcon->anchoredPosition.y, 30.0f, 1e-4f);
}

TEST_F(MapControllerTest, CoincidingCornersMakeThatAxisZero) {
    // The bottom edge now has no length to divide by. x must come out as exactly 0, while y still
    // works from the left edge: 400 m of 1000 m is 0.4.
    br->SetPosition(kBL);
    glm::vec2 uv = map->WorldToUV(kBL + glm::vec3(300, 0, 400));
    EXPECT_EQ(uv.x, 0.0f);
    EXPECT_NEAR(uv.y, 0.4f, 1e-6f);
    tl->SetPosition(kBL);
    uv = map->WorldToUV(kBL + glm::vec3(300, 0, 400));
    EXPECT_EQ(uv, glm::vec2(0.0f));
    // The markers still get finite places.
    map->SetDestinationMarker(Point("Dest", kBL + glm::vec3(10, 0, 10)));
    // With both axes at zero, car and destination fall on the same map point. The offset between
    // them is zero, which has no direction: normalizing it would give NaN, hence the finite
    // checks. Zero is also inside the radius, so no arrow shows.
    Frames(1);
    EXPECT_TRUE(std::isfinite(map->miniMapDirectionArrow->anchoredPosition.x));
    EXPECT_FALSE(map->miniMapDirectionArrow->gameObject()->activeSelf());
    EXPECT_TRUE(std::isfinite(map->miniMapMapImage->anchoredPosition.x));
}

// The radius is 100 units, half the minimap's width, and the cases sit just inside, just outside
// and far beyond it.
TEST_F(MapControllerTest, RimArrowOnlyBeyondTheMinimapRadiusFacingOutward) {
    const glm::vec3 diagonal = glm::normalize(glm::vec3(1, 0, 1));  // up and right on the minimap
    const struct {
        float units;
        bool arrow;
    } cases[] = {{99.0f, false}, {101.0f, true}, {400.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        // Dividing by the scale turns minimap units into metres: 101 units is 126.25 m. No frame
        // runs before the checks, so the call itself has to place the markers and the arrow.
        map->SetDestinationMarker(Point("Dest", car->position() + diagonal * (c.units / kMiniPerMetre)));
        RectTransform* marker = map->miniMapDestinationMarker;
        RectTransform* arrow = map->miniMapDirectionArrow;
        EXPECT_TRUE(marker->gameObject()->activeSelf());
        // The marker keeps its true offset even past the rim, 400 units in the last case; the
        // arrow is what gets held at 100.
        EXPECT_NEAR(glm::length(marker->anchoredPosition), c.units, 1e-2f);
        EXPECT_TRUE(map->fullMapDestinationMarker->gameObject()->activeSelf());
        ASSERT_EQ(arrow->gameObject()->activeSelf(), c.arrow);
        if (!c.arrow) continue;
        const glm::vec2 out = glm::normalize(glm::vec2(1, 1));
        EXPECT_NEAR(arrow->anchoredPosition.x, out.x * 100.0f, 1e-3f);
        EXPECT_NEAR(arrow->anchoredPosition.y, out.y * 100.0f, 1e-3f);
        const glm::vec3 up = engine::Rotate(arrow->transform()->localRotation(), {0, 1, 0});
        EXPECT_NEAR(glm::dot(glm::vec2(up), out), 1.0f, 1e-4f);  // its up side faces away from the centre
    }
    // A null destination hides both markers and the arrow at once, again without a frame.
    map->SetDestinationMarker(nullptr);
    EXPECT_FALSE(map->miniMapDestinationMarker->gameObject()->activeSelf());
    EXPECT_FALSE(map->miniMapDirectionArrow->gameObject()->activeSelf());
    EXPECT_FALSE(map->fullMapDestinationMarker->gameObject()->activeSelf());
}

TEST_F(MapControllerTest, MinimapTurnsSoTheCarsHeadingPointsUp) {
    const struct {
        const char* name;
        glm::vec3 heading;
        glm::vec3 toDestination;
        glm::vec2 onScreen;
    } cases[] = {
        {"east, destination east", {1, 0, 0}, {1, 0, 0}, {0, 1}},
        {"north, destination north", {0, 0, 1}, {0, 0, 1}, {0, 1}},
        {"west, destination north", {-1, 0, 0}, {0, 0, 1}, {1, 0}},
        {"south, destination east", {0, 0, -1}, {1, 0, 0}, {-1, 0}},
    };
    // The first two cases put the destination dead ahead, so it must appear straight up. The last
    // two put it to one side, which catches a mirrored turn: heading west, north is on the right.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Head(c.heading);
        map->SetDestinationMarker(Point("Dest", car->position() + c.toDestination * 50.0f));
        Frames(1);
        // Measured on screen because a child's anchoredPosition doesn't show its parent's turn.
        // The 50 m to the destination make 40 units.
        const glm::vec2 d = PivotOnScreen(*map->miniMapDestinationMarker) - PivotOnScreen(*mini);
        EXPECT_NEAR(d.x, c.onScreen.x * 40.0f, 1e-2f);
        EXPECT_NEAR(d.y, c.onScreen.y * 40.0f, 1e-2f);
        // The car stays at the centre, drawn upright.
        EXPECT_NEAR(glm::distance(PivotOnScreen(*map->miniMapPlayerIcon), PivotOnScreen(*mini)), 0.0f, 1e-3f);
    }
    // The picture keeps the car's own spot under the centre.
    const glm::vec2 carOnMap = map->WorldToFullMap(car->position());
    // The minimap's centre is (100, 100) from its bottom-left corner, and the car's point (220,
    // 230) is drawn at scale 2. The picture therefore has to sit at (100 - 440, 100 - 460) =
    // (-340, -360).
    const glm::vec2 expected = glm::vec2(100.0f) - carOnMap * 2.0f;
    EXPECT_NEAR(map->miniMapMapImage->anchoredPosition.x, expected.x, 1e-3f);
    EXPECT_NEAR(map->miniMapMapImage->anchoredPosition.y, expected.y, 1e-3f);
    EXPECT_EQ(map->miniMapMapImage->transform()->localScale(), glm::vec3(2.0f));
}

TEST_F(MapControllerTest, KeyAndButtonToggleTheFullMap) {
    EXPECT_FALSE(map->mapUI->activeSelf());
    Open();
    EXPECT_TRUE(map->IsMapOpen());
    EXPECT_TRUE(map->mapUI->activeSelf());
    Head({1, 0, 0});
    Frames(1);
    // The full map's icon turns with the car, so its local up, (0, 1, 0), must end up along +x for
    // a car heading east.
    const glm::vec3 iconUp = engine::Rotate(map->playerIcon->transform()->localRotation(), {0, 1, 0});
    EXPECT_NEAR(iconUp.x, 1.0f, 1e-4f);  // the car icon on the full map points east
    map->OnMapClick();
    EXPECT_FALSE(map->IsMapOpen());
    EXPECT_FALSE(map->mapUI->activeSelf());
    // Comparing the whole list also catches a repeated event: one call per change, carrying the
    // new state.
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
}

TEST_F(MapControllerTest, DoubleTapZoomsAroundTheTappedPointAndBack) {
    Open();
    const glm::vec2 finger{500, 350};  // (100, 50) from the container's centre
    Tap(finger);
    Frames(13);  // the next tap lands 0.25 s after this one
    Tap(finger);
    EXPECT_TRUE(map->isZoomed);
    EXPECT_EQ(map->targetScale, glm::vec3(2.0f));
    // At scale 2 the tapped point would move from (100, 50) to (200, 100), so the container shifts
    // by (-100, -50) to bring it back.
    EXPECT_EQ(map->targetPosition, glm::vec2(-100.0f, -50.0f));
    Frames(120);
    EXPECT_FALSE(map->isZooming);
    glm::vec2 under;
    // The conversion goes through the container's current scale and position, so getting (100, 50)
    // again means the same map spot lies under the finger.
    ASSERT_TRUE(container->ScreenToLocal(finger, under));
    EXPECT_NEAR(under.x, 100.0f, 1.0f);  // the tapped spot stayed under the finger
    EXPECT_NEAR(under.y, 50.0f, 1.0f);

    // Zooming out goes back to the original position wherever the taps land; this point differs
    // from the first one to show it.
    Tap({300, 200});
    Frames(13);
    Tap({300, 200});
    EXPECT_FALSE(map->isZoomed);
    EXPECT_EQ(map->targetPosition, glm::vec2(0.0f));
    Frames(120);
    EXPECT_NEAR(container->transform()->localScale().x, 1.0f, 0.01f);

    Frames(30);
    Tap(finger);
    // Together with the 0.25 s pair above, this puts the limit for a double tap between 0.25 s and
    // 0.35 s.
    Frames(19);  // 0.35 s apart
    Tap(finger);
    Frames(60);
    EXPECT_FALSE(map->isZoomed);
    EXPECT_NEAR(container->transform()->localScale().x, 1.0f, 0.01f);
}

TEST_F(MapControllerTest, DragMovesTheMapOnlyWhileZoomedAndKeepsItUnderTheFinger) {
    Open();
    // Moves in two steps, so the map must follow the sum of the moves and not just the last one.
    auto drag = [&](glm::vec2 from, glm::vec2 by) {
        TouchDown(from);
        TouchMove(from + by * 0.5f);
        TouchMove(from + by);
        TouchUp(from + by);
        Frames(2);
    };
    // On a canvas drawn at two pixels per unit the map must still move with the finger, not twice as far.
    for (float pixelsPerUnit : {1.0f, 2.0f}) {
        SCOPED_TRACE(pixelsPerUnit);
        auto* scaler = canvasObject->GetComponent<CanvasScaler>();
        // The second pass finds the scaler that the first pass may have added, and changes its
        // factor.
        if (!scaler) scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
        scaler->scaleFactor = pixelsPerUnit;
        // The second pass begins with the map still zoomed and dragged from the first.
        map->ResetZoom();
        Frames(120);
        // Removes whatever the zoom animation left over, because the check after the drag is for
        // exact equality.
        container->anchoredPosition = map->originalPosition;
        drag({500, 350}, {60, 40});
        EXPECT_EQ(container->anchoredPosition, map->originalPosition);

        map->ZoomToPoint({100, 50});
        Frames(120);
        ASSERT_FALSE(map->isZooming);
        glm::vec2 grabbed, after;
        // The map point under the finger before the drag must be the one under it at (560, 390)
        // afterwards. At two pixels per unit the 60 x 40 pixel drag is a move of 30 x 20 canvas
        // units.
        ASSERT_TRUE(container->ScreenToLocal({500, 350}, grabbed));
        drag({500, 350}, {60, 40});
        ASSERT_TRUE(container->ScreenToLocal({560, 390}, after));
        EXPECT_NEAR(after.x, grabbed.x, 1e-3f);
        EXPECT_NEAR(after.y, grabbed.y, 1e-3f);
        // A drag moves the container but leaves the zoom's own target as it was.
        EXPECT_EQ(map->targetPosition, glm::vec2(-100.0f, -50.0f));
        // A quick second drag right after is not a double tap.
        drag({500, 350}, {60, 40});
        // A double tap would have zoomed back out and cleared this flag.
        EXPECT_TRUE(map->isZoomed);
    }
}

TEST_F(MapControllerTest, TaxiHooksFollowTheLiveController) {
    // Asserts that the hook is set before calling it. Disabling the controller leaves the hook in
    // place but makes it answer false.
    ASSERT_TRUE(ArrowTargetPointer::MapControllerActive);
    EXPECT_TRUE(ArrowTargetPointer::MapControllerActive());
    map->SetEnabled(false);
    EXPECT_FALSE(ArrowTargetPointer::MapControllerActive());
    map->SetEnabled(true);
    ArrowTargetPointer::SetDestinationMarker(Point("Dest", car->position() + glm::vec3(10, 0, 0)));
    EXPECT_TRUE(map->miniMapDestinationMarker->gameObject()->activeSelf());

    // A second controller takes the hooks; the first going away leaves them with the second.
    auto* second = GameObject::Create("Map2")->AddComponent<MapController>();
    // The second controller exists before the first goes, so this covers a late teardown that
    // could wipe hooks it no longer owns. The frame lets the destruction take effect.
    Object::Destroy(map->gameObject());
    Frames(1);
    ASSERT_TRUE(ArrowTargetPointer::MapControllerActive);
    EXPECT_TRUE(ArrowTargetPointer::MapControllerActive());
    EXPECT_EQ(MapController::Instance(), second);
    Object::Destroy(second->gameObject());
    Frames(1);
    // Once the last controller is gone the hooks are empty, so other code can test them before
    // calling.
    EXPECT_FALSE(ArrowTargetPointer::MapControllerActive);
    EXPECT_FALSE(ArrowTargetPointer::SetDestinationMarker);
}

TEST_F(MapControllerTest, MarkersFollowTheDestinationAndLetGoOfADestroyedOne) {
    Transform* dest = Point("Dest", car->position() + glm::vec3(50, 0, 0));
    map->SetDestinationMarker(dest);
    // Halves the 50 m gap without setting the destination again; the frame alone must bring the
    // marker in to 25 * 0.8 = 20 units.
    car->SetPosition(car->position() + glm::vec3(25, 0, 0));
    Frames(1);
    EXPECT_NEAR(map->miniMapDestinationMarker->anchoredPosition.x, 25.0f * kMiniPerMetre, 1e-3f);
    // Nobody calls SetDestinationMarker(nullptr) here: the controller has to notice that its
    // destination is gone and hide both markers itself.
    Object::Destroy(dest->gameObject());
    Frames(2);
    EXPECT_FALSE(map->miniMapDestinationMarker->gameObject()->activeSelf());
    EXPECT_FALSE(map->fullMapDestinationMarker->gameObject()->activeSelf());
}
