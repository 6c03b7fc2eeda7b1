// The demo street: what it holds, and that it draws hazy warm light when GL is there.
#include <gtest/gtest.h>

#include "content/demo/demo_scene.h"
#include "content/game_content.h"
#include "platform/object/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "platform/screen.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class DemoSceneTest : public testsupport::EngineTest {
  protected:
    void TearDown() override {
        RenderSettings::Reset();
        Screen::SetSize({1280, 720});
    }
    void Load(RenderDevice& device) {
        engine.AddSystem(&device.system());
        content::RegisterGameContent();
        SceneManager::LoadScene(content::kDemoScene);
        Frames(30);
    }
};

TEST_F(DemoSceneTest, IsTheFirstSceneAndEverythingInItIsSeen) {
    EXPECT_STREQ(content::kFirstScene, content::kDemoScene);
    auto device = RenderDevice::CreateNull();
    Load(*device);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_TRUE(RenderSettings::fog);
    auto* figure = GameObject::Find("Passenger");
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->GetComponent<SpriteRenderer>()->isVisible());
    EXPECT_TRUE(GameObject::Find("Cable")->GetComponent<LineRenderer>()->isVisible());
    auto* fountain = GameObject::Find("Fountain")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(fountain->isPlaying());
    EXPECT_GT(fountain->particleCount(), 20);
    const RenderStats& s = device->system().stats();
    EXPECT_GT(s.visibleRenderers, 100);
    EXPECT_GT(s.culledRenderers, 0);  // the houses behind the camera
    engine.RemoveSystem(&device->system());
}

TEST_F(DemoSceneTest, FarStreetFadesIntoTheHaze) {
    std::string why;
    auto device = RenderDevice::CreateOffscreen({320, 180}, &why);
    if (!device) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
    Load(*device);
    Image img;
    ASSERT_TRUE(device->system().Screenshot(img));
    engine.RemoveSystem(&device->system());
    // On the road beyond the fog's end (and inside the far clip) only the haze colour is left.
    const glm::vec3 haze = glm::vec3(RenderSettings::fogColor) * 255.0f;
    const Camera* cam = Camera::main();
    const glm::vec3 farPoint(0.0f, 0.01f, 110.0f);
    ASSERT_GT(glm::distance(farPoint, cam->transform()->position()), RenderSettings::fogEndDistance);
    const glm::vec3 px = cam->WorldToScreenPoint(farPoint);
    const glm::u8vec4 c = img.At(static_cast<int>(px.x), img.height - 1 - static_cast<int>(px.y));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], haze[i], 6.0f) << "channel " << i;
    // Near the camera the road is dark asphalt, not haze.
    const glm::u8vec4 road = img.At(img.width / 2 + 20, img.height - 4);
    EXPECT_LT(road.r, 120);
}

}  // namespace
