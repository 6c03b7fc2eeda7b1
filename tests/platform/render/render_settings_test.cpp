// Light and air per scene: each load starts from the defaults and a scene's SceneLighting applies
// its own only when that scene takes over.
#include <gtest/gtest.h>

#include "platform/object/scene_manager.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class SceneLightingTest : public testsupport::EngineTest {
  protected:
    RenderSystem system{std::make_unique<NullRenderBackend>()};
    // RenderSettings holds static values that outlive a fixture, so they are put back to the
    // defaults before the system or a scene can read them.
    void SetUp() override {
        RenderSettings::Reset();
        engine.AddSystem(&system);
        SceneManager::Register("Foggy", [](SceneBuilder& b) {
            b.Step("light", [] {
                // Foggy sets three fields and leaves the rest of its Lighting alone, so a test can
                // tell the scene's own values from defaults that should come back.
                Lighting& l = GameObject::Create("Lighting")->AddComponent<SceneLighting>()->lighting;
                l.fog = true;
                l.fogEndDistance = 80.0f;
                l.sunColor = {1, 0, 0};
            });
            b.Step("ground", [] { GameObject::Create("Ground"); });
        });
        SceneManager::Register(
            "Plain", [](SceneBuilder& b) { b.Step("ground", [] { GameObject::Create("Ground"); }); });
    }
    void TearDown() override {
        engine.RemoveSystem(&system);
        RenderSettings::Reset();
    }
    // Compares with a freshly built Lighting, so changed defaults need no edit here. Four fields
    // are covered; fogColor is checked by the async test itself.
    static void ExpectDefaults() {
        const Lighting d;
        EXPECT_EQ(RenderSettings::fog, d.fog);
        EXPECT_EQ(RenderSettings::fogEndDistance, d.fogEndDistance);
        EXPECT_EQ(RenderSettings::sunColor, d.sunColor);
        EXPECT_EQ(RenderSettings::ambientLight, d.ambientLight);
    }
};

TEST_F(SceneLightingTest, EachLoadStartsFromTheDefaultsAndTheScenesOwnFollow) {
    SceneManager::LoadScene("Foggy");
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogEndDistance, 80.0f);
    RenderSettings::ambientLight = glm::vec3(0.9f);  // changed while the scene runs
    Frames(1);
    SceneManager::LoadScene("Plain");
    ExpectDefaults();
    // A scene that follows one that changed the light at run time still gets only its own.
    SceneManager::LoadScene("Foggy");
    // Foggy sets no ambient light, so after the reload 0.9 must give way to the default. Applying
    // the scene's fields over the old settings without a reset would leave it standing.
    RenderSettings::ambientLight = glm::vec3(0.9f);
    SceneManager::LoadScene("Foggy");
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::sunColor, glm::vec3(1, 0, 0));
    EXPECT_EQ(RenderSettings::ambientLight, Lighting{}.ambientLight);
}

TEST_F(SceneLightingTest, AnAsyncLoadLeavesTheOldScenesLightUntilItTakesOver) {
    SceneManager::LoadScene("Plain");
    // Written after Plain took over, since that load resets the settings.
    RenderSettings::fogColor = {0, 0, 1, 1};  // the loading screen's own
    auto op = SceneManager::LoadSceneAsync("Foggy");
    op->allowSceneActivation = false;
    // With activation held back, the load stays unfinished however many frames pass, and the
    // settings stay as Plain and the test left them.
    Frames(5);
    ASSERT_FALSE(op->isDone());
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogColor, glm::vec4(0, 0, 1, 1));
    op->allowSceneActivation = true;
    // One frame after the release is enough for the takeover, which brings Foggy's fog and wipes
    // the blue fogColor.
    Frames(1);
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogColor, Lighting{}.fogColor);
}

}  // namespace
