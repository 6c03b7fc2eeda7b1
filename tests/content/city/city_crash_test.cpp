// Every building and wall of the city reports the player's crashes into it; street furniture is left
// to its own hazards.
#include <gtest/gtest.h>

#include "content/city/CityModels.h"
#include "content/city/city_builder.h"
#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/render_settings.h"
#include "street/ObstacleCrashDetector.h"
#include "support/engine_fixture.h"

using engine::GameObject;

namespace {

// Builds the default city and checks which of its objects carry an ObstacleCrashDetector.
// Buildings are found by their component and must have a collider too, while the wall, the
// monument, the mosque and the street furniture are looked up by name.
class CityCrashTest : public testsupport::EngineTest {
  protected:
    void TearDown() override { engine::RenderSettings::Reset(); }
};

TEST_F(CityCrashTest, BuildingsAndWallsAreCrashOnlyObstacles) {
    GameObject* root = content::BuildCity({});
    ASSERT_NE(root, nullptr);
    const auto buildings = root->GetComponentsInChildren<content::CityBuilding>();
    ASSERT_FALSE(buildings.empty());
    for (content::CityBuilding* b : buildings) {
        EXPECT_NE(b->GetComponent<ObstacleCrashDetector>(), nullptr) << b->gameObject()->name();
        EXPECT_NE(b->GetComponent<engine::Collider>(), nullptr);
    }
    GameObject* wall = GameObject::Find(content::kCityWallName);
    ASSERT_NE(wall, nullptr);
    // GetComponent looks at the piece alone, so a detector on a child or on the wall's root would
    // not count.
    for (engine::Transform* piece : wall->transform()->children())
        EXPECT_NE(piece->gameObject()->GetComponent<ObstacleCrashDetector>(), nullptr)
            << piece->gameObject()->name();
    for (const char* name : {"Monument", "Mosque"}) {
        GameObject* g = GameObject::Find(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_NE(g->GetComponent<ObstacleCrashDetector>(), nullptr) << name;
    }
    // Find gives one object for a name, so one lamp post and one tree stand for their kind here.
    for (const char* name : {"Lamp post", "Plane tree"}) {
        GameObject* g = GameObject::Find(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->GetComponent<ObstacleCrashDetector>(), nullptr)
            << name << " is not a crash-only obstacle";
    }
}

}  // namespace
