/*
 * Drives TimeService through simulated frames and watches the global time scale it eases. A
 * request sets the freeze flag at once, while the scale moves over the following frames and the
 * callback comes at the end. RealSeconds turns seconds into frames at 60 per second, so half a
 * second is 30 frames.
 */
#include <gtest/gtest.h>

#include "core/TimeService.h"
#include "platform/object/scene_manager.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::Time;
using testsupport::EngineTest;

namespace {

class TimeServiceTest : public EngineTest {
  protected:
    TimeService* service = nullptr;
    void SetUp() override { service = GameObject::Create("TimeService")->AddComponent<TimeService>(); }
    // Frames of real time until `seconds` have passed.
    void RealSeconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

// The ease has to advance on real time: on scaled time it would slow itself down as the scale
// nears zero. The 0.02 tolerance allows for about one frame, 1/60 of the way.
TEST_F(TimeServiceTest, EasesToZeroOverOneSecondOfRealTimeThenCallsBack) {
    bool done = false;
    service->LerpTimeScale(0.0f, [&] { done = true; });
    EXPECT_TRUE(service->IsFreeze);
    RealSeconds(0.5f);
    EXPECT_NEAR(Time::timeScale(), 0.5f, 0.02f);
    EXPECT_FALSE(done);
    RealSeconds(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(service->currentRoutine);
}

TEST_F(TimeServiceTest, NewEaseStartsFromTheCurrentScaleAndLastRequestWins) {
    bool firstDone = false;
    service->LerpTimeScale(0.0f, [&] { firstDone = true; });
    RealSeconds(0.5f);
    const float mid = Time::timeScale();
    EXPECT_NEAR(mid, 0.5f, 0.02f);
    service->LerpTimeScale(1.0f);
    EXPECT_FALSE(service->IsFreeze);
    // Halfway from about 0.5 to 1 is about 0.75.
    RealSeconds(0.5f);
    EXPECT_NEAR(Time::timeScale(), mid + (1.0f - mid) * 0.5f, 0.02f);
    RealSeconds(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    RealSeconds(1.0f);
    EXPECT_FALSE(firstDone) << "a replaced ease never completes";
}

// The flag follows the requested target, not the current scale, which is why no frames are run
// here.
TEST_F(TimeServiceTest, FreezeThreshold) {
    service->LerpTimeScale(0.01f);
    EXPECT_TRUE(service->IsFreeze);
    service->LerpTimeScale(0.02f);
    EXPECT_FALSE(service->IsFreeze);
}

TEST_F(TimeServiceTest, ResetStopsTheEase) {
    service->LerpTimeScale(0.0f);
    RealSeconds(0.25f);
    service->ResetTimeScale();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(service->IsFreeze);
    // A second of further frames would expose an ease still writing the scale.
    RealSeconds(1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TimeServiceTest, OneInstanceSurvivesSceneLoadsAndSecondCopiesGo) {
    ASSERT_EQ(TimeService::Instance(), service);
    engine::SceneManager::Register("Next", [](engine::SceneBuilder& b) {
        b.Step("dup", [] { GameObject::Create("TimeService")->AddComponent<TimeService>(); });
    });
    engine::SceneManager::LoadScene("Next");
    Frames(1);
    EXPECT_EQ(TimeService::Instance(), service);
    // A count of one shows that the duplicate's whole object went, not just its component.
    EXPECT_EQ(engine::GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);
    engine::Object::Destroy(service->gameObject());
    Frames(1);
    EXPECT_EQ(TimeService::Instance(), nullptr);
}

}  // namespace
