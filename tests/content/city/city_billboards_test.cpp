// The city's hoardings: where they stand, what a tap ray meets, and their posters and link keys.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/city/city_billboards.h"
#include "content/city/city_builder.h"
#include "platform/assets/resources.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Builds the default city for each fixture test and checks its hoardings against the city plan and
// the physics world: where their frames reach, and whether a ray from street height meets the
// poster itself. SetUp gathers the plan and the poster renderers that both fixture tests share. A
// last test needs no city: it draws each poster's image and compares the posters' material names
// with the keys of the link asset.
class CityBillboardsTest : public testsupport::EngineTest {
  protected:
    // A failed ASSERT in here makes GoogleTest skip the test body, so the tests use root without
    // checking it again.
    void SetUp() override {
        root = content::BuildCity({});
        ASSERT_NE(root, nullptr);
        L = content::CityLayoutOf(root);
        Transform* group = root->transform()->Find(content::kCityBillboardsName);
        ASSERT_NE(group, nullptr);
        for (MeshRenderer* r : group->gameObject()->GetComponentsInChildren<MeshRenderer>())
            if (r->gameObject()->name() == "Poster") posters.push_back(r);
    }
    void TearDown() override { RenderSettings::Reset(); }
    GameObject* root = nullptr;
    const content::CityLayout* L = nullptr;
    std::vector<MeshRenderer*> posters;
};

TEST_F(CityBillboardsTest, EveryPosterStandsOnARoofClearOfStreetsAndPavements) {
    // Without this count an empty list would skip the loop below and pass.
    ASSERT_EQ(posters.size(), content::BillboardPosters().size());
    const glm::vec3 origin = root->transform()->position();
    for (MeshRenderer* r : posters) {
        Transform* hoarding = r->transform()->parent();
        const glm::vec3 at = hoarding->position() - origin;
        EXPECT_GE(at.y, 5.0f) << hoarding->gameObject()->name();
        // Every corner of the frame, and the legs' feet, lie over a block, inside its pavements.
        for (float x : {-4.2f, 4.2f})
            for (float z : {-2.0f, 0.2f}) {
                // TransformPoint applies the hoarding's own turn, so the corners are right
                // whichever way it faces; taking off the origin gives the plan's coordinates.
                const glm::vec3 p = hoarding->TransformPoint({x, 0, z}) - origin;
                const glm::vec2 q{p.x, p.z};
                EXPECT_FALSE(L->OnCarriageway(q)) << hoarding->gameObject()->name();
                bool inside = false;
                for (const content::CityBlock& b : L->blocks) {
                    // The block shrinks by the pavement on each side: with a 3 m pavement, a block
                    // from 0 to 40 leaves 3 to 37, edges excluded.
                    const glm::vec2 lo = b.rect.min + L->pavementWidth, hi = b.rect.max - L->pavementWidth;
                    inside |= q.x > lo.x && q.x < hi.x && q.y > lo.y && q.y < hi.y;
                }
                EXPECT_TRUE(inside) << hoarding->gameObject()->name() << " reaches over a pavement at " << q.x
                                    << ", " << q.y;
            }
    }
}

TEST_F(CityBillboardsTest, ARayFromTheStreetMeetsEachPosterByItsOwnMaterial) {
    std::set<std::string> names;
    const std::uint32_t mask = 1u << content::BillboardLayer();
    for (MeshRenderer* r : posters) {
        names.insert(r->sharedMaterial()->name);
        EXPECT_EQ(r->gameObject()->layer(), content::BillboardLayer());
        const glm::vec3 centre = r->transform()->position();
        // With a level forward the ray starts 40 m out at height 2: for a centre 9 m up, 9 - 7 =
        // 2.
        const glm::vec3 from = centre + r->transform()->forward() * 40.0f - glm::vec3(0, centre.y - 2.0f, 0);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(from, glm::normalize(centre - from), hit, 100.0f, mask))
            << r->sharedMaterial()->name;
        EXPECT_EQ(hit.transform(), r->transform());
    }
    EXPECT_EQ(names.size(), posters.size()) << "each poster has a material of its own";
}

TEST(BillboardPostersTest, KeysMatchTheLinkAssetAndEveryPosterIsLettered) {
    Resources::SetRoot(TAXI_TEST_ASSET_DIR);
    const auto asset = Resources::LoadJson("Tuning/Billboards.json");
    // Set again before the ASSERT, which returns at once on failure and would leave the test
    // directory as the root for later tests.
    Resources::SetRoot({});
    ASSERT_TRUE(asset);
    std::set<std::string> keys, materials;
    for (const auto& [name, url] : (*asset)["links"].items()) keys.insert(name);
    for (const content::BillboardPoster& p : content::BillboardPosters()) {
        materials.insert(p.material);
        const Image img = content::DrawBillboardPoster(p);
        ASSERT_EQ(img.width, 512);
        // The headline's band holds ink of more than the background's colour: the lettering drew.
        std::set<std::uint32_t> colours;
        for (int y = 80; y < 130; ++y)
            for (int x = 200; x < 440; ++x) {
                const glm::u8vec4 c = img.At(x, y);
                colours.insert(c.r << 16 | c.g << 8 | c.b);
            }
        EXPECT_GT(colours.size(), 8u) << p.material;
    }
    // Equality works both ways: a link without a poster fails, and so does a poster without a
    // link.
    EXPECT_EQ(keys, materials);
}

}  // namespace
