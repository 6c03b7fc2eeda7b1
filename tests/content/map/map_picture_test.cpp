// The city map picture: where its corners stand in the world, that what it paints as street is
// street in the plan, and that the names land on what they name.
#include <gtest/gtest.h>

#include <cmath>

#include "content/city/CityLayout.h"
#include "content/map/map_picture.h"
#include "support/engine_fixture.h"

using namespace content;

namespace {

bool Near(glm::vec3 a, glm::vec3 b, float tol) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tol)));
}

class MapPictureTest : public testsupport::EngineTest {
  protected:
    CityLayout plan = CityLayout::Load();
    const glm::vec3 origin{100.0f, 0.0f, -50.0f};
    map::MapPicture pic = map::DrawMapPicture(plan, origin, 512);

    // The plan point at the centre of a pixel (row 0 is the picture's top).
    glm::vec2 PlanAt(int x, int row) const {
        const engine::Image& img = pic.texture->image();
        const glm::vec2 uv((x + 0.5f) / img.width, (img.height - row - 0.5f) / img.height);
        return pic.planMin + uv * (pic.planMax - pic.planMin);
    }
    glm::vec3 PixelAtPlan(glm::vec2 p) const {
        const engine::Image& img = pic.texture->image();
        const glm::vec2 uv = (p - pic.planMin) / (pic.planMax - pic.planMin);
        const int x = static_cast<int>(uv.x * img.width),
                  row = img.height - 1 - static_cast<int>(uv.y * img.height);
        return glm::vec3(img.At(x, row)) / 255.0f;
    }
    static bool StreetInk(glm::vec3 c) {
        return Near(c, map::ink::kStreet, 0.035f) || Near(c, map::ink::kBoulevard, 0.035f);
    }
};

}  // namespace

TEST_F(MapPictureTest, CornersMapTheWorldOntoThePicture) {
    EXPECT_EQ(pic.WorldToUv(pic.worldBottomLeft), glm::vec2(0.0f));
    EXPECT_EQ(pic.WorldToUv(pic.worldBottomRight), glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(pic.WorldToUv(pic.worldTopLeft), glm::vec2(0.0f, 1.0f));
    // The city's own south-west corner, moved with the city, is inside the picture by the margin.
    const glm::vec2 sw = pic.WorldToUv(origin + glm::vec3(0.0f, 7.0f, 0.0f));
    EXPECT_GT(sw.x, 0.0f);
    EXPECT_LT(sw.x, 0.1f);
    EXPECT_NEAR(sw.x * (pic.planMax.x - pic.planMin.x), -pic.planMin.x, 1e-3f);
    EXPECT_TRUE(
        Near(pic.UvToWorld({0.3f, 0.8f}),
             origin + glm::vec3(pic.planMin.x, 0, pic.planMin.y) +
                 glm::vec3(0.3f * (pic.planMax.x - pic.planMin.x), 0, 0.8f * (pic.planMax.y - pic.planMin.y)),
             1e-3f));
    // Square pixels: the picture has the ground's shape.
    const engine::Image& img = pic.texture->image();
    EXPECT_EQ(img.width, 512);
    EXPECT_NEAR(static_cast<float>(img.width) / img.height, pic.aspect(), 0.01f);
}

TEST_F(MapPictureTest, StreetInkFallsOnThePlansCarriagewaysAndCoversThem) {
    const engine::Image& img = pic.texture->image();
    const float px = (pic.planMax.x - pic.planMin.x) / img.width;
    int streetPixels = 0, stray = 0;
    for (int row = 0; row < img.height; ++row)
        for (int x = 0; x < img.width; ++x) {
            if (!StreetInk(glm::vec3(img.At(x, row)) / 255.0f)) continue;
            ++streetPixels;
            const glm::vec2 p = PlanAt(x, row);
            // A soft edge may reach a pixel past the kerb.
            bool near = plan.OnCarriageway(p);
            for (glm::vec2 d : {glm::vec2(px, 0), glm::vec2(-px, 0), glm::vec2(0, px), glm::vec2(0, -px)})
                near = near || plan.OnCarriageway(p + d * 1.5f);
            if (!near) ++stray;
        }
    EXPECT_GT(streetPixels, img.width * 20);
    EXPECT_EQ(stray, 0);
    // Every stretch of every street is painted as street in its middle (a boulevard beside its trees).
    for (const CityStreet& s : plan.streets) {
        const int stretches = s.northSouth ? plan.blocksZ : plan.blocksX;
        for (int k = 0; k < stretches; ++k) {
            const CityStreet& a = s.northSouth ? plan.EastWest(k) : plan.NorthSouth(k);
            const CityStreet& b = s.northSouth ? plan.EastWest(k + 1) : plan.NorthSouth(k + 1);
            const float along = 0.5f * (a.centre + b.centre);
            const float across = s.centre + (s.boulevard ? 0.25f * (s.width + s.medianWidth) : 0.0f);
            const glm::vec2 p = s.northSouth ? glm::vec2(across, along) : glm::vec2(along, across);
            EXPECT_TRUE(StreetInk(PixelAtPlan(p)))
                << (s.northSouth ? "north-south " : "east-west ") << s.index << " stretch " << k;
        }
    }
    // Blocks and the square's island are not.
    for (const CityBlock& b : plan.blocks)
        EXPECT_FALSE(StreetInk(PixelAtPlan(b.rect.Centre()))) << b.ix << "," << b.iz;
}

TEST_F(MapPictureTest, SamePlanSamePixels) {
    const map::MapPicture again = map::DrawMapPicture(plan, origin, 512);
    EXPECT_TRUE(again.texture->image().pixels == pic.texture->image().pixels);
}

TEST_F(MapPictureTest, NamesLandOnTheirStreetsAndPlaces) {
    const std::vector<map::MapLabel> labels = map::LoadMapLabels(plan, pic);
    ASSERT_FALSE(labels.empty());
    bool boulevard = false, square = false;
    for (const map::MapLabel& l : labels) {
        EXPECT_TRUE(l.uv.x > 0.0f && l.uv.x < 1.0f && l.uv.y > 0.0f && l.uv.y < 1.0f) << l.text;
        const glm::vec3 w = pic.UvToWorld(l.uv) - origin;
        const glm::vec2 p(w.x, w.z);
        if (!l.place) {
            EXPECT_TRUE(plan.OnCarriageway(p)) << l.text;
        }
        if (l.text == "بلوار چنارها")
            boulevard = std::abs(p.y - plan.EastWest(3).centre) < plan.EastWest(3).width * 0.5f;
        if (l.text == "میدان توپخانه") square = plan.SquareBlock()->rect.Contains(p);
    }
    EXPECT_TRUE(boulevard);
    EXPECT_TRUE(square);
}
