// The demo street: what it holds, and that it draws hazy warm light when GL is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "content/demo/demo_scene.h"
#include "content/game_content.h"
#include "platform/object/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rasterizer.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"
#include "support/tap.h"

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

TEST_F(DemoSceneTest, EverythingInItIsSeen) {
    auto device = RenderDevice::CreateNull();
    Load(*device);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_TRUE(RenderSettings::fog);
    auto* figure = GameObject::Find("Passenger");
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->GetComponent<SpriteRenderer>()->isVisible());
    auto* cables = GameObject::Find("Cables");
    ASSERT_NE(cables, nullptr);
    EXPECT_TRUE(cables->GetComponent<LineRenderer>()->isVisible());
    EXPECT_TRUE(GameObject::Find("Zebra")->GetComponent<MeshRenderer>()->isVisible());
    auto* fountain = GameObject::Find("Fountain")->GetComponent<ParticleSystem>();
    EXPECT_TRUE(fountain->isPlaying());
    EXPECT_GT(fountain->particleCount(), 20);
    const RenderStats& s = device->system().stats();
    EXPECT_GT(s.visibleRenderers, 100);
    EXPECT_GT(s.culledRenderers, 0);  // the houses behind the camera
    // The start button counts in Persian: the line it rewrites keeps no Latin letters.
    auto* counter = GameObject::Find("UiDemoCanvas/DemoPanel/Latin")->GetComponent<Text>();
    ASSERT_TRUE(testsupport::Tap("UiDemoCanvas/DemoPanel/StartButton"));
    ASSERT_NE(counter->text().find('1'), std::string::npos);
    EXPECT_TRUE(std::none_of(counter->text().begin(), counter->text().end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
    })) << counter->text();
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

// The sign's Persian title drawn by GL must match the CPU rasteriser's picture of the same draw
// list: a flipped texture row order or a wrong glyph page would show up as different pixels.
TEST_F(DemoSceneTest, GlDrawsTheUiLikeTheReferenceRasteriser) {
    std::string why;
    auto device = RenderDevice::CreateOffscreen({1280, 720}, &why);
    if (!device) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
    Load(*device);
    Image gl;
    ASSERT_TRUE(device->system().Screenshot(gl));
    engine.RemoveSystem(&device->system());

    Canvas* canvas = GameObject::Find("UiDemoCanvas")->GetComponent<Canvas>();
    UiDrawList list;
    canvas->BuildOverlay(list, {gl.width, gl.height});
    Image cpu(gl.width, gl.height, {0, 0, 0, 255});
    RasterizeDrawList(list, cpu);

    const UiRect title =
        GameObject::Find("UiDemoCanvas/DemoPanel/Title")->GetComponent<RectTransform>()->ScreenRect();
    int inked = 0, differing = 0, total = 0;
    for (int sy = static_cast<int>(title.min.y); sy < static_cast<int>(title.max().y); ++sy) {
        for (int x = static_cast<int>(title.min.x); x < static_cast<int>(title.max().x); ++x) {
            const int y = gl.height - 1 - sy;
            const glm::ivec4 a = gl.At(x, y), b = cpu.At(x, y);
            ++total;
            if (b.r < 160) ++inked;  // dark ink on the cream sign
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90) ++differing;
        }
    }
    ASSERT_GT(total, 0);
    EXPECT_GT(inked, total / 50) << "the title drew no ink";
    EXPECT_LT(differing, total / 100) << differing << " of " << total << " title pixels differ";
}

}  // namespace
