// Right of way alternates between the two ways, and red runs through a signal are recorded once per
// red phase.
#include <gtest/gtest.h>

#include <vector>

#include "lights_fixture.h"
#include "traffic/IntersectionController.h"

namespace {

class IntersectionTest : public lightstest::LightsTest {
  protected:
    CrosswalkSignal* a = nullptr;
    CrosswalkSignal* b = nullptr;
    TrafficLight* lightA = nullptr;
    TrafficLight* lightB = nullptr;

    IntersectionController* Controller(bool startWithWayA) {
        a = Signal({0, 0, 0});
        b = Signal({20, 0, 0});
        lightA = Light();
        lightB = Light();
        engine::GameObject* go = engine::GameObject::Create("Intersection");
        go->SetActive(false);
        auto* c = go->AddComponent<IntersectionController>();
        c->wayA = {a, nullptr};
        c->wayA_Lights = {lightA};
        c->wayB = {b};
        c->wayB_Lights = {nullptr, lightB};
        c->durationA = 2.0f;
        c->durationB = 5.0f;
        c->startWithWayA = startWithWayA;
        go->SetActive(true);
        return c;
    }
    // True when way A is stopped and B may go; checks that signals, barriers and lights agree.
    bool AStopped() {
        EXPECT_NE(a->isBlocked, b->isBlocked);
        EXPECT_EQ(a->Block->activeSelf(), a->isBlocked);
        EXPECT_EQ(b->Block->activeSelf(), b->isBlocked);
        EXPECT_EQ(lightA->_animator->GetBool("B"), a->isBlocked);
        EXPECT_EQ(lightB->_animator->GetBool("B"), b->isBlocked);
        return a->isBlocked;
    }
};

TEST_F(IntersectionTest, TheFirstWayHoldsGreenForItsOwnDurationThenTheWaysAlternate) {
    struct Case {
        bool startWithWayA;
        float firstFor;
    };
    for (const Case& c : {Case{true, 2.0f}, Case{false, 5.0f}}) {
        SCOPED_TRACE(c.startWithWayA);
        IntersectionController* ctl = Controller(c.startWithWayA);
        Frames(1);
        EXPECT_EQ(AStopped(), !c.startWithWayA);
        Frames(static_cast<int>(c.firstFor * 60.0f) - 6);
        EXPECT_EQ(AStopped(), !c.startWithWayA);
        Frames(12);
        EXPECT_EQ(AStopped(), c.startWithWayA);
        const float second = c.startWithWayA ? 5.0f : 2.0f;
        Frames(static_cast<int>(second * 60.0f));
        EXPECT_EQ(AStopped(), !c.startWithWayA);
        // Disabled, it keeps its last setting.
        ctl->SetEnabled(false);
        Frames(600);
        EXPECT_EQ(AStopped(), !c.startWithWayA);
        engine::Object::DestroyImmediate(ctl->gameObject());
    }
}

TEST_F(IntersectionTest, SetWaySkipsMissingEntriesAndAMissingSignalListDoesNothing) {
    CrosswalkSignal* s = Signal();
    TrafficLight* l = Light();
    std::vector<CrosswalkSignal*> signals{nullptr, s};
    std::vector<TrafficLight*> lights{l, nullptr};
    IntersectionController::SetWay(&signals, &lights, false);
    EXPECT_FALSE(s->isBlocked);
    EXPECT_FALSE(l->_animator->GetBool("B"));
    IntersectionController::SetWay(nullptr, &lights, true);
    EXPECT_FALSE(l->_animator->GetBool("B"));
}

TEST_F(IntersectionTest, ARedRunFromTheFrontIsRecordedOncePerRedPhase) {
    Controller(true);  // way A green: its signal passes, way B's blocks
    std::vector<RedLightRecord::Run> heard;
    engine::EventHandle h =
        RedLightRecord::OnRun.Subscribe([&](const RedLightRecord::Run& r) { heard.push_back(r); });
    engine::GameObject* car = Car({0, 0.8f, -20});
    auto through = [&](CrosswalkSignal* s) {
        const glm::vec3 p = s->transform()->position();
        Look(p + glm::vec3(0, 2, -6));  // the camera behind the car, in front of the signal
        car->transform()->SetPosition(p + glm::vec3(0, 0.8f, -8));
        Steps(3);
        car->transform()->SetPosition(p + glm::vec3(0, 0.8f, 0));
        Steps(3);
        car->transform()->SetPosition(p + glm::vec3(0, 0.8f, 10));
        Steps(3);
    };
    through(a);  // green
    EXPECT_EQ(RedLightRecord::Count(), 0);
    through(b);
    through(b);
    ASSERT_EQ(RedLightRecord::Count(), 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0].place.x, 20.0f);
    // A to red, B to green and back: B's next red phase can fine again.
    Frames(5 * 60 + 2 * 60 + 10);
    ASSERT_TRUE(b->isBlocked);
    through(b);
    EXPECT_EQ(RedLightRecord::Count(), 2);
    EXPECT_EQ(RedLightRecord::Recent().size(), 2u);
    RedLightRecord::Reset();
    EXPECT_EQ(RedLightRecord::Count(), 0);
    EXPECT_TRUE(RedLightRecord::Recent().empty());
}

TEST_F(IntersectionTest, ACarEnteringABlockedSignalWithTheViewerBehindItIsNotFined) {
    CrosswalkSignal* s = Signal();
    int fines = 0;
    engine::EventHandle h = s->OnPlayerEnter.Subscribe([&] { ++fines; });
    engine::GameObject* car = Car({0, 0.8f, 10});
    Look({0, 2, 6});  // beyond the stop line: the signal's back
    Steps(3);
    ASSERT_TRUE(s->isBlocked);
    EXPECT_FALSE(s->isRedSide);
    car->transform()->SetPosition({0, 0.8f, 0});
    Steps(3);
    EXPECT_EQ(fines, 0);
    // The same entry seen from the front fines.
    car->transform()->SetPosition({0, 0.8f, -10});
    Look({0, 2, -6});
    Steps(3);
    car->transform()->SetPosition({0, 0.8f, 0});
    Steps(3);
    EXPECT_EQ(fines, 1);
}

}  // namespace
