// The sky over the city: the haze meets it without a seam all round, and the Alborz stand to the
// north as a silhouette clear of the haze, whatever the drive's draw distance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/city/CitySky.h"
#include "content/city/city_builder.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/render_settings.h"
#include "platform/window/render_device.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class CitySkyTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        // The drive's haze at the highest tier, with its draw distance.
        RenderSettings::fog = true;
        RenderSettings::fogColor = {0.86f, 0.80f, 0.70f, 1.0f};
        RenderSettings::fogStartDistance = 100.0f;
        RenderSettings::fogEndDistance = 300.0f;
    }
    void TearDown() override { RenderSettings::Reset(); }
};

int Diff(glm::u8vec4 a, glm::u8vec4 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(CitySkyTest, TheHazeMeetsTheSkyEvenlyAndTheMountainsStandNorthClearOfIt) {
    std::string why;
    auto device = RenderDevice::CreateOffscreen({200, 120}, &why);
    if (!device) GTEST_SKIP() << "no offscreen GL ES context on this machine: " << why;
    engine.AddSystem(&device->system());
    RenderSettings::skybox = content::CitySkyMaterial();
    ASSERT_NE(RenderSettings::skybox, nullptr);
    GameObject* go = GameObject::Create("Camera");
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 55.0f;
    cam->farClipPlane = 300.0f;
    const glm::vec3 eye{0.0f, 2.7f, 0.0f};
    go->transform()->SetPosition(eye);
    const glm::u8vec4 haze(glm::round(glm::vec3(RenderSettings::fogColor) * 255.0f), 255);

    auto look = [&](glm::vec3 dir) {
        go->transform()->LookAt(eye + dir);
        Frames(1);
        Image img;
        EXPECT_TRUE(device->system().Screenshot(img));
        return img;
    };
    // The pixel looking along bearing 0 (north) or pi (south) at elevation e (a tangent).
    auto at = [&](const Image& img, glm::vec3 flat, float e) {
        const glm::vec3 s = cam->WorldToScreenPoint(eye + 1000.0f * (flat + glm::vec3(0, e, 0)));
        return img.At(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
    };

    // Facing south there are no mountains: below the horizon the haze (where fogged ground ends at
    // the draw distance), at the horizon still the haze, above it the sky, with no step between
    // rows anywhere up the picture.
    const Image south = look({0, 0, -1});
    EXPECT_LE(Diff(at(south, {0, 0, -1}, -0.03f), haze), 6);
    EXPECT_LE(Diff(at(south, {0, 0, -1}, 0.004f), haze), 8);
    for (int x : {5, 100, 194})
        for (int y = 1; y < south.height; ++y)
            EXPECT_LE(Diff(south.At(x, y), south.At(x, y - 1)), 12) << "column " << x << " row " << y;
    EXPECT_GT(Diff(at(south, {0, 0, -1}, 0.4f), haze), 60) << "clear sky overhead";

    // Facing north the range rises out of the haze: its foot is the haze, its flank is rock
    // (darker and bluer than the haze and than the sky just over the crest).
    const Image north = look({0, 0, 1});
    EXPECT_LE(Diff(at(north, {0, 0, 1}, -0.03f), haze), 6);
    const float crest = std::max(content::NearRidgeHeight(0.0f), content::FarRidgeHeight(0.0f));
    ASSERT_GT(content::NearRidgeHeight(0.0f), 0.03f) << "a few degrees at least, to read from the street";
    const glm::u8vec4 rock = at(north, {0, 0, 1}, 0.7f * content::NearRidgeHeight(0.0f));
    const glm::u8vec4 sky = at(north, {0, 0, 1}, crest + 0.03f);
    EXPECT_GT(Diff(rock, haze), 80) << "the mountains are not lost in the haze";
    EXPECT_GT(rock.b, rock.r);
    EXPECT_GT(Diff(rock, sky), 60) << "a silhouette against the sky";
    // East and west the range has ended.
    EXPECT_EQ(content::NearRidgeHeight(1.5f), 0.0f);
    EXPECT_EQ(content::FarRidgeHeight(-1.5f), 0.0f);
    engine.RemoveSystem(&device->system());
}

TEST_F(CitySkyTest, TheCityPutsUpItsSkyAndTakesItDownWithIt) {
    RenderSettings::Reset();
    GameObject* city = content::BuildCity({});
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(RenderSettings::skybox, content::CitySkyMaterial());
    EXPECT_EQ(GameObject::Create("Camera")->AddComponent<Camera>()->clearFlags, CameraClearFlags::Skybox)
        << "cameras clear to the sky unless told";
    Object::DestroyImmediate(city);
    EXPECT_EQ(RenderSettings::skybox, nullptr);
}

}  // namespace
