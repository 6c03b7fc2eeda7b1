// Extra minimap targets: icon inside the rim, arrow on it outside, crowded arrows pushed outward,
// registration, and targets whose objects go away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/MinimapTarget.h"
#include "navigation/MinimapTargetTracker.h"
#include "platform/log.h"
#include "platform/math/math.h"
#include "platform/object/transform.h"
#include "platform/ui/ui_fixture.h"

using namespace engine;

// A 1000 m world on a 400-unit picture shown at scale 2: one metre is 0.8 minimap units. The minimap
// is centred at (400, 300) with the car icon at its centre.
class MinimapTargetTest : public testsupport::UiTest {
  protected:
    MinimapTargetTracker* tracker = nullptr;
    RectTransform* mini = nullptr;
    Transform* car = nullptr;

    Transform* Point(const std::string& name, glm::vec3 p) {
        Transform* t = GameObject::Create(name)->transform();
        t->SetPosition(p);
        return t;
    }
    RectTransform* Centred(GameObject* parent, const std::string& name) {
        auto* rt = GameObject::Create(name, parent->transform())->AddComponent<RectTransform>();
        rt->Place({0.5f, 0.5f}, {0, 0}, {10, 10});
        return rt;
    }

    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = MakeCanvas();
        mini = Centred(canvas, "MiniMap");
        mini->sizeDelta = {200, 200};
        tracker = GameObject::Create("Tracker")->AddComponent<MinimapTargetTracker>();
        tracker->worldBottomLeft = Point("BL", {0, 5, 0});
        tracker->worldBottomRight = Point("BR", {1000, 5, 0});
        tracker->worldTopLeft = Point("TL", {0, 5, 1000});
        car = Point("Car", {500, 0, 500});
        tracker->playerTransform = car;
        tracker->uiPlayerTransform = Centred(mini->gameObject(), "CarIcon")->transform();
        tracker->miniMapImage =
            MakeRect(mini->gameObject(), "Picture", {0, 0}, {400, 400})->GetComponent<RectTransform>();
        tracker->DistanceOverlapped = 30.0f;
    }

    // A target `metres` east of the car.
    MinimapTarget* Target(const std::string& name, float metres) {
        auto* t = GameObject::Create(name)->AddComponent<MinimapTarget>();
        t->worldTarget = Point(name + "Spot", car->position() + glm::vec3(metres, 0, 0));
        t->icon = Centred(mini->gameObject(), name + "Icon");
        t->arrow = Centred(mini->gameObject(), name + "Arrow");
        return t;
    }
};

TEST_F(MinimapTargetTest, CrowdedRimArrowsArePushedOutwardAlongTheFirst) {
    // The minimap turned (as it does with the car) must not turn the push sideways.
    for (float turn : {0.0f, 90.0f, -30.0f}) {
        SCOPED_TRACE(turn);
        mini->transform()->SetLocalRotation(AngleAxis(turn, {0, 0, 1}));
        std::vector<MinimapTarget*> t = {Target("A", 300), Target("B", 400), Target("C", 500),
                                         Target("Near", 50)};
        Frames(120);
        ASSERT_EQ(tracker->targets.size(), 4u);
        EXPECT_NEAR(t[0]->arrow->anchoredPosition.x, 100.0f, 1e-3f);
        EXPECT_NEAR(t[0]->arrow->anchoredPosition.y, 0.0f, 1e-3f);
        for (int i : {1, 2}) {
            EXPECT_TRUE(t[i]->arrow->gameObject()->activeSelf());
            EXPECT_FALSE(t[i]->icon->gameObject()->activeSelf());
            EXPECT_NEAR(t[i]->arrow->anchoredPosition.x, 130.0f, 1e-2f);
            EXPECT_NEAR(t[i]->arrow->anchoredPosition.y, 0.0f, 1e-2f);
            EXPECT_EQ(t[i]->GetInitPos(), glm::vec3(100, 0, 0));
        }
        // The arrow stands upright on screen whatever the minimap's turn.
        EXPECT_NEAR(Angle(t[1]->arrow->transform()->rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-2f);
        // Inside the rim: the icon at the offset, no arrow, no push.
        EXPECT_TRUE(t[3]->icon->gameObject()->activeSelf());
        EXPECT_FALSE(t[3]->arrow->gameObject()->activeSelf());
        EXPECT_NEAR(t[3]->icon->anchoredPosition.x, 40.0f, 1e-3f);
        for (MinimapTarget* x : t) Object::Destroy(x->gameObject());
        Frames(1);
        EXPECT_TRUE(tracker->targets.empty());
    }
}

TEST_F(MinimapTargetTest, FarApartArrowsAreNotPushed) {
    tracker->OverlappValue = 150.0f;  // less than the rim's 200-unit width
    MinimapTarget* east = Target("East", 300);
    MinimapTarget* west = Target("West", -300);
    Frames(60);
    EXPECT_EQ(west->manualOffset, glm::vec3(0.0f));
    EXPECT_NEAR(west->arrow->anchoredPosition.x, -100.0f, 1e-3f);
    EXPECT_NEAR(east->arrow->anchoredPosition.x, 100.0f, 1e-3f);
}

TEST_F(MinimapTargetTest, RegistersOnceAndADestroyedTargetDropsOut) {
    std::vector<std::string> lines;
    const int sink = Log::AddSink([&](LogLevel, std::string_view s) {
        if (s.find("Register: ") != std::string_view::npos) lines.emplace_back(s);
    });
    MinimapTarget* a = Target("A", 300);
    MinimapTarget* b = Target("B", 400);
    Frames(1);
    tracker->Register(a);
    Log::RemoveSink(sink);
    EXPECT_EQ(lines, (std::vector<std::string>{"Register: A", "Register: B"}));
    ASSERT_EQ(tracker->targets.size(), 2u);

    Frames(60);
    RectTransform* bArrow = b->arrow.get();
    ASSERT_TRUE(bArrow->gameObject()->activeSelf());
    const engine::Ref<MinimapTarget> aRef(a);
    Object::Destroy(a->gameObject());
    Frames(120);
    ASSERT_EQ(tracker->targets.size(), 1u);
    EXPECT_FALSE(aRef);
    // With the first gone, nothing crowds the second any more.
    EXPECT_NEAR(bArrow->anchoredPosition.x, 100.0f, 0.1f);

    // A target put in the list by the scene, never started and then destroyed is dropped, not touched.
    auto* c = Target("C", 500);
    c->gameObject()->SetActive(false);
    tracker->targets.emplace_back(c);
    Object::DestroyImmediate(c->gameObject());
    Frames(2);
    EXPECT_EQ(tracker->targets.size(), 1u);
    tracker->Unregister(b);
    EXPECT_TRUE(tracker->targets.empty());
}

TEST_F(MinimapTargetTest, CoincidingCornersGiveZero) {
    const glm::vec2 uv = tracker->WorldToUV({250, 40, 750});
    EXPECT_NEAR(uv.x, 0.25f, 1e-6f);
    EXPECT_NEAR(uv.y, 0.75f, 1e-6f);
    tracker->worldTopLeft->SetPosition({0, 5, 0});
    EXPECT_EQ(tracker->WorldToUV({250, 40, 750}).y, 0.0f);
}
