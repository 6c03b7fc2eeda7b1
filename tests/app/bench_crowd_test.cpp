// The crowd of --bench crowd stands where traffic and walkers would: cars by the kerbs, clear of the
// crossings and with no colliders in the driven car's way, figures on the pavements.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "app/bench_crowd.h"
#include "content/cars/car_models.h"
#include "content/city/CityLayout.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace {

class BenchCrowdTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        content::RegisterCarTemplates();
        plan.Compute();
    }
    content::CityLayout plan;
};

bool InAnIntersection(const content::CityLayout& plan, glm::vec2 p) {
    for (const content::CityIntersection& i : plan.intersections)
        if (i.rect.Contains(p)) return true;
    return false;
}

TEST_F(BenchCrowdTest, CarsStandByTheKerbsAndFiguresOnThePavements) {
    const app::CrowdPlaced placed = app::PlaceBenchCrowd(plan, 200, 1000, 1);
    EXPECT_EQ(placed.cars, 200);  // the city's streets hold the benchmark's crowd
    EXPECT_EQ(placed.figures, 1000);
    engine::GameObject* root = engine::GameObject::Find("BenchCrowd");
    ASSERT_NE(root, nullptr);
    int cars = 0, figures = 0;
    std::set<std::pair<long, long>> spots;  // decimetres: no two stand in one place
    for (engine::Transform* child : root->transform()->children()) {
        const glm::vec3 p = child->position();
        const glm::vec2 at{p.x, p.z};
        EXPECT_TRUE(spots.emplace(std::lround(p.x * 10), std::lround(p.z * 10)).second) << p.x << ", " << p.z;
        if (child->gameObject()->GetComponent<engine::SpriteRenderer>()) {
            ++figures;
            EXPECT_FALSE(plan.OnCarriageway(at)) << p.x << ", " << p.z;
            continue;
        }
        ++cars;
        EXPECT_TRUE(plan.OnCarriageway(at)) << p.x << ", " << p.z;
        EXPECT_FALSE(InAnIntersection(plan, at)) << p.x << ", " << p.z;
        const auto colliders = child->gameObject()->GetComponentsInChildren<engine::Collider>(true);
        EXPECT_FALSE(colliders.empty());  // a car body has one; it must be off
        for (const engine::Collider* c : colliders) EXPECT_FALSE(c->enabled());
    }
    EXPECT_EQ(cars, 200);
    EXPECT_EQ(figures, 1000);
}

TEST_F(BenchCrowdTest, NoCrowdPlacesNothingAndTooBigACrowdPlacesWhatFits) {
    EXPECT_EQ(app::PlaceBenchCrowd(plan, 0, 0, 1).cars, 0);
    engine::GameObject* root = engine::GameObject::Find("BenchCrowd");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform()->childCount(), 0);
    content::CityLayout small;
    small.blocksX = small.blocksZ = 1;
    small.boulevardsEastWest.clear();
    small.square.reset();
    small.mosque.reset();
    small.garage.reset();
    small.Compute();
    const app::CrowdPlaced placed = app::PlaceBenchCrowd(small, 10000, 10, 1);
    EXPECT_GT(placed.cars, 0);
    EXPECT_LT(placed.cars, 100);
    EXPECT_EQ(placed.figures, 10);
}

}  // namespace
