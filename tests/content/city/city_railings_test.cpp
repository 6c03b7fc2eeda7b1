// The railings round the boulevard medians and the square's island, and the glowing model of the
// square's monument in the garage yard, in the built city.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/LaneNetwork.h"
#include "content/city/city_builder.h"
#include "core/QualityManager.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/settings_store.h"
#include "support/engine_fixture.h"

using content::CityLayout;
using content::LaneNetwork;
using content::LanePiece;

namespace {

// Lane geometry on the ground plane: a vec2 here holds world x in x and world z in y, height being
// dropped.
struct Segment {
    glm::vec2 a, b;
};

// The lane centre lines' pieces that come within reach of the box [lo, hi].
std::vector<Segment> LanesNear(const LaneNetwork& net, glm::vec2 lo, glm::vec2 hi, float reach) {
    std::vector<Segment> out;
    // Writing the bound as i + 1 < size() keeps an empty or one-point piece from entering the
    // loop, where size() - 1 would wrap round for an empty one.
    for (const LanePiece& piece : net.pieces)
        for (std::size_t i = 0; i + 1 < piece.points.size(); ++i) {
            const glm::vec2 a(piece.points[i].x, piece.points[i].z),
                b(piece.points[i + 1].x, piece.points[i + 1].z);
            // A segment is dropped only when its own box lies wholly beyond the grown box on one
            // axis. Some that are kept may be farther off than reach, but none within reach of a
            // point in the box is lost.
            if (glm::any(glm::lessThan(glm::max(a, b), lo - reach)) ||
                glm::any(glm::greaterThan(glm::min(a, b), hi + reach)))
                continue;
            out.push_back({a, b});
        }
    return out;
}

// Shortest distance from p to the segments; with an empty list it stays at the largest float,
// which reads as no lane near.
float Distance(const std::vector<Segment>& segments, glm::vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (const Segment& s : segments) {
        const glm::vec2 d = s.b - s.a;
        // The clamp keeps the nearest point between the ends. For a = (0,0), b = (10,0), p =
        // (12,3), t is 120 / 100 = 1.2, held to 1, so the distance is measured to b: about 3.6.
        const float t = std::clamp(glm::dot(p - s.a, d) / glm::dot(d, d), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (s.a + d * t)));
    }
    return best;
}

class CityRailings : public testsupport::EngineTest {
  protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    engine::GameObject* city = nullptr;
    const CityLayout* L = nullptr;

    CityRailings() { engine::SettingsStore::SetCurrent(store.get()); }
    // The destructor body runs before members are destroyed, so the current-store pointer is
    // cleared while the store still exists.
    ~CityRailings() override { engine::SettingsStore::SetCurrent(nullptr); }
    // Each test calls this itself, which lets it write the quality tier to the store first. L and
    // Railings() can be used only afterwards.
    void Build() {
        city = content::BuildCity({});
        ASSERT_NE(city, nullptr);
        L = content::CityLayoutOf(city);
        ASSERT_NE(L, nullptr);
    }
    engine::Transform* Railings() const { return city->transform()->Find(content::kCityRailingsName); }
};

}  // namespace

TEST_F(CityRailings, EveryRunIsOneMeshOnTheKerbClearOfTheLanes) {
    Build();
    engine::Transform* group = Railings();
    ASSERT_NE(group, nullptr);
    const LaneNetwork net = content::BuildLaneNetwork(*L);
    ASSERT_FALSE(net.pieces.empty());
    int medians = 0, squares = 0;
    for (engine::Transform* run : group->children()) {
        SCOPED_TRACE(run->gameObject()->name());
        medians += run->gameObject()->name() == "Median railing";
        squares += run->gameObject()->name() == "Square railing";
        const auto* filter = run->gameObject()->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(filter->sharedMesh, nullptr);
        EXPECT_EQ(filter->sharedMesh->name, "CombinedPathMesh");
        EXPECT_EQ(run->gameObject()->GetComponents<engine::MeshRenderer>().size(), 1u);
        ASSERT_FALSE(filter->sharedMesh->vertices.empty());
        const engine::Bounds box = run->gameObject()->GetComponent<engine::MeshRenderer>()->bounds();
        // For a 3.5 m lane this is 1.75 + 0.5 = 2.25 m. The same value picks the lanes and sets
        // the limit below, so a lane left out could not have failed the check.
        const float reach = L->laneWidth * 0.5f + 0.5f;
        const auto lanes = LanesNear(net, {box.min().x, box.min().z}, {box.max().x, box.max().z}, reach);
        float nearest = std::numeric_limits<float>::max();
        for (const glm::vec3& v : filter->sharedMesh->vertices) {
            // Mesh vertices are local to the run, while the lanes and the carriageway test work in
            // city coordinates.
            const glm::vec3 p = run->TransformPoint(v);
            EXPECT_GE(p.y, L->kerbHeight - 1e-3f);
            // Being fatal, this stops at the first vertex on the road instead of reporting every
            // one after it.
            ASSERT_FALSE(L->OnCarriageway({p.x, p.z})) << p.x << "," << p.z;
            nearest = std::min(nearest, Distance(lanes, {p.x, p.z}));
        }
        // A lane is 3.5 m wide: its centre line a car's half width plus a good margin away.
        EXPECT_GT(nearest, reach);
    }
    // One run round each planted strip of the boulevard, between its intersections, and the island.
    EXPECT_EQ(medians, L->blocksX);
    EXPECT_EQ(squares, 1);
}

TEST_F(CityRailings, SwitchedOffOnLowQualityOnlyWhenTheyStart) {
    store->SetInt(QualityManager::kQualityKey, static_cast<int>(QualityTier::Low));
    Build();
    // The tier is stored before the build and the flags are read after one frame, so switching off
    // may come as late as that frame.
    Frames(1);
    for (engine::Transform* run : Railings()->children()) EXPECT_FALSE(run->gameObject()->activeSelf());
    engine::Transform* model = content::GarageStageOf(city)->Find(content::kSquareModelName);
    ASSERT_NE(model, nullptr);
    // The model's own flag is read, so an inactive parent alone could not satisfy this.
    EXPECT_FALSE(model->gameObject()->activeSelf());
}

TEST_F(CityRailings, GarageYardShowsAGlowingModelOfTheMonument) {
    store->SetInt(QualityManager::kQualityKey, static_cast<int>(QualityTier::Medium));
    Build();
    Frames(1);
    engine::Transform* stage = content::GarageStageOf(city);
    ASSERT_NE(stage, nullptr);
    engine::Transform* monument = city->transform()->Find("Square/Monument");
    ASSERT_NE(monument, nullptr);
    engine::Transform* copy =
        stage->Find(std::string(content::kSquareModelName) + "/Monument_Hologram/Monument_HoloCopy");
    ASSERT_NE(copy, nullptr);
    // Unlike activeSelf, this also needs every parent up the chain to be active.
    EXPECT_TRUE(copy->gameObject()->activeInHierarchy());
    const auto* r = copy->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    // Both renderers share one mesh, so the size difference checked below has to come from
    // scaling.
    EXPECT_EQ(r->mesh(), monument->gameObject()->GetComponent<engine::MeshRenderer>()->mesh());
    ASSERT_NE(r->sharedMaterial(), nullptr);
    EXPECT_NE(r->sharedMaterial()->blend(), engine::BlendMode::Opaque);
    EXPECT_GE(r->sharedMaterial()->renderQueue, 3000);
    EXPECT_TRUE(copy->gameObject()->GetComponents<engine::Collider>().empty());

    // Table-sized, standing on its pedestal beside the turntable (6.4 m across) in the open yard.
    const engine::Bounds b = r->bounds();
    const engine::Bounds real = monument->gameObject()->GetComponent<engine::MeshRenderer>()->bounds();
    // At this scale a monument 10 m high would give a model 1.3 m high, within a centimetre.
    EXPECT_NEAR(b.size().y, real.size().y * 0.13f, 0.01f);
    EXPECT_GT(b.min().y, stage->position().y + 0.5f);
    EXPECT_LT(b.max().y, stage->position().y + 3.5f);
    const glm::vec3 off = b.center - stage->position();
    // Horizontal distance from the stage's origin to the model's centre, less its larger half
    // extent, must pass the turntable's 3.2 m radius. A centre 4.5 m out with a half extent of 0.8
    // m leaves 3.7 m.
    EXPECT_GT(glm::length(glm::vec2(off.x, off.z)) - std::max(b.extents.x, b.extents.z), 3.2f);
    EXPECT_FALSE(L->OnCarriageway({b.center.x, b.center.z}));
    // The pedestal under it stops a car; the see-through model does not.
    engine::RaycastHit hit;
    // The ray starts a metre above the model and runs straight down through it, so the first hit
    // being the pedestal shows that nothing solid is in between.
    ASSERT_TRUE(engine::Physics::Raycast({b.center.x, b.max().y + 1.0f, b.center.z}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Pedestal");
    // The pedestal's top meets the model's foot to within 5 cm, so it neither floats nor sinks in.
    EXPECT_NEAR(hit.point.y, b.min().y, 0.05f);
}
